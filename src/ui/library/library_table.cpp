/*
 * Sizes and paints the library table. column_widths splits a viewport width into six column
 * widths, and apply_column_widths sets them on the view and emits columns_resized; it runs again
 * on resize, on font change and whenever fit_row_numbers widens the number column.
 * LibraryRowDelegate paints every cell as a slice of one rounded row button, lit when the row is
 * hovered or is the current row of a focused view, with a coloured pill in the result column. The
 * table keeps the delegate's hovered row in step with the mouse and repaints the whole viewport on
 * hover, current-row and focus changes, since the lit state spans all cells of a row. A click or
 * Enter emits row_chosen with the row number.
 */
#include "ui/library/library_table.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/shell/styles.h"
#include "ui/frame_painter.h"
#include "ui/library/library_model.h"

namespace {

constexpr int result_width = 65;
constexpr int spacing = 8;

QFont pixel_font(const QFont& base, int pixels) {
  QFont f = base;
  f.setPixelSize(pixels);
  return f;
}

ContainerStyle badge_style(const AppTheme& t, const QString& name) {
  if (name == "green_badge_style") return green_badge_style(t);
  if (name == "red_badge_style") return red_badge_style(t);
  return grey_badge_style(t);
}

}  // namespace

// Worked example, width 600 and number width 35: fixed = 43 + 73 = 116, rest = 484, unit = 44, so
// w = {43, 88, 176, 73, 176, 44}. The first five sum to 556 and the last column takes the
// remaining 44, so it also absorbs what the integer division drops.
std::array<int, 6> LibraryTable::column_widths(int width, int number_width) {
  const int fixed = number_width + spacing + result_width + spacing;
  // When the view is narrower than the fixed columns, the shared columns get 0 while "#" and the
  // result keep their full width.
  const int rest = std::max(0, width - fixed);
  const int unit = rest / 11;
  std::array<int, 6> w{number_width + spacing, 2 * unit, 4 * unit, result_width + spacing, 4 * unit, 0};
  w[5] = std::max(0, width - (w[0] + w[1] + w[2] + w[3] + w[4]));
  return w;
}

void LibraryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // Keyboard highlight needs focus; if the painting widget is not an item view, only the hovered
  // row lights.
  const bool current = view && view->hasFocus() && view->currentIndex().row() == index.row();
  const bool lit = index.row() == hovered_row_ || current;
  const ButtonStyle row_style = palette_button_style(theme_, lit ? ButtonStatus::Hovered : ButtonStatus::Active);
  // The number and ECO greys vanish on a lit row; there they take the row's own ink.
  const auto quiet_ink = [&](Rgba grey) { return lit ? to_qcolor(row_style.text) : to_qcolor(grey); };

  // Each cell paints its slice of the whole row's rounded button, so any part repaints alike.
  const int row_width = view ? view->viewport()->width() : option.rect.width();
  // The half-pixel offset puts a one-pixel border on pixel centres; the 1.5 top inset and 3 pixels
  // off the height leave a gap between stacked rows.
  const QRectF row_rect(0.5, option.rect.top() + 1.5, row_width - 1.0, option.rect.height() - 3.0);
  // Clipping to this cell keeps each cell to its own slice of the full-width path.
  painter->setClipRect(option.rect);
  QPainterPath path;
  const float radius = row_style.border.radius[0];
  path.addRoundedRect(row_rect, radius, radius);
  if (row_style.background) painter->fillPath(path, to_qcolor(*row_style.background));
  if (row_style.border.width > 0) {
    painter->setPen(QPen(to_qcolor(row_style.border.colour), row_style.border.width));
    painter->drawPath(path);
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  QRect cell = option.rect;
  QColor ink = to_qcolor(row_style.text);
  int pixels = 12;
  switch (index.column()) {
    case LibraryModel::Number:
      // Only the number cell gets a left gap; every cell but the result loses `spacing` on the
      // right further down.
      cell.adjust(spacing, 0, 0, 0);
      ink = quiet_ink(Rgba{0.5f, 0.5f, 0.5f, 1});
      break;
    case LibraryModel::Result: {
      // Unknown or empty style names fall back to the grey badge.
      const ContainerStyle badge = badge_style(theme_, index.data(LibraryModel::BadgeStyleRole).toString());
      const QRectF box(cell.left(), cell.center().y() - 10, LibraryTable::badge_width, 20);
      QPainterPath pill;
      pill.addRoundedRect(box, badge.border.radius[0], badge.border.radius[0]);
      if (badge.background) painter->fillPath(pill, to_qcolor(*badge.background));
      painter->setFont(pixel_font(option.font, 11));
      painter->setPen(badge.text ? to_qcolor(*badge.text) : ink);
      painter->drawText(box, Qt::AlignCenter, text);
      // The result cell restores and returns here, so it skips the shared elided-text drawing
      // below.
      painter->restore();
      return;
    }
    case LibraryModel::Eco:
      pixels = 11;
      ink = quiet_ink(Rgba{0.4f, 0.4f, 0.4f, 1});
      break;
    default: break;
  }
  cell.adjust(0, 0, -spacing, 0);
  const QFont font = pixel_font(option.font, pixels);
  painter->setFont(font);
  painter->setPen(ink);
  painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, cell.width())));
  painter->restore();
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The height matches the vertical header's fixed section size set in the constructor.
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), LibraryTable::row_height);
}

LibraryTable::LibraryTable(QWidget* parent) : QTableView(parent), delegate_(new LibraryRowDelegate(this)) {
  setObjectName("library_rows");
  setItemDelegate(delegate_);
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(row_height);
  // No item selection: the lit row comes from the delegate's hover and current-row checks.
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // Mouse tracking is what makes `entered` fire on plain hover, without a pressed button.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, true);
  viewport()->setAutoFillBackground(false);
  setStyleSheet("QTableView { background: transparent; }");
  // The whole viewport repaints so both the previously hovered row and the new one are redrawn.
  connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
    if (delegate_->hovered_row() == index.row()) return;
    delegate_->set_hovered_row(index.row());
    viewport()->update();
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { Q_EMIT row_chosen(index.row()); });
}

void LibraryTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  apply_column_widths();
}

void LibraryTable::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // A new font changes digit widths, so the "#" column is measured again before widths are
    // applied.
    measure_row_numbers();
    apply_column_widths();
  }
}

void LibraryTable::apply_column_widths() {
  const auto widths = column_widths(viewport()->width(), number_width_);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  Q_EMIT columns_resized(widths);
}

void LibraryTable::fit_row_numbers(std::size_t largest) {
  // Same largest number means the same measured width, so nothing is redone.
  if (largest == largest_number_) return;
  largest_number_ = largest;
  const int before = number_width_;
  measure_row_numbers();
  if (number_width_ != before) apply_column_widths();
}

// The number is painted with a gap of `spacing` on each side of it, inside its column.
void LibraryTable::measure_row_numbers() {
  // Fractional advances: a width rounded down would still elide the last digit.
  const QFontMetricsF metrics(pixel_font(font(), 12));
  // For largest 3000, "3000." is measured, rounded up and given one extra pixel; adding `spacing`
  // and flooring at default_number_width gives the column width.
  const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString("%1.").arg(largest_number_)))) + 1;
  number_width_ = std::max(default_number_width, text + spacing);
}

void LibraryTable::keyPressEvent(QKeyEvent* event) {
  // Enter on a valid current row is consumed here; every other key keeps the view's own handling,
  // such as arrow navigation.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    Q_EMIT row_chosen(currentIndex().row());
    return;
  }
  QTableView::keyPressEvent(event);
}

void LibraryTable::leaveEvent(QEvent* event) {
  // Clearing the hover to -1 stops a row staying lit once the pointer has left the table.
  delegate_->set_hovered_row(-1);
  viewport()->update();
  QTableView::leaveEvent(event);
}

void LibraryTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  viewport()->update();
}

void LibraryTable::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
}

void LibraryTable::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}
