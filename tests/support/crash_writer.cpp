// Rewrites one of the program's files over and over until it is killed: the crash-safety test kills
// it with SIGKILL at random moments and checks that the file is always one whole version.
//   crash_writer settings|settings-kept|ids-kept|explorer|explorer-store|explorer-kept|favorites|
//                favorites-empty|export PATH
// Each kind alternates between crash_version(kind, 0) and crash_version(kind, 1) (crash_versions.h).
// The -kept kinds put an unreadable file in place before every save, which keeps it beside;
// favorites-empty empties plm.db before every Fav, which gives it the table again.
#include <cstdio>
#include <string>
#include <string_view>

#include "services/files/atomic_file.h"
#include "services/explorer/explorer_cache.h"
#include "services/puzzles/favorites_db.h"
#include "services/report/player_ids_file.h"
#include "services/settings/settings.h"
#include "support/crash_versions.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view kind = argv[1];
  const std::string path = argv[2];
  std::printf("ready\n");
  std::fflush(stdout);
  for (unsigned long i = 1;; ++i) {
    const int version = static_cast<int>(i % 2);
    if (kind == "settings") {
      save_settings(crash_settings(version));
    } else if (kind == "settings-kept") {
      write_file_replacing(settings_path(), crash_broken_settings(i));
      save_settings(crash_numbered_settings(i));
    } else if (kind == "ids-kept") {
      write_file_replacing(path, crash_broken_ids(i));
      save_player_ids(crash_numbered_id(i), "x");
    } else if (kind == "explorer-kept") {
      write_file_replacing(path, crash_broken_cache(i));
      save_explorer_cache(crash_numbered_cache(i), path);
    } else if (kind == "favorites-empty") {
      write_file_replacing(path, "");
      toggle_favorite_row(crash_puzzle(static_cast<int>(i % 50)));
    } else if (kind == "explorer") {
      save_explorer_cache(crash_explorer_cache(version), path);
    } else if (kind == "explorer-store") {
      store_explorer_answers(crash_explorer_cache(version), path);
    } else if (kind == "favorites") {
      toggle_favorite_row(crash_puzzle(static_cast<int>(i % 50)));
    } else if (kind == "export") {
      write_file_replacing(path, crash_export_text(version));
    } else {
      return 2;
    }
  }
}
