// The strict reader: which settings texts are taken and what they give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/settings/settings.h"
#include "services/settings/settings_printer.h"
#include "support/test_files.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The 25 keys in order with raw JSON values equal to the defaults (puzzle file fixed).
Entries base_entries() {
  // Keys are listed in the written order with raw JSON text. puzzle_db_location is fixed to a
  // known path, because its default depends on the machine. array_text takes these values by
  // position, so the order here is the order of the array form.
  return {{"engine_path", "null"},
          {"pgn_database_path", "null"},
          {"engine_limit", R"("depth 40")"},
          {"window_width", "1010.0"},
          {"window_height", "680.0"},
          {"maximized", "false"},
          {"puzzle_db_location", R"("/tmp/p.csv")"},
          {"piece_theme", R"("Brenwick")"},
          {"search_results_limit", "5000"},
          {"play_sound", "true"},
          {"auto_load_next", "true"},
          {"flip_board", "false"},
          {"show_coordinates", "false"},
          {"board_theme", R"("Blue")"},
          {"lang", R"("English")"},
          {"export_pgs", "50"},
          {"last_min_rating", "0"},
          {"last_max_rating", "4500"},
          {"last_min_popularity", "0"},
          {"last_theme", R"("All")"},
          {"last_opening", R"("Any")"},
          {"last_variation", R"({"name": "Any_Variation", "family": "Any"})"},
          {"last_opening_side", R"("Any")"},
          {"trainer_book_path", "null"},
          {"lichess_api_token", R"("")"}};
}

// This relies on a default-constructed record equal to the entries above once the puzzle path is
// set.
PellumarConfig base_config() {
  PellumarConfig c;
  c.puzzle_db_location = "/tmp/p.csv";
  return c;
}

// The values are pasted unchanged, so a case can put any text, even invalid JSON, into one key.
std::string object_text(const Entries& entries) {
  std::string out = "{";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ", ";
    out += "\"" + entries[i].first + "\": " + entries[i].second;
  }
  return out + "}";
}

// Replaces the value of each entry with that key. A key not in the list leaves the base text
// unchanged.
std::string with(const std::string& key, const std::string& raw) {
  Entries e = base_entries();
  for (auto& [k, v] : e)
    if (k == key) v = raw;
  return object_text(e);
}

std::string without(std::initializer_list<std::string> keys) {
  Entries e = base_entries();
  std::erase_if(e, [&](const auto& kv) { return std::find(keys.begin(), keys.end(), kv.first) != keys.end(); });
  return object_text(e);
}

// Appends without checking, so passing a key already present gives a duplicate-key text.
std::string plus(const std::string& key, const std::string& raw) {
  Entries e = base_entries();
  e.emplace_back(key, raw);
  return object_text(e);
}

// Emits the first count values in key order, padding past 25 with "extra". So 26 gives all 25
// defaults plus one string, while 24 leaves out the token.
std::string array_text(std::size_t count) {
  const Entries e = base_entries();
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += i < e.size() ? e[i].second : "\"extra\"";
  }
  return out + "]";
}

struct ReaderCase {
  const char* name;
  std::string text;
  // For a text that is taken, the function is applied to base_config to build the expected record.
  std::function<void(PellumarConfig&)> expect;  // null: the file is rejected
};

PellumarConfig expected(const std::function<void(PellumarConfig&)>& change) {
  PellumarConfig c = base_config();
  change(c);
  return c;
}

const auto same = [](PellumarConfig&) {};

std::vector<ReaderCase> reader_cases() {
  Entries reversed = base_entries();
  std::reverse(reversed.begin(), reversed.end());
  // Duplicate keys are refused among known keys and inside last_variation, yet skipped inside an
  // unknown key's value. search_results_limit takes 0 to 4294967295 and refuses any written
  // fraction, even "5000.0", while float fields accept integer and exponent forms. The smallest
  // i32 is written -2147483647 - 1 because 2147483648 does not fit an int.
  return {
      {"the defaults are taken", object_text(base_entries()), same},
      {"white space around the object is fine", "\n\t " + object_text(base_entries()) + " \r\n", same},
      {"keys in any order", object_text(reversed), same},
      {"unknown keys are skipped with their values",
       plus("future_option", R"({"a": [1, {"b": 2, "b": 3}], "a": null})"), same},
      {"missing optional keys give none and the empty token",
       without({"engine_path", "pgn_database_path", "last_opening_side", "trainer_book_path", "lichess_api_token"}),
       [](PellumarConfig& c) { c.last_opening_side.reset(); }},
      {"null side loads as none", with("last_opening_side", "null"), [](PellumarConfig& c) { c.last_opening_side.reset(); }},
      {"side by name", with("last_opening_side", R"("Black")"), [](PellumarConfig& c) { c.last_opening_side = OpeningSide::Black; }},
      {"integer window width is a number", with("window_width", "1280"), [](PellumarConfig& c) { c.window_width = 1280.0f; }},
      {"exponent window height", with("window_height", "8e2"), [](PellumarConfig& c) { c.window_height = 800.0f; }},
      {"largest limit", with("search_results_limit", "4294967295"),
       [](PellumarConfig& c) { c.search_results_limit = 4294967295u; }},
      {"smallest i32", with("last_min_rating", "-2147483648"),
       [](PellumarConfig& c) { c.last_min_rating = -2147483647 - 1; }},
      {"piece set by its variant name", with("piece_theme", R"("Alpha")"), [](PellumarConfig& c) { c.piece_theme = PieceTheme::Alpha; }},
      {"settings form of the f2/f7 theme", with("last_theme", R"("AtackingF2F7")"),
       [](PellumarConfig& c) { c.last_theme = PuzzleTheme::AtackingF2F7; }},
      {"variation keeps its first two keys and skips others",
       with("last_variation", R"({"family": "Dutch", "extra": {"name": 1}, "name": "Dutch_Defense_Leningrad_Variation"})"),
       [](PellumarConfig& c) { c.last_variation = {"Dutch_Defense_Leningrad_Variation", OpeningFamily::Dutch}; }},
      {"token written in clear is carried as written", with("lichess_api_token", R"("lip_abc")"),
       [](PellumarConfig& c) { c.lichess_api_token = "lip_abc"; }},
      {"array form with 24 values gives the empty token", array_text(24), same},
      {"array form with all 25 values", array_text(25), same},

      {"empty text", "", nullptr},
      {"not an object", "42", nullptr},
      {"a string", R"("settings")", nullptr},
      {"text after the object", object_text(base_entries()) + " {}", nullptr},
      {"trailing comma", object_text(base_entries()).insert(object_text(base_entries()).size() - 1, ","), nullptr},
      {"comment", "// settings\n" + object_text(base_entries()), nullptr},
      {"duplicate key", plus("lang", R"("French")"), nullptr},
      {"duplicate key inside last_variation",
       with("last_variation", R"({"name": "Any_Variation", "family": "Any", "name": "x"})"), nullptr},
      {"variation without family", with("last_variation", R"({"name": "Any_Variation"})"), nullptr},
      {"variation family that is no family", with("last_variation", R"({"name": "x", "family": "Najdorf"})"), nullptr},
      {"missing required key", without({"export_pgs"}), nullptr},
      {"negative limit", with("search_results_limit", "-1"), nullptr},
      {"fractional limit", with("search_results_limit", "5000.5"), nullptr},
      {"integral float limit", with("search_results_limit", "5000.0"), nullptr},
      {"limit beyond 32 bits", with("search_results_limit", "4294967296"), nullptr},
      {"i32 beyond 32 bits", with("export_pgs", "2147483648"), nullptr},
      {"window width beyond f32", with("window_width", "1e39"), nullptr},
      {"window width as text", with("window_width", R"("1010")"), nullptr},
      {"wrong enum name alpha", with("piece_theme", R"("alpha")"), nullptr},
      {"display name of a board theme", with("board_theme", R"("Blue - Dark Mode")"), nullptr},
      {"number for a bool", with("maximized", "0"), nullptr},
      {"null for a required text", with("engine_limit", "null"), nullptr},
      {"null for the token", with("lichess_api_token", "null"), nullptr},
      {"array form with 23 values", array_text(23), nullptr},
      {"array form with 26 values", array_text(26), nullptr},
  };
}

TEST(SettingsReader, TakesOrRejectsEachText) {
  for (const auto& c : reader_cases()) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_settings_text(c.text);
    // A null expect marks a text the reader must refuse.
    if (!c.expect) {
      EXPECT_FALSE(parsed.has_value());
      continue;
    }
    ASSERT_TRUE(parsed.has_value());
    // The record is printed in written form on failure, which shows every field.
    EXPECT_EQ(*parsed, expected(c.expect));
  }
}

TEST(SettingsReader, ArrayFixtureFile) {
  const auto parsed = parse_settings_text(read_text(TALVORIC_FIXTURES "/settings/array_form.json"));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->engine_path, std::nullopt);
  // A path in the second position lands in pgn_database_path while engine_path stays empty. This
  // shows the array form assigns by position.
  EXPECT_EQ(parsed->pgn_database_path, "/usr/games/stockfish");
  EXPECT_EQ(parsed->piece_theme, PieceTheme::Alpha);
  EXPECT_EQ(parsed->last_variation, (Variation{"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian}));
  EXPECT_EQ(parsed->last_opening_side, OpeningSide::White);
  EXPECT_EQ(parsed->trainer_book_path, std::nullopt);
  EXPECT_EQ(parsed->lichess_api_token, "");
}

}  // namespace
