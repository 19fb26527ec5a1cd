// Escape in the real window leaves the setup editor and the report dashboard, as their Cancel and
// Close buttons do; on the main screen it sends nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/update.h"
#include "ui/shell/main_window.h"

namespace {

struct Window {
  App app;
  std::vector<Message> sent;
  MainWindow window{[this](Message m) { sent.push_back(std::move(m)); }};
  explicit Window(void (*open)(App&)) {
    app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;  // an engine that exists
    app.puzzle_db_present = true;
    for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
    open(app);
    window.resize(1010, 680);
    window.render(app);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    window.render(app);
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
    Window w([](App& app) { app.setup_open = true; });
    w.press_escape();
    ASSERT_EQ(w.sent.size(), 1u);
    const auto* page = std::get_if<msg::SetupPage>(&w.sent[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(std::holds_alternative<setup_msg::CancelSetup>(page->message));
  }
  {
    Window w([](App& app) { app.dashboard_open = true; });
    w.press_escape();
    ASSERT_EQ(w.sent.size(), 1u);
    const auto* report = std::get_if<msg::Report>(&w.sent[0]);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(std::holds_alternative<report_msg::CloseDashboard>(report->message));
  }
  {
    Window w([](App&) {});
    w.press_escape();
    EXPECT_TRUE(w.sent.empty());
  }
}
