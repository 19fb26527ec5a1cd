#pragma once
// App: the one state record. Built by boot, changed only by update and the controllers it calls,
// read by the views.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/message.h"
#include "app/board/sound.h"
#include "chess/board.h"
#include "chess/game.h"
#include "services/explorer/book_candidate.h"
#include "services/settings/enums.h"
#include "services/explorer/lichess_book.h"
#include "services/explorer/openings.h"
#include "services/explorer/pgn_explorer_types.h"
#include "services/exports/saved_game.h"
#include "services/pgn/pgn_game.h"
#include "services/report/player_report.h"
#include "services/puzzles/puzzle.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/puzzles/puzzle_list.h"
#include "services/settings/settings.h"
#include "services/downloads/version_info.h"

using SquareIndex = std::uint8_t;

struct Arrow {
  SquareIndex from = 0;
  SquareIndex to = 0;
  friend bool operator==(const Arrow&, const Arrow&) = default;
};

// An SVG image the view draws; the app knows it by its file.
struct ImageHandle {
  std::string path;
  friend bool operator==(const ImageHandle&, const ImageHandle&) = default;
};

// What a piece of screen state was made for: the game on the board (a puzzle counts as one) and the
// position shown. Two stamps are equal only when the same game shows the same position.
struct ShownStamp {
  std::uint64_t game = 0;
  chess::Board board = chess::Board::start();
  friend bool operator==(const ShownStamp&, const ShownStamp&) = default;
};

// What a status text speaks of beyond its game: a move (`line` holds the shown positions up to the
// one it led to), the position shown itself (`line` exactly, position_only) or a whole line (every
// position of it, first to last).
struct StatusSubject {
  std::vector<chess::Board> line;
  bool whole_line = false;
  bool position_only = false;
  friend bool operator==(const StatusSubject&, const StatusSubject&) = default;
};

// A copy of the main line, kept while a side line is explored.
struct GameSnapshot {
  std::vector<chess::Board> positions;
  std::vector<std::string> move_texts;
  std::vector<std::string> san_moves;
  std::vector<float> evals;
  std::map<std::uint32_t, std::string> move_annotations;
  std::uint64_t game = 0;  // the game whose main line this is
  std::map<std::uint32_t, std::string> move_variations;  // the side lines of its moves
};

// Where the player left a puzzle on leaving Puzzle mode: its line as played so far, and the status
// line that spoke of it.
struct PuzzleProgress {
  std::string puzzle_id;
  std::uint32_t puzzle_index = 0;
  GameSnapshot line;
  std::string status_text;
  Language status_lang = Language::English;  // the language it is written in
  bool status_of_puzzle = false;  // the status line spoke of the puzzle (not a standing failure)
};

// A game's players and result as the player bars and the review's title name them.
struct GameNames {
  std::string white = "White Player";
  std::string black = "Black Player";
  std::string result = "*";
  friend bool operator==(const GameNames&, const GameNames&) = default;
};

struct EngineDownload {
  std::uint64_t downloaded_bytes = 0;
  std::uint64_t total_bytes = 0;
  float percent = 0;
  float speed_mbps = 0;
};

struct SearchTab {
  std::vector<ImageHandle> promotion_images;
  VariationItem variation;
  std::int32_t min_rating = 0;
  std::int32_t max_rating = 4500;
  std::int32_t min_popularity = 0;
  std::uint32_t scanned = 0;
  std::uint32_t total = 0;
  std::uint32_t matched = 0;
  ThemeItem theme;
  OpeningItem opening;
  bool searching = false;
  DatabaseSource source = DatabaseSource::PuzzlesDb;
  std::optional<OpeningSide> side = OpeningSide::Any;
  PromotionPiece promotion_piece = PromotionPiece::Queen;
  Language lang = Language::English;
  PieceTheme piece_theme = PieceTheme::Brenwick;
  std::shared_ptr<std::uint64_t> search_generation = std::make_shared<std::uint64_t>(0);  // latest search started
  // Why the last search could not read the puzzle file; cleared when the next one starts.
  std::optional<PuzzleFileFailure> file_failure;
};

struct SettingsTab {
  std::string engine_path_input;
  std::string export_pages_input;
  std::string puzzle_db_location_input;
  std::string first_puzzles_input;
  std::string settings_status;
  Language settings_status_lang = Language::English;  // made for: the language it is written in
  bool settings_status_failed = false;  // it says a failure: drawn in the error colour
  PellumarConfig config;
  std::string book_path_input;
  std::string token_input;
  std::optional<std::string> pgn_path_input;
  float live_window_width = 1010;
  float live_window_height = 680;
  Language lang = Language::English;
  Language lang_item = Language::English;
  bool live_maximized = false;
  bool play_sound = true;
  bool auto_load_next = true;
  bool flip_board = false;
  bool show_coordinates = false;
  PieceTheme piece_theme = PieceTheme::Brenwick;
  BoardTheme board_theme = BoardTheme::Blue;
  // Merges and saves answer out of order; only answers newer than the last applied one count.
  std::uint64_t settings_started = 0;
  std::uint64_t settings_applied = 0;
  // The PGN database path whose load the settings last started (at start-up or on a change).
  std::optional<std::string> database_loaded;
};

struct EditorPiece {
  chess::PieceKind kind = chess::PieceKind::Pawn;
  chess::Color color = chess::Color::White;
  friend bool operator==(const EditorPiece&, const EditorPiece&) = default;
};

struct SetupEditor {
  std::map<SquareIndex, EditorPiece> pieces;
  std::map<SquareIndex, WidgetId> editor_square_ids;
  std::map<WidgetId, SquareIndex> editor_square_zones;
  std::string variation = "Any";
  std::string loaded_notation;
  std::uint8_t palette_kind = 0;
  std::uint8_t palette_colour = 0;
  std::uint8_t system = 0;
  chess::Color side_to_move = chess::Color::White;
  bool flipped = false;
  std::string refusal;  // why the last apply was refused; empty once the position changes
};

// What the last takeback took: the plies, and the position it left on the board, for the forward
// step that brings them back from there.
struct Takeback {
  ShownStamp left;
  std::uint8_t plies = 1;
};

// Per-user files that exist but could not be read at start, and why (plain English from their
// readers). The window says so: on the installer screen, and in the status line until another text
// takes its place. settings_kept_as names the copy of settings.json that a later write kept;
// settings_not_kept says why a write found nothing it could keep (a folder), so wrote nothing.
struct FileProblems {
  std::optional<std::string> settings;
  std::optional<std::string> settings_kept_as;
  std::optional<std::string> settings_not_kept;
  std::optional<std::string> explorer_cache;
  std::optional<std::string> explorer_cache_kept_as;  // where a save kept it
  std::optional<std::string> explorer_save_failed;    // why the last save of an answer wrote nothing
  std::optional<std::string> favorites;           // why plm.db cannot hold the favourites
  std::optional<std::string> player_ids;          // why player_ids.txt could not be read
  std::optional<std::string> player_ids_kept_as;  // where Save IDs kept it
  // What stands at the file's place cannot be kept beside itself (a folder, a device, a loop of
  // links), so no write replaces it: the window says so rather than that a copy will be kept.
  bool settings_cannot_be_kept = false;
  bool explorer_cache_cannot_be_kept = false;
  bool player_ids_cannot_be_kept = false;
  friend bool operator==(const FileProblems&, const FileProblems&) = default;
};

// Screen state made from a position, a game or a puzzle records what it was made for: the fields
// marked "made for" below. settle_screen_state (app/screen_state.h), run by update after every
// message, drops whatever no longer belongs to what the board shows, so no handler has to remember
// to clear it. A new field of that kind records its cause beside it and gets its line there.
struct App {
  // Window and modes
  std::optional<WindowId> main_window;
  AppMode mode = AppMode::Puzzle;
  PanelTab panel_tab = PanelTab::SearchAndPuzzles;
  bool show_panel = true;
  bool setup_open = false;
  bool dashboard_open = false;
  Language ui_lang = Language::English;
  std::string status_text;
  // Made for: the game status_text speaks of (set_status_text); none for a failure that speaks of no
  // game, which stands until another text takes its place (set_standing_status_text).
  std::optional<std::uint64_t> status_game = 0;
  // Made for, when the text speaks of a move or of a line: the shown positions up to that move, or
  // the whole line (shown positions and the plies ahead); it goes once they are no longer shown.
  std::optional<StatusSubject> status_subject;
  FileProblems file_problems;
  // A failure the status line says (a Fav that could not be saved): drawn in the error colour
  // while the line shows it.
  std::string status_failure;
  std::shared_ptr<AudioOutput> audio;
  std::optional<VersionInfo> update_info;

  // Puzzles
  PuzzleList puzzle_list;
  std::uint32_t puzzle_index = 0;
  std::uint32_t puzzle_move_index = 1;
  std::string puzzle_fen;
  chess::Color puzzle_side = chess::Color::White;
  std::uint8_t puzzle_status = 2;  // 2 no puzzle, 0 in progress, other values set by the move handler
  // Whether the puzzle at puzzle_index is a favourite: looked up when it loads and kept by the
  // toggle, so the toolbar does not query the database on every frame.
  bool puzzle_is_favorite = false;
  chess::Board puzzle_board = chess::Board::start();
  Language puzzle_lang = Language::English;
  std::string puzzle_number_text = "1";
  bool puzzle_db_present = false;
  // What stands at the puzzle file's path when it is something other than nothing (a folder, a
  // loop of links): the prompt says what, not that nothing is there.
  std::optional<PuzzleFileFailure> puzzle_db_problem;
  bool db_downloading = false;
  std::string download_progress_text;
  std::optional<std::string> download_error;  // why the last puzzle download failed; cleared by a retry
  std::string puzzle_db_path;  // where the puzzle file is searched and downloaded to (start-up settings)
  SearchTab search_tab;
  // Kept after every message in Puzzle mode; Puzzle mode comes back to it.
  std::optional<PuzzleProgress> puzzle_progress;

  // Game on the board and its history (these lists move together with their redo stacks). In Puzzle
  // mode too the history and `game` are the puzzle's: game's board is always positions.back().
  std::uint64_t game_id = 0;  // a new number for every game put on the board (history_reset)
  chess::Game game;
  std::vector<chess::Board> positions{chess::Board::start()};
  std::vector<chess::Board> positions_redo;
  std::vector<std::string> move_texts;
  std::vector<std::string> move_texts_redo;
  std::vector<std::string> san_moves;
  std::vector<std::string> san_moves_redo;
  std::vector<float> evals{0.0f};
  std::vector<float> evals_redo;
  std::map<std::uint32_t, std::string> move_annotations;
  std::map<std::uint32_t, std::string> move_variations;
  // Made for: the game and the position each ply's note describes (the position that ply led to).
  std::map<std::uint32_t, ShownStamp> move_annotations_for;
  std::map<std::uint32_t, ShownStamp> move_variations_for;
  // The loaded game's comments before its first move, shown where its notation begins while the
  // record is within that game (settle_screen_state); loaded_start_note keeps them meanwhile.
  std::string start_note;
  std::string loaded_start_note;
  std::uint64_t start_note_for = 0;  // made for: the game (game_id)
  std::optional<GameSnapshot> saved_main_game;  // made for: its `game`
  std::optional<Takeback> takeback;
  // The names and the result shown: the loaded game's while the record is within it (its moves, or
  // its first ones), else those of a game of the board (settle_screen_state).
  std::string white_name = "White Player";
  std::string black_name = "Black Player";
  std::string game_result = "*";
  GameNames described_names;  // what the game on the board was loaded with (describe_game)
  // The tags of the game loaded on the board from PGN (a file, the library, a download, pasted text),
  // which its saved and appended copies keep while the record is within it; none for a game played
  // on the board.
  std::optional<LoadedGameTags> loaded_game_tags;
  // Made for: the game the names, the result and the loaded tags describe.
  std::uint64_t players_game = 0;
  std::string opening_name;
  std::optional<chess::Board> opening_name_board;  // made for: the position opening_name names
  chess::Color user_side = chess::Color::White;
  PlayAs play_as = PlayAs::Both;
  bool selection_active = false;
  SquareIndex selected_square = 0;
  ShownStamp selection_for;  // made for: the shown position the piece was selected on
  // Worked out from the history after every message: the move that led to the position shown.
  std::optional<SquareIndex> last_move_from;
  std::optional<SquareIndex> last_move_to;
  std::optional<SquareIndex> hint_square;
  std::optional<Arrow> hint_arrow;
  ShownStamp hint_for;  // made for: the puzzle position the hint was given for
  std::vector<Arrow> user_arrows;
  std::optional<Arrow> drawing_arrow;
  ShownStamp user_arrows_for;  // made for: the shown position the arrows are drawn on
  std::map<WidgetId, SquareIndex> square_zones;
  std::vector<WidgetId> square_ids;
  std::vector<ImageHandle> piece_images;
  std::string pgn_text;
  std::optional<std::string> pgn_text_file;  // the file pgn_text was read from, if any
  // Library > Open File keeps no copy of the file: pgn_text is empty, Paste & Analyze reads the file again.
  bool pgn_text_in_file = false;
  std::string pgn_line_text;
  bool show_review_details = true;
  bool review_running = false;
  // Made for: the game and the line (its FENs, first position first) the running review looks at.
  std::uint64_t review_game = 0;
  std::vector<std::string> review_fens;

  // Engine
  bool engine_stopped = true;
  EngineSender engine_channel;
  std::string engine_sent_fen;  // the position last put on engine_channel
  std::string engine_exe_path;
  std::string engine_go_limit = "depth 40";
  std::string current_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  // The engine's reading: from engine_eval_text to engine_line_arrows, all of one output.
  std::string engine_output_fen;  // made for: the position searched (as sent, en passant fixed)
  std::string engine_eval_text;
  std::vector<std::string> engine_lines;
  std::string engine_best_move;
  float eval_score = 0;
  std::optional<Arrow> best_move_arrow;
  std::array<std::optional<Arrow>, 3> engine_line_arrows{};
  bool show_eval_bar = true;
  bool show_hints = true;
  EngineDownload engine_download;
  std::optional<std::string> engine_error;
  bool engine_downloading = false;
  // Why the analysis engine stopped on its own; shown where its lines would be until it is started again.
  std::optional<std::string> engine_failure;

  // Openings, explorers and PGN database
  FenOpeningMap fen_openings;
  std::map<std::string, LichessBookResponse> explorer_cache;
  bool explorer_online = true;
  // The position explorer: explorer_rows, explorer_games, db_next_move, db_moves_text, pgn_arrows.
  std::optional<chess::Board> explorer_board;  // made for: the position they describe
  std::vector<PgnExplorerRow> explorer_rows;
  std::vector<ExplorerGame> explorer_games;
  std::vector<PgnGame> loaded_games;
  std::optional<std::string> loaded_games_file;  // the file loaded_games were read from, if any
  bool loaded_games_pasted = false;               // loaded_games are the pasted PGN line's
  PgnLeftOut loaded_games_left_out;               // games of that text that loaded_games lack
  PgnTextIssue loaded_games_issue = PgnTextIssue::none;  // why that text gave no games, when it was its own
  std::vector<PgnGame> reference_games;
  std::string db_next_move;
  std::string db_moves_text;
  std::vector<Arrow> pgn_arrows;
  bool show_pgn_arrows = true;
  std::string library_search;
  std::vector<BookCandidate> book_moves;
  std::optional<chess::Board> book_moves_board;  // made for: the position book_moves were read for
  std::vector<std::string> book_names;
  std::optional<std::string> trainer_book_path;
  std::optional<std::string> selected_book;
  bool show_book_arrows = true;
  // Draws the book's reply in Course mode. Seeded at start-up; a record made without boot (a test)
  // draws the same replies on every run.
  std::mt19937 book_reply_rng;

  // Game downloads and player report
  std::string lichess_username;
  bool lichess_color = false;
  bool lichess_fetching = false;
  std::string lichess_fetch_status;
  bool lichess_fetch_failed = false;  // the status says why the last fetch did not happen
  std::string chesscom_username;
  bool chesscom_color = false;
  bool chesscom_fetching = false;
  std::string chesscom_fetch_status;
  bool chesscom_fetch_failed = false;
  std::string lichess_id;
  std::string chesscom_id;
  std::string report_status = "Ready to analyze your chess profile.";
  bool report_status_failed = false;  // the status says what failed: drawn in the error colour
  // The last good report of each service: it stays shown through a run until the run makes a new one.
  std::optional<PlayerReport> lichess_report;
  std::optional<PlayerReport> chesscom_report;
  // The account (as asked, trimmed) the stored report, or the running fetch, is for: a run for
  // another account drops the report of the one before.
  std::string lichess_report_id;
  std::string chesscom_report_id;
  bool report_running = false;
  // Reports of the current run not yet delivered (arrived or failed).
  bool lichess_report_pending = false;
  bool chesscom_report_pending = false;
  // Why a fetch of the current or last run gave no report; none when it gave one or was not asked for.
  std::optional<FetchProblem> lichess_report_problem;
  std::optional<FetchProblem> chesscom_report_problem;

  // Pages and tools
  SettingsTab settings_tab;
  SetupEditor setup_editor;
};
