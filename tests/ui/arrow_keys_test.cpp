// Arrow keys in the real window: they walk the game whatever has focus, except a text field or an
// open pick list; a focused button, check box, radio or pick list neither moves focus nor acts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "app/update.h"
#include "ui/board/board_widget.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"
#include "ui/widget_test_support.h"

namespace {

struct ArrowKeysWindow : MainWindowUnderTest {
  ArrowKeysWindow() {
    app.mode = AppMode::Classroom;
    show_active();
  }
  template <class W>
  W* first_visible(const std::function<bool(W*)>& also = nullptr) {
    for (W* w : window.findChildren<W*>())
      if (w->isVisible() && w->isEnabled() && (!also || also(w))) return w;
    return nullptr;
  }
};

// What the messages the window sent make update do: the arrow key's target, by variant index.
std::vector<std::size_t> reaching_update(const std::vector<Message>& sent, AppMode mode) {
  std::vector<std::size_t> out;
  for (const Message& m : sent) {
    const auto* occurred = std::get_if<msg::EventOccurred>(&m);
    const auto* key = occurred ? std::get_if<event::KeyPressed>(&occurred->event) : nullptr;
    if (occurred && !key) continue;  // releases and window events do nothing here
    if (!key) {
      out.push_back(m.index());
      continue;
    }
    if (auto target = arrow_key_target(mode, key->key)) out.push_back(target->index());
  }
  return out;
}

std::size_t index_of(Message m) { return m.index(); }

}  // namespace

TEST(ArrowKeys, ReachTheBoardWhateverHasFocusExceptTextFieldsAndOpenPickLists) {
  ArrowKeysWindow w;
  struct Case {
    const char* name;
    std::function<QWidget*(ArrowKeysWindow&)> focus;
    Qt::Key key;
    std::vector<std::size_t> reaching;  // what reaches update
  };
  const auto back = index_of(msg::StepBack{});
  const auto forward = index_of(msg::StepForward{});
  const auto radio = [](ArrowKeysWindow& w) -> QWidget* {
    return w.first_visible<QRadioButton>([](QRadioButton* r) { return r->objectName() == "mode_classroom"; });
  };
  const auto button = [](ArrowKeysWindow& w) -> QWidget* { return w.first_visible<QPushButton>(); };
  const auto check_box = [](ArrowKeysWindow& w) -> QWidget* { return w.first_visible<QCheckBox>(); };
  const auto pick_list = [](ArrowKeysWindow& w) -> QWidget* { return w.first_visible<QComboBox>(); };
  // The toolbar's puzzle number box, shown in Puzzle mode.
  const auto text_field = [](ArrowKeysWindow& w) -> QWidget* {
    w.app.mode = AppMode::Puzzle;
    w.window.render(w.app);
    QApplication::processEvents();
    return w.first_visible<QLineEdit>();
  };
  const auto board = [](ArrowKeysWindow& w) -> QWidget* { return w.window.main_screen().board(); };
  const Case cases[] = {
      {"mode radio, Left", radio, Qt::Key_Left, {back}},
      {"mode radio, Right", radio, Qt::Key_Right, {forward}},
      {"mode radio, Down", radio, Qt::Key_Down, {}},
      {"toolbar button, Right", button, Qt::Key_Right, {forward}},
      {"toolbar button, Up", button, Qt::Key_Up, {}},
      {"check box, Left", check_box, Qt::Key_Left, {back}},
      {"closed pick list, Down", pick_list, Qt::Key_Down, {}},
      {"closed pick list, Right", pick_list, Qt::Key_Right, {forward}},
      {"board, Left", board, Qt::Key_Left, {back}},
      {"text field, Left", text_field, Qt::Key_Left, {}},
      {"text field, Right", text_field, Qt::Key_Right, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* target = c.focus(w);
    ASSERT_TRUE(target);
    target->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), target);
    const auto* combo = qobject_cast<QComboBox*>(target);
    const int combo_index = combo ? combo->currentIndex() : -1;
    const auto* radio_button = qobject_cast<QRadioButton*>(target);
    const bool radio_checked = radio_button && radio_button->isChecked();
    w.sent.clear();
    QTest::keyClick(target, c.key);
    QApplication::processEvents();
    EXPECT_EQ(reaching_update(w.sent, w.app.mode), c.reaching);
    EXPECT_EQ(QApplication::focusWidget(), target) << "focus stays";
    if (combo) EXPECT_EQ(combo->currentIndex(), combo_index);
    if (radio_button) EXPECT_EQ(radio_button->isChecked(), radio_checked);
  }
}

TEST(ArrowKeys, AnOpenPickListKeepsThem) {
  ArrowKeysWindow w;
  auto* combo = w.first_visible<QComboBox>([](QComboBox* c) { return c->count() > 1; });
  ASSERT_TRUE(combo);
  combo->setFocus(Qt::OtherFocusReason);
  combo->showPopup();
  QApplication::processEvents();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_TRUE(popup);
  w.sent.clear();
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_TRUE(reaching_update(w.sent, w.app.mode).empty());
  combo->hidePopup();
}
