#include "ui/side/notation_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "app/shell/theme.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/side/cell_list.h"
#include "ui/side/note_reader.h"
#include "ui/style_sheet.h"
#include "ui/frame_painter.h"
#include "ui/layout_fence.h"

namespace {

// A game's comments and side lines run to many words: each is read whole, over as many lines as it
// takes, and the next begins on a line of its own.
void add_note_lines(Cell& c, std::string_view notes, const QColor& colour, int pixel_size) {
  for (std::size_t at = 0; at <= notes.size();) {
    const std::size_t end = std::min(notes.find('\n', at), notes.size());
    c.lines.push_back({shown_text(notes.substr(at, end - at)), colour, pixel_size, false, true});
    at = end + 1;
  }
}

Cell move_cell(const MoveEntryView& e) {
  Cell c;
  c.lines.push_back({shown_text(e.text), to_qcolor(e.colour), 14});
  if (e.annotation) add_note_lines(c, *e.annotation, to_qcolor(e.annotation_colour), 12);
  if (e.variation) add_note_lines(c, *e.variation, to_qcolor(e.variation_colour), 11);
  c.click = static_cast<int>(e.go_to);
  c.padding = QMargins(8, 4, 8, 4);
  if (e.current) c.background = QColor::fromRgbF(0.5f, 0.7f, 0.3f, 0.15f);
  c.hover = e.current ? c.background : QColor::fromRgbF(0.5f, 0.7f, 0.3f, 0.08f);
  c.radius = {2, 2, 2, 2};
  return c;
}

CellRow move_row(const MoveRowView& r, const QColor& number_colour) {
  CellRow row;
  row.padding = QMargins(0, 1, 0, 1);
  Cell number;
  number.lines.push_back({to_qt(r.number), number_colour, 14});
  number.width = 40;
  number.padding = QMargins(0, 4, 0, 4);
  row.cells.push_back(std::move(number));
  row.cells.push_back(r.white ? move_cell(*r.white) : Cell{});
  row.cells.push_back(r.black ? move_cell(*r.black) : Cell{});
  return row;
}

// The start note's id in the list: plies are 1 and up.
constexpr int start_note_click = 0;

// The game's comments before its first move, across the list's width above the first move; cut
// short, a click shows them whole.
CellRow start_note_row(const std::string& note, const QColor& colour, bool cut) {
  CellRow row;
  row.padding = QMargins(0, 1, 0, 5);
  Cell cell;
  add_note_lines(cell, note, colour, 12);
  cell.padding = QMargins(8, 4, 8, 4);
  if (cut) cell.click = start_note_click;
  row.cells.push_back(std::move(cell));
  return row;
}

}  // namespace

NotationPanel::NotationPanel(std::function<void(Message)> dispatch, QWidget* parent)
    : SidePage(parent), dispatch_(std::move(dispatch)) {
  setObjectName("notation_panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(10, 5, 10, 5);
  col->setSpacing(10);

  // The opening's name changes as a game is stepped through; behind the fence it lays out the
  // window again only when it takes another number of lines.
  opening_box_ = new LayoutFence(this);
  opening_box_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  opening_ = sized_label(nullptr, 13, true);
  opening_->setWordWrap(true);
  opening_box_->set_content(opening_);
  col->addWidget(opening_box_);

  moves_ = new CellList(this);
  moves_->setObjectName("move_list");
  moves_->set_margins(12, 10);
  moves_->setMinimumHeight(90);
  moves_->on_click = [this](int id) {
    // A note cut short in the list opens whole; its move is shown as on any click of the move.
    const std::string* whole = whole_note(id);
    const std::string text = whole ? *whole : std::string();
    if (id != start_note_click) dispatch_(msg::GoToPly{static_cast<std::uint32_t>(id)});
    if (whole) read_whole(text);
  };
  col->addWidget(moves_, 1);

  summary_ = new QWidget(this);
  summary_->setObjectName("review_summary");
  summary_->setProperty(style_property, "soft_card_style");
  summary_->setAttribute(Qt::WA_StyledBackground);
  auto* summary_col = new QVBoxLayout(summary_);
  summary_col->setContentsMargins(0, 0, 0, 0);
  summary_col->setSpacing(0);
  summary_toggle_ = styled_button(summary_, "palette_button_style", 16);
  summary_toggle_->setObjectName("review_summary_toggle");
  summary_toggle_->setFocusPolicy(Qt::NoFocus);
  auto* toggle_row = new QHBoxLayout(summary_toggle_);
  toggle_row->setContentsMargins(12, 8, 12, 8);
  summary_title_ = sized_label(summary_toggle_, 16, true);
  summary_title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  summary_toggle_text_ = sized_label(summary_toggle_, 12);
  summary_toggle_text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  set_text_colour(summary_title_, {0.1f, 0.4f, 0.8f, 1});
  set_text_colour(summary_toggle_text_, {0.4f, 0.4f, 0.4f, 1});
  // A button sizes itself by its own text; the row inside it needs the room of its labels.
  summary_toggle_->setMinimumHeight(summary_title_->fontMetrics().height() + 16);
  toggle_row->addWidget(summary_title_);
  toggle_row->addStretch(1);
  toggle_row->addWidget(summary_toggle_text_);
  connect(summary_toggle_, &QPushButton::clicked, this, [this] { dispatch_(msg::ToggleReviewReport{}); });
  summary_col->addWidget(summary_toggle_);

  details_ = new QWidget(summary_);
  auto* sides = new QHBoxLayout(details_);
  sides->setContentsMargins(12, 6, 12, 8);
  sides->setSpacing(20);
  for (std::size_t s = 0; s < 2; ++s) {
    auto* side = new QVBoxLayout;
    side->setSpacing(1);
    side_names_[s] = sized_label(details_, 14, true);
    side->addWidget(side_names_[s]);
    for (QLabel*& line : side_lines_[s]) {
      line = sized_label(details_, 13);
      side->addWidget(line);
    }
    sides->addLayout(side);
  }
  sides->addStretch(1);
  summary_col->addWidget(details_);
  col->addWidget(summary_);

  auto* pgn_col = new QVBoxLayout;
  pgn_col->setContentsMargins(10, 10, 10, 10);
  pgn_col->setSpacing(10);
  auto* pgn_row = new QHBoxLayout;
  pgn_row->setSpacing(10);
  pgn_ = new QLineEdit(this);
  pgn_->setObjectName("pgn_line_box");
  set_pixel_size(pgn_, 14);
  pgn_->setTextMargins(4, 4, 4, 4);
  connect(pgn_, &QLineEdit::textEdited, this, [this](const QString& t) {
    typed_.push_back(from_qt(t));
    dispatch_(msg::PgnLineChanged{typed_.back()});
  });
  connect(pgn_, &QLineEdit::returnPressed, this, [this] { dispatch_(msg::AnalyzePgnLine{}); });
  analyze_ = styled_button(this, "palette_button_style", 14);
  analyze_->setObjectName("analyze_pgn_line");
  connect(analyze_, &QPushButton::clicked, this, [this] { dispatch_(msg::AnalyzePgnLine{}); });
  pgn_row->addWidget(pgn_, 1);
  pgn_row->addWidget(analyze_);
  pgn_col->addLayout(pgn_row);
  auto* file_row = new QHBoxLayout;
  file_row->setSpacing(15);
  save_ = styled_button(this, "palette_button_style", 14);
  save_->setObjectName("save_game");
  update_ = styled_button(this, "palette_button_style", 14);
  update_->setObjectName("append_game");
  connect(save_, &QPushButton::clicked, this, [this] { dispatch_(msg::SaveGame{}); });
  connect(update_, &QPushButton::clicked, this, [this] { dispatch_(msg::AppendGame{}); });
  for (QPushButton* b : {analyze_, save_, update_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(b == analyze_ ? "padding: 8px;" : "padding: 6px 15px;");
  }
  file_row->addWidget(save_);
  file_row->addWidget(update_);
  file_row->addStretch(1);
  pgn_col->addLayout(file_row);
  col->addLayout(pgn_col);
}

void NotationPanel::render(const App& app) {
  if (inputs_ && inputs_->matches(app)) return;
  inputs_ = NotationInputs::of(app);
  render(notation_view(app), theme(app));
}

void NotationPanel::render(const NotationView& v, const AppTheme& theme) {
  moves_->set_theme(theme);
  theme_ = theme;
  if (shown_ && *shown_ == v) return;
  ++rebuilds_;
  opening_box_->setVisible(v.opening.has_value());
  if (v.opening) {
    set_label_text(opening_, *v.opening);
    set_text_colour(opening_, v.opening_colour);
  }

  update_move_list(v);

  summary_->setVisible(v.summary.has_value());
  if (v.summary) {
    set_label_text(summary_title_, v.summary->title);
    set_label_text(summary_toggle_text_, v.summary->toggle);
    details_->setVisible(v.summary->details);
    for (std::size_t s = 0; s < 2; ++s) {
      set_label_text(side_names_[s], v.summary->sides[s].name);
      for (std::size_t i = 0; i < side_lines_[s].size() && i < v.summary->sides[s].lines.size(); ++i) {
        set_label_text(side_lines_[s][i], v.summary->sides[s].lines[i].text);
        set_text_colour(side_lines_[s][i], v.summary->sides[s].lines[i].colour);
      }
    }
  }

  pgn_->setPlaceholderText(to_qt(v.pgn_placeholder));
  // The box keeps what is being typed until the text reaches the app state; a text the state takes
  // from elsewhere (a game loaded, a set-up applied) replaces it even while the box has the focus.
  bool from_elsewhere = false;
  if (!shown_ || shown_->pgn_text != v.pgn_text) {
    const auto echo = std::find(typed_.begin(), typed_.end(), v.pgn_text);
    from_elsewhere = echo == typed_.end();
    typed_.erase(typed_.begin(), from_elsewhere ? typed_.end() : echo + 1);
  }
  if (!pgn_->hasFocus() || from_elsewhere) set_line_text(pgn_, v.pgn_text);
  set_button_text(analyze_, v.analyze_text);
  set_button_text(save_, v.save_text);
  set_button_text(update_, v.update_text);
  shown_ = v;
}

void NotationPanel::update_move_list(const NotationView& v) {
  // What stands around the moves: the number colour and the start note.
  const bool same_frame = shown_ && shown_->number_colour == v.number_colour && shown_->start_note == v.start_note &&
                          shown_->start_note_colour == v.start_note_colour &&
                          shown_->whole_start_note == v.whole_start_note;
  if (same_frame && shown_->rows == v.rows) return;
  const QColor number_colour = to_qcolor(v.number_colour);
  const std::size_t first = v.start_note ? 1 : 0;
  // Stepping through a game changes a row or two (the highlight, played and coming colours): only
  // those are made again.
  if (same_frame && shown_->rows.size() == v.rows.size() && cell_rows_.size() == v.rows.size() + first) {
    for (std::size_t i = 0; i < v.rows.size(); ++i)
      if (v.rows[i] != shown_->rows[i]) cell_rows_[first + i] = move_row(v.rows[i], number_colour);
  } else {
    cell_rows_.clear();
    cell_rows_.reserve(v.rows.size() + 1);
    if (v.start_note)
      cell_rows_.push_back(start_note_row(*v.start_note, to_qcolor(v.start_note_colour), v.whole_start_note.has_value()));
    for (const MoveRowView& r : v.rows) cell_rows_.push_back(move_row(r, number_colour));
  }
  int current_row = -1;
  for (std::size_t i = 0; i < v.rows.size() && current_row < 0; ++i)
    if ((v.rows[i].white && v.rows[i].white->current) || (v.rows[i].black && v.rows[i].black->current))
      current_row = static_cast<int>(first + i);
  moves_->set_rows(cell_rows_);
  moves_->show_row(current_row >= 0 ? current_row : 0);
  // A note read whole goes with the game it belongs to.
  if (reader_ && reader_->isVisible()) {
    bool still_shown = v.whole_start_note == reader_->text();
    for (const MoveRowView& r : v.rows)
      for (const auto* e : {&r.white, &r.black})
        still_shown = still_shown || (*e && (*e)->whole_notes == reader_->text());
    if (!still_shown) reader_->close();
  }
}

const std::string* NotationPanel::whole_note(int click) const {
  if (!shown_) return nullptr;
  if (click == start_note_click) return shown_->whole_start_note ? &*shown_->whole_start_note : nullptr;
  for (const MoveRowView& r : shown_->rows)
    for (const auto* e : {&r.white, &r.black})
      if (*e && static_cast<int>((*e)->go_to) == click) return (*e)->whole_notes ? &*(*e)->whole_notes : nullptr;
  return nullptr;
}

void NotationPanel::read_whole(const std::string& text) {
  if (!reader_) reader_ = new NoteReader(this);
  reader_->show_text(text, moves_, theme_);
}
