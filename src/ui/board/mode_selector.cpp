/*
 * Builds a row of exclusive radio buttons, one per entry of mode_choices, with each button's id
 * set to its AppMode value. A click dispatches ModeSelected with that mode, and render checks the
 * button of the current mode while the group's signals are blocked.
 */
#include "ui/board/mode_selector.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/board/player_bars_view.h"
#include "ui/style_sheet.h"

ModeSelector::ModeSelector(std::function<void(Message)> dispatch, QWidget* parent)
    : QWidget(parent), dispatch_(std::move(dispatch)) {
  setObjectName("mode_selector");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(15);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  QFont font;
  font.setPixelSize(14);
  for (const ModeChoice& choice : mode_choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(choice.label), this);
    // The object name comes from the lowercased label, for example a label "Train" gives
    // mode_train.
    radio->setObjectName(QString("mode_") + QString::fromUtf8(choice.label).toLower());
    radio->setProperty(style_property, "radio_style");
    radio->setFont(font);
    group_->addButton(radio, static_cast<int>(choice.mode));
    row->addWidget(radio);
  }
  row->addStretch(1);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { dispatch_(msg::ModeSelected{static_cast<AppMode>(id)}); });
}

void ModeSelector::render(AppMode mode) {
  QAbstractButton* button = group_->button(static_cast<int>(mode));
  // An unknown mode, or a button that is already checked, changes nothing.
  if (!button || button->isChecked()) return;
  // Blocks the group's own signals while the check moves to another button.
  const QSignalBlocker block(group_);
  button->setChecked(true);
}
