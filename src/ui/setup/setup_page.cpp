/*
 * Builds the setup page: a scroll area holding a title and a grid with the opening card, the
 * framed editor board and the palette card, plus one DragGhost that is a child of the page and
 * shared by the board and each palette cell. Buttons and pick lists only dispatch setup messages;
 * render reads the app, builds a SetupPageView and pushes it into every widget. place_columns
 * regrids whenever the width crosses the point where the three columns stop fitting side by side.
 * zones_at reports which board square lies under a window point.
 */
#include "ui/setup/setup_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <initializer_list>

#include "app/setup/setup_editor.h"
#include "app/setup/setup_page_view.h"
#include "app/shell/styles.h"
#include "ui/pages/page_widgets.h"
#include "ui/qt_text.h"
#include "ui/setup/drag_ghost.h"
#include "ui/setup/editor_board_widget.h"
#include "ui/setup/palette_cell.h"
#include "ui/style_sheet.h"

namespace setup_m = setup_msg;

namespace {

constexpr int page_margin = 20;
constexpr int column_spacing = 30;
constexpr int opening_width = 280;
constexpr int tool_width = 340;
// Inner padding of both cards and the board frame; also subtracted when sizing the wrapped labels.
constexpr int padding = 15;
// Background of a choice button that is not the current choice.
constexpr Rgba unselected_choice{0.9f, 0.9f, 0.9f, 1};

QPushButton* text_button(QWidget* parent, const char* style, int pixel_size, const char* text, int pad) {
  QPushButton* b = styled_button(parent, style, pixel_size);
  set_button_text(b, text);
  // This sheet holds only the padding; for choice buttons set_choice later replaces it with one
  // that keeps the same padding.
  b->setStyleSheet(QString("padding: %1px;").arg(pad));
  return b;
}

// One of the page's two column cards: fixed width, padded, its bold heading on top.
struct Card {
  QWidget* widget;
  QVBoxLayout* layout;
};
// The card is made without a parent and is reparented when place_columns adds it to the grid.
Card card(int width, int spacing, int heading_size, const char* heading) {
  QWidget* column = styled_box(nullptr, "palette_card_style");
  column->setFixedWidth(width);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(padding, padding, padding, padding);
  col->setSpacing(spacing);
  QLabel* title = sized_label(column, heading_size, true);
  title->setText(heading);
  col->addWidget(title);
  return {column, col};
}

// A grey caption over a pick list, both added to the card; `chosen` gets the index the user picks.
QComboBox* labelled_pick_list(const Card& card, const char* caption, const QObject* context,
                              const std::function<void(int)>& chosen, std::vector<QLabel*>& captions) {
  QLabel* label = sized_label(card.widget, 14);
  label->setText(caption);
  captions.push_back(label);
  card.layout->addWidget(label);
  QComboBox* list = pick_list(card.widget);
  card.layout->addWidget(list);
  // QComboBox emits activated only for picks made by the user, so refilling the lists in render
  // sends nothing back; the guard drops an index of -1.
  QObject::connect(list, &QComboBox::activated, context, [chosen](int index) {
    if (index >= 0) chosen(index);
  });
  return list;
}

// Buttons that share a row in equal parts.
QHBoxLayout* button_row(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // Stretch 1 for each button, so they split the row equally.
  for (QPushButton* b : buttons) row->addWidget(b, 1);
  return row;
}

// A choice button (eraser, side to move) coloured by whether it is the current choice.
void set_choice(QPushButton* button, bool chosen, int pad) {
  const ButtonStyle style = side_choice_button_style(AppTheme{}, chosen ? palette_selected_background : unselected_choice);
  QString sheet = QString("QPushButton { %1 padding: %2px; }").arg(button_declarations(style)).arg(pad);
  if (chosen) sheet += " QPushButton { font-weight: bold; }";
  // Comparing first avoids restyling the button when a render brings no change.
  if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

// A wrapped label in a fixed-width column gets the height its text needs there; the layout alone
// would give it the height of its first lines.
void fit_wrapped(QLabel* label, int width) {
  label->setFixedWidth(width);
  // heightForWidth gives the wrapped text's height at exactly this width, so no lines are cut off.
  label->setMinimumHeight(label->heightForWidth(width));
}

QStringList texts(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& item : items) out << to_qt(item);
  return out;
}

}  // namespace

// ghost_ is made before either column because the board and every palette cell take it at
// construction; the frame's fixed size comes from the board's sizeHint and is later read by
// place_columns.
SetupPage::SetupPage(std::function<void(Message)> dispatch, QWidget* parent) : QWidget(parent) {
  setObjectName("setup_page");
  setProperty(style_property, "editor_background_style");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll_);
  // As a child of the page, not of the scrolled content, the ghost is drawn above the scroll area
  // and does not move when it scrolls.
  ghost_ = new DragGhost(this);

  auto* content = new QWidget;
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(page_margin, page_margin, page_margin, page_margin);
  page->setSpacing(16);
  QLabel* title = sized_label(content, 32, true);
  title->setText("Classroom Board Setup Editor");
  page->addWidget(title, 0, Qt::AlignHCenter);

  opening_ = opening_column(dispatch);
  board_frame_ = styled_box(content, "editor_frame_style");
  auto* frame = new QVBoxLayout(board_frame_);
  frame->setContentsMargins(padding, padding, padding, padding);
  board_ = new EditorBoardWidget(dispatch, ghost_, board_frame_);
  frame->addWidget(board_);
  // The frame is fixed to the board plus padding on each side, so it never stretches in the grid.
  board_frame_->setFixedSize(board_->sizeHint() + QSize(2 * padding, 2 * padding));
  tools_ = tool_column(dispatch);

  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  row_ = new QGridLayout;
  row_->setHorizontalSpacing(column_spacing);
  row_->setVerticalSpacing(column_spacing);
  centred->addLayout(row_);
  centred->addStretch(1);
  page->addLayout(centred);
  page->addStretch(1);
  scroll_->setWidget(content);
  // The first call always fills the grid because placed_ is still false.
  place_columns();
}

QWidget* SetupPage::opening_column(const std::function<void(Message)>& dispatch) {
  const Card opening = card(opening_width, 8, 22, "📖 Opening Explorer");
  const auto [column, col] = opening;
  systems_ = labelled_pick_list(opening, "Select Defense/System:", this, [dispatch](int index) {
    dispatch(msg::SetupPage{setup_m::SystemSelected{static_cast<std::uint8_t>(index)}});
  }, captions_);
  variations_ = labelled_pick_list(opening, "Select Variation:", this, [this, dispatch](int index) {
    // The variation is sent by its shown text, not by its index.
    dispatch(msg::SetupPage{setup_m::SetupVariationSelected{from_qt(variations_->itemText(index))}});
  }, captions_);
  col->addSpacing(6);
  load_ = text_button(column, "load_setup_button_style", 16, "🚀 Load Setup", 12);
  connect(load_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::LoadSetup{}}); });
  col->addWidget(load_);

  notation_block_ = new QWidget(column);
  auto* notation = new QVBoxLayout(notation_block_);
  notation->setContentsMargins(0, 6, 0, 0);
  notation->setSpacing(6);
  notation_heading_ = sized_label(notation_block_, 14, true);
  notation_heading_->setText("📜 Loaded Notation:");
  notation->addWidget(notation_heading_);
  QWidget* box = styled_box(notation_block_, "notation_box_style");
  auto* box_layout = new QVBoxLayout(box);
  box_layout->setContentsMargins(10, 10, 10, 10);
  notation_ = sized_label(box, 14);
  notation_->setWordWrap(true);
  notation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box_layout->addWidget(notation_);
  notation->addWidget(box);
  // Hidden until render has notation to show.
  notation_block_->hide();
  col->addWidget(notation_block_);

  col->addSpacing(10);
  cancel_ = text_button(column, "cancel_button_style", 16, "Cancel", 10);
  apply_ = text_button(column, "apply_button_style", 16, "✅ Apply", 10);
  connect(cancel_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::CancelSetup{}}); });
  connect(apply_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::ApplySetup{}}); });
  col->addLayout(button_row({cancel_, apply_}));

  QWidget* refusal_box = styled_box(column, "error_box_style");
  auto* refusal_layout = new QVBoxLayout(refusal_box);
  refusal_layout->setContentsMargins(10, 10, 10, 10);
  refusal_ = sized_label(refusal_box, 14);
  refusal_->setWordWrap(true);
  refusal_layout->addWidget(refusal_);
  // render shows this box only when there is refusal text.
  refusal_box->hide();
  col->addWidget(refusal_box);
  col->addStretch(1);
  return column;
}

QWidget* SetupPage::tool_column(const std::function<void(Message)>& dispatch) {
  const auto [column, col] = card(tool_width, 10, 24, "🎨 Pieces Palette");
  for (int colour = 0; colour < 2; ++colour) {
    auto* cells = new QHBoxLayout;
    cells->setSpacing(4);
    for (int i = 0; i < 6; ++i) {
      auto* cell = new PaletteCell(dispatch, ghost_, column);
      // Cells are stored white row first at colour * 6 + i; for example the third cell of the
      // black row is index 8. render gives cell i the view entry i.
      palette_[static_cast<std::size_t>(colour * 6 + i)] = cell;
      cells->addWidget(cell);
    }
    cells->addStretch(1);
    col->addLayout(cells);
  }
  eraser_ = text_button(column, nullptr, 15, "🗑 Eraser (Delete Piece)", 10);
  // The eraser is sent as a palette selection of kind 0 with eraser_colour.
  connect(eraser_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::PaletteSelected{0, eraser_colour}}); });
  col->addWidget(eraser_);

  col->addSpacing(6);
  QLabel* turn = sized_label(column, 20, true);
  turn->setText("🎯 Turn to Move");
  col->addWidget(turn);
  white_ = text_button(column, nullptr, 16, "⚪ White", 10);
  black_ = text_button(column, nullptr, 16, "⚫ Black", 10);
  // 0 stands for white and 1 for black; render marks white_ as chosen when white is to move.
  connect(white_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::SideToMoveSelected{0}}); });
  connect(black_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::SideToMoveSelected{1}}); });
  col->addLayout(button_row({white_, black_}));

  col->addSpacing(6);
  flip_ = text_button(column, "palette_button_style", 15, "🔄 Flip", 10);
  reset_ = text_button(column, "palette_button_style", 15, "🔄 Reset", 10);
  clear_ = text_button(column, "palette_button_style", 15, "❌ Clear", 10);
  connect(flip_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::FlipEditor{}}); });
  connect(reset_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::ResetEditor{}}); });
  connect(clear_, &QPushButton::clicked, this, [dispatch] { dispatch(msg::SetupPage{setup_m::ClearEditor{}}); });
  col->addLayout(button_row({flip_, reset_, clear_}));
  col->addStretch(1);
  return column;
}

// Side by side when the three columns fit the page's width. Otherwise the tool column goes under the
// opening column, beside the board: nothing needs a sideways scroll, and the board and the palette
// stay in view together.
void SetupPage::place_columns() {
  // Example with a board frame 300 wide: 2 * 20 + 280 + 300 + 340 + 2 * 30 = 1020. A vertical
  // scrollbar's width is taken off the scroll area's width so the content still fits when one
  // appears.
  const int full_width = 2 * page_margin + opening_width + board_frame_->width() + tool_width + 2 * column_spacing;
  const int available = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width();
  const bool wrap = available < full_width;
  // Regrids only on the first call or when the mode flips, so ordinary resizes leave the grid
  // alone.
  if (placed_ && wrap == wrapped_) return;
  placed_ = true;
  wrapped_ = wrap;
  // removeWidget keeps the widgets' parents, so they can be added back at new cells.
  for (QWidget* w : {opening_, board_frame_, tools_}) row_->removeWidget(w);
  if (wrap) {
    row_->addWidget(opening_, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    row_->addWidget(tools_, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    // In the wrapped layout the board spans both rows.
    row_->addWidget(board_frame_, 0, 1, 2, 1, Qt::AlignTop);
    // When wrapped, row 1 takes the spare height so both cards stay at the top; unwrapped it is
    // empty and gets no stretch.
    row_->setRowStretch(1, 1);
  } else {
    row_->addWidget(opening_, 0, 0, Qt::AlignTop);
    row_->addWidget(board_frame_, 0, 1, Qt::AlignTop);
    row_->addWidget(tools_, 0, 2, Qt::AlignTop);
    row_->setRowStretch(1, 0);
  }
}

void SetupPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place_columns();
}

std::vector<WidgetId> SetupPage::zones_at(QPointF window_point) const {
  // A hidden page offers no drop zones.
  if (!isVisible()) return {};
  // Squares scrolled out of sight are not under the pointer, whatever their coordinates say.
  const QWidget* viewport = scroll_->viewport();
  // The point is given in top-level window coordinates, as the drop messages carry it; it is
  // checked against the viewport first, then mapped into the board.
  if (!viewport->rect().contains(viewport->mapFrom(window(), window_point).toPoint())) return {};
  return board_->zones_at(board_->mapFrom(window(), window_point));
}

void SetupPage::render(const App& app) {
  // Text colours are reapplied only when the board theme changes.
  if (themed_ != app.settings_tab.board_theme) {
    themed_ = app.settings_tab.board_theme;
    const SetupPageColours colours = setup_page_colours(theme(app));
    for (QLabel* caption : captions_) set_text_colour(caption, colours.caption);
    set_text_colour(notation_heading_, colours.notation_title);
    set_text_colour(refusal_, colours.refusal);
    board_->set_label_colour(colours.board_labels);
  }
  const SetupPageView v = setup_page_view(app.setup_editor, app.piece_images);
  set_combo(systems_, texts(v.systems), v.system_index);
  set_combo(variations_, texts(v.variations), v.variation_index);
  notation_block_->setVisible(!v.notation.empty());
  // A move number stays on the line of its move.
  std::string shown = v.notation;
  for (std::size_t at = shown.find(". "); at != std::string::npos; at = shown.find(". ", at + 3)) shown.replace(at + 1, 1, "\u00a0");
  set_label_text(notation_, shown);
  // The label's width is the card minus its padding and the notation box's 10px margins on each
  // side: 280 - 30 - 20 = 230.
  fit_wrapped(notation_, opening_width - 2 * padding - 2 * 10);
  board_->render(v);
  // Cell i shows view entry i, in the same order as palette_ was filled.
  for (std::size_t i = 0; i < palette_.size(); ++i) palette_[i]->render(v.palette[i]);
  set_choice(eraser_, v.eraser_selected, 10);
  set_choice(white_, v.white_to_move, 10);
  // Only one of the two side buttons is marked as chosen.
  set_choice(black_, !v.white_to_move, 10);
  set_label_text(refusal_, v.refusal);
  fit_wrapped(refusal_, opening_width - 2 * padding - 2 * 10);
  // The refusal's box is shown or hidden together with its text.
  refusal_->parentWidget()->setVisible(!v.refusal.empty());
}
