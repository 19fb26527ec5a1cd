#pragma once
// The board setup editor page: the opening column (system and variation, Load, the loaded notation,
// Cancel and Apply), the editor board, and the tool column (palette, eraser, side to move, Flip,
// Reset, Clear). The page scrolls; when the window is too narrow for the three side by side, the
// tool column moves under the opening column. Its messages are SetupMessage values wrapped as SetupPage.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/app.h"

class DragGhost;
class EditorBoardWidget;
class PaletteCell;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

class SetupPage : public QWidget {
  Q_OBJECT
 public:
  explicit SetupPage(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app);
  // The editor square's zone under a point in window coordinates; none off the board.
  std::vector<WidgetId> zones_at(QPointF window_point) const;

  EditorBoardWidget* board() const { return board_; }
  PaletteCell* palette_cell(std::size_t i) const { return palette_[i]; }
  QComboBox* system_list() const { return systems_; }
  QComboBox* variation_list() const { return variations_; }
  QPushButton* load_button() const { return load_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* apply_button() const { return apply_; }
  QPushButton* eraser_button() const { return eraser_; }
  QPushButton* white_button() const { return white_; }
  QPushButton* black_button() const { return black_; }
  QPushButton* flip_button() const { return flip_; }
  QPushButton* reset_button() const { return reset_; }
  QPushButton* clear_button() const { return clear_; }
  QWidget* notation_block() const { return notation_block_; }
  QLabel* notation_text() const { return notation_; }
  QLabel* refusal_text() const { return refusal_; }
  QScrollArea* scroll_area() const { return scroll_; }
  bool tool_column_wrapped() const { return wrapped_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* opening_column(const std::function<void(Message)>& dispatch);
  QWidget* tool_column(const std::function<void(Message)>& dispatch);
  void place_columns();

  QScrollArea* scroll_;
  DragGhost* ghost_;
  QGridLayout* row_;
  QWidget *opening_, *board_frame_, *tools_;
  EditorBoardWidget* board_;
  std::array<PaletteCell*, 12> palette_{};
  QComboBox *systems_, *variations_;
  QPushButton *load_, *cancel_, *apply_, *eraser_, *white_, *black_, *flip_, *reset_, *clear_;
  QWidget* notation_block_;
  QLabel *notation_, *refusal_, *notation_heading_;
  std::vector<QLabel*> captions_;
  std::optional<BoardTheme> themed_;  // the theme the page's colours were last set for
  bool wrapped_ = false;
  bool placed_ = false;
};
