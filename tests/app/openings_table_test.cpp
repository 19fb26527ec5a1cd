// The opening names over the whole openings table, through update. The table is the open data set of
// opening names: every position it names shows its name after a move, reached in the data set's own
// order or in another; the name shown after every move of real games is the data set's name of the
// deepest named position reached, worked out here from the data set's files alone; and against an
// independent registry of openings (pgn-extract's ECO file), the differences are listed and judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/board/after_move.h"
#include "app/update.h"
#include "board_test_support.h"
#include "chess/board.h"
#include "chess/polyglot.h"
#include "chess/san.h"
#include "services/ascii_text.h"
#include "services/explorer/openings.h"
#include "services/pgn/pgn.h"

using namespace msg;

namespace {

constexpr const char* registry_path = "/usr/share/pgn-extract/eco.pgn";

// One line of the data set: its name as the board shows it ("Family | Variation") and its moves.
struct DataSetLine {
  std::string label;
  std::vector<std::string> sans;
};

std::vector<std::string> pgn_moves(const std::string& pgn) {
  std::istringstream words(pgn);
  std::vector<std::string> sans;
  for (std::string word; words >> word;)
    if (word.back() != '.') sans.push_back(word);
  return sans;
}

// The data set's files as published, read apart from the table the program carries.
std::vector<DataSetLine> read_data_set() {
  std::vector<DataSetLine> lines;
  for (const char* volume : {"a", "b", "c", "d", "e"}) {
    std::ifstream in(std::string(TALVORIC_SOURCE_DIR) + "/assets/openings/data/" + volume + ".tsv");
    std::string row;
    std::getline(in, row);  // the header
    while (std::getline(in, row)) {
      const std::size_t name_at = row.find('\t') + 1;
      const std::size_t pgn_at = row.find('\t', name_at) + 1;
      std::string label = row.substr(name_at, pgn_at - 1 - name_at);
      if (const std::size_t colon = label.find(": "); colon != std::string::npos) label.replace(colon, 2, " | ");
      lines.push_back(DataSetLine{std::move(label), pgn_moves(row.substr(pgn_at))});
    }
  }
  return lines;
}

// The positions of a SAN line from the start, the start first; none when a move does not read.
template <class Sans>
std::optional<std::vector<chess::Board>> play(const Sans& sans) {
  std::vector<chess::Board> positions{chess::Board::start()};
  for (const auto& san : sans) {
    const std::optional<chess::Move> move = chess::parse_san(positions.back(), san);
    if (!move) return std::nullopt;
    positions.push_back(*positions.back().make_move(*move));
  }
  return positions;
}

// A position as the data set tells positions apart: placement, side, castling, and the en-passant
// square only where a capture there is legal. Written from the FEN and the legal moves.
std::string position_of(const chess::Board& board) {
  std::istringstream fen(board.fen());
  std::string placement, side, castling, en_passant;
  fen >> placement >> side >> castling >> en_passant;
  bool takes = false;
  if (const std::optional<chess::Square> ep = board.en_passant())
    for (const chess::Move& m : board.legal_moves())
      takes = takes || (m.to == *ep && board.piece_at(m.from)->kind == chess::PieceKind::Pawn);
  return placement + " " + side + " " + castling + " " + (takes ? en_passant : "-");
}

// The data set's names by position, and the name of the deepest named position of a game.
class DataSetNames {
 public:
  explicit DataSetNames(const std::vector<DataSetLine>& lines) {
    for (const DataSetLine& line : lines) names_.emplace(position_of(play(line.sans)->back()), line.label);
  }
  std::size_t size() const { return names_.size(); }
  std::optional<std::string> deepest(const std::vector<chess::Board>& positions) const {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
      if (const auto named = names_.find(position_of(*it)); named != names_.end()) return named->second;
    return std::nullopt;
  }

 private:
  std::unordered_map<std::string, std::string> names_;
};

const std::vector<DataSetLine>& data_set() {
  static const std::vector<DataSetLine> lines = read_data_set();
  return lines;
}

const FenOpeningMap& embedded_map() {
  static const FenOpeningMap map = build_fen_opening_map();
  return map;
}

// A board in Classroom mode with the embedded table's names, the explorer off the network.
App naming_board() {
  App app = board_test_app();
  app.explorer_online = false;
  app.fen_openings = embedded_map();
  update(app, ModeSelected{AppMode::Classroom});
  return app;
}

// The names shown after each move of a line played from the start, through update.
template <class Sans>
std::vector<std::string> names_along(App& app, const Sans& sans) {
  update(app, ResetBoard{});
  std::vector<std::string> names;
  for (const auto& san : sans) {
    update(app, PlaySanMove{std::string(san)});
    names.push_back(app.opening_name);
  }
  EXPECT_EQ(app.san_moves.size(), names.size()) << "every move played";
  return names;
}

// Another order of a line's moves that reaches the same position: two moves of one side swapped,
// the first such pair that replays; none when there is none.
std::optional<std::vector<std::string>> other_order(const std::vector<std::string>& sans) {
  const std::string reached = position_of(play(sans)->back());
  for (std::size_t i = 0; i < sans.size(); ++i) {
    for (std::size_t j = i + 2; j < sans.size(); j += 2) {
      std::vector<std::string> swapped = sans;
      std::swap(swapped[i], swapped[j]);
      const auto positions = play(swapped);
      if (positions && position_of(positions->back()) == reached) return swapped;
    }
  }
  return std::nullopt;
}

struct RegistryLine {
  std::string opening;  // the Opening tag
  std::string variation;
  std::vector<std::string> sans;
};

// The registry's entries: the Opening and Variation tags, then the moves up to "*".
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
    if (text.starts_with("[Opening \"")) entry.opening = text.substr(10, text.rfind('"') - 10);
    if (text.starts_with("[Variation \"")) entry.variation = text.substr(12, text.rfind('"') - 12);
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

std::string family_of(const std::string& label) { return label.substr(0, label.find(" | ")); }

// The registry's opening names (their first words, in lower case) and the data set's families that
// name the same openings: the registry files many openings under a parent, abbreviates (QGD, KGA)
// and spells some names its own way.
struct SameOpening {
  const char* registry;
  std::vector<const char*> families;
};
const SameOpening same_openings[] = {
    {"alekhine", {"Alekhine Defense"}},
    {"amar", {"Amar Opening"}},
    {"anti-borg", {"Kadas Opening"}},
    {"benko gambit", {"Benko Gambit", "Benko Gambit Accepted", "Benko Gambit Declined"}},
    {"benko's opening", {"Hungarian Opening"}},
    {"benoni", {"Benoni Defense"}},
    {"bird", {"Bird Opening"}},
    {"bishop's opening", {"Bishop's Opening"}},
    {"blackmar", {"Blackmar-Diemer Gambit", "Blackmar-Diemer Gambit Accepted", "Blackmar-Diemer Gambit Declined"}},
    {"blumenfeld", {"Blumenfeld Countergambit", "Blumenfeld Countergambit Accepted"}},
    {"bogo-indian", {"Bogo-Indian Defense"}},
    {"budapest", {"Indian Defense"}},
    {"caro-kann", {"Caro-Kann Defense"}},
    {"caro-masi", {"Caro-Kann Defense"}},
    {"catalan", {"Catalan Opening"}},
    {"centre game", {"Center Game", "Center Game Accepted"}},
    {"czech benoni", {"Benoni Defense"}},
    {"danish gambit", {"Danish Gambit", "Danish Gambit Accepted", "Danish Gambit Declined"}},
    {"dunst", {"Van Geet Opening"}},
    {"durkin", {"Sodium Attack"}},
    {"dutch", {"Dutch Defense"}},
    {"english", {"English Opening"}},
    {"english orang-utan", {"English Orangutan", "Polish Opening"}},
    {"evans", {"Italian Game"}},
    {"four knights", {"Four Knights Game"}},
    {"gedult", {"Barnes Opening"}},
    {"giuoco", {"Italian Game"}},
    {"grob", {"Grob Opening"}},
    {"gruenfeld", {"Grunfeld Defense"}},
    {"hungarian defence", {"Italian Game"}},
    {"kga", {"King's Gambit Accepted"}},
    {"kgd", {"King's Gambit Declined"}},
    {"king's gambit accepted", {"King's Gambit Accepted"}},
    {"king's gambit", {"King's Gambit", "King's Gambit Accepted", "King's Gambit Declined"}},
    {"king's indian", {"King's Indian Defense"}},
    {"king's knight opening", {"King's Knight Opening"}},
    {"king's knight's gambit", {"King's Gambit Accepted"}},
    {"king's pawn", {"King's Pawn Game", "King's Knight Opening", "King's Pawn Opening"}},
    {"kp", {"King's Pawn Game", "King's Knight Opening"}},
    {"kp, colorado", {"Nimzowitsch Defense"}},
    {"kp, neo-mongoloid", {"Nimzowitsch Defense"}},
    {"kp, nimzovich", {"Nimzowitsch Defense"}},
    {"latvian", {"Latvian Gambit", "Latvian Gambit Accepted"}},
    {"modern", {"Modern Defense"}},
    {"neo-gruenfeld", {"Neo-Grunfeld Defense"}},
    {"nimzo-indian", {"Nimzo-Indian Defense"}},
    {"nimzovich-larsen", {"Nimzo-Larsen Attack"}},
    {"old benoni", {"Benoni Defense"}},
    {"old indian", {"Old Indian Defense"}},
    {"owen", {"Owen Defense"}},
    {"petrov", {"Petrov's Defense"}},
    {"philidor", {"Philidor Defense"}},
    {"pirc", {"Pirc Defense"}},
    {"polish", {"Polish Opening"}},
    {"ponziani", {"Ponziani Opening"}},
    {"qga", {"Queen's Gambit Accepted"}},
    {"qgd semi-slav", {"Semi-Slav Defense", "Semi-Slav Defense Accepted"}},
    {"qgd slav", {"Slav Defense", "Semi-Slav Defense"}},
    {"qgd", {"Queen's Gambit Declined", "Tarrasch Defense", "Semi-Slav Defense"}},
    {"qp counter-gambit", {"Elephant Gambit"}},
    {"queen's gambit accepted", {"Queen's Gambit Accepted"}},
    {"queen's gambit declined", {"Queen's Gambit Declined"}},
    {"queen's gambit", {"Queen's Gambit", "Queen's Gambit Declined"}},
    {"queen's indian", {"Queen's Indian Defense", "Queen's Indian Defense, with e3", "Queen's Indian Accelerated"}},
    // The registry's name of the 1.d4 openings it gives no name of their own.
    {"queen's pawn", {"Queen's Pawn Game", "London System", "Indian Defense", "Horwitz Defense", "English Defense",
                       "Englund Gambit", "Colle System"}},
    {"reti", {"Reti Opening", "Zukertort Opening", "King's Indian Attack"}},
    {"reti, nimzovich-larsen", {"Nimzo-Larsen Attack"}},
    {"reversed grob", {"Borg Defense"}},
    {"richter-veresov", {"Richter-Veresov Attack"}},
    {"robatsch", {"Modern Defense", "Robatsch Defense"}},
    {"rousseau gambit", {"Italian Game"}},
    {"ruy lopez", {"Ruy Lopez"}},
    {"scandinavian", {"Scandinavian Defense"}},
    {"scotch", {"Scotch Game"}},
    {"semi-benoni", {"Benoni Defense"}},
    {"sicilian", {"Sicilian Defense"}},
    {"st. george", {"St. George Defense", "King's Pawn Game"}},
    {"three knights", {"Three Knights Opening"}},
    {"torre attack", {"Torre Attack", "Queen's Pawn Game"}},
    {"trompovsky", {"Trompowsky Attack"}},
    {"two knights", {"Italian Game"}},
    {"van't kruijs", {"Van't Kruijs Opening"}},
    {"vienna", {"Vienna Game", "Vienna Gambit, with Max Lange Defense"}},
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A name in lower case without accents, with the registry's spellings made the data set's and the
// possessive dropped.
std::string plain_name(const std::string& text) {
  std::string name = lower(text);
  for (const auto& [from, to] : {std::pair{"\u00e1", "a"}, {"\u00e4", "a"}, {"\u00e9", "e"}, {"\u00f3", "o"}, {"\u00f6", "o"},
                                 {"\u00f8", "o"}, {"\u00fc", "u"}, {"\u0107", "c"}, {"defence", "defense"},
                                 {"gruenfeld", "grunfeld"}, {"nimzovich", "nimzowitsch"}, {"doery", "dory"},
                                 {"kieseritsky", "kieseritzky"}, {"orang-utan", "orangutan"}, {"counter-gambit", "countergambit"},
                                 {"'s", ""}, {"centre", "center"}}) {
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at)) name.replace(at, std::strlen(from), to);
  }
  return name;
}

// The registry's own name of the opening, without its kind: "Barnes defence" gives "barnes".
std::string registry_core(const std::string& registry_name) {
  std::string core = plain_name(registry_name.substr(0, registry_name.find_first_of(",(")));
  while (!core.empty() && core.back() == ' ') core.pop_back();
  for (const char* kind : {" opening", " defense", " gambit", " game", " attack", " system", " variation"})
    if (core.ends_with(kind) && core.size() > std::strlen(kind)) core.resize(core.size() - std::strlen(kind));
  return core;
}

// Whether the table's label names the opening the registry names: its family is one of the families
// of the longest registry name that begins the registry's text, or the label (a variation of a
// wider family) carries the registry's own name.
bool same_opening(const std::string& registry_name, const std::string& label) {
  for (std::size_t from = 0; from != std::string::npos;) {  // the opening and each of its variations
    const std::string core = registry_core(registry_name.substr(from));
    if (core.size() >= 4 && plain_name(label).find(core) != std::string::npos) return true;
    from = registry_name.find(", ", from);
    if (from != std::string::npos) from += 2;
  }
  const std::string family = plain_name(family_of(label));
  const std::string name = lower(registry_name);
  const SameOpening* best = nullptr;
  for (const SameOpening& s : same_openings)
    if (name.starts_with(s.registry) && (!best || std::string_view(s.registry).size() > std::string_view(best->registry).size()))
      best = &s;
  if (!best) return false;
  return std::any_of(best->families.begin(), best->families.end(), [&](const char* f) { return plain_name(f) == family; });
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

TEST(OpeningsTable, IsTheDataSetLineForLine) {
  const std::vector<DataSetLine>& lines = data_set();
  const std::vector<OpeningLine> table = opening_lines(embedded_opening_table());
  ASSERT_EQ(table.size(), lines.size());
  EXPECT_EQ(lines.size(), 3807u) << "the data set read whole";
  EXPECT_EQ(DataSetNames(lines).size(), lines.size()) << "each line names a position of its own";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string label = clean_opening_name(table[i].name);
    if (!table[i].variation.empty()) label += " | " + std::string(table[i].variation);
    EXPECT_EQ(label, lines[i].label) << table[i].moves;
    const auto positions = play(blank_words(table[i].moves));
    ASSERT_TRUE(positions) << table[i].moves;
    EXPECT_EQ(position_of(positions->back()), position_of(play(lines[i].sans)->back())) << table[i].moves;
  }
}

TEST(OpeningsTable, EveryPositionOfTheDataSetShowsItsNameInItsOwnOrderAndInAnother) {
  App app = naming_board();
  std::size_t other_orders = 0;
  std::string misnamed;
  for (const DataSetLine& line : data_set()) {
    const std::vector<std::string> own = names_along(app, line.sans);
    if (own.back() != line.label) misnamed += joined(line.sans) + " is named " + own.back() + ", not " + line.label + "\n";
    const std::optional<std::vector<std::string>> other = other_order(line.sans);
    if (!other) continue;
    ++other_orders;
    const std::vector<std::string> names = names_along(app, *other);
    if (names.back() != line.label) misnamed += joined(*other) + " is named " + names.back() + ", not " + line.label + "\n";
  }
  EXPECT_TRUE(misnamed.empty()) << misnamed;
  EXPECT_GT(other_orders, 3000u) << "most positions are reached by a second order";
  std::printf("%zu positions named, %zu of them also reached in a second order\n", data_set().size(), other_orders);
}

// The registry's lines that the board names otherwise are listed, each with its judgement, in the
// fixture: a new difference fails, and so does a listed one that is gone or named otherwise now.
TEST(OpeningsTable, EveryLineOfTheRegistryIsNamedAsTheRegistryNamesIt) {
  if (!std::filesystem::exists(registry_path)) GTEST_SKIP() << "pgn-extract is not installed";
  const std::vector<RegistryLine> registry = read_registry(registry_path);
  ASSERT_GT(registry.size(), 2000u) << "the registry read whole";
  std::map<std::string, std::string> judged;  // moves -> the board's name
  std::ifstream listed(std::string(TALVORIC_SOURCE_DIR) + "/tests/fixtures/openings/registry_differences.txt");
  for (std::string text; std::getline(listed, text);) {
    if (text.empty() || text.starts_with("#")) continue;
    const std::size_t bar = text.find('|');
    const std::size_t judgement = text.rfind('|');
    ASSERT_NE(bar, judgement) << text;
    judged[text.substr(0, bar)] = text.substr(bar + 1, judgement - bar - 1);
  }
  ASSERT_GT(judged.size(), 20u) << "the list read whole";

  App app = naming_board();
  std::size_t same = 0;
  std::set<std::string> seen;
  for (const RegistryLine& line : registry) {
    const std::string name = names_along(app, line.sans).back();
    const std::string registry_name = line.variation.empty() ? line.opening : line.opening + ", " + line.variation;
    const std::string moves = joined(line.sans);
    if (same_opening(registry_name, name)) {
      ++same;
      continue;
    }
    seen.insert(moves);
    const auto it = judged.find(moves);
    if (it == judged.end() || it->second != name)
      ADD_FAILURE() << "named otherwise than judged: " << moves << "|" << name << "| (" << registry_name << ")"
                    << (it == judged.end() ? "" : ", listed as " + it->second);
  }
  for (const auto& [moves, name] : judged) EXPECT_TRUE(seen.contains(moves)) << moves << " is named as the registry names it now";
  EXPECT_GT(same, 1950u);
}

// Positions that several move orders reach, from each of them: one name each, the data set's.
TEST(OpeningsTable, TranspositionsShowTheNameOfThePosition) {
  struct Case {
    const char* moves;
    const char* name;
  };
  const Case cases[] = {
      {"d4 d5 c4 e6 Nc3", "Queen's Gambit Declined | Queen's Knight Variation"},
      {"c4 e6 Nc3 d5 d4", "Queen's Gambit Declined | Queen's Knight Variation"},
      {"d4 e6 c4 d5 Nc3", "Queen's Gambit Declined | Queen's Knight Variation"},
      {"c4 e6 Nf3 d5", "English Opening | Agincourt Defense"},
      {"Nf3 d5 c4 e6", "English Opening | Agincourt Defense"},
      {"d4 d5 c4 e6", "Queen's Gambit Declined"},
      {"c4 e6 d4 d5", "Queen's Gambit Declined"},
      {"d4 e6 c4 d5", "Queen's Gambit Declined"},
      {"d4 Nf6 c4 e6 Nc3 d5", "Queen's Gambit Declined | Normal Defense"},
      {"d4 d5 c4 e6 Nc3 Nf6", "Queen's Gambit Declined | Normal Defense"},
      {"e4 e5 Nf3 Nc6 d4 exd4", "Scotch Game"},
      {"e4 e5 d4 exd4 Nf3 Nc6", "Scotch Game"},
      {"Nf3 Nc6 e4 e5 d4 exd4", "Scotch Game"},
      {"e4 e5 d4", "Center Game"},
  };
  App app = naming_board();
  for (const Case& c : cases) EXPECT_EQ(names_along(app, blank_words(c.moves)).back(), c.name) << c.moves;
}

// A World Championship game's first moves, move by move, and on after the last named position: the
// name stays that of the deepest one reached, also after a step back or forward, a jump, or a load.
TEST(OpeningsTable, AGameKeepsTheNameOfTheDeepestNamedPositionReached) {
  const char* const exchange = "Queen's Gambit Declined | Exchange Variation";
  const char* const positional = "Queen's Gambit Declined | Exchange Variation, Positional Variation";
  const char* const reshevsky = "Queen's Gambit Declined | Exchange Variation, Reshevsky Variation";
  const std::vector<std::pair<const char*, const char*>> plies = {
      {"d4", "Queen's Pawn Game"}, {"Nf6", "Indian Defense"}, {"c4", "Indian Defense | Normal Variation"},
      {"e6", "Indian Defense | Normal Variation"}, {"Nc3", "Indian Defense | Normal Variation"},
      {"d5", "Queen's Gambit Declined | Normal Defense"}, {"cxd5", exchange}, {"exd5", exchange},
      {"Bg5", positional}, {"c6", positional}, {"e3", positional}, {"Be7", positional}, {"Bd3", positional},
      {"Nbd7", positional}, {"Qc2", reshevsky}, {"0-0", reshevsky}, {"Nge2", reshevsky}, {"Re8", reshevsky},
      {"0-0", reshevsky}, {"Nf8", reshevsky}, {"f3", reshevsky}, {"Be6", reshevsky},
  };
  std::vector<std::string> sans, expected;
  for (const auto& [san, name] : plies) {
    sans.push_back(san);
    expected.push_back(name);
  }
  App app = naming_board();
  EXPECT_EQ(names_along(app, sans), expected);
  std::vector<std::string> back;
  for (std::size_t ply = sans.size(); ply-- > 1;) {
    update(app, StepBack{});
    back.push_back(app.opening_name);
  }
  EXPECT_EQ(back, std::vector<std::string>(expected.rbegin() + 1, expected.rend())) << "stepping back";
  update(app, GoToPly{static_cast<std::uint32_t>(sans.size())});
  EXPECT_EQ(app.opening_name, expected.back()) << "a jump to the end";

  std::string pgn;
  for (std::size_t i = 0; i < sans.size(); ++i) pgn += (i % 2 ? "" : std::to_string(i / 2 + 1) + ". ") + sans[i] + " ";
  update(app, PgnLineChanged{pgn + "*"});
  update(app, AnalyzePgnLine{});
  ASSERT_EQ(app.positions_redo.size(), sans.size()) << "the game loaded";
  std::vector<std::string> forward;
  for (std::size_t ply = 0; ply < sans.size(); ++ply) {
    update(app, StepForward{});
    forward.push_back(app.opening_name);
  }
  EXPECT_EQ(forward, expected) << "stepping forward through a loaded game";
}

// Games from every source at hand: the name after each of a game's first 48 moves (24 of each side)
// is the data set's name of the deepest named position the game has reached. No collection of master
// games is packaged; the registry's lines are the opening theory of real games, the PGN fixtures are
// real files, and openings/engine_games.pgn are engine games played on from the registry's lines
// (tools/make_engine_games.py, seed 55, cut after 48 moves).
TEST(OpeningsTable, RealGamesShowTheDataSetsNameOfTheDeepestNamedPosition) {
  std::vector<std::vector<std::string>> games;
  if (std::filesystem::exists(registry_path))
    for (RegistryLine& line : read_registry(registry_path)) games.push_back(std::move(line.sans));
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"pgn", "openings"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TALVORIC_FIXTURES) + "/" + folder))
      if (entry.path().extension() == ".pgn") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files)
    for (const PgnGame& game : load_pgn_file(file, pgn_no_game_limit, pgn_no_game_limit, 1).games)
      games.emplace_back(game.moves.begin(), game.moves.end());
  ASSERT_GT(games.size(), 2500u) << "the registry and the games read whole";

  const DataSetNames reference(data_set());
  App app = naming_board();
  std::size_t checked = 0;
  std::string differ;
  for (std::vector<std::string>& sans : games) {
    if (sans.size() > 48) sans.resize(48);
    const std::vector<std::string> names = names_along(app, sans);
    const auto positions = play(sans);
    ASSERT_TRUE(positions) << joined(sans);
    for (std::size_t ply = 1; ply <= sans.size(); ++ply) {
      const std::optional<std::string> deepest = reference.deepest({positions->begin(), positions->begin() + ply + 1});
      ASSERT_TRUE(deepest) << "every first move is named";
      ++checked;
      if (names[ply - 1] != *deepest)
        differ += joined({sans.begin(), sans.begin() + ply}) + " shows " + names[ply - 1] + ", not " + *deepest + "\n";
    }
  }
  EXPECT_TRUE(differ.empty()) << differ;
  EXPECT_GT(checked, 40000u);
  std::printf("%zu positions of %zu games named as the data set names them\n", checked, games.size());
}
