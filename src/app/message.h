/*
 * Declares Message, the single variant that UI actions, task results, stream items and window
 * events travel in, and the small structs that are its alternatives. The seven pages with many
 * actions of their own each get a nested variant, reached through one wrapper alternative such as
 * msg::SearchPage or msg::Toolbar, so the top-level list stays at 92 types. Handlers pick their
 * case with std::visit; update_library does so with overloaded lambdas and a catch-all that
 * returns nullopt for the messages it does not take. Message derives from MessageVariant and
 * declares its own copy, move and destructor, whose bodies live in separate source files.
 */
#pragma once
// Message: every widget action, task result, stream item and window event, in one type.
// The seven pages with messages of their own have a variant each, wrapping their own type.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/toolkit_types.h"
#include "runtime/bounded_channel.h"
#include "services/engine/engine_output.h"
#include "services/settings/enum_display.h"
#include "services/settings/enums.h"
#include "services/explorer/explorer_cache.h"
#include "services/explorer/lichess_book.h"
#include "services/net/fetch_problem.h"
#include "services/pgn/pgn_game.h"
#include "services/pgn/pgn_text_issue.h"
#include "services/report/player_report.h"
#include "services/puzzles/puzzle.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/puzzles/puzzle_list.h"
#include "services/engine/review_result.h"
#include "services/settings/settings.h"
#include "services/downloads/version_info.h"

using EngineSender = std::shared_ptr<runtime::BoundedChannel<std::string>>;

namespace search_msg {
struct MinRatingChanged { std::int32_t value; };
struct MaxRatingChanged { std::int32_t value; };
struct MinPopularityChanged { std::int32_t value; };
struct ThemeSelected { ThemeItem item; };
struct OpeningSelected { OpeningItem item; };
struct VariationSelected { VariationItem item; };
struct SideSelected { OpeningSide side; };
struct PromotionPieceSelected { PromotionPiece piece; };
// Carries no data: as with every empty struct here, the alternative's type alone is the message.
struct SearchPressed {};
struct SourceSelected { DatabaseSource source; };
}  // namespace search_msg
using SearchMessage = std::variant<search_msg::MinRatingChanged, search_msg::MaxRatingChanged, search_msg::MinPopularityChanged,
                                   search_msg::ThemeSelected, search_msg::OpeningSelected, search_msg::VariationSelected,
                                   search_msg::SideSelected, search_msg::PromotionPieceSelected, search_msg::SearchPressed,
                                   search_msg::SourceSelected>;

namespace settings_msg {
struct PlaySoundToggled { bool value; };
struct AutoLoadNextToggled { bool value; };
struct FlipBoardToggled { bool value; };
struct ShowCoordinatesToggled { bool value; };
struct PieceThemeSelected { PieceTheme theme; };
struct BoardThemeSelected { BoardTheme theme; };
struct LanguageSelected { Language shown_in; Language chosen; };
struct ExportPagesChanged { std::string text; };
struct FirstPuzzlesChanged { std::string text; };
struct EnginePathChanged { std::string text; };
struct BrowseEngine {};
struct PgnPathChanged { std::string text; };
struct BrowsePgnDatabase {};
struct SaveSettings {};
struct LichessTokenChanged { std::string text; };
}  // namespace settings_msg
using SettingsMessage =
    std::variant<settings_msg::PlaySoundToggled, settings_msg::AutoLoadNextToggled, settings_msg::FlipBoardToggled,
                 settings_msg::ShowCoordinatesToggled, settings_msg::PieceThemeSelected, settings_msg::BoardThemeSelected,
                 settings_msg::LanguageSelected, settings_msg::ExportPagesChanged, settings_msg::FirstPuzzlesChanged,
                 settings_msg::EnginePathChanged, settings_msg::BrowseEngine, settings_msg::PgnPathChanged,
                 settings_msg::BrowsePgnDatabase, settings_msg::SaveSettings, settings_msg::LichessTokenChanged>;

namespace puzzle_page_msg {
struct FieldEdited { std::string text; };
struct CopyText { std::string text; };
struct OpenLink { std::string url; };
struct TakeScreenshot {};
struct ExportPdf {};
struct ExportPgn {};
}  // namespace puzzle_page_msg
using CurrentPuzzleMessage = std::variant<puzzle_page_msg::FieldEdited, puzzle_page_msg::CopyText, puzzle_page_msg::OpenLink,
                                          puzzle_page_msg::TakeScreenshot, puzzle_page_msg::ExportPdf, puzzle_page_msg::ExportPgn>;

namespace setup_msg {
struct PaletteSelected { std::uint8_t kind; std::uint8_t colour; };  // colour 2 is the eraser
struct EditorSquareClicked { std::uint8_t square; };
struct FlipEditor {};
struct ClearEditor {};
struct ResetEditor {};
struct ApplySetup {};
struct CancelSetup {};
struct SideToMoveSelected { std::uint8_t colour; };
// The drop's point and target rectangle travel with the square the drag started from;
// BoardPieceZones pairs its zone list with that same from square.
struct BoardPieceDropped { std::uint8_t from; Point point; Rect target; };
struct BoardPieceZones { std::vector<WidgetId> zones; std::uint8_t from; };
// The palette form names the dragged piece by kind and colour instead of a square, and
// PalettePieceZones repeats both beside its zones.
struct PalettePieceDropped { std::uint8_t kind; std::uint8_t colour; Point point; Rect target; };
struct PalettePieceZones { std::vector<WidgetId> zones; std::uint8_t kind; std::uint8_t colour; };
struct SystemSelected { std::uint8_t system; };
struct SetupVariationSelected { std::string name; };
struct LoadSetup {};
}  // namespace setup_msg
using SetupMessage = std::variant<setup_msg::PaletteSelected, setup_msg::EditorSquareClicked, setup_msg::FlipEditor, setup_msg::ClearEditor,
                                  setup_msg::ResetEditor, setup_msg::ApplySetup, setup_msg::CancelSetup, setup_msg::SideToMoveSelected,
                                  setup_msg::BoardPieceDropped, setup_msg::BoardPieceZones, setup_msg::PalettePieceDropped,
                                  setup_msg::PalettePieceZones, setup_msg::SystemSelected, setup_msg::SetupVariationSelected,
                                  setup_msg::LoadSetup>;

namespace toolbar_msg {
struct FlipToggled { bool value; };
struct CoordinatesToggled { bool value; };
struct EvalBarToggled { bool value; };
struct HintsToggled { bool value; };
struct TrainingArrowsToggled { bool value; };
struct CourseArrowsToggled { bool value; };
struct PanelToggled { bool value; };
struct SoundToggled { bool value; };
struct AutoLoadToggled { bool value; };
struct ReportPressed {};
struct PlayAsPicked { PlayAs play_as; };
struct ResetPressed {};
struct StartEnginePressed {};
struct StopEnginePressed {};
struct TakebackPressed {};
struct PrevPressed {};
struct NextPressed {};
struct RedoPressed {};
struct FavoritePressed {};
struct HintPressed {};
struct SetupPressed {};
struct ReviewPressed {};
struct MainLinePressed {};
struct GoPressed {};
struct PuzzleNumberEdited { std::string text; };
}  // namespace toolbar_msg
using ToolbarMessage =
    std::variant<toolbar_msg::FlipToggled, toolbar_msg::CoordinatesToggled, toolbar_msg::EvalBarToggled, toolbar_msg::HintsToggled,
                 toolbar_msg::TrainingArrowsToggled, toolbar_msg::CourseArrowsToggled, toolbar_msg::PanelToggled,
                 toolbar_msg::SoundToggled, toolbar_msg::AutoLoadToggled, toolbar_msg::ReportPressed, toolbar_msg::PlayAsPicked,
                 toolbar_msg::ResetPressed, toolbar_msg::StartEnginePressed, toolbar_msg::StopEnginePressed,
                 toolbar_msg::TakebackPressed, toolbar_msg::PrevPressed, toolbar_msg::NextPressed, toolbar_msg::RedoPressed,
                 toolbar_msg::FavoritePressed, toolbar_msg::HintPressed, toolbar_msg::SetupPressed, toolbar_msg::ReviewPressed,
                 toolbar_msg::MainLinePressed, toolbar_msg::GoPressed, toolbar_msg::PuzzleNumberEdited>;

namespace installer_msg {
struct InstallPressed {};
// written and total are 64-bit, so counts beyond the 32-bit range fit; percent and speed_mbps are
// floats.
struct InstallProgress { float percent; std::uint64_t written; std::uint64_t total; float speed_mbps; };
struct InstallFinished { std::string path; };
struct InstallFailed { std::string error; };
struct AlreadyInstalled { std::string path; };
}  // namespace installer_msg
using InstallerMessage = std::variant<installer_msg::InstallPressed, installer_msg::InstallProgress, installer_msg::InstallFinished,
                                      installer_msg::InstallFailed, installer_msg::AlreadyInstalled>;

namespace report_msg {
struct LichessIdChanged { std::string text; };
struct ChessComIdChanged { std::string text; };
struct GenerateReport {};
// problem: why there is no report.
struct LichessReportReady { std::optional<PlayerReport> report; FetchProblem problem = {}; };
// Same fields as LichessReportReady; problem becomes FetchProblem{} when it is left out of the
// braces.
struct ChessComReportReady { std::optional<PlayerReport> report; FetchProblem problem = {}; };
struct SaveIds {};
struct CloseDashboard {};
}  // namespace report_msg
using ReportMessage = std::variant<report_msg::LichessIdChanged, report_msg::ChessComIdChanged, report_msg::GenerateReport,
                                   report_msg::LichessReportReady, report_msg::ChessComReportReady, report_msg::SaveIds,
                                   report_msg::CloseDashboard>;

namespace msg {
struct WindowOpened { std::optional<WindowId> id; };
struct SquareClicked { std::uint8_t square; };
// Wraps a whole SearchMessage, so the ten search_msg types take one slot of MessageVariant and are
// reached only through msg.message.
struct SearchPage { SearchMessage message; };
// SettingsPage and CurrentPuzzlePage wrap the fifteen settings_msg and six puzzle_page_msg types
// in the same way.
struct SettingsPage { SettingsMessage message; };
struct CurrentPuzzlePage { CurrentPuzzleMessage message; };
struct ModeSelected { AppMode mode; };
struct PanelSelected { PanelTab tab; };
struct ShowHint {};
struct NextPuzzle {};
struct PreviousPuzzle {};
struct StepBack {};
struct StepForward {};
struct RedoPuzzle {};
struct PieceDropped { DropRecord drop; };
// Same fields as setup_msg::BoardPieceZones: the zone ids with the square the piece came from.
struct DropZonesFound { std::vector<WidgetId> zones; std::uint8_t from; };
struct ScreenshotTaken { Screenshot screenshot; };
struct ScreenshotSaveChosen { std::optional<std::pair<Screenshot, std::string>> chosen; };
struct PdfExportChosen { std::optional<std::string> path; };
// failure: the puzzle file could not be searched at all (the list is then empty).
struct PuzzlesFound { std::optional<PuzzleList> puzzles; std::optional<PuzzleFileFailure> failure = std::nullopt; };
struct PgnExportChosen { std::optional<std::string> path; };
// sequence: the settings page's count of started merges and saves (0: not from the page).
struct SettingsLoaded { std::optional<PellumarConfig> config; std::uint64_t sequence = 0; };
struct EventOccurred { Event event; };
struct StartEngine {};
// failure: why the engine stopped on its own (it did not start, answer or stay); none when asked to.
struct StopEngine { bool close_window; std::optional<std::string> failure = std::nullopt; };
struct EngineAnalysis { EngineOutput output; };
// The sender is a shared_ptr, so copying this Message shares the same channel instead of making a
// new one, and the channel lives while any copy does.
struct EngineReady { EngineSender sender; };
struct EngineFileChosen { std::optional<std::string> path; };
struct PgnDatabaseChosen { std::optional<std::string> path; };
struct ToggleFavorite {};
struct SaveAndExit { bool maximized; };
struct DownloadPuzzleDb {};
// The end of the puzzle download; a failure carries its reason for the prompt.
struct PuzzleDbDownloaded { std::optional<std::string> error; };
struct PuzzleDbProgress { std::string text; };
struct PuzzleNumberChanged { std::string text; };
struct GoToPuzzle {};
struct ArrowStarted { std::uint8_t square; };
struct ArrowMoved { std::uint8_t square; };
struct ArrowFinished { std::uint8_t square; };
struct ResetBoard {};
struct PlayAsSelected { PlayAs play_as; };
struct ShowEvalBar { bool value; };
struct ShowHints { bool value; };
struct ShowPgnArrows { bool value; };
struct ShowBookArrows { bool value; };
struct ExplorerLookup {};
struct ExplorerFetched { std::string fen; std::optional<LichessBookResponse> response; };
struct ToggleExplorerOnline {};
struct TrainingReply {};
struct SaveGame {};
struct SaveGameChosen { std::optional<std::string> path; };
struct AppendGame {};
struct AppendGameChosen { std::optional<std::string> path; };
struct PlaySanMove { std::string san; };
struct OpenPgnFile {};
// `issue`: why the chosen file would not open, when the read found that.
struct PgnFileChosen {
  std::optional<std::string> path;
  PgnTextIssue issue = PgnTextIssue::none;
};
// update_library reopens the file when pgn_text_in_file and pgn_text_file are both set; otherwise
// it parses app.pgn_text again along with the file it came from, if any.
struct AnalyzePgnText {};
struct ExplorerGameSelected { std::uint32_t index; };
struct Startup {};
// `file`: the file the games were read from, when they came from one (the library card names it);
// `issue`: why the file's text holds no games the reader can see, when the file itself is the cause.
struct GamesLoaded {
  std::vector<PgnGame> games;
  // load_game_file_task sets this to the path it read, whether or not any games came.
  std::optional<std::string> file = std::nullopt;
  // From load_game_file_task this is the reader's issue, or pgn_file_open_issue's answer when a
  // scrambled file could not be read.
  PgnTextIssue issue = PgnTextIssue::none;
  PgnLeftOut left_out = {};  // games of the text that gave no PgnGame
  // load_game_file_task leaves this false, because its braces stop at left_out.
  bool opened_in_library = false;  // Library > Open File read them from `file`
};
// update_library only stores the text in app.library_search and starts no task.
struct LibrarySearchChanged { std::string text; };
struct OpenUrl { std::string url; };
struct LoadBookFile {};
struct PlayBookMove { std::string uci; };
struct BookSelected { std::string name; };
// Only stored in app.pgn_line_text; the text is read when AnalyzePgnLine arrives.
struct PgnLineChanged { std::string text; };
// update_library takes the first White, Black and Elo tags of the stored line, and puts the labels
// on the player bars only when load_pgn_line succeeds. A missing name reads White Player or Black
// Player.
struct AnalyzePgnLine {};
struct OpenSetup {};
struct SetupPage { SetupMessage message; };
struct GoToPly { std::uint32_t ply; };
// Stored as typed. The fetch trims spaces, tabs and line breaks, and a name that is empty after
// trimming gives an error status instead of a request.
struct LichessUsernameChanged { std::string text; };
// update_library stores colour != 0, so 0 picks white and any other value black, both for the
// request and for the choice between LichessWhite.pgn and LichessBlack.pgn.
struct LichessColorSelected { std::uint8_t colour; };
// Sets lichess_fetching and a status naming the trimmed user before the task starts;
// LichessGamesFetched clears the flag.
struct FetchLichessGames {};
// problem: why no games came; not_saved: why the games that came could not be saved in their file.
struct LichessGamesFetched { std::optional<std::string> pgn; FetchProblem problem = {}; std::string not_saved = {}; };
// Trimmed the same way as the Lichess name before a fetch.
struct ChessComUsernameChanged { std::string text; };
// Unlike the Lichess card, this clears the last status instead of writing a fetching text, then
// sets chesscom_fetching.
struct FetchChessComGames {};
// Handled like LichessGamesFetched, with text in place of pgn and ChessComWhite.dat or
// ChessComBlack.dat as the file.
struct ChessComGamesFetched { std::optional<std::string> text; FetchProblem problem = {}; std::string not_saved = {}; };
struct ChessComColorSelected { std::uint8_t colour; };
struct TogglePanel {};
// The names are the explorer's labels of the game asked for ("Name (rating)").
struct MasterGameFetched { std::optional<std::string> pgn; std::string white_name = {}; std::string black_name = {}; };
struct ReviewGame {};
// engine_stopped: the engine died mid-review. fens: the line reviewed, first position first.
struct ReviewFinished {
  std::optional<ReviewResult> result;
  bool engine_stopped = false;
  std::vector<std::string> fens = {};
};
struct RestoreMainLine {};
struct ToggleReviewReport {};
struct UpdateChecked { std::optional<VersionInfo> info; };
// Report, Toolbar and EngineInstaller wrap the seven report_msg, twenty-five toolbar_msg and five
// installer_msg types in the same way as SearchPage.
struct Report { ReportMessage message; };
struct OpenDashboard {};
struct Toolbar { ToolbarMessage message; };
struct EngineInstaller { InstallerMessage message; };
struct EngineCommandSent {};
struct BookFileChosen { std::optional<std::string> path; };  // the opening book's file dialog
// What a crawl fetched, and what the saves of the cache file did last.
struct ExplorerCrawled { std::map<std::string, LichessBookResponse> answers; ExplorerSaveOutcome save; };
// What the saves of the cache file did last, after a save of the dispatcher's answer.
struct ExplorerSaved { ExplorerSaveOutcome save; };
}  // namespace msg

// The alternatives in their order. Message derives from it so that its copy, move and destruction
// are compiled once (message.cpp): inline, every file that touches a Message paid for 90 alternatives.
using MessageVariant = std::variant<
    msg::WindowOpened, msg::SquareClicked, msg::SearchPage, msg::SettingsPage, msg::CurrentPuzzlePage, msg::ModeSelected,
    msg::PanelSelected, msg::ShowHint, msg::NextPuzzle, msg::PreviousPuzzle, msg::StepBack, msg::StepForward, msg::RedoPuzzle,
    msg::PieceDropped, msg::DropZonesFound, msg::ScreenshotTaken, msg::ScreenshotSaveChosen, msg::PdfExportChosen,
    msg::PuzzlesFound, msg::PgnExportChosen, msg::SettingsLoaded, msg::EventOccurred, msg::StartEngine, msg::StopEngine,
    msg::EngineAnalysis, msg::EngineReady, msg::EngineFileChosen, msg::PgnDatabaseChosen, msg::ToggleFavorite,
    msg::SaveAndExit, msg::DownloadPuzzleDb, msg::PuzzleDbDownloaded, msg::PuzzleDbProgress, msg::PuzzleNumberChanged,
    msg::GoToPuzzle, msg::ArrowStarted, msg::ArrowMoved, msg::ArrowFinished, msg::ResetBoard, msg::PlayAsSelected,
    msg::ShowEvalBar, msg::ShowHints, msg::ShowPgnArrows, msg::ShowBookArrows, msg::ExplorerLookup, msg::ExplorerFetched,
    msg::ToggleExplorerOnline, msg::TrainingReply, msg::SaveGame, msg::SaveGameChosen, msg::AppendGame,
    msg::AppendGameChosen, msg::PlaySanMove, msg::OpenPgnFile, msg::PgnFileChosen, msg::AnalyzePgnText,
    msg::ExplorerGameSelected, msg::Startup, msg::GamesLoaded, msg::LibrarySearchChanged, msg::OpenUrl, msg::LoadBookFile,
    msg::PlayBookMove, msg::BookSelected, msg::PgnLineChanged, msg::AnalyzePgnLine, msg::OpenSetup, msg::SetupPage,
    msg::GoToPly, msg::LichessUsernameChanged, msg::LichessColorSelected, msg::FetchLichessGames, msg::LichessGamesFetched,
    msg::ChessComUsernameChanged, msg::FetchChessComGames, msg::ChessComGamesFetched, msg::ChessComColorSelected,
    msg::TogglePanel, msg::MasterGameFetched, msg::ReviewGame, msg::ReviewFinished, msg::RestoreMainLine,
    msg::ToggleReviewReport, msg::UpdateChecked, msg::Report, msg::OpenDashboard, msg::Toolbar, msg::EngineInstaller,
    msg::EngineCommandSent, msg::BookFileChosen, msg::ExplorerCrawled, msg::ExplorerSaved>;

// Each alternative converts straight into a Message through the inherited constructors, so
// load_game_file_task's msg::GamesLoaded{...} becomes its std::optional<Message> result without
// naming Message. No default constructor is declared, so every Message is built from an
// alternative or from another Message.
struct Message : MessageVariant {
  using MessageVariant::MessageVariant;
  using MessageVariant::operator=;
  // Declaring any of these turns off the implicit ones, so all five are written out here and
  // defined in message_copy.cpp, message_move.cpp and message.cpp.
  Message(const Message& other);
  // noexcept matters twice here. Standard containers move a Message rather than copy it when they
  // grow. The move assignment also destroys this object before constructing into it, which leaves
  // no way back from a throw.
  Message(Message&& other) noexcept;
  Message& operator=(const Message& other);
  Message& operator=(Message&& other) noexcept;
  ~Message();
};

// Adding or removing an alternative stops the build here until this count is changed with it.
static_assert(std::variant_size_v<MessageVariant> == 92);
