/*
 * Builds and refreshes one player bar. The constructor lays out icon, name and a row of captured
 * pieces inside a layout fence, and render copies a PlayerBarView into those labels. Icon, name
 * and lead colour are set on every call. The captured row is rebuilt only when the pieces, their
 * colour, the lead text, the halo flag or the piece files differ from the last ones shown, which
 * shown_ and images_ keep. Each piece is drawn at 16 pixels through piece_pixmap, with an optional
 * light outline from with_halo.
 */
#include "ui/board/player_bar.h"

#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>

#include "app/board/board_view.h"
#include "ui/board/piece_pixmaps.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"

namespace {
// The bar's one height; setFixedHeight applies it, so a changing row of pieces never changes it.
constexpr int bar_height = 26;

// With no family given, the font keeps the default family and only its pixel size is set.
QFont sized(int pixels, const char* family = nullptr) {
  QFont f;
  if (family) f.setFamily(family);
  f.setPixelSize(pixels);
  return f;
}
// The piece over a light outline one pixel wide, so a black piece stands out on a dark bar.
QPixmap with_halo(const QPixmap& piece) {
  // SourceIn keeps each pixel's alpha and takes the fill's colour, so every opaque pixel of the
  // piece becomes light grey at its own opacity.
  QImage silhouette = piece.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    // The braces end this painter before the silhouette is drawn elsewhere, so the fill is
    // complete by then.
    QPainter p(&silhouette);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(silhouette.rect(), QColor(235, 235, 235));
  }
  QPixmap out(piece.size());
  // Keeps the piece's device ratio, so the result is drawn at the same logical size as the piece.
  out.setDevicePixelRatio(piece.devicePixelRatio());
  out.fill(Qt::transparent);
  QPainter p(&out);
  const qreal step = 1.0;
  // The silhouette is drawn at the eight neighbouring offsets, each one step away. A piece at
  // (0,0) gets grey copies at (-1,-1) through (1,1), all except the centre, and these form the
  // outline.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) p.drawImage(QPointF(dx * step, dy * step), silhouette);
  // The piece goes last, so it sits on top of its outline.
  p.drawPixmap(0, 0, piece);
  return out;
}

}  // namespace

PlayerBar::PlayerBar(QWidget* parent) : LayoutFence(parent) {
  setFixedHeight(bar_height);
  // The Ignored horizontal policy means the layout above does not take this bar's width hint, so
  // captured pieces never widen the column.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  icon_ = new QLabel(body);
  icon_->setFont(sized(18));
  name_ = new QLabel(body);
  name_->setObjectName("player_name");
  name_->setTextFormat(Qt::PlainText);  // names come from PGN files and servers
  QFont name_font = sized(15, "sans-serif");
  name_font.setStyleHint(QFont::SansSerif);
  name_->setFont(name_font);
  captured_ = new QWidget(body);
  auto* pieces = new QHBoxLayout(captured_);
  pieces->setContentsMargins(0, 0, 0, 0);
  pieces->setSpacing(2);
  lead_ = new QLabel(body);
  lead_->setObjectName("lead");
  lead_->setFont(sized(13));
  row->addWidget(icon_);
  row->addWidget(name_);
  row->addWidget(captured_);
  // The stretch keeps icon, name and pieces packed at the left.
  row->addStretch(1);
  set_content(body);
}

void PlayerBar::render(const PlayerBarView& view, const std::vector<std::string>& images) {
  set_label_text(icon_, view.icon);
  set_label_text(name_, view.name);
  set_text_colour(lead_, view.lead_colour);
  // Only the captured row is guarded. Comparing against shown_ and images_ avoids deleting and
  // recreating labels and pixmaps when nothing in the row has changed.
  if (view.captured == shown_.captured && view.captured_colour == shown_.captured_colour && view.lead_text == shown_.lead_text &&
      view.halo == shown_.halo && images == images_)
    return;
  shown_ = view;
  images_ = images;
  auto* pieces = static_cast<QHBoxLayout*>(captured_->layout());
  // The lead label is taken out first, so the loop below deletes only piece labels; it is appended
  // again at the end.
  pieces->removeWidget(lead_);
  // takeAt(0) returns null once the layout is empty, which ends the loop. Each item's label and
  // the item itself are deleted.
  while (QLayoutItem* item = pieces->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (chess::PieceKind kind : view.captured) {
    auto* label = new QLabel(captured_);
    label->setFixedSize(16, 16);
    // piece_slot maps kind and colour to an index into the set's piece files. A slot past the list
    // leaves the label without a picture, though it still takes its 16x16 space.
    const std::size_t slot = static_cast<std::size_t>(piece_slot(chess::Piece{kind, view.captured_colour}));
    if (slot < images.size()) {
      const QPixmap piece = piece_pixmap(images[slot], 16, devicePixelRatioF());
      label->setPixmap(view.halo ? with_halo(piece) : piece);
    }
    pieces->addWidget(label);
  }
  lead_->setText(to_qt(view.lead_text));
  // Hidden when empty, so lead_text() then reports nothing.
  lead_->setVisible(!view.lead_text.empty());
  pieces->addWidget(lead_);
}

QString PlayerBar::name_text() const { return name_->text(); }
// isVisibleTo(this) reads the label's own hidden state relative to the bar, so the answer does not
// depend on whether the bar itself is on screen.
QString PlayerBar::lead_text() const { return lead_->isVisibleTo(this) ? lead_->text() : QString(); }
int PlayerBar::captured_count() const { return static_cast<int>(shown_.captured.size()); }
