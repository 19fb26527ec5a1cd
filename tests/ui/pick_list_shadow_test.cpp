// The open list of every pick list carries its shadow band at the right and bottom, keeps the
// pick list's width for the list itself and still works from the keyboard.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <utility>

#include "ui/pick_list_shadow.h"
#include "ui/shell/main_window.h"
#include "ui/style_sheet.h"
#include "ui/widget_test_support.h"

namespace {

QStringList items(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString("Opening %1").arg(i);
  return out;
}

TEST(PickListShadow, EveryPickListOfTheMainWindowGetsTheFrame) {
  MainWindowUnderTest w;
  App& app = w.app;
  MainWindow& window = w.window;
  app.show_panel = true;
  w.show();
  for (PanelTab tab : {PanelTab::SearchAndPuzzles, PanelTab::Settings}) {
    SCOPED_TRACE(static_cast<int>(tab));
    app.panel_tab = tab;
    window.render(app);
    QApplication::processEvents();
    int shown = 0;
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
      if (!combo->isVisible()) continue;
      ++shown;
      EXPECT_NE(pick_list_shadow_frame(combo), nullptr) << combo->currentText().toStdString();
    }
    EXPECT_GE(shown, 2);
  }
}

TEST(PickListShadow, OpenListHasTheBandAndWorksFromTheKeyboard) {
  use_pick_list_shadows(BoardTheme::Blue);
  const int band = pick_list_shadow_band();
  ASSERT_GT(band, 0);
  for (BoardTheme theme : {BoardTheme::Blue, BoardTheme::BlueDark})
    // Editable pick lists drop their list below instead of over the pick list.
    for (auto [count, editable] : {std::pair{4, false}, std::pair{60, false}, std::pair{60, true}}) {
      SCOPED_TRACE(testing::Message() << "theme " << static_cast<int>(theme) << ", " << count << " items"
                                      << (editable ? ", editable" : ""));
      use_pick_list_shadows(theme);
      QWidget host;
      host.setStyleSheet(style_sheet(theme));
      auto* layout = new QVBoxLayout(&host);
      auto* combo = new QComboBox(&host);
      combo->setProperty(style_property, "pick_list_style");
      combo->setEditable(editable);
      combo->addItems(items(count));
      combo->setCurrentIndex(count - 2);
      layout->addStretch();
      layout->addWidget(combo);  // near the window's bottom edge
      host.resize(300, 590);  // the offscreen screen is 800 x 600: long lists open upwards, over the host
      host.show();
      QApplication::processEvents();

      combo->showPopup();
      QApplication::processEvents();
      auto* window = qobject_cast<QFrame*>(pick_list_shadow_frame(combo));
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(window->isVisible());
      QAbstractItemView* view = combo->view();
      // The list keeps the pick list's width; the band lies beside and below it.
      const QRect list = window->frameRect();
      EXPECT_EQ(list.width(), combo->width());
      EXPECT_EQ(window->width() - list.right() - 1, band);
      EXPECT_EQ(window->height() - list.bottom() - 1, band);
      EXPECT_TRUE(list.contains(view->geometry()));
      // The selected item is in sight, also in a long list that scrolls.
      const QRect current = view->visualRect(view->currentIndex());
      EXPECT_TRUE(view->viewport()->rect().intersects(current));

      // Reopened, the list is not widened twice.
      combo->hidePopup();
      combo->showPopup();
      QApplication::processEvents();
      EXPECT_EQ(window->frameRect().width(), combo->width());
      EXPECT_EQ(window->width() - window->frameRect().right() - 1, band);

      // Keyboard: Escape keeps the choice, Up and Enter pick the item above.
      QTest::keyClick(view, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(combo->currentIndex(), count - 2);
      combo->showPopup();
      QApplication::processEvents();
      QTest::keyClick(view, Qt::Key_Up);
      QTest::keyClick(view, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(combo->currentIndex(), count - 3);
    }
}

TEST(PickListShadow, ShadowIsDarkestAtTheListAndFadesOut) {
  use_pick_list_shadows(BoardTheme::Blue);
  const Shadow menu = pick_list_menu_style(app_theme_for(BoardTheme::Blue)).shadow;
  const QRect list(0, 0, 100, 60);
  const int band = pick_list_shadow_band();
  QImage img(list.width() + band, list.height() + band, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setClipRegion(QRegion(img.rect()) - list);
    paint_menu_shadow(p, list, menu, 4);
  }
  auto light = [&](int x, int y) { return img.pixelColor(x, y).lightnessF(); };
  const int mid = list.height() / 2;
  // Right band: darkest beside the list, white at the window's edge; no darker than the colour's alpha.
  EXPECT_LT(light(list.right() + 1, mid), 0.92);
  EXPECT_GT(light(list.right() + 1, mid), 1.0 - menu.colour.a - 0.01);
  for (int x = list.right() + 1; x < img.width() - 1; ++x) EXPECT_LE(light(x, mid), light(x + 1, mid)) << x;
  EXPECT_GT(light(img.width() - 1, mid), 0.98);
  // Bottom band alike.
  EXPECT_LT(light(list.width() / 2, list.bottom() + 1), 0.92);
  EXPECT_GT(light(list.width() / 2, img.height() - 1), 0.98);
  // It fades in at the top of the right band instead of starting at full strength.
  EXPECT_GT(light(list.right() + 1, 0), light(list.right() + 1, mid) + 0.03);
  // The list itself is left alone.
  EXPECT_EQ(img.pixelColor(list.right(), mid), QColor(Qt::white));
}

}  // namespace

// Before the main window's first frame the open lists are held back; the release frames the pick
// lists shown meanwhile (a deleted one is skipped), and later ones get the frame as they come.
TEST(PickListShadow, ListsHeldBeforeTheFirstFrameGetTheFrameOnTheRelease) {
  use_pick_list_shadows(BoardTheme::Blue);
  hold_pick_list_frames();
  QWidget host;
  host.setStyleSheet(style_sheet(BoardTheme::Blue));
  auto* layout = new QVBoxLayout(&host);
  auto* held = new QComboBox(&host);
  auto* gone = new QComboBox(&host);
  for (QComboBox* combo : {held, gone}) {
    combo->setProperty(style_property, "pick_list_style");
    combo->addItems(items(3));
    layout->addWidget(combo);
  }
  host.show();
  QApplication::processEvents();
  EXPECT_EQ(held->findChild<QAbstractItemView*>(), nullptr) << "the open list was made before the release";
  delete gone;

  release_pick_list_frames();
  EXPECT_NE(pick_list_shadow_frame(held), nullptr);

  auto* later = new QComboBox(&host);
  later->setProperty(style_property, "pick_list_style");
  later->addItems(items(3));
  layout->addWidget(later);
  later->show();
  QApplication::processEvents();
  EXPECT_NE(pick_list_shadow_frame(later), nullptr);
}
