/*
 * Builds and fills the opening-trainer panel from a TrainerView. The layout has a title, an
 * optional opening name, a book pick list with a load button, a total line, a candidate-move list
 * with an end-of-theory label, and a scrolling current-line label. render copies the view into the
 * widgets and builds one clickable CellRow per candidate. It keeps the view in shown_, both to
 * skip unchanged redraws and to map a picked index back to a book name or move. All user actions
 * are sent out through dispatch_ as Messages.
 */
#include "ui/side/trainer_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/shell/theme.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/side/cell_list.h"
#include "ui/frame_painter.h"

namespace {

// Makes a single-line cell of fixed width, converting the view's Rgba colour to a QColor.
Cell coloured_cell(const std::string& text, const Rgba& colour, int size, int width) {
  Cell c;
  c.lines.push_back({shown_text(text), to_qcolor(colour), size});
  c.width = width;
  return c;
}

}  // namespace

TrainerPanel::TrainerPanel(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("opening_trainer_panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(15);

  title_ = sized_label(this, 24);
  title_->setText(QStringLiteral("🎯 Opening Trainer"));
  col->addWidget(title_);
  opening_ = sized_label(this, 16);
  opening_->setWordWrap(true);
  col->addWidget(opening_);
  book_label_ = sized_label(this, 14);
  book_label_->setText(QStringLiteral("📂 Active Opening Book"));
  col->addWidget(book_label_);

  auto* book_row = new QHBoxLayout;
  book_row->setSpacing(8);
  books_ = pick_list(this);
  books_->setObjectName("book_pick_list");
  books_->setFocusPolicy(Qt::NoFocus);
  // The combo box index is taken to be the index into the book_names that the last render listed.
  // Any index outside that range is ignored.
  connect(books_, &QComboBox::activated, this, [this](int i) {
    if (shown_ && i >= 0 && static_cast<std::size_t>(i) < shown_->book_names.size())
      dispatch_(msg::BookSelected{shown_->book_names[static_cast<std::size_t>(i)]});
  });
  load_ = styled_button(this, "palette_button_style", 14);
  load_->setObjectName("load_book_file");
  load_->setText(QStringLiteral("📚 Load File"));
  load_->setFocusPolicy(Qt::NoFocus);
  load_->setStyleSheet("padding: 5px 10px;");
  connect(load_, &QPushButton::clicked, this, [this] { dispatch_(msg::LoadBookFile{}); });
  book_row->addWidget(books_, 1);
  book_row->addWidget(load_);
  col->addLayout(book_row);

  total_ = sized_label(this, 13);
  col->addWidget(total_);

  auto* area = new QVBoxLayout;
  area->setSpacing(8);
  candidates_title_ = sized_label(this, 16);
  candidates_title_->setText(QStringLiteral("🧭 Candidate Moves"));
  area->addWidget(candidates_title_);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->setContentsMargins(5, 0, 0, 0);  // over the rows' own padding
  // These widths match the 80, 70 and 70 pixel cells that render builds for each candidate row, so
  // the headings line up with the columns.
  const std::array<std::pair<const char*, int>, 3> heads{{{"Moves", 80}, {"Weight", 70}, {"Play %", 70}}};
  for (std::size_t i = 0; i < heads.size(); ++i) {
    header_[i] = sized_label(this, 13);
    header_[i]->setText(heads[i].first);
    header_[i]->setFixedWidth(heads[i].second);
    header->addWidget(header_[i]);
  }
  header->addStretch(1);
  area->addLayout(header);
  candidates_ = new CellList(this);
  candidates_->setObjectName("candidate_moves");
  candidates_->set_row_spacing(4);
  // A row's click id is its index in candidates, and the move sent is that candidate's uci text.
  candidates_->on_click = [this](int i) {
    if (shown_ && i >= 0 && static_cast<std::size_t>(i) < shown_->candidates.size())
      dispatch_(msg::PlayBookMove{shown_->candidates[static_cast<std::size_t>(i)].uci});
  };
  end_ = sized_label(this, 13);
  end_->setText(QStringLiteral("🏁 End of theory / No moves found."));
  end_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // Both widgets share the candidates area. render shows only one of them, depending on
  // end_of_theory.
  area->addWidget(candidates_, 1);
  area->addWidget(end_, 1);
  col->addLayout(area, 3);

  line_title_ = sized_label(this, 14);
  line_title_->setText(QStringLiteral("📍 Current Position"));
  col->addWidget(line_title_);
  // The current line sits in a strip fixed at 50 pixels high, with its vertical scroll bar hidden.
  auto* line_scroll = new QScrollArea(this);
  line_scroll->setFixedHeight(50);
  line_scroll->setFrameShape(QFrame::NoFrame);
  line_scroll->setWidgetResizable(true);
  line_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  line_ = sized_label(line_scroll, 13);
  line_->setObjectName("current_position_line");
  line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  line_scroll->setWidget(line_);
  col->addWidget(line_scroll);
}

void TrainerPanel::render(const App& app) { render(trainer_view(app), theme(app)); }

void TrainerPanel::render(const TrainerView& v, const AppTheme& theme) {
  // The theme is set before the equality check, so theme changes still reach the list when the
  // view is unchanged.
  candidates_->set_theme(theme);
  if (shown_ && *shown_ == v) return;
  set_text_colour(title_, v.title_colour);
  opening_->setVisible(v.opening_text.has_value());
  if (v.opening_text) {
    set_label_text(opening_, *v.opening_text);
    set_text_colour(opening_, v.opening_colour);
  }
  set_text_colour(book_label_, v.muted_colour);
  QStringList names;
  for (const std::string& n : v.book_names) names << shown_text(n);
  set_combo(books_, names, v.selected_book);
  // The placeholder is only reset when its text actually differs.
  if (books_->placeholderText() != shown_text(v.unlisted_book)) books_->setPlaceholderText(shown_text(v.unlisted_book));
  set_label_text(total_, v.total_text);
  set_text_colour(total_, v.faint_colour);
  for (QLabel* h : header_) set_text_colour(h, v.muted_colour);

  std::vector<CellRow> rows;
  rows.reserve(v.candidates.size());
  for (std::size_t i = 0; i < v.candidates.size(); ++i) {
    const CandidateRow& c = v.candidates[i];
    CellRow row;
    row.face = RowFace::PaletteButton;
    row.click = static_cast<int>(i);
    row.padding = QMargins(5, 4, 5, 4);
    row.spacing = 10;
    row.cells.push_back(coloured_cell(c.move_text, c.move_colour, 14, 80));
    // The weight column always uses this fixed colour, whatever the view says.
    row.cells.push_back(coloured_cell(c.weight_text, {0, 0, 0, 1}, 13, 70));
    row.cells.push_back(coloured_cell(c.share_text, c.share_colour, 13, 70));
    rows.push_back(std::move(row));
  }
  candidates_->set_rows(std::move(rows));
  // Which widget shows follows the view's end_of_theory flag, not whether the candidate list
  // happens to be empty.
  candidates_->setVisible(!v.end_of_theory);
  end_->setVisible(v.end_of_theory);
  set_text_colour(end_, v.faint_colour);
  set_label_text(line_, v.current_line);
  // Stored last, so click lookups and the next comparison use the view that is now on screen.
  shown_ = v;
}
