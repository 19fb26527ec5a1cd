/*
 * Builds the App record once at start-up from a single snapshot of the global settings, creating
 * the working folders first. Each file read (explorer cache, settings, player ids, favorites,
 * puzzle database) either yields data or leaves a default and records its problem in
 * app.file_problems; for a broken cache, settings or ids file it also notes whether the file
 * cannot be kept. The tabs, setup editor and board square ids are filled in between. Only at the
 * end are the collected problems turned into one standing status text, so every check must come
 * before that step.
 */
#include "app/boot.h"

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "app/board/board_helpers.h"
#include "app/puzzles/search_tab.h"
#include "app/screen_state.h"
#include "app/shell/file_problems.h"
#include "services/files/data_folder.h"
#include "services/files/kept_copy.h"
#include "services/explorer/explorer_cache.h"
#include "services/puzzles/favorites_db.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/i18n/lang.h"
#include "services/explorer/openings.h"
#include "services/explorer/polyglot_book.h"
#include "services/settings/settings.h"

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a folder that cannot be made from throwing; the start goes on and
// later reads or writes meet the failure.
void create_working_folders() {
  std::error_code ec;
  for (const char* folder : {"bin", "puzzles/", "user_data"}) fs::create_directories(folder, ec);
}

// Restores the filters of the last search from the settings, with promotion images taken from the
// chosen piece theme.
void fill_search_tab(SearchTab& tab, const PellumarConfig& s) {
  tab.variation = VariationItem{s.last_variation, s.lang};
  tab.min_rating = s.last_min_rating;
  tab.max_rating = s.last_max_rating;
  tab.min_popularity = s.last_min_popularity;
  tab.theme = ThemeItem{s.lang, s.last_theme};
  tab.opening = OpeningItem{s.lang, s.last_opening};
  tab.side = s.last_opening_side;
  tab.lang = s.lang;
  tab.piece_theme = s.piece_theme;
  tab.promotion_images = search_piece_images(s.piece_theme);
}

// The editor's squares get ids of their own, apart from the board's "0" .. "63", and it starts from
// the standard position.
void fill_setup_editor(SetupEditor& editor) {
  const chess::Board start = chess::Board::start();
  for (int s = 0; s < 64; ++s) {
    const auto square = static_cast<SquareIndex>(s);
    const WidgetId id = "editor_square_" + std::to_string(s);
    editor.editor_square_ids[square] = id;
    editor.editor_square_zones[id] = square;
    // Only occupied squares get an entry in pieces; the two id maps cover all 64 squares in both
    // directions.
    if (auto piece = start.piece_at(chess::Square(square))) editor.pieces[square] = EditorPiece{piece->kind, piece->color};
  }
}

// The inputs are text fields, so numbers are stored as strings; `config` is the separately loaded
// settings file kept whole in the tab.
void fill_settings_tab(SettingsTab& tab, const PellumarConfig& s, PellumarConfig config) {
  tab.engine_path_input = s.engine_path.value_or("");
  tab.export_pages_input = std::to_string(s.export_pgs);
  tab.puzzle_db_location_input = s.puzzle_db_location;
  tab.first_puzzles_input = std::to_string(s.search_results_limit);
  tab.config = std::move(config);
  tab.book_path_input = s.trainer_book_path.value_or("");
  tab.token_input = s.lichess_api_token;
  tab.pgn_path_input = s.pgn_database_path;
  tab.live_window_width = s.window_width;
  tab.live_window_height = s.window_height;
  tab.live_maximized = s.maximized;
  // Both the live language and the pick list's choice start from the saved language.
  tab.lang = tab.lang_item = s.lang;
  tab.play_sound = s.play_sound;
  tab.auto_load_next = s.auto_load_next;
  tab.flip_board = s.flip_board;
  tab.show_coordinates = s.show_coordinates;
  tab.piece_theme = s.piece_theme;
  tab.board_theme = s.board_theme;
}

}  // namespace

// The settings are copied once here so every step below sees the same values.
App boot(bool puzzle_db_present, const BootEnvironment& env) {
  const PellumarConfig settings = GLOBAL_SETTINGS;
  App app;
  create_working_folders();

  // A missing cache file starts empty; a broken one too, and it is left as it is (saves do not
  // write over it) and said in the window.
  ExplorerCacheLoad cache = load_explorer_cache_checked();
  app.explorer_cache = std::move(cache.cache);
  app.file_problems.explorer_cache = std::move(cache.problem);
  // Whether the file can be kept is only asked when it actually had a problem.
  app.file_problems.explorer_cache_cannot_be_kept = app.file_problems.explorer_cache && !can_be_kept(explorer_cache_path());
  app.book_names = list_book_files("bin");
  // When the entry builds the map later, it stays empty here.
  if (!env.fen_openings_later) app.fen_openings = build_fen_opening_map();

  app.puzzle_board = chess::Board::start();
  app.positions = {chess::Board::start()};
  // One evaluation per stored position: the start position gets 0.
  app.evals = {0.0f};
  app.game = chess::Game();
  app.status_text = tr(settings.lang, "use_search");
  app.puzzle_number_text = "1";

  app.engine_exe_path = settings.engine_path.value_or("");
  app.engine_go_limit = settings.engine_limit;

  fill_search_tab(app.search_tab, settings);
  SettingsLoad loaded = load_settings_checked();
  app.file_problems.settings = std::move(loaded.problem);
  app.file_problems.settings_cannot_be_kept = app.file_problems.settings && !can_be_kept(settings_path());
  fill_settings_tab(app.settings_tab, settings, std::move(loaded.config));
  app.puzzle_lang = settings.lang;
  app.ui_lang = settings.lang;
  // open_audio may be empty; calling an empty std::function would throw, and the app then runs
  // without sound.
  if (env.open_audio) app.audio = env.open_audio();

  // Board squares use plain numbers "0".."63" as ids, pushed in square order so square_ids[s] is
  // the id of square s.
  for (int s = 0; s < 64; ++s) {
    const WidgetId id = std::to_string(s);
    app.square_zones[id] = static_cast<SquareIndex>(s);
    app.square_ids.push_back(id);
  }

  app.piece_images = load_piece_images(settings.piece_theme);
  app.trainer_book_path = settings.trainer_book_path;
  app.selected_book = settings.trainer_book_path;
  // Seeded per run, so book replies that pick among moves do not repeat the same choices every
  // start.
  app.book_reply_rng.seed(std::random_device{}());

  fill_setup_editor(app.setup_editor);

  // Ids that cannot be read stay empty; the report screen says why, and Save IDs keeps the file.
  PlayerIdsLoad ids = load_player_ids();
  app.lichess_id = std::move(ids.lichess_id);
  app.chesscom_id = std::move(ids.chesscom_id);
  app.file_problems.player_ids = std::move(ids.problem);
  app.file_problems.player_ids_cannot_be_kept = app.file_problems.player_ids && !can_be_kept(player_ids_path());
  // A plm.db that is not a database is left as it is; the window says so.
  app.file_problems.favorites = favorites_db_problem();
  app.puzzle_db_present = puzzle_db_present;
  app.puzzle_db_path = settings.puzzle_db_location;
  // The reason is only looked for when the caller found no usable database.
  if (!puzzle_db_present) app.puzzle_db_problem = puzzle_db_problem_at(app.puzzle_db_path);
  // Only set when at least one problem produced text, so a clean start keeps the "use_search"
  // status.
  if (const std::string problems = file_problems_text(app.file_problems, app.ui_lang); !problems.empty())
    set_standing_status_text(app, problems);
  return app;
}
