// The openings table against an independent registry of openings (pgn-extract's ECO file): a
// position that the registry reaches by its own short line is named by a line of the table that
// plays those moves, not by a rarer move order that transposes into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/board/after_move.h"
#include "app/update.h"
#include "chess/board.h"
#include "chess/san.h"
#include "chess/uci.h"
#include "services/explorer/openings.h"

namespace {

constexpr const char* registry_path = "/usr/share/pgn-extract/eco.pgn";
// Lines of the registry this long or shorter are the common ones checked here.
constexpr std::size_t short_plies = 6;

// Positions (by the registry's move order) that the table names by another order on purpose: the
// registry files them under a rarer first move, or the table's name fits the position as well.
const std::set<std::string> named_by_another_order = {
    "Nf3 d6 e4",                // Pirc Defense: 1. e4 d6 2. Nf3 is the common order
    "Nf3 d5 e4",                // Scandinavian Defense: 1. e4 d5 2. Nf3
    "e4 Nf6 Nc3 d5",            // Scandinavian Defense: 1. e4 d5 2. Nc3 Nf6
    "c4 c5 Nf3 Nf6 d4",         // Benoni Defense: 1. d4 Nf6 2. c4 c5 3. Nf3
    "d4 c5 d5 Nf6 Nf3",         // Benoni Defense, as the registry names it
    "d4 d5 Nc3 Nf6 e4",         // Blackmar-Diemer Gambit, as the registry names it
    "d4 d5 Nc3 Nf6 Bg5",        // Richter-Veresov Attack, as the registry names it
    "c4 e5 Nc3 Nc6 Nf3 Nf6",    // English Opening, Four Knights
    "c4 c5 Nc3 Nc6 Nf3 Nf6",    // English Opening, Symmetrical Four Knights
    "e4 d5 exd5 Nf6 c4 c6",     // as rare an order as the table's own
};

struct RegistryLine {
  std::string name;
  std::vector<std::string> sans;
};

// The registry's entries: the Opening tag (and Variation), then the moves up to "*".
std::vector<RegistryLine> read_registry(const std::string& path) {
  std::ifstream in(path);
  std::vector<RegistryLine> lines;
  RegistryLine entry;
  bool in_comment = false;
  for (std::string text; std::getline(in, text);) {
    if (in_comment || text.starts_with("{")) {
      in_comment = text.find('}') == std::string::npos;
      continue;
    }
    if (text.starts_with("[Opening \"")) entry.name = text.substr(10, text.rfind('"') - 10);
    if (text.starts_with("[Variation \"")) entry.name += ", " + text.substr(12, text.rfind('"') - 12);
    if (text.empty() || text.starts_with("[")) continue;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      if (word == "*") {
        lines.push_back(entry);
        entry = {};
        break;
      }
      if (word.back() == '.') continue;  // a move number
      entry.sans.push_back(word);
    }
  }
  return lines;
}

// The position without the move counters and the en-passant field, as the table's coarser key.
std::string position_key(const chess::Board& board) {
  std::istringstream fields(board.fen());
  std::string placement, side, castling;
  fields >> placement >> side >> castling;
  return placement + " " + side + " " + castling;
}

// The positions a SAN line passes through and its moves in UCI form; empty when a move does not read.
struct Played {
  std::vector<chess::Board> positions;  // after each move
  std::vector<std::string> ucis;
};

template <class Sans>
Played play(const Sans& sans) {
  Played played;
  chess::Board board = chess::Board::start();
  for (const auto& san : sans) {
    const std::optional<chess::Move> move = chess::parse_san(board, san);
    if (!move) return {};
    board = *board.make_move(*move);
    played.positions.push_back(board);
    played.ucis.push_back(chess::to_uci(*move));
  }
  return played;
}

std::string joined(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < words.size(); ++i) text += (i ? " " : "") + words[i];
  return text;
}

}  // namespace

TEST(OpeningsTable, TheRegistrysShortLinesAreNamedByTheirOwnMoves) {
  if (!std::filesystem::exists(registry_path)) GTEST_SKIP() << "pgn-extract is not installed";
  const std::vector<RegistryLine> registry = read_registry(registry_path);
  ASSERT_GT(registry.size(), 2000u) << "the registry read whole";

  // Every move order by which the registry's short lines (and their beginnings) reach a position.
  std::map<std::string, std::set<std::string>> registry_orders;
  std::map<std::string, std::string> registry_name;  // the first registry line through it
  std::map<std::string, std::string> registry_san;   // and its moves up to the position
  for (const RegistryLine& line : registry) {
    if (line.sans.size() > short_plies) continue;
    const Played played = play(line.sans);
    ASSERT_EQ(played.ucis.size(), line.sans.size()) << line.name;
    for (std::size_t k = 1; k <= played.positions.size(); ++k) {
      const std::string key = position_key(played.positions[k - 1]);
      registry_orders[key].insert(joined(played.ucis, k));
      if (!registry_name.contains(key)) {
        registry_name[key] = line.name;
        registry_san[key] = joined(line.sans, k);
      }
    }
  }

  // The table line that names each position: the last one reaching it, as the table's map has it.
  struct Naming {
    std::string order;
    std::string line;
  };
  std::map<std::string, Naming> named_by;
  const std::string& table = embedded_opening_table();
  for (const OpeningLine& line : opening_lines(table)) {
    std::vector<std::string> sans;
    std::istringstream words{std::string(line.moves)};
    for (std::string word; words >> word;) sans.push_back(word);
    if (sans.size() > short_plies + 2) continue;
    const Played played = play(sans);
    if (played.positions.empty() || played.ucis.size() != sans.size()) continue;
    named_by[position_key(played.positions.back())] =
        Naming{joined(played.ucis, played.ucis.size()), std::string(line.moves) + "|" + std::string(line.name) + "|" +
                                                            std::string(line.variation)};
  }

  std::vector<std::string> misnamed;
  for (const auto& [key, orders] : registry_orders) {
    const auto naming = named_by.find(key);
    if (naming == named_by.end() || orders.contains(naming->second.order)) continue;
    if (named_by_another_order.contains(registry_san[key])) continue;
    misnamed.push_back(registry_san[key] + " (" + registry_name[key] + ") is named by " + naming->second.line);
  }
  std::string listed;
  for (const std::string& m : misnamed) listed += m + "\n";
  EXPECT_TRUE(misnamed.empty()) << misnamed.size() << " positions named by another move order:\n" << listed;
}

TEST(OpeningsTable, TheNotationNamesTheCenterGame) {
  App app;
  app.fen_openings = build_fen_opening_map();
  app.explorer_online = false;
  update(app, msg::ModeSelected{AppMode::Classroom});
  for (const char* san : {"e4", "e5", "d4"}) update(app, msg::PlaySanMove{san});
  ASSERT_EQ(app.san_moves.size(), 3u);
  EXPECT_EQ(app.opening_name, "Center Game");
}
