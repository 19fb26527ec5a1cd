// The report's status and the game fetch cards say a failure in the theme's error colour, and
// success in their own colours.
#include <gtest/gtest.h>

#include "app/library/download_games_view.h"
#include "app/report/report_overlay_view.h"
#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"
#include "app/update.h"

namespace {

using namespace report_msg;

// Wins equal total games; the two sites get different counts, 1 and 2, so their reports can be
// told apart.
PlayerReport report_of(std::uint32_t wins) {
  PlayerReport r;
  r.wins = r.total_games = wins;
  return r;
}

// GenerateReport starts a run. Only sites with a non-empty id are then answered, with a report or
// nullopt. The overlay must count as failed when any site asked for failed, or when no id was
// given at all.
TEST(FailureColour, ReportStatusSaysFailuresAsFailures) {
  struct Case {
    const char* name;
    const char* lichess_id;
    const char* chesscom_id;
    bool lichess_ok, chesscom_ok;
    bool failed;
  };
  const Case cases[] = {
      {"both fetched", "kestrel", "kestrel", true, true, false},
      {"both failed", "kestrel", "kestrel", false, false, true},
      {"one of two failed", "kestrel", "kestrel", true, false, true},
      {"the one asked for failed", "", "kestrel", false, false, true},
      {"no id given", "", "", false, false, true},
  };
  for (const Case& c : cases) {
    App app;
    app.lichess_id = c.lichess_id;
    app.chesscom_id = c.chesscom_id;
    update(app, msg::Report{GenerateReport{}});
    // While the report is still running, the overlay never counts it as failed.
    if (app.report_running) EXPECT_FALSE(report_overlay_view(app).failed) << c.name << ": not while it runs";
    if (!std::string(c.lichess_id).empty())
      update(app, msg::Report{LichessReportReady{c.lichess_ok ? std::optional(report_of(1)) : std::nullopt}});
    if (!std::string(c.chesscom_id).empty())
      update(app, msg::Report{ChessComReportReady{c.chesscom_ok ? std::optional(report_of(2)) : std::nullopt}});
    // Once every site asked has answered, the run must be over.
    EXPECT_FALSE(app.report_running) << c.name;
    EXPECT_EQ(report_overlay_view(app).failed, c.failed) << c.name << ": " << app.report_status;
  }

  // A new run is no failure until it ends as one.
  App app;
  // With no ids the run ends at once as a failure. Giving an id and starting again must clear that
  // failure.
  update(app, msg::Report{GenerateReport{}});
  EXPECT_TRUE(report_overlay_view(app).failed);
  app.lichess_id = "kestrel";
  update(app, msg::Report{GenerateReport{}});
  EXPECT_FALSE(report_overlay_view(app).failed);
}

// For a light and a dark board theme, both fetches are failed with nullopt. Each card's failure
// colour must be the error text worked out on that card's own background (green for Chess.com,
// raised for Lichess). It must differ from the success green and reach text_contrast on the card.
TEST(FailureColour, FetchCardsSayFailuresInTheErrorColourOnTheirCard) {
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark}) {
    App app;
    app.settings_tab.board_theme = board_theme;
    const AppTheme t = theme(app);
    // Both fetches are marked running before their nullopt results arrive.
    app.chesscom_fetching = app.lichess_fetching = true;
    update(app, msg::ChessComGamesFetched{std::nullopt});
    update(app, msg::LichessGamesFetched{std::nullopt});
    const FetchCardView chesscom = chesscom_card_view(app);
    ASSERT_TRUE(chesscom.failure_colour);
    EXPECT_EQ(*chesscom.failure_colour, error_text_on(t, *green_card_style(t).background));
    EXPECT_NE(*chesscom.failure_colour, chesscom_colour) << "not the green of success";
    EXPECT_GE(contrast_ratio(*chesscom.failure_colour, *green_card_style(t).background), text_contrast);
    const FetchCardView lichess = lichess_card_view(app);
    ASSERT_TRUE(lichess.failure_colour);
    EXPECT_EQ(*lichess.failure_colour, error_text_on(t, *raised_card_style(t).background));

    // An empty name is refused as a failure too; a fetch that works is no failure.
    app.chesscom_username.clear();
    update(app, msg::FetchChessComGames{});
    EXPECT_TRUE(chesscom_card_view(app).failure_colour);
    app.chesscom_username = "kestrel";
    // A valid name starts a fetch whose one-game PGN result sets the loaded text and removes the
    // failure colour.
    update(app, msg::FetchChessComGames{});
    update(app, msg::ChessComGamesFetched{std::string("[Event \"a\"]\n\n1. e4 *\n")});
    EXPECT_EQ(app.chesscom_fetch_status, "Chess.com games loaded!");
    EXPECT_FALSE(chesscom_card_view(app).failure_colour);
  }
}

// "Fetching last 1000 games…" and "Games fetched successfully!" say nothing went wrong: they are
// drawn in the card's blue, readable on it, and never in the red of an error.
TEST(FailureColour, LichessTextsOfSuccessAreNotInTheErrorColour) {
  // Three themes are checked, Red among them, so the blue-over-red test holds on a red board as
  // well.
  for (BoardTheme board_theme : {BoardTheme::Blue, BoardTheme::BlueDark, BoardTheme::Red}) {
    App app;
    app.settings_tab.board_theme = board_theme;
    const AppTheme t = theme(app);
    const Rgba card = *raised_card_style(t).background;
    app.lichess_username = "kestrel";
    update(app, msg::FetchLichessGames{});
    // The fetch status names the user and counts as no failure while the fetch runs.
    ASSERT_EQ(app.lichess_fetch_status, "Fetching last 1000 games for kestrel...");
    EXPECT_FALSE(lichess_card_view(app).failure_colour);
    update(app, msg::LichessGamesFetched{std::string("[Event \"a\"]\n\n1. e4 *\n")});
    ASSERT_EQ(app.lichess_fetch_status, "Games fetched successfully! Loading into PGN...");
    EXPECT_FALSE(lichess_card_view(app).failure_colour);
    // The fixed lichess_status_colour must reach text_contrast on each theme's raised card. The
    // blue and red channels then set it apart from the error colour on that same card.
    EXPECT_GE(contrast_ratio(lichess_status_colour, card), text_contrast);
    const Rgba error = error_text_on(t, card);
    EXPECT_GT(lichess_status_colour.b, lichess_status_colour.r) << "blue, not red";
    EXPECT_LT(error.b, error.r);
  }
}

}  // namespace
