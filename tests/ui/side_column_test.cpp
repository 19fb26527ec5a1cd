// The side column as widgets: the panel pick list sends the chosen tab, and the chosen tab's page
// is the one shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <vector>

#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/update.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/side_panel.h"
#include "ui/side/engine_line_block.h"
#include "ui/style_sheet.h"

namespace {

// Holds a default App, the list of messages the panel has sent, and a SidePanel whose send
// callback appends to that list, so a test can read what the panel sends without a running update
// loop. The app and the list are declared before the panel, so both exist when the panel is built
// and its callback first runs.
struct Column {
  App app;
  std::vector<Message> sent;
  SidePanel panel{[this](Message m) { sent.push_back(std::move(m)); }};
  // Resizes, renders the default state, shows and processes events, so every test starts with
  // laid-out, visible widgets.
  Column() {
    panel.resize(500, 640);
    panel.render(app);
    panel.show();
    QApplication::processEvents();
  }
};

// Searches the page's QLabels at any depth and counts only the visible ones with exactly this
// text, so a label on a hidden page or a hidden part of the page does not match.
bool column_shows_text(const QWidget* page, const QString& text) {
  for (const QLabel* label : page->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == text) return true;
  return false;
}

}  // namespace

TEST(SideColumn, ChoosingEachTabInThePickListShowsItsPage) {
  Column c;
  ASSERT_EQ(c.panel.selector()->count(), 8);
  EXPECT_EQ(c.panel.selector()->itemText(3), "Notation");
  // The loop relies on each tab's integer value being its index in the pick list.
  for (PanelTab tab : all_values<PanelTab>()) {
    SCOPED_TRACE(std::string(display_name(tab)));
    c.sent.clear();
    // Calls the combo box's activated signal directly, as a user's choice would emit it, without a
    // mouse click.
    c.panel.selector()->activated(static_cast<int>(tab));
    ASSERT_EQ(c.sent.size(), 1u);
    const auto* chosen = std::get_if<msg::PanelSelected>(&c.sent[0]);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->tab, tab);
    // The panel shows the new tab only once the message has gone through update and the state is
    // rendered again, as in the app's own loop.
    update(c.app, std::move(c.sent[0]));
    c.panel.render(c.app);
    QApplication::processEvents();
    EXPECT_EQ(c.panel.selector()->currentIndex(), static_cast<int>(tab));
    EXPECT_EQ(c.panel.current_page(), c.panel.page(tab));
    EXPECT_TRUE(c.panel.page(tab)->isVisible());
  }
  EXPECT_EQ(c.panel.page(PanelTab::Settings), static_cast<QWidget*>(c.panel.settings_page()));
}

TEST(SideColumn, LibraryDownloadAndAboutTabsShowTheirPages) {
  Column c;
  const std::pair<PanelTab, const char*> cases[] = {
      {PanelTab::Explorer, "Library"}, {PanelTab::DownloadGames, "Lichess Game Fetcher"}, {PanelTab::AboutApp, "Talvoric v4.5.0"}};
  for (const auto& [tab, text] : cases) {
    SCOPED_TRACE(text);
    // Setting the tab in the state directly skips the pick list; only the page contents are
    // checked here.
    c.app.panel_tab = tab;
    c.panel.render(c.app);
    EXPECT_TRUE(column_shows_text(c.panel.current_page(), text));
    EXPECT_FALSE(column_shows_text(c.panel.current_page(), "This panel is not available yet."));
  }
}

TEST(SideColumn, PickListLeavesTheArrowKeysToTheBoard) {
  Column c;
  EXPECT_EQ(c.panel.selector()->focusPolicy(), Qt::NoFocus);
}

TEST(SideColumn, AnEngineThatStoppedOnItsOwnSaysWhyInTheErrorColourWhereItsLinesWouldBe) {
  Column c;
  c.app.mode = AppMode::Classroom;
  c.app.engine_stopped = true;
  c.app.engine_failure = "Engine stopped unexpectedly (exit code 3)";
  // Blue and BlueDark give a light and a dark background, so the error colour is checked against
  // both.
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    c.app.settings_tab.board_theme = board_theme;
    c.panel.render(c.app);
    QApplication::processEvents();
    const EngineLineBlock* block = c.panel.engine_block();
    ASSERT_TRUE(block->isVisible());
    const QLabel* failure = block->failure_label();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), "Engine stopped unexpectedly (exit code 3)");
    const AppTheme t = theme(c.app);
    // The expected colour is worked out from the rendered theme's background, so the test follows
    // whatever error_text_on picks for that theme.
    EXPECT_TRUE(failure->styleSheet().contains(qss_colour(error_text_on(t, t.background)))) << failure->styleSheet().toStdString();
    EXPECT_FALSE(block->eval_label()->isVisible());
  }

  // Started again, the engine's output takes its place.
  c.app.engine_failure.reset();
  c.app.engine_stopped = false;
  c.app.engine_eval_text = "0.30";
  c.app.engine_lines = {"0.30 | e2e4 e7e5"};
  c.panel.render(c.app);
  QApplication::processEvents();
  EXPECT_FALSE(c.panel.engine_block()->failure_label()->isVisible());
  EXPECT_TRUE(c.panel.engine_block()->eval_label()->isVisible());
}
