#include "ui/side/cell_list.h"
#include "ui/frame_painter.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {

QFont font_of(const QFont& base, const CellText& t) {
  QFont f = base;
  f.setPixelSize(t.pixel_size);
  f.setBold(t.bold);
  return f;
}

// A wrapped text laid out at `width`: at word boundaries, inside a word only when it is wider.
struct WrappedText {
  explicit WrappedText(const CellText& t, const QFont& f, int width) : layout(t.text, f) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(width, 1));
      line.setPosition(QPointF(0, height));
      height += line.height();
    }
    layout.endLayout();
  }
  // At least one line's height, whole pixels.
  int lines_height(int one_line) const { return std::max(one_line, static_cast<int>(std::ceil(height))); }
  QTextLayout layout;
  qreal height = 0;
};

int text_height(const QFont& base, const CellText& t, int width) {
  const QFont f = font_of(base, t);
  const int one_line = QFontMetrics(f).height();
  // Before the list has a width there is nothing to wrap at.
  if (!t.wrap || width <= 0) return one_line;
  return WrappedText(t, f, width).lines_height(one_line);
}

// `width`: of the cell's text, inside its padding.
int cell_height(const QFont& base, const Cell& cell, int width) {
  int h = 0;
  for (const CellText& t : cell.lines) h += text_height(base, t, width);
  return h + cell.padding.top() + cell.padding.bottom();
}

QPainterPath rounded(const QRectF& r, const std::array<int, 4>& radius) {
  QPainterPath path;
  const qreal tl = radius[0], tr = radius[1], br = radius[2], bl = radius[3];
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  if (tr > 0) path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
  path.lineTo(r.right(), r.bottom() - br);
  if (br > 0) path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
  path.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
  path.lineTo(r.left(), r.top() + tl);
  if (tl > 0) path.quadTo(r.left(), r.top(), r.left() + tl, r.top());
  path.closeSubpath();
  return path;
}

void fill_face(QPainter& p, const QRectF& r, const ButtonStyle& style) {
  const Border& b = style.border;
  const std::array<int, 4> radius{static_cast<int>(b.radius[0]), static_cast<int>(b.radius[1]), static_cast<int>(b.radius[2]),
                                  static_cast<int>(b.radius[3])};
  const QPainterPath path = rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius);
  if (style.background) p.fillPath(path, to_qcolor(*style.background));
  if (b.width > 0) {
    p.setPen(QPen(to_qcolor(b.colour), b.width));
    p.drawPath(path);
  }
}

}  // namespace

class CellListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(rows.size()); }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  void replace(std::vector<CellRow> next) {
    beginResetModel();
    rows = std::move(next);
    endResetModel();
  }
  std::vector<CellRow> rows;
};

namespace {

class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(CellList* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CellRow& row = list_->rows()[static_cast<std::size_t>(index.row())];
    // The width the rows are laid out at: the list's, not the option's (unset for a size hint).
    const std::vector<QRect> rects = list_->cell_rects(row, QRect(0, 0, list_->viewport()->width(), 0));
    int h = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const Cell& c = row.cells[i];
      h = std::max(h, cell_height(option.font, c, rects[i].width() - c.padding.left() - c.padding.right()));
    }
    return {option.rect.width(), h + row.padding.top() + row.padding.bottom()};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CellRow& row = list_->rows()[static_cast<std::size_t>(index.row())];
    const bool row_hovered = list_->hovered_row() == index.row();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(option.rect).adjusted(0, 0, -1, 0);
    if (row.face == RowFace::PaletteButton) {
      fill_face(*p, r, palette_button_style(list_->theme(), row_hovered ? ButtonStatus::Hovered : ButtonStatus::Active));
    } else if (row.face == RowFace::Card) {
      const ContainerStyle card = match_card_style(list_->theme());
      const QRectF body = r.adjusted(1, 1, -1, -3);
      // A soft shadow under the card.
      QColor shadow = to_qcolor(card.shadow.colour);
      p->fillPath(rounded(body.translated(card.shadow.offset_x, card.shadow.offset_y), {8, 8, 8, 8}), shadow);
      const QPainterPath path = rounded(body, {8, 8, 8, 8});
      if (card.background) p->fillPath(path, to_qcolor(*card.background));
      p->setPen(QPen(to_qcolor(card.border.colour), card.border.width));
      p->drawPath(path);
    }
    const std::vector<QRect> rects = list_->cell_rects(row, option.rect);
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const Cell& c = row.cells[i];
      const QRect cr = rects[i];
      const bool hovered = row_hovered && list_->hovered_cell() == static_cast<int>(i);
      const QColor bg = hovered && c.hover.isValid() ? c.hover : c.background;
      if (bg.isValid()) p->fillPath(rounded(QRectF(cr), c.radius), bg);
      const QRect inner = cr.marginsRemoved(c.padding);
      int total = 0;
      for (const CellText& t : c.lines) total += text_height(option.font, t, inner.width());
      int y = inner.top() + std::max(0, (inner.height() - total) / 2);
      for (const CellText& t : c.lines) {
        const QFont f = font_of(option.font, t);
        const QFontMetrics fm(f);
        p->setFont(f);
        p->setPen(t.colour);
        if (t.wrap) {
          // Laid out once for both the drawing and the next line's place.
          const WrappedText wrapped(t, f, inner.width());
          wrapped.layout.draw(p, QPointF(inner.left(), y));
          y += inner.width() > 0 ? wrapped.lines_height(fm.height()) : fm.height();
          continue;
        }
        const QRect line(inner.left(), y, inner.width(), fm.height());
        if (c.centred) {
          // Short labels (bar segments) stay whole: one wider than its cell is drawn smaller rather
          // than over its neighbour ("W:0%D:0%").
          QFont small = f;
          while (small.pixelSize() > 7 && QFontMetrics(small).horizontalAdvance(t.text) > line.width())
            small.setPixelSize(small.pixelSize() - 1);
          p->setFont(small);
          p->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, t.text);
        } else {
          p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(t.text, Qt::ElideRight, line.width()));
        }
        y += fm.height();
      }
    }
    p->restore();
  }

 private:
  CellList* list_;
};

}  // namespace

CellList::CellList(QWidget* parent) : QListView(parent), model_(new CellListModel(this)) {
  setModel(model_);
  setItemDelegate(new CellDelegate(this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(false);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  viewport()->setAutoFillBackground(false);
  setStyleSheet("QListView { background: transparent; }");
}

void CellList::set_rows(std::vector<CellRow> rows) {
  if (rows == model_->rows) return;
  wraps_ = std::any_of(rows.begin(), rows.end(), [](const CellRow& r) {
    return std::any_of(r.cells.begin(), r.cells.end(), [](const Cell& c) {
      return std::any_of(c.lines.begin(), c.lines.end(), [](const CellText& t) { return t.wrap; });
    });
  });
  const int scrolled = verticalScrollBar()->value();
  model_->replace(std::move(rows));
  doItemsLayout();
  verticalScrollBar()->setValue(scrolled);
}

const std::vector<CellRow>& CellList::rows() const { return model_->rows; }

void CellList::set_theme(const AppTheme& theme) {
  if (theme.background == theme_.background && theme.primary == theme_.primary && theme.success == theme_.success) return;
  theme_ = theme;
  viewport()->update();
}

void CellList::show_row(int row) {
  if (row < 0 || row >= static_cast<int>(model_->rows.size())) return;
  scrollTo(model_->index(row), QAbstractItemView::EnsureVisible);
}

std::vector<QRect> CellList::cell_rects(const CellRow& row, const QRect& rect) const {
  const QRect inner = rect.marginsRemoved(row.padding);
  int fixed = 0, shares = 0;
  for (const Cell& c : row.cells) {
    if (c.width > 0)
      fixed += c.width;
    else
      ++shares;
  }
  int gaps = 0;
  for (std::size_t i = 1; i < row.cells.size(); ++i)
    if (!row.cells[i].joined) gaps += row.spacing;
  const int left_over = std::max(0, inner.width() - fixed - gaps);
  // Fixed cells that do not fit are narrowed together so the row never runs past its edge.
  const double squeeze = shares == 0 && fixed + gaps > inner.width() && fixed > 0
                             ? std::max(0.0, static_cast<double>(inner.width() - gaps) / fixed)
                             : 1.0;
  std::vector<QRect> out;
  int x = inner.left();
  int share_index = 0;
  for (const Cell& c : row.cells) {
    if (c.joined && !out.empty()) x -= row.spacing;
    int w = 0;
    if (c.width > 0) {
      w = static_cast<int>(c.width * squeeze);
    } else {
      w = left_over / std::max(shares, 1) + (share_index < left_over % std::max(shares, 1) ? 1 : 0);
      ++share_index;
    }
    out.emplace_back(x, inner.top(), w, inner.height());
    x += w + row.spacing;
  }
  return out;
}

QRect CellList::row_rect(int row) const { return visualRect(model_->index(row)); }

int CellList::cell_at(int row, const QPoint& point) const {
  if (row < 0 || row >= static_cast<int>(model_->rows.size())) return -1;
  const std::vector<QRect> rects = cell_rects(model_->rows[static_cast<std::size_t>(row)], row_rect(row));
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(point)) return static_cast<int>(i);
  return -1;
}

void CellList::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int row = indexAt(at).row();
  const int cell = cell_at(row, at);
  if (row != hovered_row_ || cell != hovered_cell_) {
    hovered_row_ = row;
    hovered_cell_ = cell;
    bool clickable = false;
    if (row >= 0) {
      const CellRow& r = model_->rows[static_cast<std::size_t>(row)];
      clickable = r.click >= 0 || (cell >= 0 && r.cells[static_cast<std::size_t>(cell)].click >= 0);
    }
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
  }
  QListView::mouseMoveEvent(event);
}

void CellList::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Wrapped text takes more lines in a narrower list: the rows are measured again.
  if (wraps_ && event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

void CellList::leaveEvent(QEvent* event) {
  hovered_row_ = hovered_cell_ = -1;
  viewport()->update();
  QListView::leaveEvent(event);
}

void CellList::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !on_click) return;
  const QPoint at = event->position().toPoint();
  const int row = indexAt(at).row();
  if (row < 0) return;
  const CellRow& r = model_->rows[static_cast<std::size_t>(row)];
  const int cell = cell_at(row, at);
  const int id = cell >= 0 && r.cells[static_cast<std::size_t>(cell)].click >= 0 ? r.cells[static_cast<std::size_t>(cell)].click : r.click;
  if (id >= 0) on_click(id);
}
