/*
 * Checks the translation catalog built on the Fluent parser. translation_file maps a root and a
 * language to a file path. TranslationCatalog reads a language's file on that language's first
 * lookup, keeps the diagnostics per language, and answers tr with the formatted message or else
 * the key itself. The fixture gives each test its own folder and writes files before or after the
 * catalog is made, which lets the tests check when a file is read. The last test calls the free tr
 * function against the translation files of the working directory.
 */
#include "services/i18n/lang.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A translations folder of the test's own, filled file by file.
class TranslationFolder : public ::testing::Test {
 protected:
  // The folder goes under the test-home environment variable when it is set, else under the system
  // temporary folder. The random number in its name keeps separate runs apart.
  void SetUp() override {
    const char* home = std::getenv("TALVORIC_TEST_HOME");
    std::random_device rd;
    root_ = fs::path(home ? home : fs::temp_directory_path().string()) / ("translations-" + std::to_string(rd()));
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Binary mode passes the text's bytes, CRLF and invalid UTF-8 alike, to the file unchanged. The
  // parent folders are made first because the locale folder does not exist yet.
  void write(Language lang, const std::string& text) {
    const fs::path path = translation_file(root_, lang);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path root_;
};

// Each language maps to root/locale/plm.ftl with the locale folder names listed here; for example
// "t" and Chinese give "t/cn/plm.ftl".
TEST(Lang, LanguagesMapToTheirLocaleFolders) {
  const std::pair<Language, const char*> table[] = {
      {Language::English, "t/en-US/plm.ftl"}, {Language::Portuguese, "t/pt-BR/plm.ftl"},
      {Language::Spanish, "t/es/plm.ftl"},    {Language::French, "t/fr/plm.ftl"},
      {Language::Chinese, "t/cn/plm.ftl"},    {Language::Dutch, "t/nl/plm.ftl"},
  };
  for (const auto& [lang, path] : table) { EXPECT_EQ(translation_file("t", lang), fs::path(path)); }
}

TEST_F(TranslationFolder, LooksUpMessagesAndFallsBackToTheKey) {
  write(Language::French, "# test\nsave = Enregistrer\nrating = Elo :{\" \"}\ntip =\n    .title = Attribute only\n");
  const TranslationCatalog catalog(root_);
  EXPECT_TRUE(catalog.diagnostics(Language::French).empty());
  EXPECT_EQ(catalog.tr(Language::French, "save"), "Enregistrer");
  EXPECT_EQ(catalog.tr(Language::French, "rating"), "Elo : ");
  EXPECT_EQ(catalog.tr(Language::French, "no_such_key"), "no_such_key");
  EXPECT_EQ(catalog.tr(Language::French, "tip"), "tip") << "a message with attributes only shows as its key";
  EXPECT_EQ(catalog.tr(Language::French, ""), "");
}

// Sixteen levels of messages that reference the next one four times: formatting the top one in full
// would write four gigabytes. It shows as its key; a small message of the same file still formats.
TEST_F(TranslationFolder, AReferenceTreeThatWouldExplodeShowsTheKey) {
  std::ifstream in(TALVORIC_FIXTURES "/lang/reference_tree.ftl", std::ios::binary);
  write(Language::English, std::string(std::istreambuf_iterator<char>(in), {}));
  const TranslationCatalog catalog(root_);
  EXPECT_TRUE(catalog.diagnostics(Language::English).empty());
  EXPECT_EQ(catalog.tr(Language::English, "a"), "a");
  // "o" is a small message of the same file and still formats in full, so the fallback to the key
  // applies per message and not to the whole file.
  EXPECT_EQ(catalog.tr(Language::English, "o"), "xxxxxxxxxxxxxxxx");
}

// A chain of many messages each naming the next must not recurse without bound.
TEST_F(TranslationFolder, ALongReferenceChainShowsTheKey) {
  std::string text;
  // Builds m0 to m4999, each referencing the next, with m5000 ending the chain. m0 sits 5000
  // references from its text and falls back to its key. m4990x is 11 references from "end"
  // (m4990x, m4990 … m4999) and formats.
  for (int i = 0; i < 5000; ++i) text += "m" + std::to_string(i) + " = {m" + std::to_string(i + 1) + "}\n";
  text += "m5000 = end\nm4990x = {m4990}\n";
  write(Language::French, text);
  const TranslationCatalog catalog(root_);
  EXPECT_EQ(catalog.tr(Language::French, "m0"), "m0");
  EXPECT_EQ(catalog.tr(Language::French, "m4990x"), "end");
}

TEST_F(TranslationFolder, MissingFilesShowEveryKeyAsItself) {
  // A folder at the French file's path makes French unreadable, and English has no file at all;
  // both must report "cannot be read" and show keys.
  fs::create_directories(translation_file(root_, Language::French));  // a folder where the file should be
  const TranslationCatalog catalog(root_);
  for (const Language lang : {Language::English, Language::French}) {
    EXPECT_EQ(catalog.tr(lang, "save"), "save") << json_name(lang);
    ASSERT_FALSE(catalog.diagnostics(lang).empty()) << json_name(lang);
    EXPECT_NE(catalog.diagnostics(lang).front().find("cannot be read"), std::string::npos) << json_name(lang);
  }
}

// A broken entry shows its key; the entries around it keep their translations.
TEST_F(TranslationFolder, BrokenEntriesShowTheirKeysAndTheRestIsKept) {
  struct Case {
    Language lang;
    const char* text;
    const char* broken_line;  // where the diagnostic points
  };
  const Case cases[] = {
      {Language::Spanish, "save = Guardar\nbroken = {\nknight = C\n", "plm.ftl: line 3"},  // placeable left open
      {Language::Dutch, "save = Opslaan\nbroken = caf\xFF\nknight = P\n", "plm.ftl: line 2"},  // not UTF-8
      {Language::Portuguese, "save = Salvar\nbroken = x }\nknight = C\n", "plm.ftl: line 2"},
      {Language::Chinese, "save = 保存\nbroken = {\"open}\nknight = 马\n", "plm.ftl: line 2"},
  };
  for (const Case& c : cases) write(c.lang, c.text);
  const TranslationCatalog catalog(root_);
  for (const Case& c : cases) {
    const std::string name(json_name(c.lang));
    EXPECT_EQ(catalog.tr(c.lang, "broken"), "broken") << name;
    EXPECT_NE(catalog.tr(c.lang, "save"), "save") << name;
    EXPECT_NE(catalog.tr(c.lang, "knight"), "knight") << name << ": the entry after the broken one is kept";
    ASSERT_EQ(catalog.diagnostics(c.lang).size(), 1u) << name;
    EXPECT_NE(catalog.diagnostics(c.lang).front().find(c.broken_line), std::string::npos)
        << name << ": " << catalog.diagnostics(c.lang).front();
  }
}

TEST_F(TranslationFolder, ReadsEachFileOnceOnFirstUse) {
  write(Language::Dutch, "save = Opslaan\n");
  const TranslationCatalog catalog(root_);
  // The catalog already exists when English is written, but reading waits for the first lookup, so
  // this file is still picked up.
  write(Language::English, "save = Save\n");  // written before first use: it is read
  EXPECT_EQ(catalog.tr(Language::Dutch, "save"), "Opslaan");
  fs::remove(translation_file(root_, Language::Dutch));
  // The Dutch file is removed after its first lookup and the answer stays the same, so the parsed
  // bundle is kept.
  EXPECT_EQ(catalog.tr(Language::Dutch, "save"), "Opslaan") << "later lookups do not touch the file";
  EXPECT_EQ(catalog.tr(Language::English, "save"), "Save");
}

TEST_F(TranslationFolder, FirstUseFromManyThreadsBuildsOneBundle) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "key" + std::to_string(i) + " = value " + std::to_string(i) + "\n";
  write(Language::Chinese, text);
  const TranslationCatalog catalog(root_);
  // Each thread appends to its own string, so only the catalog is shared. The jthreads join when
  // the inner block ends, before the strings are compared.
  std::vector<std::string> seen(8);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 500; i += 7) seen[t] += catalog.tr(Language::Chinese, "key" + std::to_string(i));
      });
  }
  for (const auto& s : seen) { EXPECT_EQ(s, seen.front()); }
  // i runs 0, 7, … 497, so finding "value 497" shows the last lookup resolved too.
  EXPECT_NE(seen.front().find("value 497"), std::string::npos);
  EXPECT_TRUE(catalog.diagnostics(Language::Chinese).empty());
}

// tr() reads the translations folder of the working directory: the run folder in tests.
TEST(Lang, TrReadsTheShippedFilesOfTheWorkingDirectory) {
  EXPECT_EQ(tr(Language::English, "queen"), "Q");
  EXPECT_EQ(tr(Language::Dutch, "knight"), "P");
  EXPECT_EQ(tr(Language::French, "bishop"), "F");
  EXPECT_EQ(tr(Language::English, "rating"), "Rating: ");
  EXPECT_EQ(tr(Language::Chinese, "no key like this"), "no key like this");
}

}  // namespace
