// The written form of settings.json and the load/save operations on the per-user folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/files/data_folder.h"
#include "services/settings/settings.h"
#include "services/utf8_text.h"
#include "services/settings/settings_printer.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// app_data_path names a file inside the per-user folder, so dropping the last part with
// parent_path leaves the folder itself; the file name "x" only has to be non-empty.
std::string data_folder() { return app_data_path("x").parent_path().string(); }

// The fixture holds "@DATA@" where the default puzzle file's folder goes, because that path
// depends on the machine. Only the first marker is replaced. With no marker, find gives npos and
// replace throws std::out_of_range.
std::string golden_default() {
  std::string text = read_text(TALVORIC_FIXTURES "/settings/default.json");
  const std::string marker = "@DATA@";
  text.replace(text.find(marker), marker.size(), data_folder());
  return text;
}

// Each test starts without a per-user folder, also when all run in one process.
class SettingsFile : public testing::Test {
 protected:
  // remove_all deletes the folder with the settings file, the key file and any kept copies, and
  // does nothing if the folder is absent. So every test starts as on a first run.
  void SetUp() override { fs::remove_all(app_data_path("x").parent_path()); }
};

// Returns the text from the key's opening quote up to the line break, so a trailing comma stays in
// the result. For example, window_width at 1280 gives `"window_width": 1280.0,`. The quote in
// front stops a key from matching the tail of a longer one. A key that is absent gives npos, and
// substr then throws.
std::string line_of(const std::string& text, const std::string& key) {
  const auto at = text.find("\"" + key + "\": ");
  const auto end = text.find('\n', at);
  return text.substr(at, end - at);
}

// The comparison is over the whole text, so any change to key order, indent, spacing or number
// form fails here first.
TEST_F(SettingsFile, DefaultsAreWrittenInTheExactForm) {
  EXPECT_EQ(write_settings_text(default_settings()), golden_default());
}

// The ASSERT guards against a file left over despite SetUp. A load with no file must both return
// the defaults and write them in the golden form.
TEST_F(SettingsFile, FirstStartCreatesTheFileWithDefaults) {
  ASSERT_FALSE(fs::exists(settings_path()));
  EXPECT_EQ(load_settings(), default_settings());
  EXPECT_EQ(read_text(settings_path()), golden_default());
  EXPECT_EQ(default_settings().puzzle_db_location, data_folder() + "/lichess_db_puzzle.csv");
}

// The fixture covers JSON escapes (quote, backslash, tab), non-ASCII path bytes, a null optional
// and a fractional float. The last check shows that writing the parsed record gives back the very
// same bytes.
TEST_F(SettingsFile, EveryFieldSurvivesParseAndWriteByteForByte) {
  const std::string text = read_text(TALVORIC_FIXTURES "/settings/full.json");
  const auto parsed = parse_settings_text(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->engine_path, R"(C:\Engines\stockfish "16".exe)");
  EXPECT_EQ(parsed->pgn_database_path, "/home/ana/games/Caf\xc3\xa9 \xc3\xa9t\xc3\xa9.pgn");
  EXPECT_EQ(parsed->lichess_api_token, "c2VjcmV0\ttab");
  EXPECT_EQ(parsed->last_opening_side, std::nullopt);
  EXPECT_EQ(parsed->window_width, 1280.5f);
  EXPECT_EQ(write_settings_text(*parsed), text);
}

// The writer must print the shortest digits that read back to the same float, adding ".0" only
// when those digits show no fraction or exponent. So 0.1f prints "0.1", 1e20f prints "1e20" and
// 16777216 prints "16777216.0". A read back of -0.0f compares equal to 0.0f, so only the text
// check sees the sign.
TEST_F(SettingsFile, FloatsUseTheShortestFormWithAFraction) {
  struct Case {
    float value;
    const char* written;
  };
  const Case cases[] = {
      {1010.0f, "1010.0"}, {1280.0f, "1280.0"}, {800.0f, "800.0"}, {1280.5f, "1280.5"},
      {0.1f, "0.1"},       {0.0f, "0.0"},       {-0.0f, "-0.0"},   {-12.25f, "-12.25"},
      {0.001f, "0.001"},   {1.5e-7f, "1.5e-7"}, {1e20f, "1e20"},   {3840.75f, "3840.75"},
      {16777216.0f, "16777216.0"},
  };
  for (const auto& c : cases) {
    // Every loop pass fails at the same source line, so the trace names the case.
    SCOPED_TRACE(c.written);
    PellumarConfig config = default_settings();
    config.window_width = c.value;
    const std::string text = write_settings_text(config);
    // window_width is not the last key, so its line ends with a comma.
    EXPECT_EQ(line_of(text, "window_width"), std::string("\"window_width\": ") + c.written + ",");
    const auto back = parse_settings_text(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->window_width, c.value);
  }
}

// The length 10 is the quoted "Brenwick" with both quotes. The piece set is changed so the file
// differs from the defaults: had the reader taken the file despite the missing key, load_settings
// would return Alpha, not the defaults.
TEST_F(SettingsFile, RejectedFileGivesDefaultsAndIsLeftAlone) {
  // Only some keys: a file of an older version without export_pgs.
  std::string text = golden_default();
  text.erase(text.find("  \"export_pgs\": 50,\n"), std::string("  \"export_pgs\": 50,\n").size());
  text.replace(text.find("\"Brenwick\""), 10, "\"Alpha\"");
  // Writing the bytes directly, not through save_settings, lets the file hold a text the writer
  // would never produce.
  write_file(settings_path(), text);
  EXPECT_EQ(load_settings(), default_settings());
  EXPECT_EQ(read_text(settings_path()), text);

  // Closing the window does not overwrite a file the reader refused.
  save_window_settings(1280, 800, true);
  // The window writer must refuse the same file the reader refused, or the user's other values
  // would be lost on exit.
  EXPECT_EQ(read_text(settings_path()), text);
}

// Something at the path that cannot be read as a file: the defaults serve this run, and neither the
// start nor closing the window replaces it (a file we cannot read now may hold the user's engine
// path and token). A link to itself fails to open even for root, as a file without permission does.
TEST_F(SettingsFile, UnreadableFileGivesDefaultsAndIsLeftAlone) {
  // make builds the blocking object at the path it is given, which is always settings_path().
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // The self-link is relative, so its target "settings.json" resolves inside its own folder, back
  // to the link. The last case gives a link whose target is a real folder.
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a link that cannot be opened", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
      {"a link to a folder", [](const fs::path& p) {
         fs::create_directories(p.parent_path() / "elsewhere");
         fs::create_directory_symlink(p.parent_path() / "elsewhere", p);
       }},
  };
  for (const Case& c : cases) {
    // The folder is rebuilt for each case, since the previous case left a folder or link at the
    // path.
    fs::remove_all(settings_path().parent_path());
    fs::create_directories(settings_path().parent_path());
    c.make(settings_path());
    // symlink_status looks at the link itself and not its target. Turning a link into a regular
    // file therefore shows up as a type change.
    const fs::file_type before = fs::symlink_status(settings_path()).type();
    EXPECT_EQ(load_settings(), default_settings()) << c.name;
    save_window_settings(1280, 800, true);
    EXPECT_EQ(fs::symlink_status(settings_path()).type(), before) << c.name << ": replaced";
  }
}

TEST_F(SettingsFile, UnreadableByPermissionIsLeftAlone) {
  // Permission bits do not stop root, so under root the file would read and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_file(settings_path(), "{\"engine_path\": \"mine\"}");
  // Mode 0 takes away all access. The mode is restored to 0600 before the read back, so the check
  // can open the file and compare its bytes.
  chmod(settings_path().c_str(), 0);
  EXPECT_EQ(load_settings(), default_settings());
  chmod(settings_path().c_str(), 0600);
  EXPECT_EQ(read_text(settings_path()), "{\"engine_path\": \"mine\"}");
}

// Why a file is refused, as the window shows it: line and column for a JSON slip, the key at fault
// otherwise, always short valid UTF-8.
TEST_F(SettingsFile, RefusalSaysWhy) {
  const std::string good = golden_default();
  const auto line_of_char = [](const std::string& text, std::size_t at) {
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  };
  std::string trailing_comma = good;
  // The last quote is the close of the final value, so the comma lands after it and the reader
  // meets "}" at the start of the next line. That is why column 1 is expected. Taking size() - 1
  // finds that line whether or not the text ends with a newline.
  trailing_comma.insert(trailing_comma.rfind('"') + 1, ",");
  std::string wrong_type = good;
  // 16 is the length of `"export_pgs": 50`: 12 for the quoted key, then colon, space and two
  // digits.
  wrong_type.replace(wrong_type.find("\"export_pgs\": 50"), 16, "\"export_pgs\": \"fifty\"");
  std::string missing = good;
  missing.erase(missing.find("  \"export_pgs\": 50,\n"), std::string("  \"export_pgs\": 50,\n").size());
  std::string twice = good;
  // The duplicate goes in at the start of the object, so the reader meets it before the real lang.
  // White space inside JSON does not matter, so the uneven indent is harmless.
  twice.insert(2, "\"lang\": \"French\",\n  ");
  std::string bad_bytes = good;
  // The bad bytes sit inside a string value. Only the line is pinned for this case; the column is
  // left open.
  bad_bytes.replace(bad_bytes.find("depth 40"), 8, "depth \xff\xfe");
  struct Case {
    const char* name;
    std::string text;
    std::string problem_start;
  };
  // The junk string gets an explicit length of 8 because it holds a zero byte. The literal is
  // split after "\x7f" so that E is not read as another hex digit. The list case shows that the
  // array form is sized against 25 values.
  const Case cases[] = {
      {"a trailing comma", trailing_comma,
       "line " + std::to_string(line_of_char(trailing_comma, trailing_comma.size() - 1)) +
           ", column 1: syntax error while parsing object key - unexpected '}'; expected string literal"},
      {"a wrong type", wrong_type, "\"export_pgs\" has a value it cannot take"},
      {"a missing key", missing, "\"export_pgs\" is missing"},
      {"a key twice", twice, "\"lang\" is given twice"},
      {"bytes that are no UTF-8", bad_bytes,
       "line " + std::to_string(line_of_char(bad_bytes, bad_bytes.find("\xff"))) + ", column "},
      {"binary junk", std::string("\x7f" "ELF\x02\x01\x00\xff", 8), "line 1, column 1: syntax error"},
      {"an empty file", "", "line 1, column 1: syntax error"},
      {"a list of three", "[1, 2, 3]", "the list holds 3 values instead of 25"},
      {"a number", "42", "the file holds no settings object"},
  };
  for (const Case& c : cases) {
    const SettingsParse parsed = parse_settings_checked(c.text);
    EXPECT_FALSE(parsed.config) << c.name;
    // rfind with start 0 can only match at position 0, so this is a starts-with test.
    EXPECT_EQ(parsed.problem.rfind(c.problem_start, 0), 0u) << c.name << ": " << parsed.problem;
    EXPECT_TRUE(is_valid_utf8(parsed.problem)) << c.name;
    // The message is kept short because the window shows it. It must also not contain the "last
    // read" phrase.
    EXPECT_LE(parsed.problem.size(), 210u) << c.name;
    EXPECT_EQ(parsed.problem.find("last read"), std::string::npos) << c.name;
  }
  // parse_settings_checked gives an empty string for a good text. load_settings_checked, by
  // contrast, uses an optional, so a missing file is told apart from a refused one.
  EXPECT_EQ(parse_settings_checked(good).problem, "");

  // load_settings_checked gives the same reason with the defaults; a missing file has none.
  write_file(settings_path(), trailing_comma);
  const SettingsLoad loaded = load_settings_checked();
  EXPECT_EQ(loaded.config, default_settings());
  EXPECT_EQ(loaded.problem, parse_settings_checked(trailing_comma).problem);
  fs::remove(settings_path());
  EXPECT_EQ(load_settings_checked().problem, std::nullopt);
}

// A file that exists but cannot be read holds the user's engine path, database, theme and token:
// every writer keeps it beside itself before replacing it, under a name that says so, and never
// over a copy kept earlier. A file that reads is replaced without a copy.
TEST_F(SettingsFile, EveryWriterKeepsAnUnreadableFileBeforeReplacingIt) {
  // 19 is the length of `"engine_path": null`. The engine path is given a real value so the copy
  // holds something worth keeping.
  std::string with_comma = golden_default();
  with_comma.replace(with_comma.find("\"engine_path\": null"), 19, "\"engine_path\": \"/opt/mine\"");
  with_comma.insert(with_comma.rfind('"') + 1, ",");
  // The three forms are a JSON slip, a value of the wrong type, and three bytes that are no UTF-8
  // (sized explicitly).
  const std::string broken[] = {with_comma, "{\"engine_path\": 7}", std::string("\xff\xfe{", 3)};
  // The record's distinct engine path lets the check after each write prove that the new file is
  // the record.
  PellumarConfig record = default_settings();
  record.engine_path = "/usr/games/stockfish";
  struct Writer {
    const char* name;
    std::function<SettingsFileWrite()> write;
  };
  // store_settings_as_read reports only a bool, so its lambda builds a Written result with no kept
  // path. The check on result.kept is then skipped for it.
  const Writer writers[] = {
      {"save_settings", [&] { return save_settings(record); }},
      {"replace_settings_file", [&] { return replace_settings_file(write_settings_text(record)); }},
      {"store_settings_as_read", [&] {
         EXPECT_TRUE(store_settings_as_read(record));
         return SettingsFileWrite{SettingsFileWrite::Status::Written, "", std::nullopt, ""};
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // Each writer starts with no folder, so copies made by the previous writer are not counted.
    fs::remove_all(settings_path().parent_path());
    std::vector<fs::path> kept;
    for (const std::string& bytes : broken) {
      // A broken file is put back before each write. This way each writer replaces all three forms
      // in turn, with earlier copies present.
      write_file(settings_path(), bytes);
      const SettingsFileWrite result = w.write();
      EXPECT_TRUE(result.ok()) << result.error;
      // The copies so far, each holding what the file held when it was replaced.
      std::vector<fs::path> copies;
      for (const auto& entry : fs::directory_iterator(settings_path().parent_path()))
        if (entry.path().filename().string().rfind("settings.json.unreadable", 0) == 0) copies.push_back(entry.path());
      // Sorting only fixes the order. The new copy is the one not yet in kept, and the size check
      // proves exactly one is added while none is removed.
      std::sort(copies.begin(), copies.end());
      ASSERT_EQ(copies.size(), kept.size() + 1);
      const auto fresh = std::find_if(copies.begin(), copies.end(), [&](const fs::path& p) {
        return std::find(kept.begin(), kept.end(), p) == kept.end();
      });
      EXPECT_EQ(read_text(*fresh), bytes);
      if (result.kept) { EXPECT_EQ(*result.kept, *fresh); }
      kept.push_back(*fresh);
      EXPECT_EQ(parse_settings_text(read_text(settings_path()))->engine_path, "/usr/games/stockfish");
    }
    // The first copy takes the plain name. Later copies need other names that share the prefix, so
    // the first is never overwritten.
    EXPECT_EQ(kept.front().filename(), "settings.json.unreadable");
    EXPECT_EQ(read_text(kept.front()), broken[0]);
    // Once the file reads, writes make no more copies.
    ASSERT_TRUE(w.write().ok());
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(settings_path().parent_path()))
      copies += entry.path().filename().string().rfind("settings.json.unreadable", 0) == 0;
    EXPECT_EQ(copies, std::size(broken));
  }
}

TEST_F(SettingsFile, WriterSaysWhatItKeptAndWhy) {
  // Counting characters: the object brace is column 1, the key runs to 14, the colon is 15, the
  // space 16, "mine" 17 to 22 and the comma 23, so the closing brace at 24 is where the reader
  // fails.
  write_file(settings_path(), "{\"engine_path\": \"mine\",}");
  const SettingsFileWrite result = save_settings(default_settings());
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result.kept);
  EXPECT_EQ(result.kept->filename(), "settings.json.unreadable");
  EXPECT_EQ(result.problem.rfind("line 1, column 24: syntax error", 0), 0u) << result.problem;
  // The file read: nothing kept, no problem.
  const SettingsFileWrite again = save_settings(default_settings());
  EXPECT_FALSE(again.kept);
  EXPECT_EQ(again.problem, "");
}

TEST_F(SettingsFile, AFileWithoutReadPermissionIsKeptAndTheNewOneReads) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_file(settings_path(), "{\"engine_path\": \"mine\"}");
  // Mode 0200 lets the owner write but not read, so the file exists yet cannot be read. The reason
  // given is the system's text for that error.
  chmod(settings_path().c_str(), 0200);
  EXPECT_EQ(load_settings_checked().problem, "Permission denied");
  const SettingsFileWrite result = save_settings(default_settings());
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_TRUE(result.kept);
  EXPECT_EQ(load_settings_checked().problem, std::nullopt);
  // The kept copy may carry the write-only mode, so it is opened up before its bytes are compared.
  chmod(result.kept->c_str(), 0600);
  EXPECT_EQ(read_text(*result.kept), "{\"engine_path\": \"mine\"}");
}

TEST_F(SettingsFile, UnknownKeysDisappearAtTheNextSave) {
  std::string text = golden_default();
  // The extra key goes first in the object. The reader skips it, and since the writer only knows
  // its own keys, the next save gives the golden text.
  text.insert(2, "\"added_later\": [1, 2],\n  ");
  write_file(settings_path(), text);
  const PellumarConfig loaded = load_settings();
  EXPECT_EQ(loaded, default_settings());
  save_settings(loaded);
  EXPECT_EQ(read_text(settings_path()), golden_default());
}

TEST_F(SettingsFile, WindowSettingsKeepWhatIsOnDisk) {
  PellumarConfig on_disk = default_settings();
  // Merida differs from the default set, so a window save that wrote defaults or an in-memory
  // record would be caught.
  on_disk.piece_theme = PieceTheme::Merida;
  save_settings(on_disk);

  // The settings page changed the piece set without saving; only the window fields are written.
  save_window_settings(1280.0f, 800.0f, true);
  const std::string text = read_text(settings_path());
  // The window values are written as floats with ".0", even when passed as whole numbers.
  EXPECT_EQ(line_of(text, "window_width"), "\"window_width\": 1280.0,");
  EXPECT_EQ(line_of(text, "window_height"), "\"window_height\": 800.0,");
  EXPECT_EQ(line_of(text, "maximized"), "\"maximized\": true,");
  PellumarConfig expected = on_disk;
  expected.window_width = 1280.0f;
  expected.window_height = 800.0f;
  expected.maximized = true;
  EXPECT_EQ(load_settings(), expected);
}

TEST_F(SettingsFile, WindowSettingsCreateAMissingFile) {
  save_window_settings(640.5f, 480.0f, false);
  // maximized stays at its default false, which matches the false passed in, so only width and
  // height change.
  PellumarConfig expected = default_settings();
  expected.window_width = 640.5f;
  expected.window_height = 480.0f;
  EXPECT_EQ(load_settings(), expected);
}

TEST_F(SettingsFile, TokenIsStoredProtectedAndLoadedPlain) {
  PellumarConfig config = default_settings();
  config.lichess_api_token = "lip_Secret123";
  save_settings(config);
  const std::string text = read_text(settings_path());
  // Searching for part of the token as well catches a stored form that only splits or shifts it.
  EXPECT_EQ(text.find("lip_Secret123"), std::string::npos);
  EXPECT_EQ(text.find("Secret"), std::string::npos);
  EXPECT_EQ(load_settings().lichess_api_token, "lip_Secret123");

  // Closing the window writes it protected again.
  save_window_settings(900, 700, false);
  EXPECT_EQ(read_text(settings_path()).find("lip_Secret123"), std::string::npos);
  EXPECT_EQ(load_settings().lichess_api_token, "lip_Secret123");

  // Code that parses and writes the record back carries the stored form unchanged.
  const auto stored = parse_settings_text(read_text(settings_path()));
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->lichess_api_token, "lip_Secret123");
  ASSERT_TRUE(store_settings_as_read(*stored));
  EXPECT_EQ(load_settings().lichess_api_token, "lip_Secret123");

  // The empty token stays empty in the file.
  config.lichess_api_token.clear();
  save_settings(config);
  // This line has no trailing comma because the token is the last key. protect_token turns the
  // empty token into the empty text.
  EXPECT_EQ(line_of(read_text(settings_path()), "lichess_api_token"), "\"lichess_api_token\": \"\"");
}

TEST_F(SettingsFile, WriteErrorIsReportedOnStderr) {
  // A folder where the file should be: the replacement cannot land.
  fs::create_directories(settings_path());
  testing::internal::CaptureStderr();
  save_settings(default_settings());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Error saving config: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_TRUE(fs::is_directory(settings_path()));
  for (const auto& entry : fs::directory_iterator(settings_path().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SettingsFile, UncreatableFileIsSilent) {
  const std::string old = std::getenv("XDG_DATA_HOME");
  // Pointing XDG_DATA_HOME under a regular file means the data folder cannot be made at all. The
  // save must then print nothing. The old value is restored before the check, so later tests use
  // the usual folder.
  const fs::path blocker = fs::path(old) / "not-a-folder";
  write_file(blocker, "x");
  setenv("XDG_DATA_HOME", (blocker / "data").c_str(), 1);
  testing::internal::CaptureStderr();
  save_settings(default_settings());
  const std::string err = testing::internal::GetCapturedStderr();
  setenv("XDG_DATA_HOME", old.c_str(), 1);
  EXPECT_EQ(err, "");
}

TEST_F(SettingsFile, GlobalSettingsLoadOnceForAllThreads) {
  PellumarConfig on_disk = default_settings();
  on_disk.window_width = 1234.0f;
  save_settings(on_disk);
  // Eight threads call global_settings at once. Each writes only its own slot, so no two threads
  // write the same element.
  std::vector<const PellumarConfig*> seen(8);
  {
    // The jthreads join when this block ends, so every slot is filled before the addresses are
    // compared.
    std::vector<std::jthread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = &global_settings(); });
  }
  for (const auto* p : seen) { EXPECT_EQ(p, seen.front()); }
  // This shows the load at first use read the 1234 saved above.
  EXPECT_EQ(GLOBAL_SETTINGS.window_width, 1234.0f);

  on_disk.window_width = 999.0f;
  // A later save does not change the loaded record, so it is read only once.
  save_settings(on_disk);
  EXPECT_EQ(GLOBAL_SETTINGS.window_width, 1234.0f);
}

}  // namespace
