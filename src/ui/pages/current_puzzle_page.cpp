/*
 * Builds the page as a two-entry stack: index 0 is a centred text for when there is no puzzle,
 * index 1 a scrolling column of labels, link, FEN and game fields with copy and open buttons, and
 * the screenshot and export buttons. render stores current_puzzle_view(app) in view_ and fills the
 * shown widgets; the button handlers read view_ at click time, so they send the values of the last
 * render. User edits to a field are sent as FieldEdited, and the next render writes the stored
 * value back. Every message goes out through send.
 */
#include "ui/pages/current_puzzle_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"

namespace cp = puzzle_page_msg;

CurrentPuzzlePage::CurrentPuzzlePage(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("current_puzzle_page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The order pages are added fixes their indices: showing_puzzle and render expect the empty text
  // at 0 and the scroll area at 1.
  states_ = new QStackedWidget(this);
  outer->addWidget(states_);

  auto* empty = new QWidget(states_);
  auto* empty_col = new QVBoxLayout(empty);
  empty_col->setContentsMargins(16, 16, 16, 16);
  no_puzzle_ = new QLabel(empty);
  no_puzzle_->setTextFormat(Qt::PlainText);
  no_puzzle_->setWordWrap(true);
  no_puzzle_->setAlignment(Qt::AlignCenter);
  empty_col->addStretch(1);
  empty_col->addWidget(no_puzzle_);
  empty_col->addStretch(1);
  states_->addWidget(empty);

  auto* scroll = new QScrollArea(states_);
  // A resizable scroll widget follows the viewport width, so the wrapping labels reflow instead of
  // scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(30, 16, 30, 16);
  col->setSpacing(10);
  states_->addWidget(scroll);

  auto label = [&] {
    auto* l = new QLabel(content);
    l->setTextFormat(Qt::PlainText);  // the puzzle's fields come from the puzzle file
    l->setWordWrap(true);
    col->addWidget(l);
    return l;
  };
  auto button = [&](auto on_click) {
    QPushButton* b = styled_button(content, "palette_button_style", 14);
    // The styled border drops the platform padding; without it the labels touch the frame.
    b->setStyleSheet("padding: 5px 10px;");
    connect(b, &QPushButton::clicked, this, on_click);
    return b;
  };
  // The field gets stretch 1, so it takes the spare width and its buttons keep their natural size.
  auto field_row = [&](QLineEdit*& field, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    field = new QLineEdit(content);
    // textEdited fires only for user edits, not when render sets the text, so rendering sends no
    // messages.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& t) { send(cp::FieldEdited{from_qt(t)}); });
    row->addWidget(field, 1);
    for (QPushButton* b : buttons) row->addWidget(b);
    col->addLayout(row);
  };

  // Widgets join the column in creation order, so this sequence is the on-screen order.
  link_label_ = label();
  // The lambdas capture this and read view_ when clicked, not when created.
  copy_link_ = button([this] { send(cp::CopyText{view_.training_url}); });
  open_link_ = button([this] { send(cp::OpenLink{view_.training_url}); });
  field_row(link_, {copy_link_, open_link_});
  fen_label_ = label();
  copy_fen_ = button([this] { send(cp::CopyText{view_.fen}); });
  field_row(fen_, {copy_fen_});
  rating_ = label();
  rd_ = label();
  popularity_ = label();
  plays_ = label();
  themes_label_ = label();
  themes_ = label();
  url_label_ = label();
  copy_url_ = button([this] { send(cp::CopyText{view_.game_url}); });
  open_url_ = button([this] { send(cp::OpenLink{view_.game_url}); });
  field_row(url_, {copy_url_, open_url_});
  screenshot_ = button([this] { send(cp::TakeScreenshot{}); });
  export_pdf_ = button([this] { send(cp::ExportPdf{}); });
  export_pgn_ = button([this] { send(cp::ExportPgn{}); });
  for (QPushButton* b : {screenshot_, export_pdf_, export_pgn_}) col->addWidget(b);
  col->addStretch(1);
}

bool CurrentPuzzlePage::showing_puzzle() const { return states_->currentIndex() == 1; }

void CurrentPuzzlePage::render(const App& app) {
  view_ = current_puzzle_view(app);
  const CurrentPuzzleView& v = view_;
  // The stack switches before the early return, so the no-puzzle text is shown as soon as the
  // puzzle goes.
  states_->setCurrentIndex(v.has_puzzle ? 1 : 0);
  if (!v.has_puzzle) {
    set_label_text(no_puzzle_, v.no_puzzle_text);
    return;
  }
  set_label_text(link_label_, v.link_label);
  // The fields are read-only copies in effect: whatever is typed, they show the stored value again.
  set_line_text(link_, v.training_url);
  set_label_text(fen_label_, v.fen_label);
  set_line_text(fen_, v.fen);
  set_label_text(rating_, v.rating_text);
  set_label_text(rd_, v.rd_text);
  set_label_text(popularity_, v.popularity_text);
  set_label_text(plays_, v.plays_text);
  set_label_text(themes_label_, v.themes_label);
  // The themes text gets break points, so a long unbroken run cannot widen the panel.
  set_breakable_label_text(themes_, v.themes);
  set_label_text(url_label_, v.url_label);
  set_line_text(url_, v.game_url);
  // All three copy buttons share one caption, as do both open buttons.
  for (QPushButton* b : {copy_link_, copy_fen_, copy_url_}) set_button_text(b, v.copy_text);
  for (QPushButton* b : {open_link_, open_url_}) set_button_text(b, v.open_text);
  set_button_text(screenshot_, v.screenshot_text);
  set_button_text(export_pdf_, v.export_pdf_text);
  set_button_text(export_pgn_, v.export_pgn_text);
}
