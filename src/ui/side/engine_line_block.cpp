/*
 * Shows the engine's evaluation, best move and lines, or instead why the engine stopped, inside a
 * LayoutFence whose content is built once here. render compares each view with the one last shown
 * and changes the widgets only when they differ. It adds line buttons as needed and never removes
 * them. A button's click reads the stored view, so it plays the line that is now in that button's
 * slot.
 */
#include "ui/side/engine_line_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/pages/page_widgets.h"

EngineLineBlock::EngineLineBlock(std::function<void(Message)> dispatch, QWidget* parent)
    : LayoutFence(parent), dispatch_(std::move(dispatch)) {
  setObjectName("engine_line_row");
  // The block takes the column's width whatever its texts need, as the column's other rows do; its
  // height does not change with them, so new engine output lays out no more than the block.
  setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(15);
  eval_ = sized_label(body, 18);
  eval_->setObjectName("engine_eval");
  best_ = sized_label(body, 14);
  head->addWidget(eval_);
  head->addWidget(best_, 1);
  col->addLayout(head);
  // Where the lines would be: why the engine stopped on its own.
  failure_ = sized_label(body, 14);
  failure_->setObjectName("engine_failure");
  failure_->setWordWrap(true);
  failure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  failure_->setVisible(false);
  col->addWidget(failure_);

  auto* box = new QWidget(body);
  lines_box_ = box;
  // Lines past what fits scroll inside this fixed height instead of making the block taller.
  box->setFixedHeight(100);
  auto* box_col = new QVBoxLayout(box);
  box_col->setContentsMargins(8, 0, 8, 0);
  auto* scroll = new QScrollArea(box);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  lines_ = new QVBoxLayout(content);
  lines_->setContentsMargins(0, 0, 0, 0);
  lines_->setSpacing(4);
  // The stretch stays last: buttons are inserted at their index before it, so they stack from the
  // top.
  lines_->addStretch(1);
  scroll->setWidget(content);
  box_col->addWidget(scroll);
  col->addWidget(box);
  set_content(body);
}

void EngineLineBlock::render(const EngineLinesView& view) {
  // The first render always passes, as nothing is shown yet.
  if (shown_ && *shown_ == view) return;
  failure_->setVisible(view.failure.has_value());
  eval_->setVisible(!view.failure);
  best_->setVisible(!view.failure);
  lines_box_->setVisible(!view.failure);
  if (view.failure) {
    set_label_text(failure_, *view.failure);
    set_text_colour(failure_, view.failure_colour);
  }
  // These are set even while a failure hides them, so they are current once it clears.
  set_label_text(eval_, view.eval_text);
  set_text_colour(eval_, view.eval_colour);
  set_label_text(best_, view.best_text);
  set_text_colour(best_, view.best_colour);
  // Engines send at most a handful of lines; buttons are kept and reused.
  while (buttons_.size() < view.lines.size()) {
    const std::size_t i = buttons_.size();
    QPushButton* b = styled_button(lines_->parentWidget(), "palette_button_style", 13);
    b->setObjectName("engine_line_button");
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("text-align: left; padding: 4px 8px;");
    // Only the index is captured; a slot whose line has no SAN move does nothing when clicked.
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (shown_ && i < shown_->lines.size() && shown_->lines[i].san) dispatch_(msg::PlaySanMove{*shown_->lines[i].san});
    });
    lines_->insertWidget(static_cast<int>(i), b);
    buttons_.push_back(b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const bool used = i < view.lines.size();
    // Buttons past the view's lines are hidden and kept for a later view with more lines.
    buttons_[i]->setVisible(used);
    if (!used) continue;
    set_button_text(buttons_[i], view.lines[i].text);
    buttons_[i]->setEnabled(view.lines_playable);
  }
  shown_ = view;
}
