// The opening names over the whole openings table and against an independent registry of openings
// (pgn-extract's ECO file): every line of the table, played in its own order, is named after its own
// family; every line of the registry is named after the family the registry gives it, but for the
// differences listed and judged below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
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
#include "services/ascii_text.h"
#include "services/explorer/openings.h"

namespace {

constexpr const char* registry_path = "/usr/share/pgn-extract/eco.pgn";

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

// The name the board gives the line's last position.
std::string board_name(App& app, const std::vector<chess::Board>& positions) {
  app.positions = positions;
  return opening_from_positions(app).value_or("");
}

std::string family_of(const std::string& label) { return label.substr(0, label.find(" | ")); }

// The registry's opening names (their first words, in lower case) and the families of the table
// that name the same openings: the registry files many openings under a parent, abbreviates
// (QGD, KGA) and spells some names its own way.
struct SameOpening {
  const char* registry;
  std::vector<const char*> families;
};
const SameOpening same_openings[] = {
    {"alekhine", {"Alekhine Defense"}},
    {"benko gambit", {"Benoni Defense"}},
    {"benko's opening", {"Hungarian Opening"}},
    {"benoni", {"Benoni Defense"}},
    {"bird", {"Bird Opening"}},
    {"bishop's opening", {"Bishop's Opening"}},
    {"bogo-indian", {"Bogo-Indian Defense"}},
    {"blackmar-diemer", {"Blackmar-Diemer Gambit"}},
    {"budapest", {"Indian Defense"}},
    {"caro-kann", {"Caro-Kann Defense"}},
    {"catalan", {"Catalan Opening"}},
    {"centre game", {"Center Game"}},
    {"danish gambit", {"Danish Gambit"}},
    {"dutch", {"Dutch Defense"}},
    {"english", {"English Opening"}},
    {"evans gambit", {"Italian Game"}},
    {"four knights", {"Four Knights Game"}},
    {"french", {"French Defense"}},
    {"giuoco", {"Italian Game"}},
    {"grob", {"Grob Opening"}},
    {"gruenfeld", {"Grunfeld Defense"}},
    {"hungarian defence", {"Italian Game"}},
    {"kga", {"King's Gambit Accepted"}},
    {"kgd", {"King's Gambit Declined"}},
    {"king's gambit accepted", {"King's Gambit Accepted"}},
    {"king's gambit", {"King's Gambit"}},
    {"king's indian", {"King's Indian Defense"}},
    {"king's knight opening", {"King's Pawn Game"}},
    {"king's knight's gambit", {"King's Gambit Accepted"}},
    {"king's pawn", {"King's Pawn Game"}},
    {"kp", {"King's Pawn Game"}},
    {"kp, colorado", {"Nimzowitsch Defense"}},
    {"kp, neo-mongoloid", {"Nimzowitsch Defense"}},
    {"kp, nimzovich", {"Nimzowitsch Defense"}},
    {"latvian", {"King's Pawn Game"}},
    {"modern", {"Modern Defense"}},
    {"nimzo-indian", {"Nimzo-Indian Defense"}},
    {"nimzovich-larsen", {"Nimzo-Larsen Attack"}},
    {"old benoni", {"Benoni Defense"}},
    {"old indian", {"Indian Defense"}},
    {"owen", {"Owen Defense"}},
    {"petrov", {"Russian Game"}},
    {"philidor", {"Philidor Defense"}},
    {"pirc", {"Pirc Defense"}},
    {"polish", {"Polish Opening"}},
    {"ponziani", {"Ponziani Opening"}},
    {"qga", {"Queen's Gambit Accepted"}},
    {"qgd semi-slav", {"Semi-Slav Defense"}},
    {"qgd slav", {"Slav Defense", "Semi-Slav Defense"}},
    {"qgd", {"Queen's Gambit Declined", "Tarrasch Defense", "Semi-Slav Defense"}},
    {"qp counter-gambit", {"Elephant Gambit"}},
    {"queen's gambit accepted", {"Queen's Gambit Accepted"}},
    {"queen's gambit declined", {"Queen's Gambit Declined"}},
    {"queen's gambit", {"Queen's Gambit", "Queen's Gambit Declined"}},
    {"queen's indian", {"Queen's Indian Defense"}},
    // The registry's name of the 1.d4 openings it gives no name of their own.
    {"queen's pawn", {"Queen's Pawn Game", "London System", "Indian Defense", "Horwitz Defense", "English Defense",
                       "Englund Gambit"}},
    {"reti", {"Reti Opening", "Zukertort Opening", "King's Indian Attack"}},
    {"reti, nimzovich-larsen", {"Nimzo-Larsen Attack"}},
    {"richter-veresov", {"Richter-Veresov Attack"}},
    {"robatsch", {"Modern Defense"}},
    {"rousseau gambit", {"Italian Game"}},
    {"ruy lopez", {"Ruy Lopez"}},
    {"scandinavian", {"Scandinavian Defense"}},
    {"scotch", {"Scotch Game"}},
    {"semi-benoni", {"Benoni Defense"}},
    {"sicilian", {"Sicilian Defense"}},
    {"st. george", {"St. George Defense", "King's Pawn Game"}},
    {"three knights", {"Three Knights Opening"}},
    {"torre attack", {"Queen's Pawn Game"}},
    {"trompovsky", {"Trompowsky Attack"}},
    {"two knights", {"Italian Game"}},
    {"van't kruijs", {"Van't Kruijs Opening"}},
    {"vienna", {"Vienna Game"}},
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A name in lower case with the registry's spellings made the table's and the possessive dropped.
std::string plain_name(const std::string& text) {
  std::string name = lower(text);
  for (const auto& [from, to] : {std::pair{"defence", "defense"}, {"gruenfeld", "grunfeld"}, {"nimzovich", "nimzowitsch"},
                                 {"counter-gambit", "countergambit"}, {"'s", ""}, {"centre", "center"}}) {
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at)) name.replace(at, std::strlen(from), to);
  }
  return name;
}

// The registry's own name of the opening, without its kind: "Barnes defence" gives "barnes".
std::string registry_core(const std::string& registry_name) {
  std::string core = plain_name(registry_name.substr(0, registry_name.find_first_of(",(")));
  while (!core.empty() && core.back() == ' ') core.pop_back();
  for (const char* kind : {" opening", " defense", " gambit", " game", " attack", " system"})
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
  const std::string family = family_of(label);
  const std::string name = lower(registry_name);
  const SameOpening* best = nullptr;
  for (const SameOpening& s : same_openings)
    if (name.starts_with(s.registry) && (!best || std::string_view(s.registry).size() > std::string_view(best->registry).size()))
      best = &s;
  if (!best) return false;
  return std::find(best->families.begin(), best->families.end(), family) != best->families.end();
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

TEST(OpeningsTable, EveryLinePlayedInItsOwnOrderIsNamedAfterItsOwnFamily) {
  App app;
  app.fen_openings = build_fen_opening_map();
  const std::vector<OpeningLine> lines = opening_lines(embedded_opening_table());
  // The families each move list stands under: the table holds some moves twice.
  std::map<std::string_view, std::set<std::string>> families;
  for (const OpeningLine& line : lines) families[line.moves].insert(clean_opening_name(line.name));

  std::size_t checked = 0;
  std::vector<std::string> misnamed;
  for (const OpeningLine& line : lines) {
    const auto positions = play(blank_words(line.moves));
    ASSERT_TRUE(positions) << line.moves;
    const std::string name = board_name(app, *positions);
    ++checked;
    if (!families[line.moves].contains(family_of(name)))
      misnamed.push_back(std::string(line.moves) + " (" + std::string(line.name) + ") is named " + name);
  }
  EXPECT_GT(checked, 13000u);
  std::string listed;
  for (const std::string& m : misnamed) listed += m + "\n";
  EXPECT_TRUE(misnamed.empty()) << misnamed.size() << " lines named after another family:\n" << listed;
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
  ASSERT_GT(judged.size(), 50u) << "the list read whole";

  App app;
  app.fen_openings = build_fen_opening_map();
  std::size_t same = 0;
  std::set<std::string> seen;
  std::string unexpected;
  for (const RegistryLine& line : registry) {
    const auto positions = play(line.sans);
    ASSERT_TRUE(positions) << joined(line.sans);
    const std::string name = board_name(app, *positions);
    const std::string registry_name = line.variation.empty() ? line.opening : line.opening + ", " + line.variation;
    const std::string moves = joined(line.sans);
    if (same_opening(registry_name, name)) {
      ++same;
      continue;
    }
    seen.insert(moves);
    const auto it = judged.find(moves);
    if (it == judged.end() || it->second != name)
      unexpected += moves + "|" + name + "| (" + registry_name + ")" + (it == judged.end() ? "" : ", listed as " + it->second) + "\n";
  }
  EXPECT_TRUE(unexpected.empty()) << "registry lines named otherwise than judged:\n" << unexpected;
  for (const auto& [moves, name] : judged) EXPECT_TRUE(seen.contains(moves)) << moves << " is named as the registry names it now";
  EXPECT_GT(same, 1900u);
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

// The names of the issue's two positions on the board, from every move order that reaches them.
TEST(OpeningsTable, TheScotchAndTheQueensGambitDeclinedAreNamedSoFromEveryMoveOrder) {
  struct Case {
    std::vector<const char*> moves;
    const char* name;
  };
  const Case cases[] = {
      {{"e4", "e5", "Nf3", "Nc6", "d4", "exd4"}, "Scotch Game"},
      {{"e4", "e5", "d4", "exd4", "Nf3", "Nc6"}, "Scotch Game"},
      {{"Nf3", "Nc6", "e4", "e5", "d4", "exd4"}, "Scotch Game"},
      {{"e4", "e5", "Nf3", "Nc6", "d4", "exd4", "Nxd4"}, "Scotch Game"},
      {{"d4", "d5", "c4", "e6"}, "Queen's Gambit Declined"},
      {{"c4", "e6", "d4", "d5"}, "Queen's Gambit Declined"},
      {{"d4", "e6", "c4", "d5"}, "Queen's Gambit Declined"},
      {{"Nf3", "d5", "d4", "e6", "c4"}, "Queen's Gambit Declined"},
  };
  const FenOpeningMap map = build_fen_opening_map();
  for (const Case& c : cases) {
    App app;
    app.fen_openings = map;
    app.explorer_online = false;
    update(app, msg::ModeSelected{AppMode::Classroom});
    for (const char* san : c.moves) update(app, msg::PlaySanMove{san});
    ASSERT_EQ(app.san_moves.size(), c.moves.size());
    EXPECT_EQ(app.opening_name, c.name) << c.moves.size() << " moves from " << c.moves.front() << " " << c.moves[1];
  }
}
