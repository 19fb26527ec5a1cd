/*
 * Routes each Message through the handler groups in a fixed order, then brings derived state back
 * in line with the board. toolbar_target first rewrites a toolbar message as the settings or app
 * message it stands for, so a toolbar switch and the matching settings control take one path.
 * After every message, handled or not, screen state, puzzle progress and the engine's position are
 * settled, in that order.
 */
#include "app/update.h"

#include "app/exports/update_exports.h"
#include "app/overloaded.h"
#include "app/engine/engine_commands.h"
#include "app/puzzles/puzzle_loading.h"
#include "app/screen_state.h"

using namespace msg;
namespace tb = toolbar_msg;
namespace st = settings_msg;

Message toolbar_target(const ToolbarMessage& message) {
  // Switches that the settings page also offers are wrapped in SettingsPage so both reach the same
  // handler; the stop button sends StopEngine with false.
  return std::visit(
      overloaded{
          [](const tb::FlipToggled& m) -> Message { return SettingsPage{st::FlipBoardToggled{m.value}}; },
          [](const tb::CoordinatesToggled& m) -> Message { return SettingsPage{st::ShowCoordinatesToggled{m.value}}; },
          [](const tb::EvalBarToggled& m) -> Message { return ShowEvalBar{m.value}; },
          [](const tb::HintsToggled& m) -> Message { return ShowHints{m.value}; },
          [](const tb::TrainingArrowsToggled& m) -> Message { return ShowPgnArrows{m.value}; },
          [](const tb::CourseArrowsToggled& m) -> Message { return ShowBookArrows{m.value}; },
          [](const tb::PanelToggled&) -> Message { return TogglePanel{}; },
          [](const tb::SoundToggled& m) -> Message { return SettingsPage{st::PlaySoundToggled{m.value}}; },
          [](const tb::AutoLoadToggled& m) -> Message { return SettingsPage{st::AutoLoadNextToggled{m.value}}; },
          [](const tb::ReportPressed&) -> Message { return OpenDashboard{}; },
          [](const tb::PlayAsPicked& m) -> Message { return PlayAsSelected{m.play_as}; },
          [](const tb::ResetPressed&) -> Message { return ResetBoard{}; },
          [](const tb::StartEnginePressed&) -> Message { return StartEngine{}; },
          [](const tb::StopEnginePressed&) -> Message { return StopEngine{false}; },
          [](const tb::TakebackPressed&) -> Message { return StepBack{}; },
          [](const tb::PrevPressed&) -> Message { return PreviousPuzzle{}; },
          [](const tb::NextPressed&) -> Message { return NextPuzzle{}; },
          [](const tb::RedoPressed&) -> Message { return RedoPuzzle{}; },
          [](const tb::FavoritePressed&) -> Message { return ToggleFavorite{}; },
          [](const tb::HintPressed&) -> Message { return ShowHint{}; },
          [](const tb::SetupPressed&) -> Message { return OpenSetup{}; },
          [](const tb::ReviewPressed&) -> Message { return ReviewGame{}; },
          [](const tb::MainLinePressed&) -> Message { return RestoreMainLine{}; },
          [](const tb::GoPressed&) -> Message { return GoToPuzzle{}; },
          [](const tb::PuzzleNumberEdited& m) -> Message { return PuzzleNumberChanged{m.text}; },
      },
      message);
}

namespace {

Task dispatch(App& app, Message& message) {
  // The first group to return a task claims the message and later groups never see it, so a
  // message owned by two groups is handled only by the earlier one in this order.
  if (auto task = update_window(app, message)) return std::move(*task);
  if (auto task = update_board(app, message)) return std::move(*task);
  if (auto task = update_engine(app, message)) return std::move(*task);
  if (auto task = update_report(app, message)) return std::move(*task);
  if (auto task = update_files(app, message)) return std::move(*task);
  if (auto task = update_exports(app, message)) return std::move(*task);
  if (auto task = update_library(app, message)) return std::move(*task);
  if (auto task = update_pages(app, message)) return std::move(*task);
  if (auto task = update_downloads(app, message)) return std::move(*task);
  if (auto task = update_setup(app, message)) return std::move(*task);
  // A message no group claims changes nothing here and asks for no further work.
  return Task::none();
}

}  // namespace

Task update(App& app, Message message) {
  // toolbar_target never yields another Toolbar, so this recurses only once, and the inner call
  // runs the settling steps below.
  if (auto* toolbar = std::get_if<Toolbar>(&message)) return update(app, toolbar_target(toolbar->message));
  // dispatch takes the message by reference, so a handler may move data out of it.
  Task task = dispatch(app, message);
  // Whatever the message changed, nothing on screen goes on describing what the board left, and a
  // running engine analyses what the board shows.
  settle_screen_state(app);
  keep_puzzle_progress(app);
  send_engine_position(app);
  return task;
}
