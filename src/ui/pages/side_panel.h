#pragma once
// The main screen's side panel: the page selector above the chosen page. Each of the eight tabs has
// its page; a tab whose panel is not built yet shows a short page saying so.
#include <QWidget>
#include <array>
#include <functional>

#include "app/app.h"

class CurrentPuzzlePage;
class QComboBox;
class QStackedWidget;
class SearchPage;
class SettingsPage;
class SidePage;

class SidePanel : public QWidget {
  Q_OBJECT
 public:
  explicit SidePanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QComboBox* selector() const { return selector_; }
  QWidget* current_page() const;
  QWidget* page(PanelTab tab) const { return page_of_tab_[static_cast<std::size_t>(tab)]; }
  SearchPage* search_page() const { return search_; }
  SettingsPage* settings_page() const { return settings_; }
  CurrentPuzzlePage* current_puzzle_page() const { return current_puzzle_; }

 private:
  void add_page(PanelTab tab, QWidget* page);

  std::function<void(Message)> dispatch_;
  QComboBox* selector_;
  QStackedWidget* pages_;
  std::array<QWidget*, 8> page_of_tab_{};
  std::array<SidePage*, 8> side_page_of_tab_{};  // the pages that render from the whole App
  SearchPage* search_;
  SettingsPage* settings_;
  CurrentPuzzlePage* current_puzzle_;
};
