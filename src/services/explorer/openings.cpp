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

// A move order that some line of the table plays (the line itself or its first moves).
struct OrderNode {
  std::uint64_t order;
  std::uint64_t position_key;
  std::int32_t parent;  // the order one move shorter; -1 at the start
  std::int32_t label;   // of the line that plays exactly these moves; -1 for none
  std::uint32_t lines;  // the lines that play these moves, alone or followed by more
};

// One step of the replay: the move that led there (none at the start), the position, its order.
struct ReplayStep {
  std::string_view token;
  chess::Board board;
  std::uint32_t node;
};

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

std::uint64_t line_order_key(std::uint64_t order, std::uint64_t position_key) {
  std::uint64_t h = order * 0xbf58476d1ce4e5b9ull ^ position_key;
  h ^= h >> 31;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 29);
}

FenOpeningMap build_fen_opening_map_from(std::string_view plain) {
  FenOpeningMap map;
  std::unordered_map<std::string, std::uint32_t> label_at;
  std::vector<OrderNode> nodes;
  std::unordered_map<std::uint64_t, std::uint32_t> node_at;  // order -> its node
  nodes.reserve(16384);
  node_at.reserve(16384);

  const chess::Board start = chess::Board::start();
  nodes.push_back(OrderNode{line_order_start, chess::polyglot_key(start), -1, -1, 0});
  node_at.emplace(line_order_start, 0);
  // Most lines repeat the line before with a move more: the replay goes on from the moves they share.
  std::vector<ReplayStep> path{ReplayStep{{}, start, 0}};
  for (const OpeningLine& line : opening_lines(plain)) {
    const std::vector<std::string_view> tokens = blank_words(line.moves);
    std::size_t shared = 0;
    while (shared < tokens.size() && shared + 1 < path.size() && path[shared + 1].token == tokens[shared]) ++shared;
    path.resize(shared + 1);
    bool legal = true;
    for (std::size_t i = shared; i < tokens.size() && legal; ++i) {
      const ReplayStep& last = path.back();
      const std::optional<chess::Move> move = chess::parse_san(last.board, tokens[i]);
      std::optional<chess::Board> next = move ? last.board.make_move(*move) : std::nullopt;
      if (!next) {
        legal = false;  // the whole line adds nothing, not even its first moves
        continue;
      }
      const OrderNode& from = nodes[last.node];
      const std::uint64_t key = chess::polyglot_key_after(last.board, from.position_key, *next);
      const std::uint64_t order = line_order_key(from.order, key);
      const auto [at, added] = node_at.try_emplace(order, static_cast<std::uint32_t>(nodes.size()));
      if (added) nodes.push_back(OrderNode{order, key, static_cast<std::int32_t>(last.node), -1, 0});
      path.push_back(ReplayStep{tokens[i], *next, at->second});
    }
    if (!legal) continue;
    for (const ReplayStep& step : path) ++nodes[step.node].lines;
    std::string label = clean_opening_name(line.name);
    if (!line.variation.empty()) label = fmt::format("{} | {}", label, line.variation);
    const auto [at, added] = label_at.try_emplace(std::move(label), static_cast<std::uint32_t>(map.labels.size()));
    if (added) map.labels.push_back(at->first);
    nodes[path.back().node].label = static_cast<std::int32_t>(at->second);  // the later of two same lines
    map.by_placement.try_emplace(chess::polyglot_placement_key(path.back().board), at->second);
  }

  // An order's name on the board: its own line's, else that of the nearest of its first moves that
  // a line ends on. A node comes after the one it grew from.
  std::vector<std::int32_t> name(nodes.size(), -1);
  std::unordered_map<std::uint64_t, std::uint32_t> main_node;  // position -> its main line's node
  main_node.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const OrderNode& node = nodes[i];
    name[i] = node.label >= 0 ? node.label : node.parent >= 0 ? name[static_cast<std::size_t>(node.parent)] : -1;
    if (node.label >= 0) map.by_line[node.order] = static_cast<std::uint32_t>(node.label);
    if (node.lines == 0 || name[i] < 0) continue;  // only lines that replay, and only named orders
    const auto [main, added] = main_node.try_emplace(node.position_key, static_cast<std::uint32_t>(i));
    if (!added && node.lines >= nodes[main->second].lines) main->second = static_cast<std::uint32_t>(i);
  }
  map.by_position.reserve(main_node.size());
  for (const auto& [position, node] : main_node) map.by_position.emplace(position, static_cast<std::uint32_t>(name[node]));
  return map;
}

std::optional<std::string> newest_opening_label(const FenOpeningMap& map, std::span<const chess::Board> line) {
  if (line.empty() || map.empty()) return std::nullopt;
  std::vector<std::uint64_t> keys(line.size());
  keys[0] = chess::polyglot_key(line[0]);
  for (std::size_t i = 1; i < line.size(); ++i) keys[i] = chess::polyglot_key_after(line[i - 1], keys[i - 1], line[i]);
  // A move order is one of the table's only from the start position.
  std::vector<std::uint64_t> orders;
  if (line[0] == chess::Board::start()) {
    orders.resize(line.size());
    orders[0] = line_order_start;
    for (std::size_t i = 1; i < line.size(); ++i) orders[i] = line_order_key(orders[i - 1], keys[i]);
  }
  for (std::size_t i = line.size(); i-- > 0;) {
    if (!orders.empty())
      if (const auto it = map.by_line.find(orders[i]); it != map.by_line.end()) return map.labels[it->second];
    if (const auto it = map.by_position.find(keys[i]); it != map.by_position.end()) return map.labels[it->second];
    if (const auto it = map.by_placement.find(chess::polyglot_placement_key(line[i])); it != map.by_placement.end())
      return map.labels[it->second];
  }
  return std::nullopt;
}

FenOpeningMap build_fen_opening_map() { return build_fen_opening_map_from(embedded_opening_table()); }
