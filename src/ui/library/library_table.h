#pragma once
// The library's table: rows painted as the palette buttons they stand for (number, date, players,
// a coloured result badge, ECO guess), the hovered or current row highlighted. A click or Enter on a
// row chooses it.
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>

#include "app/shell/theme.h"

class LibraryRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LibraryRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void set_theme(const AppTheme& theme) { theme_ = theme; }
  void set_hovered_row(int row) { hovered_row_ = row; }
  int hovered_row() const { return hovered_row_; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  AppTheme theme_{};
  int hovered_row_ = -1;
};

class LibraryTable : public QTableView {
  Q_OBJECT
 public:
  static constexpr int row_height = 34;
  static constexpr int badge_width = 60;  // the result badge, at the left of its column
  explicit LibraryTable(QWidget* parent = nullptr);
  LibraryRowDelegate* row_delegate() const { return delegate_; }
  static constexpr int default_number_width = 35;
  // Widths of the six columns for a table this wide ("#" and the result badge keep theirs, the
  // others share the rest 2 : 4 : 4 : 1).
  static std::array<int, 6> column_widths(int width, int number_width = default_number_width);
  // Widens the "#" column for the row number `largest` ("3000."), never under its usual width.
  void fit_row_numbers(std::size_t largest);

 Q_SIGNALS:
  void row_chosen(int row);
  void columns_resized(std::array<int, 6> widths);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The current row is lit as a whole: these repaint every cell of it, not just the current one.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void apply_column_widths();
  void measure_row_numbers();

  LibraryRowDelegate* delegate_;
  std::size_t largest_number_ = 0;
  int number_width_ = default_number_width;
};
