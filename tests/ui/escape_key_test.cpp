// Escape in the real window leaves the setup editor and the report dashboard, as their Cancel and
// Close buttons do; on the main screen it sends nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/update.h"
#include "ui/shell/main_window.h"
#include "ui/widget_test_support.h"

namespace {

struct EscapeKeyWindow : MainWindowUnderTest {
  explicit EscapeKeyWindow(void (*open)(App&)) {
    open(app);
    show_active();
    sent.clear();
  }
  void press_escape() {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_Escape);
  }
};

}  // namespace

TEST(EscapeKey, LeavesTheSetupEditorAndTheDashboardOnly) {
  {
    EscapeKeyWindow w([](App& app) { app.setup_open = true; });
    w.press_escape();
    ASSERT_EQ(w.sent.size(), 1u);
    const auto* page = std::get_if<msg::SetupPage>(&w.sent[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(std::holds_alternative<setup_msg::CancelSetup>(page->message));
  }
  {
    EscapeKeyWindow w([](App& app) { app.dashboard_open = true; });
    w.press_escape();
    ASSERT_EQ(w.sent.size(), 1u);
    const auto* report = std::get_if<msg::Report>(&w.sent[0]);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(std::holds_alternative<report_msg::CloseDashboard>(report->message));
  }
  {
    EscapeKeyWindow w([](App&) {});
    w.press_escape();
    EXPECT_TRUE(w.sent.empty());
  }
}
