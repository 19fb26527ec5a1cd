/*
 * Builds a lookup from chess positions to opening labels out of a text table whose lines read
 * name|moves|variation; the embedded copy is converted to text once and kept.
 * build_fen_opening_map_from replays each line's SAN moves from the start position, reusing the
 * prefix it shares with the previous line, and records the final position under three
 * polyglot-based keys. newest_opening_label walks a game from its last position back to its first
 * and returns the label of the first position found under any of those keys. Each label is stored
 * once, and the three maps hold its index.
 */
#include "services/explorer/openings.h"
#include "services/ascii_text.h"

#include <cstddef>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/san.h"
#include "services/scrambler.h"
#include "services/utf8_text.h"

extern const unsigned char talvoric_openings_table[];
extern const std::size_t talvoric_openings_table_size;

namespace {

// Always returns at least one part: "a||b" gives "a", "", "b", and empty text gives a single empty
// part.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Matching is case-sensitive and resumes at the position of the erase; " Opening" with a capital
// letter is kept.
void remove_all(std::string& text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// One step of the replay: the move that led there (none at the start) and the position.
struct ReplayStep {
  std::string_view token;
  chess::Board board;
};

}  // namespace

std::string descramble_opening_table() {
  const std::string_view stored(reinterpret_cast<const char*>(talvoric_openings_table), talvoric_openings_table_size);
  return utf8_lossy(scrambler::apply(stored));
}

// Converted on the first call only; later calls return the same string.
const std::string& embedded_opening_table() {
  static const std::string table = descramble_opening_table();
  return table;
}

// A trailing carriage return is dropped so CRLF text splits the same as LF text. Lines with fewer
// than two fields are skipped, and fields after the third are ignored.
std::vector<OpeningLine> opening_lines(std::string_view plain) {
  std::vector<OpeningLine> lines;
  for (std::string_view line : split(plain, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = split(line, '|');
    if (fields.size() < 2) continue;
    lines.push_back({fields[0], fields[1], fields.size() > 2 ? fields[2] : std::string_view{}});
  }
  return lines;
}

std::string clean_opening_name(std::string_view name) {
  std::string cleaned(name);
  for (std::string_view word : {" opening", " defence", " defense", " game"}) remove_all(cleaned, word);
  return cleaned;
}

FenOpeningMap build_fen_opening_map_from(std::string_view plain) {
  FenOpeningMap map;
  std::unordered_map<std::string, std::uint32_t> label_at;
  // Most lines share their first moves with the line before: the replay goes on from those.
  std::vector<ReplayStep> path{ReplayStep{{}, chess::Board::start()}};
  for (const OpeningLine& line : opening_lines(plain)) {
    const std::vector<std::string_view> tokens = blank_words(line.moves);
    std::size_t shared = 0;
    while (shared < tokens.size() && shared + 1 < path.size() && path[shared + 1].token == tokens[shared]) ++shared;
    path.resize(shared + 1);
    bool legal = true;
    for (std::size_t i = shared; i < tokens.size() && legal; ++i) {
      const chess::Board& last = path.back().board;
      const std::optional<chess::Move> move = chess::parse_san(last, tokens[i]);
      std::optional<chess::Board> next = move ? last.make_move(*move) : std::nullopt;
      if (next) path.push_back(ReplayStep{tokens[i], *next});
      else legal = false;  // the whole line adds nothing, not even its first moves
    }
    if (!legal) continue;
    std::string label = clean_opening_name(line.name);
    if (!line.variation.empty()) label = fmt::format("{} | {}", label, line.variation);
    // A label seen before reuses its index; a new label takes the next index, which is the current
    // size of labels.
    const auto [at, added] = label_at.try_emplace(std::move(label), static_cast<std::uint32_t>(map.labels.size()));
    if (added) map.labels.push_back(at->first);
    const chess::Board& reached = path.back().board;
    const std::uint64_t key = chess::polyglot_key(reached);
    // by_position and by_rights let a later line overwrite an earlier one for the same key, while
    // by_placement keeps the first line that reached that placement.
    map.by_position.insert_or_assign(key, at->second);
    map.by_rights.insert_or_assign(key ^ chess::polyglot_en_passant_number(reached), at->second);
    map.by_placement.try_emplace(chess::polyglot_placement_key(reached), at->second);
  }
  return map;
}

// Keys after the first position are derived with polyglot_key_after from the previous board and
// key, not recomputed from scratch.
std::optional<std::string> newest_opening_label(const FenOpeningMap& map, std::span<const chess::Board> line) {
  if (line.empty() || map.empty()) return std::nullopt;
  std::vector<std::uint64_t> keys(line.size());
  keys[0] = chess::polyglot_key(line[0]);
  for (std::size_t i = 1; i < line.size(); ++i) keys[i] = chess::polyglot_key_after(line[i - 1], keys[i - 1], line[i]);
  const auto find = [](const std::unordered_map<std::uint64_t, std::uint32_t>& names, std::uint64_t key) {
    const auto it = names.find(key);
    return it == names.end() ? std::optional<std::uint32_t>() : it->second;
  };
  // Runs from the last position down to index 0. Within one position the lookup tries the full
  // key, then the key with the en passant number XORed out, then placement only; a placement-only
  // match at a later position wins over an exact match earlier in the game.
  for (std::size_t i = line.size(); i-- > 0;) {
    std::optional<std::uint32_t> label = find(map.by_position, keys[i]);
    if (!label) label = find(map.by_rights, keys[i] ^ chess::polyglot_en_passant_number(line[i]));
    if (!label) label = find(map.by_placement, chess::polyglot_placement_key(line[i]));
    if (label) return map.labels[*label];
  }
  return std::nullopt;
}

FenOpeningMap build_fen_opening_map() { return build_fen_opening_map_from(embedded_opening_table()); }
