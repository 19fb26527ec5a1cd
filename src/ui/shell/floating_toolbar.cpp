/*
 * Builds and refreshes the two-row bar of switches and mode actions. The constructor makes every
 * widget once and wires each to send its ToolbarMessage through dispatch. The first row holds
 * Setup, Report and three groups of check boxes. The second holds the mode label, the play-as
 * list, the engine button in one of two places, the action buttons and the puzzle-number row.
 * render applies a ToolbarView: it restyles only when the board theme changes, mirrors the switch
 * states without echoing them, orders hiding before showing and sets each button's text and
 * enabled state.
 */
#include "ui/shell/floating_toolbar.h"

#include <utility>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "services/settings/enums.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/style_sheet.h"

namespace tb = toolbar_msg;

namespace {

QLabel* separator(QWidget* parent) {
  QLabel* label = sized_label(parent, 14);
  label->setText(" | ");
  // The object name lets use_sheet give separators their own colour.
  label->setObjectName("toolbar_separator");
  return label;
}

// Visibility is set beforehand, hides first.
void apply(QPushButton* button, const ToolbarButton& state) {
  button->setEnabled(state.enabled);
  set_button_text(button, state.label);
}

void set_checked(QCheckBox* box, bool value) {
  // An unchanged box is left alone. A changed one is set with its signals blocked, so copying the
  // view into it emits nothing the app could take as a user change.
  if (box->isChecked() == value) return;
  const QSignalBlocker block(box);
  box->setChecked(value);
}

}  // namespace

FloatingToolbar::FloatingToolbar(std::function<void(Message)> dispatch, QWidget* parent, std::optional<BoardTheme> theme)
    : QFrame(parent), dispatch_(std::move(dispatch)) {
  setObjectName("floating_toolbar");
  if (theme) use_sheet(*theme);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 8, 14, 8);
  column->setSpacing(10);

  auto* first = new QHBoxLayout;
  first->setSpacing(12);
  setup_ = action(tb::SetupPressed{});
  setup_->setText("⚙ Setup");
  report_ = action(tb::ReportPressed{});
  report_->setText("📊 Report");
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addWidget(setup_);
  buttons->addWidget(report_);
  first->addLayout(buttons);

  // A separator goes before each group, so the first row reads: buttons | four switches | three
  // switches | two switches. A stretch then keeps them all to the left.
  auto group = [&](std::initializer_list<QCheckBox*> boxes) {
    first->addWidget(separator(this));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (QCheckBox* b : boxes) row->addWidget(b);
    first->addLayout(row);
  };
  flip_ = check("Flip", [](bool v) -> ToolbarMessage { return tb::FlipToggled{v}; });
  coordinates_ = check("Coordinates", [](bool v) -> ToolbarMessage { return tb::CoordinatesToggled{v}; });
  panel_ = check("Panel", [](bool v) -> ToolbarMessage { return tb::PanelToggled{v}; });
  sound_ = check("Sound", [](bool v) -> ToolbarMessage { return tb::SoundToggled{v}; });
  group({flip_, coordinates_, panel_, sound_});
  training_ = check("Training", [](bool v) -> ToolbarMessage { return tb::TrainingArrowsToggled{v}; });
  course_ = check("Course", [](bool v) -> ToolbarMessage { return tb::CourseArrowsToggled{v}; });
  auto_load_ = check("Auto Load", [](bool v) -> ToolbarMessage { return tb::AutoLoadToggled{v}; });
  group({training_, course_, auto_load_});
  eval_bar_ = check("Eval Bar", [](bool v) -> ToolbarMessage { return tb::EvalBarToggled{v}; });
  hints_ = check("Hints", [](bool v) -> ToolbarMessage { return tb::HintsToggled{v}; });
  group({eval_bar_, hints_});
  first->addStretch(1);

  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  mode_label_ = sized_label(this, 11, true);
  mode_label_->setObjectName("toolbar_mode_label");
  play_as_ = new QComboBox(this);
  play_as_->setObjectName("toolbar_play_as");
  set_pixel_size(play_as_, 12);
  // Items are added in all_values order, and a picked index is cast straight back to PlayAs. The
  // list's order and the enum's numbering therefore have to agree.
  for (PlayAs p : all_values<PlayAs>()) play_as_->addItem(to_qt(display_name(p)));
  connect(play_as_, &QComboBox::activated, this,
          [this](int index) { send(tb::PlayAsPicked{static_cast<PlayAs>(index)}); });
  // There are two engine buttons, one at the start of the row and one at its end, and render shows
  // whichever the layout asks for. Both share one handler, which reads engine_running_ from the
  // last render to choose between Stop and Start.
  engine_first_ = styled_button(this, nullptr, 12);
  engine_last_ = styled_button(this, nullptr, 12);
  for (QPushButton* b : {engine_first_, engine_last_})
    connect(b, &QPushButton::clicked, this, [this] {
      if (engine_running_)
        send(tb::StopEnginePressed{});
      else
        send(tb::StartEnginePressed{});
    });
  reset_ = action(tb::ResetPressed{});
  takeback_ = action(tb::TakebackPressed{});
  review_ = action(tb::ReviewPressed{});
  main_line_ = action(tb::MainLinePressed{});
  separator_one_ = separator(this);
  prev_ = action(tb::PrevPressed{});
  next_ = action(tb::NextPressed{});
  redo_ = action(tb::RedoPressed{});
  favorite_ = action(tb::FavoritePressed{});
  hint_ = action(tb::HintPressed{});
  separator_two_ = separator(this);

  // The word, the number field, the count and Go sit in one widget, so render can show or hide
  // them together.
  puzzle_row_ = new QWidget(this);
  puzzle_row_->setObjectName("toolbar_puzzle_row");
  auto* number_row = new QHBoxLayout(puzzle_row_);
  number_row->setContentsMargins(0, 0, 0, 0);
  number_row->setSpacing(6);
  puzzle_word_ = sized_label(puzzle_row_, 12);
  puzzle_word_->setText("Puzzle ");
  puzzle_number_ = new QLineEdit(puzzle_row_);
  puzzle_number_->setObjectName("toolbar_puzzle_number");
  puzzle_number_->setFixedWidth(50);
  // Each edit is sent as typed. textEdited fires only on user edits, so the set_line_text call in
  // render sends nothing back.
  connect(puzzle_number_, &QLineEdit::textEdited, this,
          [this](const QString& text) { send(tb::PuzzleNumberEdited{from_qt(text)}); });
  puzzle_count_ = sized_label(puzzle_row_, 12);
  go_ = action(tb::GoPressed{});
  go_->setText("Go");
  // Enter in the number field is Go (a click does nothing while Go is disabled).
  connect(puzzle_number_, &QLineEdit::returnPressed, go_, &QPushButton::click);
  number_row->addWidget(puzzle_word_);
  number_row->addWidget(puzzle_number_);
  number_row->addWidget(puzzle_count_);
  number_row->addWidget(go_);

  // This list fixes the second row's order, with the engine button either right after the play-as
  // list or at the very end.
  for (QWidget* w : std::initializer_list<QWidget*>{mode_label_, play_as_, engine_first_, reset_, takeback_, review_, main_line_,
                                                    separator_one_, prev_, next_, redo_, favorite_, hint_, separator_two_,
                                                    puzzle_row_, engine_last_})
    second->addWidget(w);
  second->addStretch(1);

  column->addLayout(first);
  column->addLayout(second);
  // The bar's height stays at its size hint, and it takes whatever width it is given.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The sheet was set before the widgets; the box palettes need the check boxes, so they come
  // last. Recording the theme lets the first render skip restyling.
  if (theme) {
    use_box_palettes(*theme);
    styled_theme_ = theme;
  }
}

// The bar's colours follow the board theme alone.
void FloatingToolbar::use_sheet(BoardTheme board_theme) {
  // Colours come from the layout for a view with only the theme set, and the separator colour from
  // the app theme matched to the board theme. In the sheet, %1 is the background, %2 the border,
  // %3 the text of check boxes and labels, %4 the mode label and puzzle-row labels, and %5 the
  // separators.
  const ToolbarLayout t = toolbar_layout(ToolbarView{.board_theme = board_theme});
  const OnBackgroundColours fixed = on_background_colours(app_theme_for(board_theme));
  setStyleSheet(
      QString("QFrame#floating_toolbar { background-color: %1; border: 1px solid %2; border-radius: 8px; }"
              "QFrame#floating_toolbar QCheckBox, QFrame#floating_toolbar QLabel { color: %3; }"
              "QFrame#floating_toolbar QCheckBox { spacing: 8px; }"
              "QFrame#floating_toolbar QCheckBox::indicator { width: 15px; height: 15px; }"
              "QFrame#floating_toolbar QLabel#toolbar_separator { color: %5; }"
              "QFrame#floating_toolbar QLabel#toolbar_mode_label, QFrame#floating_toolbar QWidget#toolbar_puzzle_row QLabel { color: %4; }")
          .arg(qss_colour(t.background), qss_colour(t.border), qss_colour(t.text), qss_colour(t.label_colour),
               qss_colour(fixed.separator)));
}

// The tick is drawn in the text colour: on a dark bar a white box would hide it, so the box takes
// the bar's own colour.
void FloatingToolbar::use_box_palettes(BoardTheme board_theme) {
  const Rgba background = toolbar_layout(ToolbarView{.board_theme = board_theme}).background;
  // Only the Base role changes, and the background's alpha is not carried over.
  for (QCheckBox* box : {flip_, coordinates_, panel_, sound_, training_, course_, auto_load_, eval_bar_, hints_}) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor::fromRgbF(background.r, background.g, background.b));
    box->setPalette(palette);
  }
}

QCheckBox* FloatingToolbar::check(const char* text, std::function<ToolbarMessage(bool)> message) {
  auto* box = new QCheckBox(QString::fromUtf8(text), this);
  // At the default 16 pixels the first row would not fit the default window width.
  set_pixel_size(box, 12);
  // clicked fires only on user clicks and not on setChecked, so render's updates are never sent
  // back as toggles.
  connect(box, &QCheckBox::clicked, this, [this, message = std::move(message)](bool value) { send(message(value)); });
  return box;
}

QPushButton* FloatingToolbar::action(ToolbarMessage message) {
  QPushButton* button = styled_button(this, nullptr, 12);
  // Each button keeps its own copy of its message and sends it on every click.
  connect(button, &QPushButton::clicked, this, [this, message = std::move(message)] { send(message); });
  return button;
}

// isVisibleTo asks about visibility relative to the bar, so the answer holds even while the bar
// itself is hidden.
QPushButton* FloatingToolbar::engine() const { return engine_first_->isVisibleTo(this) ? engine_first_ : engine_last_; }

void FloatingToolbar::render(const ToolbarView& view) {
  const ToolbarLayout t = toolbar_layout(view);
  // Without a constructor theme styled_theme_ starts empty, so the first render always styles;
  // after that, only a theme change restyles.
  if (styled_theme_ != view.board_theme) {
    use_sheet(view.board_theme);
    use_box_palettes(view.board_theme);
    styled_theme_ = view.board_theme;
  }
  set_checked(flip_, view.flip_board);
  set_checked(coordinates_, view.show_coordinates);
  set_checked(panel_, view.show_panel);
  set_checked(sound_, view.play_sound);
  set_checked(training_, view.show_pgn_arrows);
  set_checked(course_, view.show_book_arrows);
  set_checked(auto_load_, view.auto_load_next);
  set_checked(eval_bar_, view.show_eval_bar);
  set_checked(hints_, view.show_hints);

  set_label_text(mode_label_, t.mode_label);
  // Everything the new mode hides goes first: showing a widget lays the bar out at once, and with
  // the old mode's widgets still there the bar would ask for more than the window's width and
  // widen the window for good.
  QPushButton* shown = t.engine_first ? engine_first_ : engine_last_;
  QPushButton* hidden = t.engine_first ? engine_last_ : engine_first_;
  // Pairs of a widget and its wanted visibility. The engine button the layout did not choose is
  // always hidden.
  const std::pair<QWidget*, bool> visibility[] = {
      {play_as_, t.show_play_as}, {hidden, false}, {shown, t.engine.shown}, {reset_, t.reset.shown},
      {takeback_, t.takeback.shown}, {review_, t.review.shown}, {main_line_, t.main_line.shown},
      {separator_one_, t.show_first_separator}, {prev_, t.prev.shown}, {next_, t.next.shown},
      {redo_, t.redo.shown}, {favorite_, t.favorite.shown}, {hint_, t.hint.shown},
      {separator_two_, t.show_second_separator}, {puzzle_row_, t.show_puzzle_number}};
  for (const auto& [widget, visible] : visibility)
    if (!visible) widget->setVisible(false);
  for (const auto& [widget, visible] : visibility)
    if (visible) widget->setVisible(true);
  {
    // The block keeps the index change that mirrors the view from emitting a selection signal.
    const QSignalBlocker block(play_as_);
    play_as_->setCurrentIndex(static_cast<int>(view.play_as));
  }
  // Kept for the engine click handler, which sends Stop while the engine runs and Start otherwise.
  engine_running_ = view.engine_running;
  apply(shown, t.engine);
  // The shown engine button takes the danger style when the layout asks for it, and an empty style
  // name otherwise.
  set_style_name(shown, t.engine_danger ? "danger_button_style" : "");
  apply(reset_, t.reset);
  apply(takeback_, t.takeback);
  apply(review_, t.review);
  apply(main_line_, t.main_line);
  apply(prev_, t.prev);
  apply(next_, t.next);
  apply(redo_, t.redo);
  apply(favorite_, t.favorite);
  apply(hint_, t.hint);
  set_line_text(puzzle_number_, view.puzzle_number_text);
  set_label_text(puzzle_count_, t.puzzle_count_text);
  // Go takes only its enabled state here; it is shown or hidden with the puzzle row above.
  go_->setEnabled(t.go.enabled);
}
