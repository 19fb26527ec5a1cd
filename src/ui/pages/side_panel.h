#pragma once
// The main screen's side panel: the page selector above the chosen page. The search, settings and
// current puzzle pages live here; the other tabs show an empty page for now.
#include <QWidget>
#include <array>
#include <functional>

#include "app/app.h"

class CurrentPuzzlePage;
class DownloadGamesPanel;
class LibraryPanel;
class QComboBox;
class QStackedWidget;
class SearchPage;
class SettingsPage;

class SidePanel : public QWidget {
  Q_OBJECT
 public:
  explicit SidePanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);

  QComboBox* selector() const { return selector_; }
  QWidget* current_page() const;
  SearchPage* search_page() const { return search_; }
  SettingsPage* settings_page() const { return settings_; }
  CurrentPuzzlePage* current_puzzle_page() const { return current_puzzle_; }
  LibraryPanel* library_panel() const { return library_; }
  DownloadGamesPanel* download_games_panel() const { return download_games_; }

 private:
  std::function<void(Message)> dispatch_;
  QComboBox* selector_;
  QStackedWidget* pages_;
  std::array<QWidget*, 8> page_of_tab_{};
  SearchPage* search_;
  SettingsPage* settings_;
  CurrentPuzzlePage* current_puzzle_;
  LibraryPanel* library_;
  DownloadGamesPanel* download_games_;
};
