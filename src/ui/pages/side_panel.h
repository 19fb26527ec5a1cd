#pragma once
// The main screen's side column. In Course mode it holds only the opening trainer; in every other
// mode the panel pick list, the engine block (while there is engine output) and the chosen page.
// Each of the eight tabs has its page; a tab whose panel is not built yet shows a short page saying
// so. Only the page on show is rendered. A page (and the trainer) is made when first shown or asked
// for, or by build_all.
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
  // Makes every page not made yet.
  void build_all();

  QComboBox* selector() const { return selector_; }
  QWidget* current_page() const;
  QWidget* page(PanelTab tab);
  SearchPage* search_page();
  SettingsPage* settings_page();
  CurrentPuzzlePage* current_puzzle_page();
  NotationPanel* notation_panel();
  ReferenceDbPanel* reference_db_panel();
  EngineLineBlock* engine_block() const { return engine_; }
  TrainerPanel* trainer();
  // The pick list, engine block and page; hidden in Course mode.
  QWidget* column() const { return column_; }

 private:
  QWidget* make_page(PanelTab tab);
  void render_page(PanelTab tab, const App& app);

  std::function<void(Message)> dispatch_;
  QStackedWidget* modes_;
  QWidget* column_;
  QComboBox* selector_;
  EngineLineBlock* engine_;
  QStackedWidget* pages_;
  TrainerPanel* trainer_ = nullptr;
  std::array<QWidget*, 8> page_of_tab_{};
  std::array<SidePage*, 8> side_page_of_tab_{};  // the pages that render from the whole App
  SearchPage* search_ = nullptr;
  SettingsPage* settings_ = nullptr;
  CurrentPuzzlePage* current_puzzle_ = nullptr;
  NotationPanel* notation_ = nullptr;
  ReferenceDbPanel* reference_db_ = nullptr;
};
