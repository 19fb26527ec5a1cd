/*
 * Builds and fills the reference-database panel from a ReferenceDbView. The constructor lays out
 * fixed widgets: three optional message labels, a header with the online toggle, a move list with
 * an empty-state label, a heading, and a game list with its own empty-state label. render turns
 * each view into CellRow lists for the two CellLists and shows or hides labels to match. It keeps
 * the last view in shown_, which lets an unchanged view be skipped. The same shown_ maps a clicked
 * row index back to the move or game it stands for.
 */
#include "ui/side/reference_db_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/theme.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/side/cell_list.h"
#include "ui/frame_painter.h"

namespace {

// Makes a single-line cell of fixed width with the given colour and pixel size.
Cell text_cell(const std::string& text, const QColor& colour, int size, int width) {
  Cell c;
  c.lines.push_back({shown_text(text), colour, size});
  c.width = width;
  return c;
}

// Makes one win, draw or loss bar segment with white text. The width is rounded to the nearest
// pixel, so a width of 37.6 becomes 38. The given corner radii let the three segments form one bar
// with rounded outer ends.
Cell bar_cell(const BarSegment& s, const QColor& background, std::array<int, 4> radius) {
  Cell c;
  c.lines.push_back({shown_text(s.text), Qt::white, 10});
  c.width = static_cast<int>(s.width + 0.5f);
  c.background = background;
  c.radius = radius;
  c.centred = true;
  c.padding = QMargins(0, 2, 0, 2);
  return c;
}

// The row's click id is its index in the view's move list, and moves_->on_click uses it to look
// the move up again. The 70 and 65 pixel widths match the "Move" and "Games" header labels.
CellRow move_row(const ReferenceMoveRow& m, int index, const QColor& games_colour) {
  CellRow row;
  row.face = RowFace::PaletteButton;
  row.click = index;
  row.padding = QMargins(10, 5, 10, 5);
  row.spacing = 10;
  row.cells.push_back(text_cell(m.san, Qt::black, 14, 70));
  row.cells.push_back(text_cell(m.games, games_colour, 13, 65));
  // The three segments sit side by side without gaps.
  row.cells.push_back(bar_cell(m.win, QColor::fromRgbF(0.15f, 0.55f, 0.25f), {4, 0, 0, 4}));
  row.cells.push_back(bar_cell(m.draw, QColor::fromRgbF(0.48f, 0.48f, 0.48f), {0, 0, 0, 0}));
  row.cells.push_back(bar_cell(m.loss, QColor::fromRgbF(0.78f, 0.18f, 0.18f), {0, 4, 4, 0}));
  // Cells 3 and 4 are the draw and loss segments. Marking them joined puts them against the
  // segment before them, without the row's 10-pixel spacing.
  row.cells[3].joined = row.cells[4].joined = true;
  return row;
}

}  // namespace

// Each button and list click is turned into a Message and passed to dispatch_. The panel itself
// never changes state in response to a click.
ReferenceDbPanel::ReferenceDbPanel(std::function<void(Message)> dispatch, QWidget* parent)
    : SidePage(parent), dispatch_(std::move(dispatch)) {
  setObjectName("reference_db_panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(10);

  opening_ = sized_label(this, 15);
  opening_->setWordWrap(true);
  col->addWidget(opening_);
  left_out_ = sized_label(this, 12);
  left_out_->setObjectName("reference_left_out");
  left_out_->setWordWrap(true);
  left_out_->hide();
  col->addWidget(left_out_);
  explorer_problem_ = sized_label(this, 12);
  explorer_problem_->setObjectName("reference_explorer_problem");
  explorer_problem_->setWordWrap(true);
  explorer_problem_->hide();
  col->addWidget(explorer_problem_);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  // A width of 0 leaves the label free to size itself, and the win-draw-loss heading uses that.
  auto head_cell = [&](const char* text, int width) {
    QLabel* l = sized_label(this, 13);
    l->setText(text);
    if (width > 0) l->setFixedWidth(width);
    header->addWidget(l);
  };
  header->setContentsMargins(10, 0, 0, 0);  // over the rows' own padding
  head_cell("Move", 70);
  head_cell("Games", 65);
  head_cell("Win-Draw-Loss", 0);
  header->addStretch(1);
  online_ = styled_button(this, "palette_button_style", 12);
  online_->setObjectName("explorer_online_toggle");
  online_->setFocusPolicy(Qt::NoFocus);
  online_->setStyleSheet("padding: 5px 12px;");
  // Only the message is sent here. The button's new title arrives later through render, as
  // database_title.
  connect(online_, &QPushButton::clicked, this, [this] { dispatch_(msg::ToggleExplorerOnline{}); });
  header->addWidget(online_);
  col->addLayout(header);

  moves_ = new CellList(this);
  moves_->setObjectName("reference_moves");
  moves_->set_row_spacing(3);
  // A click is only acted on if its index falls inside the last view shown. A stale or negative id
  // is ignored.
  moves_->on_click = [this](int i) {
    if (shown_ && i >= 0 && static_cast<std::size_t>(i) < shown_->moves.size())
      dispatch_(msg::PlaySanMove{shown_->moves[static_cast<std::size_t>(i)].san});
  };
  no_moves_ = sized_label(this, 13);
  no_moves_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The list and its empty-state label share one slot with stretch 2. render shows exactly one of
  // the two.
  col->addWidget(moves_, 2);
  col->addWidget(no_moves_, 2);

  heading_ = sized_label(this, 14);
  col->addWidget(heading_);

  games_ = new CellList(this);
  games_->setObjectName("reference_games");
  games_->set_row_spacing(5);
  games_->on_click = [this](int i) {
    if (shown_ && i >= 0 && static_cast<std::size_t>(i) < shown_->games.size())
      dispatch_(msg::ExplorerGameSelected{shown_->games[static_cast<std::size_t>(i)].game_index});
  };
  no_games_ = sized_label(this, 12);
  no_games_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The games area gets stretch 3, so it takes more of the spare height than the moves area.
  col->addWidget(games_, 3);
  col->addWidget(no_games_, 3);
}

void ReferenceDbPanel::render(const App& app) { render(reference_db_view(app), theme(app)); }

void ReferenceDbPanel::render(const ReferenceDbView& v, const AppTheme& theme) {
  // The theme is applied before the equality check, so a theme change reaches the lists even when
  // the view is the same.
  moves_->set_theme(theme);
  games_->set_theme(theme);
  if (shown_ && *shown_ == v) return;
  opening_->setVisible(v.opening.has_value());
  if (v.opening) {
    set_label_text(opening_, *v.opening);
    set_text_colour(opening_, v.opening_colour);
  }
  set_button_text(online_, v.database_title);
  left_out_->setVisible(v.left_out.has_value());
  if (v.left_out) {
    set_label_text(left_out_, *v.left_out);
    set_text_colour(left_out_, v.left_out_colour);
  }
  explorer_problem_->setVisible(v.explorer_problem.has_value());
  if (v.explorer_problem) {
    set_label_text(explorer_problem_, *v.explorer_problem);
    // The explorer problem uses the same colour as the left-out notice.
    set_text_colour(explorer_problem_, v.left_out_colour);
  }

  std::vector<CellRow> move_rows;
  move_rows.reserve(v.moves.size());
  for (std::size_t i = 0; i < v.moves.size(); ++i) {
    CellRow row = move_row(v.moves[i], static_cast<int>(i), to_qcolor(v.games_colour));
    move_rows.push_back(std::move(row));
  }
  moves_->set_rows(std::move(move_rows));
  moves_->setVisible(!v.moves.empty());
  no_moves_->setVisible(v.moves.empty());
  set_label_text(no_moves_, v.no_moves_text);

  set_label_text(heading_, v.games_heading);
  set_text_colour(heading_, v.heading_colour);

  std::vector<CellRow> game_rows;
  game_rows.reserve(v.games.size());
  for (std::size_t i = 0; i < v.games.size(); ++i) {
    CellRow row;
    row.face = RowFace::Card;
    row.click = static_cast<int>(i);
    row.padding = QMargins(12, 8, 12, 10);
    row.spacing = 6;
    Cell trophy;
    // Every game row starts with a fixed 22-pixel trophy cell. The label cell after it has no set
    // width.
    trophy.lines.push_back({QStringLiteral("🏆"), Qt::black, 13});
    trophy.width = 22;
    row.cells.push_back(std::move(trophy));
    Cell label;
    label.lines.push_back({shown_text(v.games[i].label), QColor::fromRgbF(0.1f, 0.1f, 0.1f), 13});
    row.cells.push_back(std::move(label));
    game_rows.push_back(std::move(row));
  }
  games_->set_rows(std::move(game_rows));
  games_->setVisible(!v.games.empty());
  no_games_->setVisible(v.games.empty());
  set_label_text(no_games_, v.no_games_text);
  // This is stored last, so the click handlers and the next comparison see the view that has just
  // been drawn.
  shown_ = v;
}
