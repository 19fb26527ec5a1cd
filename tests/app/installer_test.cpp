// The installer's messages, and the whole road from the install button through the download
// subscription to settings.json, against a local download service.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/download_flow_support.h"
#include "app/update.h"
#include "services/downloads/engine_download.h"
#include "services/local_http_server.h"
#include "services/settings/settings.h"
#include "services/downloads/sha256.h"
#include "services/engine/system_engine.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
namespace im = installer_msg;
using namespace msg;

namespace {

// The download goes to bin/sf18.exe in the working folder: each test gets a folder of its own.
struct WorkingFolder {
  // Members are initialised in declaration order before the constructor body runs, so before holds
  // the working folder from before the switch, and the destructor goes back to it.
  fs::path before = fs::current_path();
  fs::path path;
  WorkingFolder() {
    // The static counter together with the process id gives each folder its own name. This holds
    // for several folders in one process and for test processes that run side by side.
    static int n = 0;
    path = fs::temp_directory_path() / ("installer-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(path);
    // The process now works inside the new folder, so relative paths such as bin/sf18.exe end up
    // there.
    fs::current_path(path);
    // Any settings file left from before is removed, so load_settings starts from nothing in each
    // test.
    fs::remove(settings_path());
  }
  ~WorkingFolder() {
    // The process goes back to the old folder before the new one is removed, so it is never left
    // working in a deleted folder.
    fs::current_path(before);
    fs::remove_all(path);
  }
};

// Stands for a machine where the package manager installed no engine, or one at `place`.
struct SystemEngineAt {
  // The current locations are copied before the constructor replaces them, and the destructor puts
  // them back.
  SystemEngineLocations saved = system_engine_locations();
  explicit SystemEngineAt(std::vector<std::string> places) {
    // With search_path off, only the fixed places are looked at, so an empty list gives a machine
    // with no system engine.
    set_system_engine_locations({.program = "stockfish", .fixed = std::move(places), .search_path = false});
  }
  ~SystemEngineAt() { set_system_engine_locations(saved); }
};

std::string engine_bytes(std::size_t size) {
  std::string out(size, '\0');
  // This gives a fixed, varied byte pattern that the written file is compared against. For
  // example, i = 11 gives (407 + 1) & 0xff = 152.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 37 + i / 11) & 0xff);
  return out;
}

}  // namespace

TEST(Installer, ThePressDownloadsThroughTheSubscriptionAndTheSettingsNameTheEngine) {
  const std::string body = engine_bytes(600'000);
  const std::string route(engine_download_route);
  struct Case {
    const char* name;
    int status;
    std::string checksum;
    std::optional<std::string> error;  // none: installed
  };
  const Case cases[] = {
      {"complete with a matching checksum", 200, sha256_hex(body), std::nullopt},
      {"a 404", 404, sha256_hex(body), "The engine download failed: 404 Not Found"},
      {"a wrong checksum", 200, sha256_hex("other"), checksum_mismatch_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingFolder folder;
    SystemEngineAt none({});
    LocalHttpServer server;
    // One handler answers both HEAD and GET, so both requests see the same status and body.
    const auto answer = [&](const TestRequest&, TestResponse& res) {
      res.status = c.status;
      res.reason = c.status == 200 ? "OK" : "Not Found";
      res.body = c.status == 200 ? body : "missing";
    };
    server.route("HEAD", route, answer);
    server.route("GET", route, answer);
    // The checksum route gives the case's text. In the wrong-checksum case this is the digest of
    // another text, so the check must reject the body.
    server.route("GET", route + ".sha256", [&](const TestRequest&, TestResponse& res) { res.body = c.checksum; });
    server.start();
    // For this scope, the maker_downloads endpoint points at the local server.
    EndpointAt downloads(&Endpoints::maker_downloads, server.base());

    App app;
    app.engine_error = "an earlier failure";
    app.engine_download = {5, 10, 50.0f, 1.0f};
    LoopHarness loop(app);

    // Standard output is captured because the verification line is printed only after a successful
    // install.
    testing::internal::CaptureStdout();
    loop.dispatch(EngineInstaller{im::InstallPressed{}});
    EXPECT_TRUE(app.engine_downloading);
    EXPECT_EQ(app.engine_error, std::nullopt);
    EXPECT_EQ(app.engine_download.percent, 0.0f);
    EXPECT_TRUE(fs::is_directory("bin"));
    EXPECT_TRUE(has_subscription(app, engine_download_subscription_key));

    // The loop keeps running until the flag drops. This happens on success and on failure alike.
    ASSERT_TRUE(loop.run_until([&] { return !app.engine_downloading; }));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(has_subscription(app, engine_download_subscription_key));
    // No partial download is left behind in any of the cases.
    EXPECT_FALSE(fs::exists(partial_download_path(engine_download_target())));

    if (!c.error) {
      EXPECT_EQ(app.engine_error, std::nullopt);
      EXPECT_EQ(app.engine_exe_path, "bin/sf18.exe");
      EXPECT_EQ(app.settings_tab.engine_path_input, "bin/sf18.exe");
      EXPECT_EQ(load_settings().engine_path, "bin/sf18.exe");
      EXPECT_EQ(app.engine_download.percent, 100.0f);
      EXPECT_EQ(app.engine_download.downloaded_bytes, body.size());
      EXPECT_EQ(app.engine_download.total_bytes, body.size());
      EXPECT_EQ(read_text_if_file("bin/sf18.exe"), body);
      EXPECT_EQ(printed, "Engine configuration pipeline verified. Verified path: bin/sf18.exe\n");
    } else {
      EXPECT_EQ(app.engine_error, c.error);
      EXPECT_EQ(load_settings().engine_path, std::nullopt);
      EXPECT_FALSE(fs::exists("bin/sf18.exe"));
      EXPECT_EQ(printed, "");
    }
    // Streams are stopped while the loop still exists, before it goes out of scope.
    loop.loop().stop_streams(true);
  }
}

TEST(Installer, WithTheSystemsEngineThePressGoesStraightOnWithoutADownload) {
  WorkingFolder folder;
  const fs::path engine = folder.path / "games" / "stockfish";
  fs::create_directories(engine.parent_path());
  // A shell script with mode 0755 stands for an executable engine found by the system lookup.
  std::ofstream(engine) << "#!/bin/sh\n";
  fs::permissions(engine, fs::perms(0755));
  SystemEngineAt system({engine.string()});
  LocalHttpServer server;  // answers nothing: any request would be a fault
  server.start();
  EndpointAt downloads(&Endpoints::maker_downloads, server.base());

  App app;
  app.engine_error = "an earlier failure";
  // An empty task shows that the press started no download effect.
  const Task task = update(app, EngineInstaller{im::InstallPressed{}});
  EXPECT_TRUE(task.empty());
  EXPECT_FALSE(app.engine_downloading);
  EXPECT_FALSE(has_subscription(app, engine_download_subscription_key));
  EXPECT_EQ(app.engine_error, std::nullopt);
  EXPECT_EQ(app.engine_exe_path, engine.string());
  EXPECT_EQ(app.settings_tab.engine_path_input, engine.string());
  EXPECT_EQ(app.engine_download.percent, 100.0f);
  EXPECT_EQ(load_settings().engine_path, engine.string());
  EXPECT_FALSE(fs::exists("bin"));
  // No request reached the server, so no download was even tried.
  EXPECT_EQ(server.requests(), 0);
}

TEST(Installer, OnDebianThePackagedStockfishIsTheEngine) {
  if (!fs::exists("/usr/games/stockfish")) GTEST_SKIP() << "Debian's stockfish is not installed";
  WorkingFolder folder;
  // value() throws if no engine is found, which fails the test rather than comparing an empty
  // path.
  const std::string found = find_system_engine().value().string();
  App app;
  update(app, EngineInstaller{im::InstallPressed{}});
  EXPECT_EQ(app.engine_exe_path, found);
  EXPECT_EQ(load_settings().engine_path, found);
  EXPECT_FALSE(app.engine_downloading);
}

TEST(Installer, ProgressFailureAndARepeatedPress) {
  App app;
  // The flag is set by hand, so the progress message is handled as if a download were under way.
  app.engine_downloading = true;

  // The fields are, in order: percent, downloaded bytes, total bytes and speed. The expectations
  // below map each one.
  update(app, EngineInstaller{im::InstallProgress{12.5f, 1000, 8000, 3.25f}});
  EXPECT_EQ(app.engine_download.downloaded_bytes, 1000u);
  EXPECT_EQ(app.engine_download.total_bytes, 8000u);
  EXPECT_EQ(app.engine_download.percent, 12.5f);
  EXPECT_EQ(app.engine_download.speed_mbps, 3.25f);

  // The button is hidden while downloading; a stray press must not restart or reset anything.
  update(app, EngineInstaller{im::InstallPressed{}});
  EXPECT_TRUE(app.engine_downloading);
  EXPECT_EQ(app.engine_download.downloaded_bytes, 1000u);

  // A failure ends the busy state, keeps the failure text and drops the download subscription.
  update(app, EngineInstaller{im::InstallFailed{truncated_text}});
  EXPECT_FALSE(app.engine_downloading);
  EXPECT_EQ(app.engine_error, truncated_text);
  EXPECT_FALSE(has_subscription(app, engine_download_subscription_key));
}

TEST(Installer, AChosenEngineFileIsTrimmedStoredAndCheckedForExistence) {
  WorkingFolder folder;
  const fs::path engine = folder.path / "my engine";
  std::ofstream(engine) << "x";
  // This is the exact text that update stores when the chosen file does not exist.
  const std::string missing_text = "Selected manual engine file is un-resolvable or missing from system paths.";
  struct Case {
    const char* name;
    std::optional<std::string> chosen;
    std::string path;  // what becomes the engine path; empty: nothing changes
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"an existing file with white space around it", "  " + engine.string() + "\n", engine.string(), std::nullopt},
      {"a file that is not there is still stored", (folder.path / "gone").string(), (folder.path / "gone").string(),
       missing_text},
      {"a cancelled dialog changes nothing", std::nullopt, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(settings_path());
    App app;
    app.engine_exe_path = "before";
    // A chosen file is handled at once, with no task. The surrounding white space in the first
    // case is stripped before the path is stored.
    const Task task = update(app, EngineFileChosen{c.chosen});
    EXPECT_TRUE(task.empty());
    EXPECT_EQ(app.engine_error, c.error);
    // An empty path in the table means the engine path and the settings must stay as they were.
    if (c.path.empty()) {
      EXPECT_EQ(app.engine_exe_path, "before");
      EXPECT_FALSE(fs::exists(settings_path()));
    } else {
      EXPECT_EQ(app.engine_exe_path, c.path);
      EXPECT_EQ(app.settings_tab.engine_path_input, c.path);
      EXPECT_EQ(load_settings().engine_path, c.path);
    }
  }
}
