#include "ui/shell/top_level_view.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/shell/toolbar_view.h"
#include "ui/shell/floating_toolbar.h"
#include "ui/shell/installer_screen.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/puzzle_db_prompt.h"
#include "ui/pages/side_panel.h"
#include "ui/setup/setup_page.h"
#include "ui/report/report_screen.h"
#include "ui/shell/update_screen.h"
#include "ui/style_sheet.h"

namespace {

// The screen in `slot`, made and added to the stack the first time.
template <class W>
W* made(W*& slot, QStackedWidget* stack, const std::function<void(Message)>& dispatch) {
  if (!slot) {
    slot = new W(dispatch, stack);
    add_later_page(stack, slot);
  }
  return slot;
}

}  // namespace

TopLevelView::TopLevelView(std::function<void(Message)> dispatch, QWidget* parent, std::optional<BoardTheme> theme)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("top_level_view");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  toolbar_ = new FloatingToolbar(dispatch_, this, theme);
  screens_ = new QStackedWidget(this);
  col->addWidget(toolbar_);
  col->addWidget(screens_, 1);

  main_ = new MainScreen(dispatch_, screens_);
  // The main screen sizes its board from the space it is given, so its current content must not
  // become the window's minimum (the window could then only grow). The toolbar keeps its width as
  // the minimum: squeezed, its labels would be cut.
  main_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // Made in its place: a panel moved there later is restyled with all it holds.
  side_panel_ = new SidePanel(dispatch_, main_->side_column());
  main_->set_side_panel(side_panel_);
  screens_->addWidget(main_);
  installer_ = new InstallerScreen(dispatch_, screens_);
  screens_->addWidget(installer_);
}

UpdateScreen* TopLevelView::update_screen() { return made(update_, screens_, dispatch_); }
PuzzleDbPrompt* TopLevelView::puzzle_db_prompt() { return made(prompt_, screens_, dispatch_); }
SetupPage* TopLevelView::setup_page() { return made(setup_, screens_, dispatch_); }
ReportScreen* TopLevelView::report_screen() { return made(report_, screens_, dispatch_); }

QWidget* TopLevelView::screen(Screen s) {
  switch (s) {
    case Screen::EngineInstaller: return installer_;
    case Screen::Update: return update_screen();
    case Screen::Setup: return setup_page();
    case Screen::Report: return report_screen();
    case Screen::PuzzleDbPrompt: return puzzle_db_prompt();
    case Screen::Main: break;
  }
  return main_;
}

void TopLevelView::build_all() {
  for (Screen s : {Screen::Update, Screen::Setup, Screen::Report, Screen::PuzzleDbPrompt}) screen(s);
  side_panel_->build_all();
}

void TopLevelView::render(const App& app) {
  shown_ = choose_screen(app);
  const bool with_toolbar = screen_has_toolbar(shown_);
  toolbar_->setVisible(with_toolbar);
  if (with_toolbar) toolbar_->render(toolbar_view(app));
  screens_->setCurrentWidget(screen(shown_));
  switch (shown_) {
    case Screen::EngineInstaller: installer_->render(app); break;
    case Screen::Update: update_->render(app); break;
    case Screen::Report: report_->render(app); break;
    case Screen::PuzzleDbPrompt: prompt_->render(app); break;
    case Screen::Setup: setup_->render(app); break;
    case Screen::Main:
      main_->render(app);
      side_panel_->render(app);
      break;
    default: break;
  }
}
