#include "ui/shell/main_screen.h"

#include <QFontMetrics>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/board/board_view.h"
#include "app/board/player_bars_view.h"
#include "app/shell/file_problems.h"
#include "app/shell/theme.h"
#include "ui/board/board_widget.h"
#include "ui/board/eval_bar_widget.h"
#include "ui/board/mode_selector.h"
#include "ui/pages/page_widgets.h"
#include "ui/board/player_bar.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace {
constexpr int outer_margin_x = 10;
constexpr int outer_margin_y = 4;

QWidget* gap(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setFixedWidth(20);
  return w;
}
}  // namespace

MainScreen::MainScreen(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("main_screen");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(outer_margin_x, outer_margin_y, outer_margin_x, outer_margin_y);
  root->setSpacing(side_column_spacing);

  board_column_ = new QWidget(this);
  board_column_->setObjectName("board_column");
  auto* column = new QVBoxLayout(board_column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top_gap_ = gap(board_column_);
  top_bar_ = new PlayerBar(board_column_);
  top_bar_->setObjectName("top_player_bar");
  top->addWidget(top_gap_);
  top->addWidget(top_bar_, 1);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(5);
  eval_bar_ = new EvalBarWidget(board_column_);
  board_ = new BoardWidget(dispatch, board_column_);
  middle->addWidget(eval_bar_, 0, Qt::AlignTop);
  middle->addWidget(board_, 0, Qt::AlignTop);
  middle->addStretch(1);

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(0);
  bottom_gap_ = gap(board_column_);
  bottom_bar_ = new PlayerBar(board_column_);
  bottom_bar_->setObjectName("bottom_player_bar");
  bottom->addWidget(bottom_gap_);
  bottom->addWidget(bottom_bar_, 1);

  status_ = new QLabel(board_column_);
  status_->setObjectName("status_text");
  status_->setTextFormat(Qt::PlainText);  // may quote a file, a server or the user
  status_->setAlignment(Qt::AlignCenter);
  // A long message wraps onto more lines instead of being cut; an empty one still keeps its line.
  status_->setWordWrap(true);
  status_->setMinimumHeight(QFontMetrics(status_->font()).height());

  modes_ = new ModeSelector(dispatch, board_column_);
  modes_->setFixedHeight(22);

  column->addLayout(top);
  column->addSpacing(6);
  column->addLayout(middle);
  column->addSpacing(6);
  column->addLayout(bottom);
  column->addWidget(status_);
  column->addSpacing(12);
  column->addWidget(modes_);
  column->addStretch(1);

  side_ = new QWidget(this);
  side_->setObjectName("side_column");
  side_->setFixedWidth(side_column_width);
  side_layout_ = new QVBoxLayout(side_);
  side_layout_->setContentsMargins(0, 0, 0, 0);

  root->addWidget(board_column_, 0);
  root->addWidget(side_, 0);
  root->addStretch(1);
}

void MainScreen::set_side_panel(QWidget* panel) {
  if (side_panel_ == panel) return;
  delete side_panel_;
  side_panel_ = panel;
  if (panel) {
    panel->setParent(side_);
    side_layout_->addWidget(panel);
  }
}

void MainScreen::render(const App& app) {
  app_ = &app;
  lay_out();
}

void MainScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (app_) lay_out();
}

void MainScreen::lay_out() {
  const App& app = *app_;
  // The width budget already leaves room for the outer margins. A status message that wraps
  // takes its extra lines from the board's height, so the mode selector stays in the window.
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  status_->ensurePolished();  // measured in the font the style sheet gives it
  const int line = QFontMetrics(status_->font()).height();
  auto column_width = [this](const MainLayout& l) {
    // Never narrower than the mode selector: its labels would be cut on a small board.
    return std::max(l.board_column_width, modes_->sizeHint().width());
  };
  sizes_ = main_layout(app, w, h);
  const int s0 = sizes_.square_size;
  BoardView view = board_view(app, theme(app), s0);
  const std::string status = view.status_line;
  set_label_text(status_, status);
  // A failure is said in the error colour; other lines take the window's text colour.
  const QString status_sheet = view.status_colour ? QString("color: %1;").arg(qss_colour(*view.status_colour)) : QString();
  if (status_->styleSheet() != status_sheet) status_->setStyleSheet(status_sheet);
  // The wrapped height is taken at the column's final width: a smaller board narrows the column,
  // which may wrap the line once more, so the two are settled together (in a few rounds: each
  // round only shrinks the board, down to its smallest).
  int extra_height = 0;
  for (int round = 0; !status.empty() && round < 8; ++round) {
    const int need = std::max(0, status_->heightForWidth(column_width(sizes_)) - line);
    if (need <= extra_height) break;
    extra_height = need;
    sizes_ = main_layout(app, w, h - static_cast<float>(extra_height));
  }
  if (sizes_.square_size != s0) view = board_view(app, theme(app), sizes_.square_size);
  const int s = sizes_.square_size;
  const std::vector<std::string> images = view.images;
  const EvalBar bar = view.eval_bar;
  const bool eval_shown = view.show_eval_bar;
  board_->render(std::move(view), app.square_ids);
  eval_bar_->setVisible(eval_shown);
  eval_bar_->render(bar, 8 * s);
  top_gap_->setVisible(eval_shown);
  bottom_gap_->setVisible(eval_shown);
  const PlayerBarsView bars = player_bars_view(app);
  top_bar_->render(bars.top, images);
  bottom_bar_->render(bars.bottom, images);
  modes_->render(app.mode);
  const int column = column_width(sizes_);
  if (board_column_->width() != column || board_column_->minimumWidth() != column) board_column_->setFixedWidth(column);
  side_->setVisible(sizes_.side_column);

  // The smallest screen that shows everything: the smallest board, the mode selector, the side
  // column. The window cannot be made smaller than this.
  const MainLayout smallest = main_layout(app, 0, 0);
  const QSize minimum(2 * outer_margin_x + column_width(smallest) + (sizes_.side_column ? side_column_spacing + side_column_width : 0),
                      2 * outer_margin_y + 8 * smallest.square_size + (app.settings_tab.show_coordinates ? 20 : 0) +
                          board_column_extra_height + extra_height);
  if (minimumSize() != minimum) setMinimumSize(minimum);
}
