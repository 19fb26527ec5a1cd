// The window opens within the screen's available area whatever size settings.json holds.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

#include "ui/shell/window_start.h"

namespace {

TEST(WindowStart, SavedSizeIsKeptWithinTheScreen) {
  QWidget window;
  const QRect area = window.screen()->availableGeometry();
  ASSERT_FALSE(area.isEmpty());
  // A saved size larger than the screen shrinks to the available area.
  resize_to_saved_size(window, 100000, 100000);
  EXPECT_EQ(window.size(), area.size());

  // An unusable width or height falls back to 1010x680, still kept within the area.
  resize_to_saved_size(window, std::numeric_limits<float>::quiet_NaN(), -1);
  EXPECT_EQ(window.size(), QSize(std::min(1010, area.width()), std::min(680, area.height())));

  // A size that fits is kept as saved.
  resize_to_saved_size(window, 300, 200);
  EXPECT_EQ(window.size(), QSize(300, 200));
}

}  // namespace
