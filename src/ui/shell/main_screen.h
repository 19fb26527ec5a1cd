#pragma once
// The main screen: the board column (player bars, evaluation bar, board, status line in Puzzle
// mode, mode selector) and, when the panel is shown, a 500-pixel side column whose content is set
// from outside. Sizes follow the screen's own size.
#include <QWidget>
#include <functional>

#include "app/app.h"
#include "app/shell/main_layout.h"

class BoardWidget;
class EvalBarWidget;
class PlayerBar;
class ModeSelector;
class QLabel;
class QVBoxLayout;

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MainScreen(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  // Keeps a reference to app until the next render, to lay out again on resize.
  void render(const App& app);
  // The side column's content; the screen takes ownership. nullptr empties the column.
  void set_side_panel(QWidget* panel);

  BoardWidget* board() const { return board_; }
  EvalBarWidget* eval_bar() const { return eval_bar_; }
  PlayerBar* top_bar() const { return top_bar_; }
  PlayerBar* bottom_bar() const { return bottom_bar_; }
  QWidget* board_column() const { return board_column_; }
  QWidget* side_column() const { return side_; }
  const MainLayout& layout_sizes() const { return sizes_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void lay_out();

  const App* app_ = nullptr;
  MainLayout sizes_;
  QWidget* board_column_ = nullptr;
  QWidget* top_gap_ = nullptr;
  QWidget* bottom_gap_ = nullptr;
  PlayerBar* top_bar_ = nullptr;
  PlayerBar* bottom_bar_ = nullptr;
  EvalBarWidget* eval_bar_ = nullptr;
  BoardWidget* board_ = nullptr;
  QLabel* status_ = nullptr;
  ModeSelector* modes_ = nullptr;
  QWidget* side_ = nullptr;
  QVBoxLayout* side_layout_ = nullptr;
  QWidget* side_panel_ = nullptr;
};
