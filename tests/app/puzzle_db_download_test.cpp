// A new user's road from the puzzle-database prompt: the press starts the download subscription, the
// progress shows on the prompt, a failure shows its reason with a retry, and after success the search
// reads the freshly written puzzle file. Also the update check's answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/downloads/puzzle_db_prompt_view.h"
#include "app/download_flow_support.h"
#include "app/puzzles/search_tab.h"
#include "app/update.h"
#include "services/files/data_folder.h"
#include "services/downloads/download_db.h"
#include "services/i18n/lang.h"
#include "services/local_http_server.h"
#include "services/settings/settings.h"
#include "services/downloads/zstd_frames.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using namespace msg;

namespace {

// Compares view texts with the English translations, whatever the app's language.
std::string en(const char* key) { return tr(Language::English, key); }

}  // namespace

// One App and one local server carry the whole flow: a failed download, then a retry and a search.
TEST(PuzzleDbDownloadFlow, AFailureShowsItsReasonTheRetrySucceedsAndTheSearchReadsTheNewFile) {
  const fs::path csv = GLOBAL_SETTINGS.puzzle_db_location;
  // The test deletes the puzzle file, so it only runs when that file sits in the test's own data
  // folder.
  if (csv.parent_path() != app_data_path("").parent_path()) GTEST_SKIP() << "settings point elsewhere: " << csv;
  fs::remove(csv);
  const std::string puzzles = fixture_text("puzzles/puzzles.csv");
  const auto mid = puzzles.size() / 2;
  // The CSV is split into two zstd frames, so unpacking has to join every frame to get the file
  // back.
  const std::string archive = zstd_frames({puzzles.substr(0, mid), puzzles.substr(mid)});

  // While broken is true, the route answers 503 with an HTML body. The retry clears it.
  bool broken = true;
  LocalHttpServer server;
  server.route("GET", std::string(puzzle_db_route), [&](const TestRequest&, TestResponse& res) {
    if (broken) {
      res.status = 503;
      res.reason = "Service Unavailable";
      res.body = "<html>busy</html>";
      return;
    }
    // The body is sent in two parts, so progress can be reported before the whole archive has
    // arrived.
    res.parts = {archive.substr(0, archive.size() / 2), archive.substr(archive.size() / 2)};
  });
  server.start();
  // For this scope the puzzle database endpoint points at the local server.
  EndpointAt database(&Endpoints::puzzle_database, server.base());

  App app;
  app.puzzle_db_path = csv.string();
  LoopHarness loop(app);
  // The download subscription exists only while a download runs. It is absent before the press and
  // absent again once the download ends.
  EXPECT_FALSE(has_subscription(app, download_subscription_key));
  PuzzleDbPromptView v = puzzle_db_prompt_view(app);
  EXPECT_EQ(v.button_text, en("download_btn"));
  EXPECT_TRUE(v.button_enabled);
  EXPECT_EQ(v.location_path, csv.string());

  loop.dispatch(DownloadPuzzleDb{});
  EXPECT_TRUE(app.db_downloading);
  EXPECT_TRUE(has_subscription(app, download_subscription_key));
  v = puzzle_db_prompt_view(app);
  EXPECT_FALSE(v.button_enabled);
  // With no progress text yet, the prompt reads "connecting".
  EXPECT_EQ(v.progress_text, en("connecting"));

  // On failure the flag drops, the subscription goes, an error is kept and no CSV is left behind.
  ASSERT_TRUE(loop.run_until([&] { return !app.db_downloading; }));
  EXPECT_FALSE(has_subscription(app, download_subscription_key));
  EXPECT_FALSE(app.puzzle_db_present);
  ASSERT_TRUE(app.download_error.has_value());
  v = puzzle_db_prompt_view(app);
  EXPECT_TRUE(v.button_enabled);
  EXPECT_EQ(v.button_text, en("download_retry_btn"));
  // The translated failure text is followed by the server's status code and reason phrase.
  EXPECT_EQ(v.error_text, en("download_failed") + " The puzzle server answered 503 Service Unavailable");
  EXPECT_TRUE(v.progress_text.empty());
  EXPECT_FALSE(fs::exists(csv));

  broken = false;
  loop.dispatch(DownloadPuzzleDb{});
  // Pressing download again clears the earlier error at once, before any answer comes back.
  EXPECT_EQ(app.download_error, std::nullopt);
  ASSERT_TRUE(loop.run_until([&] { return !app.db_downloading; }));
  EXPECT_TRUE(app.puzzle_db_present);
  EXPECT_EQ(app.download_error, std::nullopt);
  // The final progress stays in the app state, but the prompt stops showing it once downloading
  // ends. The archive file is removed after unpacking.
  EXPECT_EQ(app.download_progress_text, " 100.00%");
  EXPECT_EQ(puzzle_db_prompt_view(app).progress_text, "");
  EXPECT_EQ(read_text(csv), puzzles);
  EXPECT_FALSE(fs::exists(app_data_path(puzzle_db_archive_name)));

  // The search goes to the file that was just written.
  const Message found = search_puzzle_csv_task(captured_filters(app.search_tab, 5000));
  const auto& list = std::get<PuzzlesFound>(found).puzzles;
  ASSERT_TRUE(list.has_value());
  EXPECT_FALSE(list->empty());
  EXPECT_EQ(list->front().puzzle_id, "p01");
  // Streams are stopped before the file is removed.
  loop.loop().stop_streams(true);
  fs::remove(csv);
}

TEST(PuzzleDbPromptView, ShowsConnectingProgressUnpackingAndTheFailure) {
  App app;
  app.puzzle_db_path = "/home/u/.local/share/Talvoric/lichess_db_puzzle.csv";
  app.db_downloading = true;
  struct Case { const char* progress; std::string shown; };
  const Case cases[] = {
      {"", en("connecting")},
      {" 42.17%", " 42.17%"},
      {" 100.00%", " 100.00% " + en("unpacking")},
  };
  for (const auto& c : cases) {
    app.download_progress_text = c.progress;
    const auto v = puzzle_db_prompt_view(app);
    EXPECT_EQ(v.progress_text, c.shown);
    EXPECT_EQ(v.button_text, en("downloading"));
    EXPECT_FALSE(v.button_enabled);
    EXPECT_TRUE(v.error_text.empty());
    EXPECT_EQ(v.location_path, app.puzzle_db_path);
    EXPECT_EQ(v.location_caption, en("puzzle_file_expected_at"));
  }
}

// The current version is 4.5.0, as the printed lines show. 4.10.0 counts as newer, so the parts
// are compared as numbers, not as text.
TEST(UpdateCheckedMessage, KeepsOnlyANewerManifest) {
  struct Case {
    const char* name;
    std::optional<std::string> latest;  // none: no manifest
    bool shown;
    const char* printed;
  };
  const Case cases[] = {
      {"no manifest changes nothing", std::nullopt, true, ""},
      {"the same version clears the card", "4.5.0", false, "Checking update: Current=4.5.0, Remote=4.5.0\n"},
      {"an older one clears it", "4.4.9", false, "Checking update: Current=4.5.0, Remote=4.4.9\n"},
      {"4.10.0 is newer", "4.10.0", true, "Checking update: Current=4.5.0, Remote=4.10.0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    // An earlier answer is set first, so the test can see whether an equal or older manifest
    // clears it.
    app.update_info = VersionInfo{"9.9.9", false, {}};  // stands for an earlier answer
    std::optional<VersionInfo> info;
    if (c.latest) info = VersionInfo{*c.latest, false, {"w64", "w86", "https://x/linux", "m"}};
    // The version comparison is printed to stdout, and it is captured here to check that line.
    testing::internal::CaptureStdout();
    const Task t = update(app, UpdateChecked{info});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    // The update check answer starts no further task.
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(app.update_info.has_value(), c.shown);
    if (c.latest && c.shown) {
      EXPECT_EQ(app.update_info->latest_version, *c.latest);
    }
  }
}
