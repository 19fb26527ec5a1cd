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
#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// Kept by the delegate, so outside the file's unnamed namespace.
namespace cell_layout {

// A wrapped text laid out at `width`: at word boundaries, inside a word only when it is wider.
struct WrappedText {
  explicit WrappedText(const CellText& t, const QFont& f, int width) : layout(t.text, f) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);  // drawn again from the same layout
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

// A wrapped text is known by what decides its lines.
struct LayoutKey {
  QString text;
  int pixel_size;
  bool bold;
  int width;
  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

size_t qHash(const LayoutKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.pixel_size, k.bold, k.width); }

}  // namespace cell_layout

using cell_layout::LayoutKey;
using cell_layout::WrappedText;

namespace {

QFont font_of(const QFont& base, const CellText& t) {
  QFont f = base;
  f.setPixelSize(t.pixel_size);
  f.setBold(t.bold);
  return f;
}

// Cells whose shape is the same take the same room: only colours, backgrounds and ids may differ.
bool same_shape(const CellText& a, const CellText& b) {
  return a.pixel_size == b.pixel_size && a.bold == b.bold && a.wrap == b.wrap && a.text == b.text;
}

bool same_shape(const Cell& a, const Cell& b) {
  return a.width == b.width && a.centred == b.centred && a.joined == b.joined && a.padding == b.padding &&
         std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                    [](const CellText& x, const CellText& y) { return same_shape(x, y); });
}

bool same_shape(const CellRow& a, const CellRow& b) {
  return a.spacing == b.spacing && a.padding == b.padding &&
         std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end(),
                    [](const Cell& x, const Cell& y) { return same_shape(x, y); });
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
  template <class Change>
  void reset(Change change) {
    beginResetModel();
    change();
    endResetModel();
  }
  std::vector<CellRow> rows;
};

// Measures and paints the rows. Wrapped texts are laid out once for a width and kept for the
// measures and paints after, so a list of long notes costs its layout once, not on every look.
class CellListDelegate : public QStyledItemDelegate {
 public:
  CellListDelegate(CellList* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {option.rect.width(), list_->row_height(index.row(), option.font)};
  }

  // The row's height with its cells' texts laid out at their widths inside a row `width` wide.
  int measure(const QFont& font, const CellRow& row, int width) const {
    const std::vector<QRect> rects = list_->cell_rects(row, QRect(0, 0, width, 0));
    int h = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const Cell& c = row.cells[i];
      h = std::max(h, cell_height(font, c, rects[i].width() - c.padding.left() - c.padding.right()));
    }
    return h + row.padding.top() + row.padding.bottom();
  }

  void forget_layouts() { layouts_.clear(); }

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
    // Only what is in view is drawn (a note of many lines makes a row taller than the list).
    const QRect clip = option.rect.intersected(list_->viewport()->rect());
    // A row taller than the list (a long note beside a move) keeps its cells' texts at its top, where
    // the list shows it when stepping there, instead of centred out of sight.
    const bool taller_than_view = option.rect.height() > list_->viewport()->height();
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const Cell& c = row.cells[i];
      const QRect cr = rects[i];
      const bool hovered = row_hovered && list_->hovered_cell() == static_cast<int>(i);
      const QColor bg = hovered && c.hover.isValid() ? c.hover : c.background;
      if (bg.isValid()) p->fillPath(rounded(QRectF(cr), c.radius), bg);
      const QRect inner = cr.marginsRemoved(c.padding);
      int total = 0;
      for (const CellText& t : c.lines) total += text_height(option.font, t, inner.width());
      int y = inner.top() + (taller_than_view ? 0 : std::max(0, (inner.height() - total) / 2));
      for (const CellText& t : c.lines) {
        const int h = text_height(option.font, t, inner.width());
        // Lines out of the painted area are passed over (a note of many lines in a tall row).
        if (y > clip.bottom() || y + h < clip.top()) {
          y += h;
          continue;
        }
        const QFont f = font_of(option.font, t);
        p->setFont(f);
        p->setPen(t.colour);
        if (t.wrap && inner.width() > 0) {
          const QPointF at(inner.left(), y);
          wrapped(option.font, t, inner.width()).layout.draw(p, at, {}, QRectF(clip));
          y += h;
          continue;
        }
        const QFontMetrics fm(f);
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
  // A line's height: a text that is not wrapped, or a list with no width yet, takes one line.
  int text_height(const QFont& base, const CellText& t, int width) const {
    const int one_line = line_height(base, t);
    if (!t.wrap || width <= 0) return one_line;
    return wrapped(base, t, width).lines_height(one_line);
  }

  int cell_height(const QFont& base, const Cell& cell, int width) const {
    int h = 0;
    for (const CellText& t : cell.lines) h += text_height(base, t, width);
    return h + cell.padding.top() + cell.padding.bottom();
  }

  int line_height(const QFont& base, const CellText& t) const {
    const int key = t.pixel_size * 2 + (t.bold ? 1 : 0);
    if (auto it = line_heights_.find(key); it != line_heights_.end()) return it->second;
    const int h = QFontMetrics(font_of(base, t)).height();
    line_heights_.emplace(key, h);
    return h;
  }

  const WrappedText& wrapped(const QFont& base, const CellText& t, int width) const {
    LayoutKey key{t.text, t.pixel_size, t.bold, width};
    if (auto it = layouts_.constFind(key); it != layouts_.cend()) return **it;
    // Layouts of widths gone by and rows no longer shown are let go together.
    if (layouts_.size() >= layout_limit) layouts_.clear();
    auto laid_out = std::make_shared<const WrappedText>(t, font_of(base, t), width);
    layouts_.insert(std::move(key), laid_out);
    return *laid_out;
  }

  static constexpr qsizetype layout_limit = 8192;
  CellList* list_;
  mutable QHash<LayoutKey, std::shared_ptr<const WrappedText>> layouts_;
  mutable std::map<int, int> line_heights_;  // by pixel size and weight
};

CellList::CellList(QWidget* parent)
    : QListView(parent), model_(new CellListModel(this)), delegate_(new CellListDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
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
  std::vector<CellRow>& old = model_->rows;
  if (rows == old) return;
  const bool reshaped = rows.size() != old.size() || !std::equal(rows.begin(), rows.end(), old.begin(),
                                                                 [](const CellRow& a, const CellRow& b) { return same_shape(a, b); });
  if (!reshaped) {
    // Every row keeps its height and place: the changed ones are painted again, nothing is measured.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == old[i]) continue;
      old[i] = std::move(rows[i]);
      viewport()->update(visualRect(model_->index(static_cast<int>(i))));
    }
    return;
  }
  // Rows whose shape is unchanged at their place keep their measured height.
  std::vector<int> heights(rows.size(), -1);
  for (std::size_t i = 0; i < rows.size() && i < old.size() && i < heights_.size(); ++i)
    if (same_shape(rows[i], old[i])) heights[i] = heights_[i];
  wraps_ = std::any_of(rows.begin(), rows.end(), [](const CellRow& r) {
    return std::any_of(r.cells.begin(), r.cells.end(), [](const Cell& c) {
      return std::any_of(c.lines.begin(), c.lines.end(), [](const CellText& t) { return t.wrap; });
    });
  });
  const int scrolled = verticalScrollBar()->value();
  model_->reset([&] {
    old = std::move(rows);
    heights_ = std::move(heights);
  });
  doItemsLayout();
  verticalScrollBar()->setValue(scrolled);
}

int CellList::row_height(int row, const QFont& font) const {
  // The width the rows are laid out at: the list's, not an item option's (unset for a size hint).
  const int width = viewport()->width();
  if (width != heights_width_) {
    heights_.assign(model_->rows.size(), -1);
    heights_width_ = width;
  }
  if (heights_.size() != model_->rows.size()) heights_.resize(model_->rows.size(), -1);
  if (row < 0 || row >= static_cast<int>(heights_.size())) return 0;
  int& h = heights_[static_cast<std::size_t>(row)];
  if (h < 0) h = delegate_->measure(font, model_->rows[static_cast<std::size_t>(row)], width);
  return h;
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

void CellList::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  // Another font measures every text again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    delegate_->forget_layouts();
    heights_width_ = -1;
  }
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
