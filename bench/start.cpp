// start <run-folder> [--peer PROGRAM] [--peer-title TEXT] [--runs N] [--puzzles CSV] [--engine PATH]:
// the time from launching the program to the first frame drawn into its main window on the X
// display of $DISPLAY, launched alternately with a peer program (default Debian's ChessX). Each
// program gets a scratch home; the program's settings name the puzzle file and the engine, so the
// start is the one a configured user sees. Prints the median of each and the ratio program / peer,
// and the same for the time to the window's map. A window is mapped before anything is drawn in
// it (the user sees an empty frame until then), so the drawn frame is the figure that counts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
#include "median.h"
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

struct Watched {
  xcb_window_t window;
  unsigned int since;  // the sequence number from which a damage report is a drawing
  std::optional<clock_type::time_point> drawn;  // the first drawing into it
};

struct StartTimes {
  double mapped;  // seconds from the launch
  double drawn;
};

// The times from the launch to the map of a top-level window titled like `l.title` and to the
// first drawing into it; none on a time-out. `c` watches the root window's children; it stays open
// from one launch to the next, or the server would reset each time its last client leaves.
// `damage_event` is the Damage extension's notify event code. Toolkits create their windows with
// no background, so the server itself draws nothing into them on the map; a new damage object
// reports the whole window at once, which the subtract right after it clears.
std::optional<StartTimes> time_to_window(xcb_connection_t* c, std::uint8_t damage_event, const Launch& l) {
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
  std::optional<clock_type::time_point> mapped;
  std::optional<xcb_window_t> main_window;
  std::vector<Watched> watched;  // mapped, watched until a title arrives and for their first drawing
  auto find = [&](xcb_window_t w) {
    return std::find_if(watched.begin(), watched.end(), [w](const Watched& x) { return x.window == w; });
  };
  pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
  auto seconds = [&](clock_type::time_point t) { return std::chrono::duration<double>(t - start).count(); };
  while (clock_type::now() - start < std::chrono::seconds(30)) {
    if (main_window && find(*main_window)->drawn) break;
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      poll(&pfd, 1, 100);
      continue;
    }
    const auto at = clock_type::now();
    const auto type = e->response_type & 0x7f;
    xcb_window_t w = XCB_NONE;
    if (type == XCB_MAP_NOTIFY) {
      w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
      if (find(w) == watched.end()) {
        const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &watch);
        const xcb_damage_damage_t damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        const unsigned int since = xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE).sequence;
        xcb_flush(c);
        watched.push_back({w, since, std::nullopt});
      }
    } else if (type == XCB_PROPERTY_NOTIFY) {
      w = reinterpret_cast<xcb_property_notify_event_t*>(e)->window;
      if (find(w) == watched.end()) w = XCB_NONE;
    } else if (type == damage_event) {
      const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
      const auto it = find(d->drawable);
      // Only the low 16 bits of the sequence number travel with an event.
      if (it != watched.end() && !it->drawn && static_cast<std::uint16_t>(d->sequence - it->since) < 0x8000) it->drawn = at;
    }
    std::free(e);
    if (!main_window && w != XCB_NONE && window_name(c, w).find(l.title) != std::string::npos) {
      main_window = w;
      mapped = at;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!main_window || !find(*main_window)->drawn) return std::nullopt;
  return StartTimes{seconds(*mapped), seconds(*find(*main_window)->drawn)};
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
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "the X display has no Damage extension\n");
    xcb_disconnect(c);
    return 1;
  }
  // The server takes no other Damage request before the version is agreed.
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const auto damage_event = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  std::vector<double> ours, theirs, ours_mapped, theirs_mapped;
  // One unmeasured start each: first-start files, disk cache.
  for (int i = -1; i < runs; ++i) {
    const auto a = time_to_window(c, damage_event, program);
    const auto b = time_to_window(c, damage_event, other);
    if (!a || !b) {
      std::fprintf(stderr, "%s never showed its window\n", !a ? "the program" : peer.c_str());
      xcb_disconnect(c);
      fs::remove_all(scratch);
      return 1;
    }
    if (i < 0) continue;
    ours.push_back(a->drawn);
    theirs.push_back(b->drawn);
    ours_mapped.push_back(a->mapped);
    theirs_mapped.push_back(b->mapped);
  }
  xcb_disconnect(c);
  fs::remove_all(scratch);
  const std::string peer_name = fs::path(peer).filename().string();
  const double m = median(ours), p = median(theirs);
  const double mm = median(ours_mapped), pm = median(theirs_mapped);
  std::printf("start to first frame, median of %d: talvoric %.3f s, %s %.3f s, ratio %.2f\n", runs, m, peer_name.c_str(), p, m / p);
  std::printf("start to mapped window, median of %d: talvoric %.3f s, %s %.3f s, ratio %.2f\n", runs, mm, peer_name.c_str(), pm, mm / pm);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("start", start_usage, start_command);
