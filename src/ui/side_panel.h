#pragma once
// The main screen's side panel: the page selector above the chosen page. The search, settings and
// current puzzle pages live here; the other pages are placed with set_page by their own views.
#include <QWidget>
#include <array>
#include <functional>

#include "app/app.h"

class CurrentPuzzlePage;
class QComboBox;
class QStackedWidget;
class SearchPage;
class SettingsPage;

class SidePanel : public QWidget {
  Q_OBJECT
 public:
  explicit SidePanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);
  // Replaces the page of a tab; the panel takes ownership.
  void set_page(PanelTab tab, QWidget* page);

  QComboBox* selector() const { return selector_; }
  QWidget* current_page() const;
  SearchPage* search_page() const { return search_; }
  SettingsPage* settings_page() const { return settings_; }
  CurrentPuzzlePage* current_puzzle_page() const { return current_puzzle_; }

 private:
  std::function<void(Message)> dispatch_;
  QComboBox* selector_;
  QStackedWidget* pages_;
  std::array<QWidget*, 8> page_of_tab_{};
  SearchPage* search_;
  SettingsPage* settings_;
  CurrentPuzzlePage* current_puzzle_;
};
