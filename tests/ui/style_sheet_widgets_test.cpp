// What the style sheet does to real widgets: scroll bars that draw and work the right way up, the
// stop button drawn as a button, and shadows on the cards whose style has one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "app/shell/toolbar_view.h"
#include "ui/pages/search_page.h"
#include "ui/shell/floating_toolbar.h"
#include "ui/style_shadows.h"
#include "ui/style_sheet.h"

namespace {

// Lightness distance from the page behind, to tell the handle from the groove.
double distance(const QColor& a, const QColor& b) { return std::abs(a.lightnessF() - b.lightnessF()); }

TEST(StyleSheetWidgets, ScrollBarHandleFollowsThePageAndClicksScroll) {
  for (BoardTheme t : {BoardTheme::Blue, BoardTheme::GreenDark}) {
    SCOPED_TRACE(static_cast<int>(t));
    QWidget host;
    host.setObjectName("main_screen");
    host.setStyleSheet(style_sheet(t));
    auto* layout = new QVBoxLayout(&host);
    auto* scroll = new QScrollArea(&host);
    auto* content = new QWidget;
    content->setMinimumHeight(2000);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    host.resize(300, 300);
    host.show();
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 10);
    EXPECT_EQ(bar->value(), 0);
    const AppTheme theme = app_theme_for(t);
    const QColor page = QColor::fromRgbF(theme.background.r, theme.background.g, theme.background.b);
    auto handle_at_top = [&] {
      const QImage img = bar->grab().toImage();
      const QColor top = img.pixelColor(5, 8), bottom = img.pixelColor(5, img.height() - 8);
      return distance(top, page) > distance(bottom, page) + 0.05;
    };
    EXPECT_TRUE(handle_at_top()) << "at the page's top the handle is at the bar's top";
    // A click in the groove below the handle pages down; the handle then moves down too.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, bar->height() - 5));
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(handle_at_top());
    // Dragging the handle back to the top scrolls back.
    const int handle_y = bar->height() - 15;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, handle_y));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 2), bar->mapToGlobal(QPointF(5, 2)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_LT(bar->value(), bar->maximum() / 2);
  }
}

TEST(StyleSheetWidgets, StopButtonIsDrawnAsAButton) {
  const QString qss = style_sheet(BoardTheme::GreenDark);
  QWidget host;
  host.setStyleSheet(qss);
  auto* stop = new QPushButton("⏹ Stop Engine", &host);
  stop->setProperty(style_property, "danger_button_style");
  auto* plain = new QPushButton("▶ Start Engine", &host);
  host.show();
  QApplication::processEvents();
  // Padding 4 and 12 and a border: about as tall as the plain button beside it, wider than its text.
  EXPECT_GE(stop->sizeHint().height(), stop->fontMetrics().height() + 8);
  EXPECT_GE(stop->sizeHint().width(), stop->fontMetrics().horizontalAdvance(stop->text()) + 24);
  const ButtonStyle style = danger_button_style(app_theme_for(BoardTheme::GreenDark), ButtonStatus::Active);
  EXPECT_GT(style.border.width, 0.0f);
  EXPECT_NE(style.border.colour, *style.background) << "the border shows against the fill";
  (void)plain;
}

TEST(StyleSheetWidgets, CardsWithAShadowGetOneAndLoseItWithTheStyle) {
  QWidget host;
  host.setStyleSheet(style_sheet(BoardTheme::Blue));
  auto* card = new QWidget(&host);
  card->setProperty(style_property, "update_card_style");
  use_style_shadows(BoardTheme::Blue);
  auto* later = new QWidget(&host);
  later->setProperty(style_property, "raised_card_style");
  auto* flat = new QWidget(&host);
  flat->setProperty(style_property, "soft_card_style");
  host.show();
  QApplication::processEvents();
  auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect());
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->blurRadius(), 15);
  EXPECT_EQ(shadow->offset(), QPointF(0, 5));
  EXPECT_NEAR(shadow->color().alphaF(), 0.2, 0.01);
  EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(later->graphicsEffect()), nullptr) << "a card made later";
  EXPECT_EQ(flat->graphicsEffect(), nullptr);
  later->setProperty(style_property, "soft_card_style");
  EXPECT_EQ(later->graphicsEffect(), nullptr);
}

TEST(StyleSheetWidgets, ToolbarCheckBoxesHaveTheirBoxSizeAndSpacing) {
  for (BoardTheme t : {BoardTheme::Blue, BoardTheme::PurpleDark}) {
    FloatingToolbar bar([](Message) {});
    ToolbarView view;
    view.board_theme = t;
    bar.render(view);
    bar.show();
    QApplication::processEvents();
    for (QCheckBox* box : {bar.flip(), bar.hints()}) {
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      EXPECT_EQ(indicator.size(), QSize(15, 15)) << box->text().toStdString();
      EXPECT_EQ(label.left() - indicator.right() - 1, 8) << box->text().toStdString();
    }
  }
}

// The strong part of a rating slider's rail shows the ratings the search keeps: right of the
// minimum's knob, left of the maximum's.
TEST(StyleSheetWidgets, RatingSlidersShowTheKeptRatingsOnTheirSideOfTheKnob) {
  for (BoardTheme t : {BoardTheme::Blue, BoardTheme::GreenDark}) {
    SCOPED_TRACE(static_cast<int>(t));
    SearchPage page([](Message) {});
    page.setStyleSheet(style_sheet(t));
    page.resize(460, 900);
    SearchTab tab;
    tab.min_rating = 1500;
    tab.max_rating = 1500;
    page.render(tab);
    page.show();
    QApplication::processEvents();
    const QImage image = page.grab().toImage();
    // The rail's colour a quarter of the way in from either end.
    const auto rail = [&](const QSlider* slider, double at) {
      const QPoint p = slider->mapTo(&page, QPoint(static_cast<int>(slider->width() * at), slider->height() / 2));
      return image.pixelColor(p);
    };
    const QSlider* min = page.min_rating().slider;
    const QSlider* max = page.max_rating().slider;
    ASSERT_EQ(min->value(), 1500);
    ASSERT_EQ(max->value(), 1500);
    EXPECT_NE(rail(min, 0.25), rail(min, 0.75)) << "the two parts differ";
    EXPECT_EQ(rail(max, 0.25), rail(min, 0.75)) << "the maximum keeps what lies left of its knob";
    EXPECT_EQ(rail(max, 0.75), rail(min, 0.25));
  }
}

}  // namespace
