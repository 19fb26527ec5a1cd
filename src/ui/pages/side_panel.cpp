#include "ui/pages/side_panel.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/pages/current_puzzle_page.h"
#include "ui/library/about_panel.h"
#include "ui/library/download_games_panel.h"
#include "ui/library/library_panel.h"
#include "ui/qt_text.h"
#include "ui/pages/search_page.h"
#include "ui/pages/settings_page.h"
#include "ui/style_sheet.h"

SidePanel::SidePanel(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("side_panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* selector_box = new QWidget(this);
  auto* selector_row = new QVBoxLayout(selector_box);
  selector_row->setContentsMargins(8, 4, 8, 4);
  selector_ = new QComboBox(selector_box);
  selector_->setObjectName("panel_selector");
  selector_->setProperty(style_property, "pick_list_style");
  selector_->setFixedWidth(450);
  for (PanelTab tab : all_values<PanelTab>()) selector_->addItem(to_qt(display_name(tab)));
  connect(selector_, &QComboBox::activated, this,
          [this](int i) { dispatch_(msg::PanelSelected{static_cast<PanelTab>(i)}); });
  selector_row->addWidget(selector_);
  col->addWidget(selector_box);

  pages_ = new QStackedWidget(this);
  col->addWidget(pages_, 1);
  search_ = new SearchPage(dispatch_, pages_);
  settings_ = new SettingsPage(dispatch_, pages_);
  current_puzzle_ = new CurrentPuzzlePage(dispatch_, pages_);
  page_of_tab_[0] = search_;
  page_of_tab_[1] = settings_;
  page_of_tab_[2] = current_puzzle_;
  library_ = new LibraryPanel(dispatch_, pages_);
  download_games_ = new DownloadGamesPanel(dispatch_, pages_);
  page_of_tab_[static_cast<std::size_t>(PanelTab::Explorer)] = library_;
  page_of_tab_[static_cast<std::size_t>(PanelTab::DownloadGames)] = download_games_;
  page_of_tab_[static_cast<std::size_t>(PanelTab::AboutApp)] = new AboutPanel(pages_);
  for (QWidget*& page : page_of_tab_)
    if (!page) page = new QWidget(pages_);
  for (QWidget* page : page_of_tab_) pages_->addWidget(page);
}

QWidget* SidePanel::current_page() const { return pages_->currentWidget(); }

void SidePanel::render(const App& app) {
  const auto index = static_cast<int>(app.panel_tab);
  if (selector_->currentIndex() != index) {
    const QSignalBlocker block(selector_);
    selector_->setCurrentIndex(index);
  }
  pages_->setCurrentWidget(page_of_tab_[static_cast<std::size_t>(app.panel_tab)]);
  // Only the page on show is brought up to date; the others follow when they are chosen.
  switch (app.panel_tab) {
    case PanelTab::SearchAndPuzzles: search_->render(app.search_tab); break;
    case PanelTab::Settings: settings_->render(app.settings_tab); break;
    case PanelTab::CurrentPuzzle: current_puzzle_->render(app); break;
    case PanelTab::Explorer: library_->render(app); break;
    case PanelTab::DownloadGames: download_games_->render(app); break;
    default: break;
  }
}
