// The shipped translation files: clean, complete, and holding every key the program looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "services/settings/enums.h"
#include "services/i18n/fluent.h"
#include "services/i18n/lang.h"

namespace fs = std::filesystem;

namespace {

// The translation folder is found from TALVORIC_SOURCE_DIR, fixed at compile time, so the tests
// read the files in the source tree rather than any installed copy.
const fs::path shipped = fs::path(TALVORIC_SOURCE_DIR) / "assets" / "translations";

// Reads the whole file in binary mode, so the bytes reach the parser with no newline translation;
// a file that cannot be opened gives an empty string instead of an exception.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// translation_file maps the folder and the language to that language's file, and each call reads
// and parses the file again.
FluentResource shipped_resource(Language lang) { return parse_fluent(read(translation_file(shipped, lang))); }

// A set ignores the order of messages in the file, so two files compare equal when they define the
// same ids in any order.
std::set<std::string> message_ids(const FluentResource& res) {
  std::set<std::string> ids;
  for (const auto& [id, entry] : res.messages) ids.insert(id);
  return ids;
}

// Literal keys of tr(..., "key") calls: the last argument of the call, when it is a string literal.
std::vector<std::string> literal_tr_keys(const std::string& code) {
  std::vector<std::string> keys;
  // Used to reject a "tr" that ends a longer name, such as ctr or str; a '.' before it is not an
  // identifier character, so a member call like catalog.tr still counts.
  auto is_ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // Each search resumes two characters past the last match, so overlapping text like "trtr" is
  // still seen at both places.
  for (std::size_t at = code.find("tr"); at != std::string::npos; at = code.find("tr", at + 2)) {
    if (at > 0 && is_ident(code[at - 1])) continue;
    std::size_t p = at + 2;
    while (p < code.size() && std::isspace(static_cast<unsigned char>(code[p]))) ++p;
    // Only a '(' after optional white space makes this a call; a declaration such as "std::string
    // tr(Language lang, ...)" also passes here and is dropped later because its last argument is
    // no literal.
    if (p >= code.size() || code[p] != '(') continue;
    // Walk to the closing parenthesis, remembering where the last top-level argument starts.
    int depth = 0;
    // p + 1 is the position just inside the '(' and means "no comma seen yet", which is how the
    // check below tells a one-argument call.
    std::size_t last_arg = p + 1;
    std::size_t end = std::string::npos;
    // The walk starts on the '(' itself, so depth becomes 1 there and the call's own closing
    // parenthesis brings it back to 0.
    for (std::size_t q = p; q < code.size() && end == std::string::npos; ++q) {
      const char c = code[q];
      // Quoted text is skipped whole, so a comma or bracket inside a literal such as "x, y"
      // neither splits arguments nor changes depth; a backslash skips the escaped character.
      if (c == '"' || c == '\'') {
        for (++q; q < code.size() && code[q] != c; ++q)
          if (code[q] == '\\') ++q;
      } else if (c == '(' || c == '{' || c == '[') {
        ++depth;
      } else if (c == ')' || c == '}' || c == ']') {
        if (--depth == 0) end = q;
      } else if (c == ',' && depth == 1) {
        // Only commas at depth 1 separate this call's arguments; in tr(language_of(app, 2), "x,
        // y") the comma inside language_of is at depth 2.
        last_arg = q + 1;
      }
    }
    // Covers tr(lang, key) only partly: that one has two arguments and passes here, then fails the
    // literal check below.
    if (end == std::string::npos || last_arg == p + 1) continue;  // unclosed, or a single argument
    std::string arg = code.substr(last_arg, end - last_arg);
    const auto first = arg.find_first_not_of(" \t\r\n");
    const auto last = arg.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    arg = arg.substr(first, last - first + 1);
    // Accepts one plain literal only: the first quote or backslash after the opening quote must be
    // the closing one. For "x, y" (six characters) it is at index 5, the last, so x, y is kept;
    // "a" "b" or an escaped quote is skipped.
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"' &&
        arg.find_first_of("\"\\", 1) == arg.size() - 1)
      keys.push_back(arg.substr(1, arg.size() - 2));
  }
  return keys;
}

// The expected list is in source order; ctr and str fail the identifier check, the declaration and
// tr(lang, key) have no literal last argument, and tr("alone") has one argument.
TEST(Translations, LiteralKeyScannerFindsTrCalls) {
  const std::string code = R"(
    status = tr(app.ui_lang, "use_search");
    text = tr(lang,
              "no_puzzle_found") + tr(language_of(app, 2), "x, y");
    label = fmt::format("{} ELO", tr(lang, "min_rating"));
    std::string tr(Language lang, std::string_view key);
    other = ctr(lang, "not_a_call"); t = str(lang, "no");
    dynamic = tr(lang, key); single = tr("alone");
    member = catalog.tr(Language::French, "save");
  )";
  const std::vector<std::string> want = {"use_search", "no_puzzle_found", "x, y", "min_rating", "save"};
  EXPECT_EQ(literal_tr_keys(code), want);
}

TEST(Translations, EveryFileLoadsCleanlyWithTheSameKeys) {
  const std::set<std::string> english = message_ids(shipped_resource(Language::English));
  // The lower bound keeps an empty or cut-short English file from making the equality check below
  // pass trivially for every language.
  EXPECT_GT(english.size(), 300u);
  for (const Language lang : all_values<Language>()) {
    const FluentResource res = shipped_resource(lang);
    // Each parser diagnostic becomes its own failure, prefixed by the locale.
    for (const auto& d : res.diagnostics) ADD_FAILURE() << language_locale(lang) << ": " << d;
    EXPECT_EQ(message_ids(res), english) << language_locale(lang);
    EXPECT_TRUE(res.terms.empty());
    for (const auto& [id, entry] : res.messages) {
      const auto text = format_fluent_message(res, id);
      EXPECT_TRUE(text && !text->empty()) << language_locale(lang) << " " << id;
      // A '{' left in the formatted text means a placeable the formatter did not resolve.
      EXPECT_EQ(text->find('{'), std::string::npos) << language_locale(lang) << " " << id;
    }
  }
}

// Keys the program builds from enumeration values rather than from tr(..., "literal") calls, which
// the source scan cannot see.
std::vector<std::string> enumeration_keys() {
  std::vector<std::string> keys = {"themes_all", "any_opening", std::string(any_variation_name),
                                   "knight", "bishop", "rook", "queen", "king"};
  for (const Language l : all_values<Language>()) keys.emplace_back(language_key(l));
  for (const PuzzleTheme t : all_values<PuzzleTheme>())
    if (t != PuzzleTheme::All) keys.emplace_back(puzzle_theme_key(t));
  for (const OpeningFamily f : all_values<OpeningFamily>())
    if (f != OpeningFamily::Any) keys.emplace_back(opening_tag_name(f));
  // The variation pick lists of the search page show these Lichess tag names.
  std::istringstream variations(read(fs::path(TALVORIC_FIXTURES) / "lang" / "variation_names.txt"));
  std::size_t variation_count = 0;
  for (std::string name; std::getline(variations, name);)
    if (!name.empty()) keys.push_back(name), ++variation_count;
  // Pins the fixture's size, so a cut-short or swapped list fails here rather than silently
  // checking fewer keys.
  EXPECT_EQ(variation_count, 149u);
  return keys;
}

TEST(Translations, EveryKeyTheProgramLooksUpIsInEveryFile) {
  // The second string names where the key came from, either "enumerations" or a path relative to
  // the source folder, only for the failure message.
  std::vector<std::pair<std::string, std::string>> wanted;  // key, where it comes from
  for (const auto& key : enumeration_keys()) wanted.emplace_back(key, "enumerations");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TALVORIC_SOURCE_DIR) / "src")) {
    const auto ext = entry.path().extension();
    // Only regular .cpp and .h files under src are scanned; other files and folders are skipped.
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    for (const auto& key : literal_tr_keys(read(entry.path())))
      wanted.emplace_back(key, entry.path().lexically_relative(TALVORIC_SOURCE_DIR).string());
  }
  for (const Language lang : all_values<Language>()) {
    const FluentResource res = shipped_resource(lang);
    for (const auto& [key, where] : wanted)
      EXPECT_TRUE(format_fluent_message(res, key)) << language_locale(lang) << " lacks \"" << key << "\" (" << where << ")";
  }
}

TEST(Translations, PieceWordsAreTheLettersOfEachLanguage) {
  const char* pieces[] = {"knight", "bishop", "rook", "queen", "king"};
  const std::pair<Language, std::vector<std::string>> table[] = {
      {Language::English, {"N", "B", "R", "Q", "K"}},    {Language::Portuguese, {"C", "B", "T", "D", "R"}},
      {Language::Spanish, {"C", "A", "T", "D", "R"}},    {Language::French, {"C", "F", "T", "D", "R"}},
      {Language::Chinese, {"马", "象", "车", "后", "王"}}, {Language::Dutch, {"P", "L", "T", "D", "K"}},
  };
  for (const auto& [lang, letters] : table) {
    const FluentResource res = shipped_resource(lang);
    // letters[i] belongs to pieces[i], so each row of the table must keep the order knight,
    // bishop, rook, queen, king.
    for (std::size_t i = 0; i < letters.size(); ++i)
      EXPECT_EQ(format_fluent_message(res, pieces[i]), letters[i]) << language_locale(lang) << " " << pieces[i];
  }
}

// Texts that another text or a number follows directly keep their trailing blank.
TEST(Translations, LabelsBeforeNumbersAndMovesEndInABlank) {
  // Chinese is not in this list; the other five languages are checked.
  for (const Language lang : {Language::English, Language::Portuguese, Language::Spanish, Language::French,
                              Language::Dutch}) {
    const FluentResource res = shipped_resource(lang);
    for (const char* key : {"rating", "rd", "popularity", "times_played", "pdf_white_to_move", "pdf_black_to_move"})
      EXPECT_EQ(format_fluent_message(res, key).value_or("").back(), ' ') << language_locale(lang) << " " << key;
  }
}

}  // namespace
