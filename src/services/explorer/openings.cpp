#include "services/explorer/openings.h"
#include "services/ascii_text.h"

#include <cstddef>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "chess/board.h"
#include "chess/san.h"
#include "services/scrambler.h"
#include "services/utf8_text.h"

extern const unsigned char talvoric_openings_table[];
extern const std::size_t talvoric_openings_table_size;

namespace {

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

void remove_all(std::string& text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The position after the line's moves from the start; none when any token is not a legal move.
std::optional<chess::Board> replay(std::string_view moves) {
  chess::Board board = chess::Board::start();
  for (std::string_view token : blank_words(moves)) {
    const std::optional<chess::Move> move = chess::parse_san(board, token);
    if (!move || !board.apply(*move)) return std::nullopt;
  }
  return board;
}

}  // namespace

std::string descramble_opening_table() {
  const std::string_view stored(reinterpret_cast<const char*>(talvoric_openings_table), talvoric_openings_table_size);
  return utf8_lossy(scrambler::apply(stored));
}

const std::string& embedded_opening_table() {
  static const std::string table = descramble_opening_table();
  return table;
}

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
  for (const OpeningLine& line : opening_lines(plain)) {
    std::string label = clean_opening_name(line.name);
    if (!line.variation.empty()) label = fmt::format("{} | {}", label, line.variation);
    const std::optional<chess::Board> board = replay(line.moves);
    if (!board) continue;
    const std::string fen = board->fen();
    const std::vector<std::string_view> f = blank_words(fen);
    if (f.size() < 4) continue;
    map[fmt::format("{} {} {} {}", f[0], f[1], f[2], f[3])] = label;
    map[fmt::format("{} {} {} -", f[0], f[1], f[2])] = label;
    map.try_emplace(fmt::format("{} {}", f[0], f[1]), std::move(label));
  }
  return map;
}

FenOpeningMap build_fen_opening_map() { return build_fen_opening_map_from(embedded_opening_table()); }
