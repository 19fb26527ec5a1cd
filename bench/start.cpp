// start <run-folder> [--peer PROGRAM] [--peer-title TEXT] [--runs N] [--puzzles CSV] [--engine PATH]:
// the time from launching the program to its main window being mapped on the X display of
// $DISPLAY, launched alternately with a peer program (default Debian's ChessX). Each program gets
// a scratch home; the program's settings name the puzzle file and the engine, so the start is the
// one a configured user sees. Prints the median of each and the ratio program / peer.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "services/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr const char* start_usage =
    "start <run-folder> [--peer PROGRAM] [--peer-title TEXT] [--runs N] [--puzzles CSV] [--engine PATH]";

struct Launch {
  std::vector<std::string> argv;
  fs::path cwd;
  fs::path home;
  std::string title;  // the main window's title contains this
};

std::string window_name(xcb_connection_t* c, xcb_window_t w) {
  const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return {};
  std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return name;
}

// Seconds from the launch to the map of a top-level window titled like `l.title`; none on a time-out.
// `c` watches the root window's children; it stays open from one launch to the next, or the
// server would reset each time its last client leaves.
std::optional<double> time_to_window(xcb_connection_t* c, const Launch& l) {
  while (xcb_generic_event_t* old = xcb_poll_for_event(c)) std::free(old);

  const auto start = clock_type::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", l.home.c_str(), 1);
    setenv("XDG_DATA_HOME", (l.home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (l.home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (l.home / "cache").c_str(), 1);
    if (chdir(l.cwd.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const auto& a : l.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::optional<double> seconds;
  std::vector<xcb_window_t> untitled;  // mapped, watched until a title arrives
  pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (!seconds && clock_type::now() - start < std::chrono::seconds(30)) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      poll(&pfd, 1, 100);
      continue;
    }
    const auto type = e->response_type & 0x7f;
    xcb_window_t w = XCB_NONE;
    if (type == XCB_MAP_NOTIFY) {
      w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
      const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &watch);
      untitled.push_back(w);
    } else if (type == XCB_PROPERTY_NOTIFY) {
      w = reinterpret_cast<xcb_property_notify_event_t*>(e)->window;
      if (std::find(untitled.begin(), untitled.end(), w) == untitled.end()) w = XCB_NONE;
    }
    const auto at = clock_type::now();
    std::free(e);
    if (w != XCB_NONE && window_name(c, w).find(l.title) != std::string::npos)
      seconds = std::chrono::duration<double>(at - start).count();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int start_command(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", start_usage);
    return 2;
  }
  const fs::path run = fs::absolute(args[0]);
  std::string peer = "/usr/games/chessx";
  std::string peer_title = "ChessX";
  std::string engine = "/usr/games/stockfish";
  std::optional<fs::path> puzzles;
  int runs = 10;
  for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--peer") peer = args[i + 1];
    else if (args[i] == "--peer-title") peer_title = args[i + 1];
    else if (args[i] == "--runs") runs = std::max(1, std::atoi(args[i + 1].c_str()));
    else if (args[i] == "--puzzles") puzzles = fs::absolute(args[i + 1]);
    else if (args[i] == "--engine") engine = args[i + 1];
    else {
      std::fprintf(stderr, "usage: talvoric-bench %s\n", start_usage);
      return 2;
    }
  }
  const fs::path scratch = fs::temp_directory_path() / ("talvoric-start-" + std::to_string(getpid()));
  fs::create_directories(scratch / "program" / "data" / "Talvoric");
  fs::create_directories(scratch / "peer");
  if (!puzzles) {
    // The start only tests that the file exists.
    puzzles = scratch / "puzzles.csv";
    std::ofstream(*puzzles) << "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n";
  }
  PellumarConfig config = default_settings();
  config.puzzle_db_location = puzzles->string();
  config.engine_path = engine;
  std::ofstream(scratch / "program" / "data" / "Talvoric" / "settings.json", std::ios::binary)
      << write_settings_text(config);

  const Launch program{{(run / "talvoric").string()}, run, scratch / "program", "Talvoric"};
  const Launch other{{peer}, scratch / "peer", scratch / "peer", peer_title};
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X display (set DISPLAY)\n");
    return 1;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  std::vector<double> ours, theirs;
  // One unmeasured start each: first-start files, disk cache.
  for (int i = -1; i < runs; ++i) {
    const auto a = time_to_window(c, program);
    const auto b = time_to_window(c, other);
    if (!a || !b) {
      std::fprintf(stderr, "%s never showed its window\n", !a ? "the program" : peer.c_str());
      xcb_disconnect(c);
      fs::remove_all(scratch);
      return 1;
    }
    if (i < 0) continue;
    ours.push_back(*a);
    theirs.push_back(*b);
  }
  xcb_disconnect(c);
  fs::remove_all(scratch);
  const double m = median(ours), p = median(theirs);
  std::printf("start to mapped window, median of %d: talvoric %.3f s, %s %.3f s, ratio %.2f\n", runs, m,
              fs::path(peer).filename().c_str(), p, m / p);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("start", start_usage, start_command);
