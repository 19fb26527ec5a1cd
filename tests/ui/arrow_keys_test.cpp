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
#include "services/pgn/pgn.h"
#include "ui/board/board_widget.h"
#include "ui/library/library_table.h"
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

// The cases share one window and run in order; the focus callback may change the window's state
// before it returns the widget.
TEST(ArrowKeys, ReachTheBoardWhateverHasFocusExceptTextFieldsAndOpenPickLists) {
  ArrowKeysWindow w;
  struct Case {
    const char* name;
    // Returns the widget to focus for this case. It may also change the window, as text_field
    // switches to Puzzle mode first.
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
    // text_field is used only by the last two cases because it leaves the window in Puzzle mode.
    // Every earlier case runs in Classroom mode, and reaching_update reads w.app.mode as it stands
    // at each check.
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
    // The combo index and radio check state are read before the key click. This lets the checks
    // below show that an arrow key neither changes the pick list's selection nor checks another
    // radio.
    const auto* combo = qobject_cast<QComboBox*>(target);
    const int combo_index = combo ? combo->currentIndex() : -1;
    const auto* radio_button = qobject_cast<QRadioButton*>(target);
    const bool radio_checked = radio_button && radio_button->isChecked();
    // Clearing the sent list means only messages caused by this one key click are judged.
    w.sent.clear();
    QTest::keyClick(target, c.key);
    QApplication::processEvents();
    EXPECT_EQ(reaching_update(w.sent, w.app.mode), c.reaching);
    // The arrow key must not move focus to a neighbouring widget, as Qt's default handling would
    // for buttons and radios.
    EXPECT_EQ(QApplication::focusWidget(), target) << "focus stays";
    if (combo) {
      EXPECT_EQ(combo->currentIndex(), combo_index);
    }
    if (radio_button) {
      EXPECT_EQ(radio_button->isChecked(), radio_checked);
    }
  }
}

TEST(ArrowKeys, AnOpenPickListKeepsThem) {
  ArrowKeysWindow w;
  // More than one item is needed so that Down in the open list has another entry to move to. With
  // a single item, an empty result would prove nothing.
  auto* combo = w.first_visible<QComboBox>([](QComboBox* c) { return c->count() > 1; });
  ASSERT_TRUE(combo);
  combo->setFocus(Qt::OtherFocusReason);
  combo->showPopup();
  QApplication::processEvents();
  // While the list is open, the popup widget takes the keys, so the clicks go to it and not to the
  // combo box.
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_TRUE(popup);
  w.sent.clear();
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_TRUE(reaching_update(w.sent, w.app.mode).empty());
  combo->hidePopup();
}

// The game library in the real window: Up and Down walk its rows, Left and Right still walk the
// game, Enter loads the row, and once the page gives way to the notation the arrow keys step
// through the loaded game instead of landing in a text field of the new page.
TEST(ArrowKeys, LibraryRowsTakeUpAndDownAndTheLoadedGameGetsTheRest) {
  // Three games let Down, Down, Up from row 0 end on row 1 (0 → 1 → 2 → 1), a row that is neither
  // the first nor the last.
  ArrowKeysWindow w;
  w.app.loaded_games = parse_pgn_games(
      "[Event \"a\"]\n[White \"First\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 *\n\n"
      "[Event \"b\"]\n[White \"Second\"]\n[Black \"C\"]\n\n1. d4 d5 2. c4 *\n\n"
      "[Event \"c\"]\n[White \"Third\"]\n[Black \"D\"]\n\n1. c4 e5 *\n");
  ASSERT_EQ(w.app.loaded_games.size(), 3u);
  w.app.panel_tab = PanelTab::Explorer;
  w.window.render(w.app);
  QApplication::processEvents();
  auto* rows = w.first_visible<LibraryTable>();
  ASSERT_TRUE(rows);
  rows->setFocus(Qt::OtherFocusReason);
  // The walk below starts from a known row.
  rows->setCurrentIndex(rows->model()->index(0, 0));
  QApplication::processEvents();

  w.sent.clear();
  QTest::keyClick(rows, Qt::Key_Down);
  QTest::keyClick(rows, Qt::Key_Down);
  QTest::keyClick(rows, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(rows->currentIndex().row(), 1);
  EXPECT_TRUE(reaching_update(w.sent, w.app.mode).empty());
  // Right reaches update as StepForward while the current row stays at 1, as the next check
  // confirms.
  QTest::keyClick(rows, Qt::Key_Right);
  EXPECT_EQ(reaching_update(w.sent, w.app.mode), std::vector<std::size_t>{index_of(msg::StepForward{})});
  EXPECT_EQ(rows->currentIndex().row(), 1) << "Right does not move along the row";

  w.sent.clear();
  // Return must make ExplorerGameSelected the last message sent, with the index of the current
  // row, 1.
  QTest::keyClick(rows, Qt::Key_Return);
  ASSERT_FALSE(w.sent.empty());
  const auto* chosen = std::get_if<msg::ExplorerGameSelected>(&w.sent.back());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->index, 1u);
  (void)update(w.app, w.sent.back());
  w.window.render(w.app);
  QApplication::processEvents();
  ASSERT_EQ(w.app.panel_tab, PanelTab::Notation);
  EXPECT_EQ(w.app.white_name, "Second");
  QWidget* focus = QApplication::focusWidget();
  // After the page switch, focus must not land in a text field of the new page. The message names
  // the widget it did land in.
  EXPECT_FALSE(qobject_cast<QLineEdit*>(focus)) << "focus fell into " << (focus ? focus->objectName().toStdString() : "");
  w.sent.clear();
  // If nothing has focus, the key goes to the window itself.
  QTest::keyClick(focus ? focus : &w.window, Qt::Key_Right);
  EXPECT_EQ(reaching_update(w.sent, w.app.mode), std::vector<std::size_t>{index_of(msg::StepForward{})});
}

// A focused slider (minimum rating, popularity) moves its value with the arrow keys; they do not go
// on to the puzzle list, which would leave the puzzle being solved.
TEST(ArrowKeys, AFocusedSliderKeepsThem) {
  // Puzzle mode with the search and puzzles tab shows the sliders being checked.
  ArrowKeysWindow w;
  w.app.mode = AppMode::Puzzle;
  w.app.panel_tab = PanelTab::SearchAndPuzzles;
  w.window.render(w.app);
  QApplication::processEvents();
  const auto sliders = w.window.findChildren<QSlider*>();
  int checked = 0;
  for (QSlider* slider : sliders) {
    if (!slider->isVisible() || !slider->isEnabled()) continue;
    SCOPED_TRACE(slider->objectName().toStdString());
    // Starting from the middle of the range lets every key move the value. At the minimum, Left
    // and Down could not change it. For a range of 0 to 100 the start is 50.
    slider->setValue((slider->minimum() + slider->maximum()) / 2);
    slider->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), slider);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down}) {
      const int value = slider->value();
      w.sent.clear();
      QTest::keyClick(slider, key);
      QApplication::processEvents();
      EXPECT_NE(slider->value(), value) << "the slider moves";
      // Whatever does reach update must not be a puzzle step, which would leave the puzzle being
      // solved.
      for (const std::size_t reached : reaching_update(w.sent, w.app.mode)) {
        EXPECT_NE(reached, index_of(msg::NextPuzzle{}));
        EXPECT_NE(reached, index_of(msg::PreviousPuzzle{}));
      }
      // This is stricter than the check above: no key press may be forwarded to the window's
      // messages at all, even one that arrow_key_target would map to nothing.
      for (const Message& m : w.sent) {
        const auto* occurred = std::get_if<msg::EventOccurred>(&m);
        EXPECT_FALSE(occurred && std::holds_alternative<event::KeyPressed>(occurred->event)) << "the key goes on";
      }
    }
    ++checked;
  }
  // At least two visible, enabled sliders must have been checked, so the test cannot pass by
  // finding none.
  EXPECT_GE(checked, 2) << "minimum rating and popularity";
}
