#pragma once
// The main screen's side column. In Course mode it holds only the opening trainer; in every other
// mode the panel pick list, the engine block (while there is engine output) and the chosen page.
// Each of the eight tabs has its page; a tab whose panel is not built yet shows a short page saying
// so. Only the page on show is rendered.
#include <QWidget>
#include <array>
#include <functional>

#include "app/app.h"

class CurrentPuzzlePage;
class EngineLineBlock;
class NotationPanel;
class QComboBox;
class QStackedWidget;
class ReferenceDbPanel;
class SearchPage;
class SettingsPage;
class SidePage;
class TrainerPanel;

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
  NotationPanel* notation_panel() const { return notation_; }
  ReferenceDbPanel* reference_db_panel() const { return reference_db_; }
  EngineLineBlock* engine_block() const { return engine_; }
  TrainerPanel* trainer() const { return trainer_; }
  // The pick list, engine block and page; hidden in Course mode.
  QWidget* column() const { return column_; }

 private:
  void add_page(PanelTab tab, QWidget* page);

  std::function<void(Message)> dispatch_;
  QStackedWidget* modes_;
  QWidget* column_;
  QComboBox* selector_;
  EngineLineBlock* engine_;
  QStackedWidget* pages_;
  TrainerPanel* trainer_;
  std::array<QWidget*, 8> page_of_tab_{};
  std::array<SidePage*, 8> side_page_of_tab_{};  // the pages that render from the whole App
  SearchPage* search_;
  SettingsPage* settings_;
  CurrentPuzzlePage* current_puzzle_;
  NotationPanel* notation_;
  ReferenceDbPanel* reference_db_;
};
