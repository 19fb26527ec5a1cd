#pragma once
// A long list of the side column drawn by one item view (no widget per row): each row is a line of
// cells with fixed widths or shares of the rest, each cell one or more lines of coloured text on an
// optional background. A row, or a single cell, can act as a button: a click reports its id.
// Rows are measured once for a width and wrapped text is laid out once: new rows that differ from
// the old only in colours (a move list's highlight moving on) are only painted again.
#include <QColor>
#include <QListView>
#include <QMargins>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "app/shell/styles.h"

struct CellText {
  QString text;
  QColor colour;
  int pixel_size = 13;
  bool bold = false;
  // Broken into lines at the cell's width (a comment of a game) rather than cut short with "…".
  bool wrap = false;
  friend bool operator==(const CellText&, const CellText&) = default;
};

struct Cell {
  std::vector<CellText> lines;
  int width = 0;          // pixels; 0 takes a share of what the fixed cells leave
  int click = -1;         // reported when the cell is clicked; -1: the row's id applies
  QColor background;      // invalid: none
  QColor hover;           // invalid: none
  std::array<int, 4> radius{};  // top-left, top-right, bottom-right, bottom-left
  bool centred = false;
  bool joined = false;  // sits right against the cell before it, without the row's spacing
  QMargins padding;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class RowFace { None, PaletteButton, Card };

struct CellRow {
  std::vector<Cell> cells;
  int spacing = 0;
  QMargins padding;
  RowFace face = RowFace::None;
  int click = -1;  // the row's id, -1: not a button
  friend bool operator==(const CellRow&, const CellRow&) = default;
};

class CellListModel;
class CellListDelegate;

class CellList : public QListView {
 public:
  explicit CellList(QWidget* parent = nullptr);

  // Replaces the rows, keeping the scroll position.
  void set_rows(std::vector<CellRow> rows);
  const std::vector<CellRow>& rows() const;
  void set_theme(const AppTheme& theme);
  void set_row_spacing(int spacing) { setSpacing(spacing / 2); }
  // Room around the rows, inside the scrolled area.
  void set_margins(int x, int y) { setViewportMargins(x, y, x, y); }
  // Scrolls so that the row is in sight.
  void show_row(int row);
  // Called with the clicked id.
  std::function<void(int)> on_click;

  // Layout of a row's cells inside its rectangle (for painting and hit tests).
  std::vector<QRect> cell_rects(const CellRow& row, const QRect& rect) const;
  QRect row_rect(int row) const;
  // The cell under a viewport point, or -1.
  int cell_at(int row, const QPoint& point) const;
  int hovered_row() const { return hovered_row_; }
  int hovered_cell() const { return hovered_cell_; }
  const AppTheme& theme() const { return theme_; }
  // The row's height at the list's present width, measured once.
  int row_height(int row, const QFont& font) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CellListModel* model_;
  CellListDelegate* delegate_;
  mutable std::vector<int> heights_;  // by row, -1: not measured yet
  mutable int heights_width_ = -1;    // the width they were measured at
  bool wraps_ = false;  // a row holds wrapped text: its height follows the width
  AppTheme theme_{};
  int hovered_row_ = -1;
  int hovered_cell_ = -1;
};
