// The layout fence: a new text inside it stays inside (the layout above is not asked again), while a
// change of the height it needs still reaches that layout, so nothing is cut or left gaping.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/layout_fence.h"

namespace {

struct LayoutRequests : QObject {
  int seen = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++seen;
    return false;
  }
};

void settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  }
}

TEST(LayoutFence, ANewTextStaysInsideAndANewHeightGoesUp) {
  QWidget column;
  auto* col = new QVBoxLayout(&column);
  auto* fence = new LayoutFence;
  fence->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* body = new QWidget;
  auto* body_col = new QVBoxLayout(body);
  auto* label = new QLabel("-0.44");
  body_col->addWidget(label);
  fence->set_content(body);
  col->addWidget(fence);
  col->addStretch(1);
  column.resize(300, 400);
  column.show();
  settle();
  const int height = fence->height();
  ASSERT_GT(height, 0);
  EXPECT_EQ(body->geometry(), fence->rect());

  LayoutRequests requests;
  column.installEventFilter(&requests);
  label->setText("Best: h1g2, a text far wider than the one before");
  settle();
  EXPECT_EQ(requests.seen, 0) << "a new text laid out the column";
  EXPECT_EQ(label->width(), body->width() - body_col->contentsMargins().left() - body_col->contentsMargins().right());

  QFont big = label->font();
  big.setPixelSize(3 * QFontMetrics(big).height());
  label->setFont(big);
  settle();
  EXPECT_GT(requests.seen, 0);
  EXPECT_GT(fence->height(), height) << "the taller text is cut";
  EXPECT_EQ(body->geometry(), fence->rect());

  const int big_height = fence->height();
  fence->hide();
  label->setFont(QFont());
  fence->show();
  settle();
  EXPECT_EQ(fence->height(), height) << "a change while hidden is lost";
  // What the layout above saw is the height on show, not the one before hiding.
  label->setFont(big);
  settle();
  EXPECT_EQ(fence->height(), big_height);
}

}  // namespace
