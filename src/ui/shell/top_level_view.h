#pragma once
// The window's content: the floating toolbar above the screen the app state chooses (none above the
// engine installer). The main screen holds the board column and the side panel.
#include <QWidget>
#include <functional>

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
  explicit TopLevelView(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  Screen shown_screen() const { return shown_; }
  FloatingToolbar* toolbar() const { return toolbar_; }
  MainScreen* main_screen() const { return main_; }
  SidePanel* side_panel() const { return side_panel_; }
  InstallerScreen* installer() const { return installer_; }
  UpdateScreen* update_screen() const { return update_; }
  PuzzleDbPrompt* puzzle_db_prompt() const { return prompt_; }
  SetupPage* setup_page() const { return setup_; }
  ReportScreen* report_screen() const { return report_; }

 private:
  FloatingToolbar* toolbar_;
  QStackedWidget* screens_;
  InstallerScreen* installer_;
  UpdateScreen* update_;
  SetupPage* setup_;
  ReportScreen* report_;
  PuzzleDbPrompt* prompt_;
  MainScreen* main_;
  SidePanel* side_panel_;
  Screen shown_ = Screen::Main;
};
