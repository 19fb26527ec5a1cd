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

TopLevelView::TopLevelView(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("top_level_view");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  toolbar_ = new FloatingToolbar(dispatch, this);
  screens_ = new QStackedWidget(this);
  col->addWidget(toolbar_);
  col->addWidget(screens_, 1);

  installer_ = new InstallerScreen(dispatch, screens_);
  update_ = new UpdateScreen(dispatch, screens_);
  setup_ = new SetupPage(dispatch, screens_);
  report_ = new ReportScreen(dispatch, screens_);
  prompt_ = new PuzzleDbPrompt(dispatch, screens_);
  main_ = new MainScreen(dispatch, screens_);
  // The main screen sizes its board from the space it is given, so its current content must not
  // become the window's minimum (the window could then only grow). The toolbar keeps its width as
  // the minimum: squeezed, its labels would be cut.
  main_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  side_panel_ = new SidePanel(dispatch);
  main_->set_side_panel(side_panel_);
  // In Screen order, so a screen's index is its value.
  for (QWidget* w : {static_cast<QWidget*>(installer_), static_cast<QWidget*>(update_), static_cast<QWidget*>(setup_), static_cast<QWidget*>(report_),
                     static_cast<QWidget*>(prompt_), static_cast<QWidget*>(main_)})
    screens_->addWidget(w);
}

void TopLevelView::render(const App& app) {
  shown_ = choose_screen(app);
  const bool with_toolbar = screen_has_toolbar(shown_);
  toolbar_->setVisible(with_toolbar);
  if (with_toolbar) toolbar_->render(toolbar_view(app));
  screens_->setCurrentIndex(static_cast<int>(shown_));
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
