/*
 * Holds the side column and the trainer as two modes in one stack. The column has a tab selector,
 * an engine-lines block and a stack of tab pages. Pages and the trainer are built only when first
 * asked for, through page() and trainer(), and their pointers are cached per tab. Render picks the
 * mode from the side column view, syncs the selector and engine block, shows the chosen page and
 * renders only that page. The typed page accessors and render_page rely on page() having built the
 * page first.
 */
#include "ui/pages/side_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/side/engine_lines_view.h"
#include "app/side/side_column_view.h"
#include "ui/pages/current_puzzle_page.h"
#include "ui/library/about_panel.h"
#include "ui/library/download_games_panel.h"
#include "ui/library/library_panel.h"
#include "ui/pages/page_widgets.h"
#include "ui/pages/search_page.h"
#include "ui/pages/settings_page.h"
#include "ui/qt_text.h"
#include "ui/side/engine_line_block.h"
#include "ui/side/notation_panel.h"
#include "ui/side/reference_db_panel.h"
#include "ui/side/trainer_panel.h"
#include "ui/style_sheet.h"

SidePanel::SidePanel(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("side_panel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  modes_ = new QStackedWidget(this);
  outer->addWidget(modes_);

  column_ = new QWidget(modes_);
  auto* col = new QVBoxLayout(column_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* selector_box = new QWidget(column_);
  auto* selector_row = new QVBoxLayout(selector_box);
  selector_row->setContentsMargins(8, 4, 8, 4);
  // A plain QComboBox with the pick-list style set by hand, since the pages' pick_list helper is
  // not used here.
  selector_ = new QComboBox(selector_box);
  selector_->setObjectName("panel_selector");
  selector_->setProperty(style_property, "pick_list_style");
  selector_->setFixedWidth(450);
  selector_->setMaxVisibleItems(8);
  // Clicked, not focused: the arrow keys stay with the board.
  selector_->setFocusPolicy(Qt::NoFocus);
  // The item index is cast straight to PanelTab, and render selects items by view.tab, so the
  // selector's items must be listed in PanelTab order.
  connect(selector_, &QComboBox::activated, this,
          [this](int i) { dispatch_(msg::PanelSelected{static_cast<PanelTab>(i)}); });
  selector_row->addWidget(selector_);
  col->addWidget(selector_box);

  // Hidden until a render finds engine lines to show.
  engine_ = new EngineLineBlock(dispatch_, column_);
  engine_->hide();
  col->addWidget(engine_);

  pages_ = new QStackedWidget(column_);
  col->addWidget(pages_, 1);
  modes_->addWidget(column_);
}

// Creates the page for a tab. The typed pages are remembered in their own members, so the
// accessors and render_page can reach them without a cast. AboutApp, and any value the switch does
// not list, falls through to an AboutPanel.
QWidget* SidePanel::make_page(PanelTab tab) {
  switch (tab) {
    case PanelTab::SearchAndPuzzles: return search_ = new SearchPage(dispatch_, pages_);
    case PanelTab::Settings: return settings_ = new SettingsPage(dispatch_, pages_);
    case PanelTab::CurrentPuzzle: return current_puzzle_ = new CurrentPuzzlePage(dispatch_, pages_);
    case PanelTab::Notation: return notation_ = new NotationPanel(dispatch_, pages_);
    case PanelTab::ReferenceDb: return reference_db_ = new ReferenceDbPanel(dispatch_, pages_);
    case PanelTab::Explorer: return new LibraryPanel(dispatch_);
    case PanelTab::DownloadGames: return new DownloadGamesPanel(dispatch_);
    case PanelTab::AboutApp: break;
  }
  return new AboutPanel;
}

// Builds the tab's page on first request and caches it by the tab's integer value. The
// dynamic_cast leaves the SidePage slot null for pages that are not SidePages, and render_page
// then skips them.
QWidget* SidePanel::page(PanelTab tab) {
  const auto i = static_cast<std::size_t>(tab);
  if (!page_of_tab_[i]) {
    page_of_tab_[i] = make_page(tab);
    side_page_of_tab_[i] = dynamic_cast<SidePage*>(page_of_tab_[i]);
    add_later_page(pages_, page_of_tab_[i]);
  }
  return page_of_tab_[i];
}

// Expects page(tab) to have been called, because the typed members are null until then. Search,
// settings and current-puzzle pages get their own tab data. Other tabs render through SidePage,
// and a tab whose page is not a SidePage is not rendered.
void SidePanel::render_page(PanelTab tab, const App& app) {
  switch (tab) {
    case PanelTab::SearchAndPuzzles: search_->render(app.search_tab); break;
    case PanelTab::Settings: settings_->render(app.settings_tab); break;
    case PanelTab::CurrentPuzzle: current_puzzle_->render(app); break;
    default:
      if (SidePage* page = side_page_of_tab_[static_cast<std::size_t>(tab)]) page->render(app);
      break;
  }
}

namespace {
// The typed page of `tab`, which page() fills in as it makes the page.
template <class P>
P* made_page(SidePanel& panel, PanelTab tab, P* const& slot) {
  panel.page(tab);
  return slot;
}
}  // namespace

SearchPage* SidePanel::search_page() { return made_page(*this, PanelTab::SearchAndPuzzles, search_); }
SettingsPage* SidePanel::settings_page() { return made_page(*this, PanelTab::Settings, settings_); }
CurrentPuzzlePage* SidePanel::current_puzzle_page() { return made_page(*this, PanelTab::CurrentPuzzle, current_puzzle_); }
NotationPanel* SidePanel::notation_panel() { return made_page(*this, PanelTab::Notation, notation_); }
ReferenceDbPanel* SidePanel::reference_db_panel() { return made_page(*this, PanelTab::ReferenceDb, reference_db_); }

// The trainer lives in the mode stack beside the column rather than among the tab pages, and is
// built on first use.
TrainerPanel* SidePanel::trainer() {
  if (!trainer_) {
    trainer_ = new TrainerPanel(dispatch_, modes_);
    add_later_page(modes_, trainer_);
  }
  return trainer_;
}

// Builds every tab's page and the trainer up front.
void SidePanel::build_all() {
  for (PanelTab tab : all_values<PanelTab>()) page(tab);
  trainer();
}

QWidget* SidePanel::current_page() const { return pages_->currentWidget(); }

void SidePanel::render(const App& app) {
  const SideColumnView view = side_column_view(app);
  // In trainer-only mode nothing in the column is updated. The selector, engine block and pages
  // catch up on the next render that shows the column.
  if (view.trainer_only) {
    modes_->setCurrentWidget(trainer());
    trainer_->render(app);
    return;
  }
  modes_->setCurrentWidget(column_);
  QStringList names;
  for (const std::string& name : view.tab_names) names << to_qt(name);
  // The view's tab doubles as the selector's index, matching the PanelTab cast in the activated
  // handler.
  set_combo(selector_, names, static_cast<int>(view.tab));
  const EngineLinesView lines = engine_lines_view(app);
  engine_->setVisible(lines.shown);
  if (lines.shown) engine_->render(lines);
  const auto tab = static_cast<PanelTab>(view.tab);
  QWidget* shown = page(tab);
  // A page hidden under the focus would hand it to the next field in line (a text box that then
  // eats the arrow keys); the window takes it instead, so the keys walk the game.
  if (QWidget* hidden = pages_->currentWidget(); hidden && hidden != shown && hidden->isAncestorOf(QApplication::focusWidget()))
    window()->setFocus(Qt::OtherFocusReason);
  // Switched only after the focus check, which has to look at the page still on show.
  pages_->setCurrentWidget(shown);
  // Only the page on show is brought up to date; the others follow when they are chosen.
  render_page(tab, app);
}
