#include "ui/pages/page_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBoundaryFinder>

#include "ui/qt_text.h"
#include "ui/style_sheet.h"

void set_pixel_size(QWidget* widget, int pixel_size, bool bold) {
  QFont font = widget->font();
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  widget->setFont(font);
}

QLabel* sized_label(QWidget* parent, int pixel_size, bool bold) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // texts come from files, servers and the user too
  set_pixel_size(label, pixel_size, bold);
  return label;
}

QPushButton* styled_button(QWidget* parent, const char* style, int pixel_size, bool bold) {
  auto* button = new QPushButton(parent);
  if (style) button->setProperty(style_property, style);
  set_pixel_size(button, pixel_size, bold);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QWidget* styled_box(QWidget* parent, const char* style) {
  auto* w = new QWidget(parent);
  w->setProperty(style_property, style);
  w->setAttribute(Qt::WA_StyledBackground, true);
  return w;
}

QComboBox* pick_list(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setProperty(style_property, "pick_list_style");
  combo->setMaxVisibleItems(20);
  wheel_only_when_focused(combo);
  return combo;
}

void set_style_name(QWidget* widget, const char* name) {
  if (widget->property(style_property).toString() == name) return;
  widget->setProperty(style_property, name);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

void set_text_colour(QLabel* label, const Rgba& colour) {
  const QString sheet = QString("color: %1;").arg(qss_colour(colour));
  if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

void set_label_text(QLabel* label, const std::string& text) {
  const QString t = shown_text(text);
  if (label->text() != t) label->setText(t);
}

namespace {

// Past this many characters a word may break after any of them (a zero-width space): longer than
// any word of a theme or an opening name, short enough for the narrowest panel.
constexpr int longest_unbroken = 30;

QString breakable(const QString& text) {
  QString out;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  int run = 0;
  for (qsizetype next = graphemes.toNextBoundary(); next != -1; next = graphemes.toNextBoundary()) {
    const QString grapheme = text.mid(start, next - start);
    if (grapheme.front().isSpace()) {
      run = 0;
    } else if (++run > longest_unbroken) {
      out += QChar(0x200B);
    }
    out += grapheme;
    start = next;
  }
  return out;
}

}  // namespace

void set_breakable_label_text(QLabel* label, const std::string& text) {
  const QString t = breakable(shown_text(text));
  if (label->text() != t) label->setText(t);
}

void set_button_text(QPushButton* button, const std::string& text) {
  // Buttons have no keyboard mnemonics here: a "&" is shown as it is.
  const QString t = shown_text(text).replace('&', "&&");
  if (button->text() != t) button->setText(t);
}

void set_line_text(QLineEdit* edit, const std::string& text) {
  const QString t = to_qt(text);
  if (edit->text() == t) return;
  const QSignalBlocker block(edit);
  edit->setText(t);
  // A long value (a FEN, a path) shows from its start unless the user is typing in it.
  if (!edit->hasFocus()) edit->setCursorPosition(0);
}

void set_combo(QComboBox* combo, const QStringList& items, int current) {
  const QSignalBlocker block(combo);
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = combo->itemText(i) == items[i];
  if (!same) {
    combo->clear();
    combo->addItems(items);
  }
  if (combo->currentIndex() != current) combo->setCurrentIndex(current);
}

namespace {
class WheelGuard : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->hasFocus()) return false;
    event->ignore();  // the scroll area gets it
    return true;
  }
};
}  // namespace

void wheel_only_when_focused(QWidget* widget) {
  static WheelGuard* guard = new WheelGuard;
  widget->setFocusPolicy(Qt::StrongFocus);
  widget->installEventFilter(guard);
}
