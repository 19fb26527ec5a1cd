#pragma once
// The window's content: the floating toolbar above the screen the app state chooses (none above the
// engine installer). The main screen holds the board column and the side panel. The screens a start
// does not show are made when first shown or asked for, or by build_all once the first frame is up.
#include <QWidget>
#include <functional>
#include <optional>

#include "app/app.h"
#include "app/shell/screen_choice.h"

class FloatingToolbar;
class InstallerScreen;
class MainScreen;
class PuzzleDbPrompt;
class QStackedWidget;
class SetupPage;
class ReportScreen;
class SidePanel;
class UpdateScreen;

class TopLevelView : public QWidget {
  Q_OBJECT
 public:
  // The theme, when known, styles the toolbar as it is made.
  explicit TopLevelView(std::function<void(Message)> dispatch, QWidget* parent = nullptr,
                        std::optional<BoardTheme> theme = std::nullopt);

  void render(const App& app);
  // Makes every screen and page not made yet, so each later first view costs nothing.
  void build_all();

  Screen shown_screen() const { return shown_; }
  FloatingToolbar* toolbar() const { return toolbar_; }
  MainScreen* main_screen() const { return main_; }
  SidePanel* side_panel() const { return side_panel_; }
  InstallerScreen* installer() const { return installer_; }
  UpdateScreen* update_screen();
  PuzzleDbPrompt* puzzle_db_prompt();
  SetupPage* setup_page();
  ReportScreen* report_screen();

 private:
  QWidget* screen(Screen s);

  std::function<void(Message)> dispatch_;
  FloatingToolbar* toolbar_;
  QStackedWidget* screens_;
  // Made at once: the installer's minimum height is above the main screen's, and the window's
  // minimum follows the largest screen of the stack.
  InstallerScreen* installer_;
  UpdateScreen* update_ = nullptr;
  SetupPage* setup_ = nullptr;
  ReportScreen* report_ = nullptr;
  PuzzleDbPrompt* prompt_ = nullptr;
  MainScreen* main_;
  SidePanel* side_panel_;
  Screen shown_ = Screen::Main;
};
