/*
 * Shows the full text of a note in a frameless pop-up laid exactly over a given widget. The text
 * is pre-split by in_blocks so that no single paragraph gets very long. show_text restyles the
 * pop-up from the theme on every call, but it only replaces the document when the text has
 * changed. Escape closes the pop-up, and every other key goes to the frame's default handling.
 */
#include "ui/side/note_reader.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/shell/styles.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace {

// A paragraph is laid out whole when it comes into view: one of a megabyte would hold up the
// window, so a paragraph this long goes on in the next block, at a blank where there is one.
constexpr qsizetype block_length = 2000;

// Breaks every run longer than 2000 characters without a newline. The break goes at the first
// space at or after that point, and that space is replaced by the newline. If no space comes
// before 2200 characters, a newline is forced just before the 2200th character. For a
// 2500-character run with no spaces, the result is 2199 characters, a newline, then the other 301.
QString in_blocks(const QString& text) {
  QString out;
  // Reserves room for roughly one added newline per 2000 characters. This is only a size estimate.
  out.reserve(text.size() + text.size() / block_length + 1);
  qsizetype run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // An existing newline already ends a block, so the count starts again.
    if (c == u'\n') {
      run = 0;
    } else if (++run >= block_length && (c == u' ' || run >= block_length + 200)) {
      out += u'\n';
      run = 0;
      if (c == u' ') continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

// Qt::Popup makes the frame a top-level pop-up, which Qt closes on a click outside it.
NoteReader::NoteReader(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName("note_reader");
  setFrameShape(QFrame::NoFrame);
  auto* col = new QVBoxLayout(this);
  // The one-pixel margin leaves the frame's border, set in show_text, visible around the text
  // view.
  col->setContentsMargins(1, 1, 1, 1);
  view_ = new QPlainTextEdit(this);
  view_->setObjectName("note_reader_text");
  view_->setReadOnly(true);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the horizontal scroll bar off, text that has no break point must still wrap, so words may
  // be split anywhere.
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QFont f = view_->font();
  f.setPixelSize(13);
  view_->setFont(f);
  col->addWidget(view_);
}

void NoteReader::show_text(const std::string& text, QWidget* over, const AppTheme& theme) {
  setStyleSheet(QString("QFrame#note_reader { background: %1; border: 1px solid %2; }"
                        "QPlainTextEdit#note_reader_text { background: %1; color: %3; border: none; padding: 6px; }")
                    .arg(qss_colour(theme.background), qss_colour(mix_colours(theme.background, theme.text, 0.35f)),
                         qss_colour(theme.text)));
  // Skips the costly re-layout when the same note is opened again. The emptiness check still fills
  // the view on the first call.
  if (text != text_ || view_->document()->isEmpty()) {
    text_ = text;
    view_->setPlainText(in_blocks(shown_text(text)));
  }
  view_->moveCursor(QTextCursor::Start);
  // The pop-up is top-level, so it is placed by mapping `over` to global coordinates. It then
  // takes exactly that widget's position and size.
  setGeometry(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
  show();
  // Focus goes to the text view so that it can be scrolled with the keyboard right away.
  view_->setFocus();
}

void NoteReader::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QFrame::keyPressEvent(event);
}
