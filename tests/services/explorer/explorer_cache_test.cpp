/*
 * Tests the explorer cache, which maps position keys to book answers. They cover its strict JSON
 * reader and compact writer, and its file layer, which loads, merges on save, writes whole texts
 * and sets unreadable files aside. They also cover the background saves, where answers stored from
 * many threads are batched into the next save, and a breadth-first crawl run against a local HTTP
 * server. The file tests share the one cache path and start by removing it. Save observers are set
 * and cleared within a single test, so their callbacks never reach another test.
 */
#include "services/explorer/explorer_cache.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "chess/board.h"
#include "chess/uci.h"
#include "services/explorer/lichess_book_json.h"
#include "services/net/endpoints.h"
#include "services/local_http_server.h"
#include "support/positions.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The value alone is JSON without a repeated key (its answer may still break the rules).
bool parse_json_strict_for_test(const char* value) {
  // Only whether the strict parser returned a value matters here; the error text is dropped.
  std::string error;
  return parse_json_strict(value, false, error).has_value();
}

// Builds an answer that tests can compare by two inputs alone. Each uci becomes a move with san
// "x", counts 1/1/1 and no average rating, and every other field keeps its default.
LichessBookResponse answer_with(std::uint64_t white, std::vector<std::string> ucis = {}) {
  LichessBookResponse a;
  a.white = white;
  for (auto& u : ucis) a.moves.push_back({u, "x", 1, 1, 1, std::nullopt});
  return a;
}

// Each case gives the number of entries the cache should hold, or nullopt when the whole text is
// rejected. A value that breaks the answer rules or is not an answer rejects the entire text, not
// just that member.
TEST(ExplorerCacheText, ReaderRules) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::size_t> entries;  // none: rejected
  };
  const Case cases[] = {
      {"empty text", "", std::nullopt},
      {"a JSON array", "[]", std::nullopt},
      {"null", "null", std::nullopt},
      {"empty object", "{}", 0},
      {"pretty-printed", "{\n  \"a\" : {\n    \"white\" : 1,\n    \"moves\" : [ ]\n  },\n  \"b\" : { }\n}\n", 2},
      {"members in any order, unknown keys", R"({"f":{"topGames":[],"opening":null,"zzz":[1],"black":2}})", 1},
      {"member name twice keeps one", R"({"f":{"white":1},"f":{"white":2}})", 1},
      {"duplicate key inside a value", R"({"f":{"white":1,"white":2}})", std::nullopt},
      {"value breaking the answer rules", R"({"f":{"moves":[{"uci":"e2e4"}]}})", std::nullopt},
      {"value that is not an answer", R"({"f":3})", std::nullopt},
      {"text after the object", R"({"f":{}}{})", std::nullopt},
      {"cut short by a crash", R"({"f":{"white":1},"g":{"whi)", std::nullopt},
  };
  // Acceptance is asserted first, so the size is only read from a cache that was returned.
  for (const auto& c : cases) {
    const auto cache = deserialize_explorer_cache(c.text);
    ASSERT_EQ(cache.has_value(), c.entries.has_value()) << c.name;
    if (cache) { EXPECT_EQ(cache->size(), *c.entries) << c.name; }
  }
  // Trace: "f" is given with white 1 and then with white 2, and the map keeps one entry whose
  // white is 2. The later member replaces the earlier one.
  const auto later = deserialize_explorer_cache(R"({"f":{"white":1},"f":{"white":2}})");
  EXPECT_EQ(later->at("f").white, 2u);
}

// Reading a loose, pretty text and writing it back gives the compact form with every field
// present. Absent counts become 0, an absent opening becomes null and absent lists become [].
// Members follow the writer's fixed order, so "eco" comes before "name" even though the input had
// them the other way round.
TEST(ExplorerCacheText, WriterIsCompactWithEveryField) {
  const auto loose = deserialize_explorer_cache(R"({
    "k1" : { "opening": null, "moves": [ {"san": "e4", "uci": "e2e4", "white": 5} ] },
    "k2" : { "white": 1, "opening": {"name": "Sicilian", "eco": "B20"},
             "topGames": [ {"id": "g", "black": {"name": "B", "rating": null}, "year": 2001} ] }
  })");
  ASSERT_TRUE(loose);
  const std::string text = serialize_explorer_cache(*loose);
  EXPECT_EQ(text,
            R"({"k1":{"white":0,"draws":0,"black":0,"moves":[{"uci":"e2e4","san":"e4","white":5,"draws":0,"black":0,"average_rating":null}],"opening":null,"topGames":[]},)"
            R"("k2":{"white":1,"draws":0,"black":0,"moves":[],"opening":{"eco":"B20","name":"Sicilian"},"topGames":[{"id":"g","white":null,"black":{"name":"B","rating":null},"winner":null,"year":2001}]}})");
  // Both sides are optional caches, so this also checks that the written text reads back and is
  // equal to the loose input.
  EXPECT_EQ(deserialize_explorer_cache(text), loose);
}

// Each test in this fixture starts with no file at the path explorer_cache_path returns, and works
// on that path.
class ExplorerCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = explorer_cache_path();
    fs::remove(file_);
  }
  fs::path file_;
};

// A missing file, an empty text, a JSON array, a truncated object and garbage all load as an empty
// map through the unchecked loader.
TEST_F(ExplorerCacheFile, UnreadableFilesLoadEmpty) {
  EXPECT_TRUE(load_explorer_cache(file_).empty()) << "missing file";
  for (const char* text : {"", "[]", "{\"a\":", "garbage"}) {
    write_file(file_, text);
    EXPECT_TRUE(load_explorer_cache(file_).empty()) << text;
  }
  // An empty file holds nothing to lose: the next save replaces it.
  write_file(file_, " \n");
  // The checked load reports no problem for whitespace only. The save then replaces the file, and
  // the text read back is exactly the serialized one-entry map.
  EXPECT_EQ(load_explorer_cache_checked(file_).problem, std::nullopt);
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}}, file_));
  EXPECT_EQ(read_text(file_), serialize_explorer_cache({{"a", answer_with(1)}}));
}

// A file that exists but cannot be read may hold thousands of answers (a file cut short, one whose
// permissions keep the program out): saves never write over it, however often they come, and the
// reason is there for the window. Once the file is put right or removed, saves work again.
TEST_F(ExplorerCacheFile, UnreadableFileIsKeptOnceThenSavesWriteAgain) {
  ExplorerCache many;
  // The 2000 entries make the file large, and the "cut short" case keeps only the first half of
  // its text.
  for (int i = 0; i < 2000; ++i) many.emplace("fen " + std::to_string(i), answer_with(i, {"e2e4"}));
  const std::string whole = serialize_explorer_cache(many);
  struct Case {
    const char* name;
    std::string bytes;
    unsigned mode;
    const char* problem_part;
  };
  // problem_part is a substring that the problem message must contain. Each case writes the bytes
  // and then applies the mode.
  const Case cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2), 0644, "syntax error"},
      {"not JSON", "\x89PNG\r\n\x1a\n", 0644, "syntax error"},
      {"a JSON array", "[1,2]", 0644, "no JSON object"},
      {"an answer breaking the rules", R"({"f":{"white":-1}})", 0644, "invalid number"},
      {"no read permission", whole, 0200, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A root process reads even a 0200 file, so the permission case could not fail there and is
    // skipped.
    if (c.mode == 0200 && geteuid() == 0) continue;  // root reads every file
    fs::remove(file_);
    write_file(file_, c.bytes);
    // The mode is set after writing, so write_file itself succeeds even for the write-only 0200
    // case.
    chmod(file_.c_str(), c.mode);
    const ExplorerCacheLoad loaded = load_explorer_cache_checked(file_);
    EXPECT_TRUE(loaded.cache.empty());
    ASSERT_TRUE(loaded.problem);
    EXPECT_NE(loaded.problem->find(c.problem_part), std::string::npos) << *loaded.problem;
    // Copies left by the previous case are removed, so the count at the end of this case sees only
    // its own copy.
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
      if (entry.path().filename().string().rfind(file_.filename().string() + ".unreadable", 0) == 0) fs::remove(entry.path());
    // This drops any outcome still pending from the earlier steps, so the next take reports only
    // what these saves did.
    take_explorer_save_outcome(file_);
    // There are three direct saves and three stored answers, each under its own key. None of the
    // unreadable text is merged in, which is why the file later holds exactly 6 entries.
    for (int save = 0; save < 3; ++save) {
      EXPECT_TRUE(save_explorer_cache({{"new " + std::to_string(save), answer_with(1)}}, file_));
      store_explorer_answers({{"stored " + std::to_string(save), answer_with(2)}}, file_);
    }
    // Kept once, whole and with its mode; the file holds every answer saved since and reads.
    const fs::path kept = file_.string() + ".unreadable";
    // The first take reports no failure and the path of the kept copy. The second take is empty,
    // because the outcome is handed out once.
    EXPECT_EQ(take_explorer_save_outcome(file_), (ExplorerSaveOutcome{std::nullopt, kept}));
    EXPECT_EQ(take_explorer_save_outcome(file_), ExplorerSaveOutcome{}) << "a copy is told once";
    struct stat st {};
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    // The copy keeps the original permission bits, and it is only made readable afterwards so that
    // its bytes can be compared.
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    chmod(kept.c_str(), 0644);
    EXPECT_EQ(read_text(kept), c.bytes);
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    // The new file is at least readable and writable by its owner, even when the unreadable one
    // was 0200.
    EXPECT_EQ(st.st_mode & 0600, 0600u);
    EXPECT_EQ(load_explorer_cache(file_).size(), 6u);
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
      copies += entry.path().filename().string().rfind(file_.filename().string() + ".unreadable", 0) == 0;
    // Six saves ran, yet only one ".unreadable" copy exists.
    EXPECT_EQ(copies, 1u);
  }
  // What cannot be kept (a folder) is not written over, and the save says why.
  fs::remove(file_);
  fs::create_directories(file_ / "inside");
  // A directory at the path cannot be set aside. The save fails, the failure text is the system's
  // message, and the directory's contents are left in place.
  EXPECT_FALSE(save_explorer_cache({{"a", answer_with(1)}}, file_));
  EXPECT_EQ(take_explorer_save_outcome(file_).failure, "Is a directory");
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
  fs::remove_all(file_);
  // Removed, the file is written afresh.
  fs::remove(file_);
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}}, file_));
  EXPECT_EQ(load_explorer_cache(file_), (ExplorerCache{{"a", answer_with(1)}}));
}

// The reader takes exactly what the rules of one answer take, member by member.
TEST(ExplorerCacheText, EveryMemberFollowsTheAnswerRules) {
  // Both accepted and rejected answers are listed, without marking which is which. The test only
  // requires the cache reader to agree with parse_book_response on each one.
  const char* values[] = {
      "{}", R"({"white":1,"moves":[]})",
      R"({"opening":null,"moves":[{"uci":"e2e4","san":"e4","average_rating":null}]})",
      R"({"moves":[{"uci":"e2e4"}]})", R"({"moves":[{"san":"e4"}]})", R"({"opening":{"name":"x"}})",
      R"({"topGames":[{"winner":"white"}]})", R"({"topGames":[{"id":"a","white":{"rating":3}}]})",
      R"({"white":1,"white":2})", R"({"moves":[{"uci":"e2e4","san":"e4","san":"e5"}]})",
      R"({"extra":{"a":1,"a":2}})", R"({"white":-1})", R"({"white":-0})", R"({"draws":1.5})", R"({"draws":1.0})",
      R"({"black":18446744073709551616})", R"({"black":18446744073709551615})",
      R"({"moves":[{"uci":"a","san":"b","average_rating":4294967296}]})",
      R"({"moves":[{"uci":"a","san":"b","average_rating":4294967295}]})", R"({"topGames":[{"id":"a","year":-5}]})",
      R"({"topGames":[{"id":"a","year":2147483648}]})", R"({"topGames":[{"id":"a","year":-2147483649}]})",
      R"({"white":"1"})", R"({"white":null})", R"({"moves":null})", R"({"moves":{}})",
      R"({"topGames":[{"id":"a","winner":1}]})", R"({"topGames":[{"id":"a","white":null,"black":["B"]}]})",
      R"([1,2,3,[["e2e4","e4",4,5,6,null]],["C20","KP"],[["g1",null,null,"draw",1990]]])", "[7]",
      "[1,2,3,[],null,[],9]", R"({"moves":[["e2e4"]]})", R"({"moves":[3]})", R"({"opening":"x"})", "42", "true",
      "\"text\"", "null", R"({"white":true})", R"({"zzz":[1,{"q":[]}],"white":3})", R"({"opening":[]})",
      R"({"topGames":[{"id":"a","white":{"name":"A","rating":-1}}]})",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    // The single-answer parser is the reference for whether this value is an acceptable answer.
    const ExplorerResult one = parse_book_response(value);
    const std::string text = std::string("{\"f\":") + value + "}";
    const ExplorerCacheRead read = read_explorer_cache_text(text);
    // The cache is read exactly when the single answer is, and a problem text is given exactly
    // when it is not.
    ASSERT_EQ(read.cache.has_value(), one.response.has_value()) << read.problem;
    EXPECT_EQ(read.problem.empty(), one.response.has_value());
    if (one.response) { EXPECT_EQ(read.cache->at("f"), *one.response); }
    // The same value after another member, and given twice: the later one counts.
    const std::string twice = std::string("{\"e\":{},\"f\":{\"white\":\"bad\"},\"f\":") + value + "}";
    EXPECT_EQ(deserialize_explorer_cache(twice).has_value(), one.response.has_value());
    // Here the tested value comes first and is replaced by a valid {}. Breaking only the answer
    // rules no longer matters, but text that is not strict JSON still rejects the whole cache.
    const std::string then_good = std::string("{\"f\":") + value + ",\"f\":{}}";
    const bool syntax_ok = parse_json_strict_for_test(value);
    EXPECT_EQ(deserialize_explorer_cache(then_good).has_value(), syntax_ok);
  }
}

// The writer is the JSON library's compact form, character for character, for any text.
TEST(ExplorerCacheText, WriterEscapesTextAsTheJsonLibraryDoes) {
  // These cover quotes, backslashes, an embedded NUL, control characters, DEL, valid and invalid
  // UTF-8 byte sequences, a slash and U+2028. The NUL string is built with an explicit length of
  // 12, because a plain char pointer would stop at the NUL.
  const std::string texts[] = {
      "plain", "", "quote \" and backslash \\", std::string("nul \0 inside", 12), "\b\f\n\r\t\x01\x1f\x7f",
      "caf\xc3\xa9 \xe6\xa3\x8b \xf0\x9f\x98\x80", "broken \xff\xfe here", "cut \xe6\xa3", "\xed\xa0\x80 surrogate",
      "/ slash \u2028",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    LichessBookResponse r;
    // The same text goes into every string field: key, uci, san, both opening fields, game id,
    // player name and winner.
    r.moves.push_back({t, t, 1, 2, 3, std::nullopt});
    r.opening = LichessOpening{t, t};
    r.top_games.push_back({t, LichessPlayer{t, 5}, std::nullopt, t, -3});
    const ExplorerCache cache{{t, r}};
    // The reference is built with nlohmann::ordered_json, which keeps members in insertion order,
    // so its compact dump has the writer's member order.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root[t] = book_response_json(r);
    EXPECT_EQ(serialize_explorer_cache(cache), dump_compact(root));
    // One member's text is the whole cache text with its outer braces removed: substr(1, size -
    // 2).
    EXPECT_EQ(explorer_cache_member(t, r), dump_compact(root).substr(1, dump_compact(root).size() - 2));
  }
}

// A pretty file with partial fields loads, and saving it back writes the compact form with every
// default filled in.
TEST_F(ExplorerCacheFile, PrettyFileLoadsAndIsSavedCompactly) {
  write_file(file_, "{\n  \"p\": {\n    \"white\": 4,\n    \"moves\": [{\"uci\": \"e2e4\", \"san\": \"e4\"}]\n  }\n}\n");
  const ExplorerCache cache = load_explorer_cache(file_);
  ASSERT_EQ(cache.size(), 1u);
  ASSERT_TRUE(save_explorer_cache(cache, file_));
  EXPECT_EQ(read_text(file_),
            R"({"p":{"white":4,"draws":0,"black":0,"moves":[{"uci":"e2e4","san":"e4","white":0,"draws":0,"black":0,"average_rating":null}],"opening":null,"topGames":[]}})");
}

// A save merges into what the file already holds. "a" survives from the first save, "b" takes the
// second save's value of 20, and "c" is added.
TEST_F(ExplorerCacheFile, SaveKeepsOtherWritersEntriesButItsOwnWin) {
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}, {"b", answer_with(2)}}, file_));
  ASSERT_TRUE(save_explorer_cache({{"b", answer_with(20)}, {"c", answer_with(3)}}, file_));
  const ExplorerCache cache = load_explorer_cache(file_);
  EXPECT_EQ(cache, (ExplorerCache{{"a", answer_with(1)}, {"b", answer_with(20)}, {"c", answer_with(3)}}));
}

TEST_F(ExplorerCacheFile, WriteThatFailsPartWayLeavesTheOldFileWhole) {
  const ExplorerCache old_cache{{"a", answer_with(1, {"e2e4"})}};
  ASSERT_TRUE(save_explorer_cache(old_cache, file_));
  const std::string old_text = read_text(file_);

  // The next file is far larger than the process may write: the write stops with an error part way.
  ExplorerCache big = old_cache;
  // The 200 extra entries, each with two moves, push the text well past the 512-byte limit set
  // below.
  for (int i = 0; i < 200; ++i) big.emplace("fen " + std::to_string(i), answer_with(i, {"e2e4", "d2d4"}));
  // With SIGXFSZ ignored, going over the file size limit makes the write return an error instead
  // of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = save_explorer_cache(big, file_);
  // The limit is restored before any expectation, so a failing check cannot leave the process
  // limited.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_FALSE(written);
  // The old file is unchanged byte for byte. The loop below then checks that no ".tmp" file is
  // left in the folder.
  EXPECT_EQ(read_text(file_), old_text);
  EXPECT_EQ(load_explorer_cache(file_), old_cache);
  for (const auto& entry : fs::directory_iterator(file_.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ExplorerCacheFile, ConcurrentSavesNeverMixTheirTexts) {
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w) {
    // Each of the six threads saves a growing map of its own ten keys, ten times. Because saves
    // merge, the file must end with all 60 keys in one parseable text.
    writers.emplace_back([this, w] {
      ExplorerCache mine;
      for (int i = 0; i < 10; ++i) {
        mine.emplace("w" + std::to_string(w) + " " + std::to_string(i), answer_with(i, {"e2e4"}));
        save_explorer_cache(mine, file_);
      }
    });
  }
  for (auto& t : writers) t.join();
  const auto cache = deserialize_explorer_cache(read_text(file_));
  ASSERT_TRUE(cache) << "file is not one writer's whole text";
  EXPECT_EQ(cache->size(), 60u);
}

// Many threads store answers at once: saves are handed to the thread already saving, none is lost,
// and the file is one whole text throughout.
TEST_F(ExplorerCacheFile, StoredAnswersFromManyThreadsAllReachTheFile) {
  ASSERT_TRUE(save_explorer_cache({{"old", answer_with(7)}}, file_));
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // The reader rereads the file until the writers finish, and counts every read that does not
  // parse as a whole cache.
  std::thread reader([&] {
    while (!done)
      if (!deserialize_explorer_cache(read_text(file_))) ++torn;
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w)
    writers.emplace_back([this, w] {
      for (int i = 0; i < 15; ++i)
        store_explorer_answers({{"w" + std::to_string(w) + " " + std::to_string(i), answer_with(i, {"e2e4"})}}, file_);
    });
  for (auto& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  const ExplorerCache cache = load_explorer_cache(file_);
  // The expected count is 1 old entry plus 6 threads × 15 answers = 91.
  EXPECT_EQ(cache.size(), 91u);
  EXPECT_EQ(cache.at("old"), answer_with(7));
  EXPECT_EQ(cache.at("w5 14"), answer_with(14, {"e2e4"}));
}

// A cache of `n` positions of the size the service answers with.
ExplorerCache big_cache(int n) {
  ExplorerCache cache;
  for (int i = 0; i < n; ++i) {
    LichessBookResponse a = answer_with(static_cast<std::uint64_t>(i), {"e2e4", "d2d4", "g1f3", "c2c4"});
    a.opening = LichessOpening{"B20", "Sicilian Defence " + std::to_string(i)};
    for (int g = 0; g < 4; ++g)
      a.top_games.push_back({"g" + std::to_string(i) + "x" + std::to_string(g), LichessPlayer{"Carlsen, M.", 2850},
                             LichessPlayer{"Caruana, F.", 2820}, "white", 2019});
    cache.emplace("position " + std::to_string(i) + " w - - 0 1", std::move(a));
  }
  return cache;
}

// Watches the saves of run_explorer_saves for one test.
struct SaveWatch {
  std::mutex m;
  std::vector<std::size_t> batches;
  std::function<void(std::size_t)> during;  // runs inside the save, before it writes
  // The observer records each batch size under the lock and numbers the saves from 1. It calls
  // `during` outside the lock, so the callback can block or start threads without holding m.
  SaveWatch() {
    set_explorer_save_observer([this](const fs::path&, std::size_t n) {
      std::function<void(std::size_t)> f;
      std::size_t save = 0;
      {
        std::lock_guard lock(m);
        batches.push_back(n);
        save = batches.size();
        f = during;
      }
      if (f) f(save);
    });
  }
  // Clearing the observer stops this test's callback from running during later saves.
  ~SaveWatch() { set_explorer_save_observer({}); }
};

// With 20,000 positions in the file, answers that arrive while a save runs do not wait for it: they
// are written together by the next save, and the file stays one whole text of every answer.
TEST_F(ExplorerCacheFile, AnswersArrivingDuringASaveGoIntoTheNextAt20000Positions) {
  const ExplorerCache before = big_cache(20000);
  ASSERT_TRUE(save_explorer_cache(before, file_));
  SaveWatch watch;
  std::vector<std::thread> late;
  std::atomic<int> returned{0};
  std::atomic<std::size_t> late_saves{0};
  // Only the first save starts the late stores. Later saves pass straight through.
  watch.during = [&](std::size_t save) {
    if (save != 1) return;
    // While the first save runs, three more answers come from other threads; each returns at once.
    for (int i = 0; i < 3; ++i)
      late.emplace_back([&, i] {
        late_saves += store_explorer_answers({{"late " + std::to_string(i), answer_with(100 + i)}}, file_);
        ++returned;
      });
    while (returned < 3) std::this_thread::yield();
  };
  // store_explorer_answers returns the number of saves it ran. That is 2 here: its own batch of 1,
  // then the batch of 3 handed to it.
  const std::size_t saves = store_explorer_answers({{"first", answer_with(99)}}, file_);
  for (auto& t : late) t.join();
  EXPECT_EQ(saves, 2u);
  EXPECT_EQ(late_saves, 0u);
  EXPECT_EQ(watch.batches, (std::vector<std::size_t>{1, 3}));
  const auto cache = deserialize_explorer_cache(read_text(file_));
  ASSERT_TRUE(cache) << "not one whole JSON text";
  // The expected count is 20000 positions + "first" + 3 late answers = 20004.
  EXPECT_EQ(cache->size(), 20004u);
  EXPECT_EQ(cache->at("first"), answer_with(99));
  EXPECT_EQ(cache->at("late 2"), answer_with(102));
  EXPECT_EQ(cache->at("position 19999 w - - 0 1"), before.at("position 19999 w - - 0 1"));
}

// The exit: answers whose save never started (the pool drops queued work) are written, and a save
// that runs is waited for, together with what was queued behind it.
TEST_F(ExplorerCacheFile, FinishWritesWhatIsQueuedAndWaitsForARunningSave) {
  ASSERT_TRUE(save_explorer_cache(big_cache(20000), file_));
  // A queued answer is not saved by itself. finish_explorer_saves must write it.
  queue_explorer_answers({{"never run", answer_with(1)}}, file_);
  finish_explorer_saves();
  EXPECT_EQ(load_explorer_cache(file_).count("never run"), 1u);

  SaveWatch watch;
  std::atomic<bool> in_save{false}, release{false};
  // The first save in this part blocks inside its observer until `release` is set.
  watch.during = [&](std::size_t save) {
    if (save != 1) return;
    in_save = true;
    while (!release) std::this_thread::yield();
  };
  std::thread saver([&] { store_explorer_answers({{"running", answer_with(2)}}, file_); });
  while (!in_save) std::this_thread::yield();
  // This answer is queued while the save is held, so it sits behind the running save.
  queue_explorer_answers({{"behind it", answer_with(3)}}, file_);
  std::atomic<bool> finished{false};
  std::thread exiting([&] {
    finish_explorer_saves();
    finished = true;
  });
  // After 50 ms the exit must still be waiting, since the save it has to wait for is held.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(finished) << "the exit did not wait for the running save";
  release = true;
  exiting.join();
  saver.join();
  const ExplorerCache cache = load_explorer_cache(file_);
  // The expected count is 20000 + "never run" + "running" + "behind it" = 20003.
  EXPECT_EQ(cache.size(), 20003u);
  EXPECT_EQ(cache.count("running"), 1u);
  EXPECT_EQ(cache.count("behind it"), 1u);
}

// Between saves the file is not read again, unless something else wrote it: then what it holds
// now is kept, and a file it made unreadable is kept beside itself before the save replaces it.
TEST_F(ExplorerCacheFile, AChangeByAnotherProgramIsSeenAtTheNextSave) {
  ASSERT_TRUE(save_explorer_cache({{"a", answer_with(1)}}, file_));
  // Rewritten in place at once, to the same size: the stamp may not show it, the text does.
  std::string other = read_text(file_);
  // Swapping "a" for "b" keeps the file the same size. The save still sees the new text and merges
  // "b", not the "a" it wrote itself.
  other.replace(other.find("\"a\""), 3, "\"b\"");
  write_file(file_, other);
  ASSERT_TRUE(save_explorer_cache({{"c", answer_with(3)}}, file_));
  EXPECT_EQ(load_explorer_cache(file_), (ExplorerCache{{"b", answer_with(1)}, {"c", answer_with(3)}}));

  const std::string cut = read_text(file_).substr(0, 10);
  // The first 10 characters alone do not form a readable cache. A stale copy is removed first, so
  // the check below reads only this save's copy.
  write_file(file_, cut);
  fs::remove(file_.string() + ".unreadable");
  EXPECT_TRUE(save_explorer_cache({{"d", answer_with(4)}}, file_));
  EXPECT_EQ(read_text(file_.string() + ".unreadable"), cut);
  EXPECT_EQ(load_explorer_cache(file_), (ExplorerCache{{"d", answer_with(4)}}));
}

// A deterministic explorer: the first legal moves of every position, most played first.
LichessBookResponse tree_answer(const std::string& fen, std::size_t moves) {
  LichessBookResponse a;
  // An unreadable FEN gives an empty answer. Otherwise moves are taken in legal_moves order, up to
  // `moves` of them, each with counts 10/5/1 and a rating of 2500.
  const auto board = chess::Board::from_fen(fen).board;
  if (!board) return a;
  for (const chess::Move& m : board->legal_moves()) {
    if (a.moves.size() == moves) break;
    a.moves.push_back({chess::to_uci(m), "x", 10, 5, 1, 2500});
  }
  return a;
}

// The requests a breadth-first crawl of tree_answer should make, in order, given what is cached.
std::vector<std::string> expected_requests(std::size_t moves, std::set<std::string> cached) {
  // `cached` is taken by value, so the caller's set is unchanged.
  std::vector<std::string> out;
  // Positions deeper than 3 are dropped. Each position is requested only the first time it is met
  // and not already cached. Its first three moves are still followed even when it is cached. With
  // three or more moves per answer this gives 1 + 3 + 9 + 27 = 40 visits.
  std::deque<std::pair<std::string, int>> queue{{start_fen, 0}};
  while (!queue.empty()) {
    auto [fen, depth] = queue.front();
    queue.pop_front();
    if (depth > 3) continue;
    if (!cached.count(fen)) {
      out.push_back(fen);
      cached.insert(fen);
    }
    const auto a = tree_answer(fen, moves);
    for (std::size_t i = 0; i < std::min<std::size_t>(3, a.moves.size()); ++i)
      queue.emplace_back(*parse_book_uci(fen, a.moves[i].uci), depth + 1);
  }
  return out;
}

class Crawler : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(explorer_cache_path());
    // The route records every requested FEN and measures how many requests overlap. It answers 500
    // while failing_ is set, and otherwise returns tree_answer for the current moves_.
    server_.route("GET", "/masters", [this](const TestRequest& req, TestResponse& res) {
      ConcurrencyMeter::Scope scope(meter_);
      const std::string fen = req.param("fen");
      std::size_t moves = 0;
      {
        std::lock_guard lock(m_);
        requested_.push_back(fen);
        moves = moves_;
        if (failing_) {
          res.status = 500;
          res.reason = "Internal Server Error";
          return;
        }
      }
      // The wait happens after the lock is released, so a held request does not block the test's
      // own reads of the shared fields.
      if (hold_) gate_.wait();
      res.body = write_book_response(tree_answer(fen, moves));
    });
    server_.open_on_stop(gate_);
    server_.start();
    Endpoints e;
    e.lichess_explorer = server_.base();
    set_endpoints(e);
    // The crawl's pauses are recorded rather than slept, so the test can check them without
    // waiting.
    options_.sleep = [this](std::chrono::milliseconds d) {
      std::lock_guard lock(m_);
      pauses_.push_back(d);
    };
  }
  void TearDown() override { set_endpoints(Endpoints{}); }

  std::mutex m_;
  std::size_t moves_ = 4;
  bool failing_ = false;
  std::atomic<bool> hold_{false};
  std::vector<std::string> requested_;
  std::vector<std::chrono::milliseconds> pauses_;
  ConcurrencyMeter meter_;
  CrawlOptions options_;
  Gate gate_;
  LocalHttpServer server_;
};

TEST_F(Crawler, WalksBreadthFirstWithinItsBoundsOneRequestAtATime) {
  struct Case {
    const char* name;
    std::size_t moves_per_answer;
    // Positions are taken from the front of the walk expected with nothing cached, and written to
    // the file before the crawl.
    std::size_t cached_first;  // positions of the expected walk stored before the crawl
    bool start_known = false;  // the caller hands over the start's answer (not in the file)
  };
  const Case cases[] = {
      {"four moves per answer, top three followed", 4, 0},
      {"two moves per answer", 2, 0},
      {"start and its children cached", 4, 4},
      {"answers without moves", 0, 0},
      {"start answered by the caller", 4, 0, true},
  };
  for (const auto& c : cases) {
    fs::remove(explorer_cache_path());
    {
      std::lock_guard lock(m_);
      moves_ = c.moves_per_answer;
      requested_.clear();
      pauses_.clear();
    }
    const std::vector<std::string> full = expected_requests(c.moves_per_answer, {});
    ExplorerCache pre;
    // Answers saved here use the same move count as the server, so the cached and fetched answers
    // match.
    for (std::size_t i = 0; i < c.cached_first; ++i) pre.emplace(full[i], tree_answer(full[i], c.moves_per_answer));
    if (!pre.empty()) { ASSERT_TRUE(save_explorer_cache(pre)); }
    std::set<std::string> cached;
    for (const auto& [fen, a] : pre) cached.insert(fen);
    CrawlOptions options = options_;
    // The start's answer is handed in through options.known rather than the file, so the crawl
    // must not request it.
    if (c.start_known) {
      options.known.emplace(start_fen, tree_answer(start_fen, c.moves_per_answer));
      cached.insert(start_fen);
    }
    const std::vector<std::string> expected = expected_requests(c.moves_per_answer, cached);

    const CrawlReport report = crawl_mega_database(start_fen, options);

    EXPECT_TRUE(report.started) << c.name;
    std::lock_guard lock(m_);
    EXPECT_EQ(requested_, expected) << c.name;
    EXPECT_EQ(report.fetched, expected.size()) << c.name;
    EXPECT_LE(report.visited, 40u) << c.name;
    if (c.moves_per_answer >= 3) { EXPECT_EQ(report.visited, 40u) << c.name << ": 1 + 3 + 9 + 27 positions"; }
    // Each fetch is followed by one 150 ms pause, so the number of pauses equals the number of
    // requests.
    EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(expected.size(), 150ms)) << c.name;
    const ExplorerCache saved = load_explorer_cache();
    // The file holds the fetched answers plus those stored beforehand, which shows that an answer
    // given through known is not written to it.
    EXPECT_EQ(saved.size(), expected.size() + pre.size()) << c.name;
    for (const auto& fen : expected) { EXPECT_TRUE(saved.count(fen)) << c.name << ": " << fen; }
    // What it fetched comes back for the running program's cache.
    ExplorerCache fetched;
    for (const auto& fen : expected) fetched.emplace(fen, tree_answer(fen, c.moves_per_answer));
    // The report carries exactly the fetched answers, and none of those read from the file or
    // handed in.
    EXPECT_EQ(report.answers, fetched) << c.name;
  }
  // Across every case no two requests overlapped.
  EXPECT_EQ(meter_.peak(), 1);
}

TEST_F(Crawler, FailedFetchesStoreNothingAndNeverWriteTheFile) {
  // The first request gets a 500. The crawl counts one failure, makes no more requests and never
  // creates the cache file.
  failing_ = true;
  const CrawlReport report = crawl_mega_database(start_fen, options_);
  EXPECT_TRUE(report.started);
  EXPECT_EQ(report.failed, 1u);
  EXPECT_EQ(server_.requests(), 1);
  EXPECT_FALSE(fs::exists(explorer_cache_path()));
}

TEST_F(Crawler, SecondCrawlWhileOneRunsStartsNone) {
  // The first crawl's first request blocks in the server, so that crawl is still running when the
  // second one is attempted.
  hold_ = true;
  CrawlReport first;
  std::thread running([&] { first = crawl_mega_database(start_fen, options_); });
  while (server_.requests() == 0) std::this_thread::yield();
  EXPECT_TRUE(explorer_crawl_running());

  // The second crawl returns at once, not started, without visiting any position.
  const CrawlReport second = crawl_mega_database(start_fen, options_);
  EXPECT_FALSE(second.started);
  EXPECT_EQ(second.visited, 0u);

  hold_ = false;
  gate_.open();
  running.join();
  EXPECT_TRUE(first.started);
  EXPECT_EQ(first.fetched, expected_requests(4, {}).size());
  EXPECT_FALSE(explorer_crawl_running());
  EXPECT_EQ(meter_.peak(), 1);
}

}  // namespace
