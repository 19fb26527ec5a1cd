/*
 * Builds the Lichess and Chess.com card views through one shared helper. Each site then adds a
 * failure colour, but only when it has a status line and its fetch-failed flag is set.
 */
#include "app/library/download_games_view.h"

#include "app/shell/contrast.h"
#include "app/shell/styles.h"
#include "app/shell/theme.h"

namespace {

FetchCardView card(const std::string& username, bool colour, bool fetching, const std::string& status) {
  FetchCardView v{.username = username, .as_black = colour, .fetching = fetching, .status = std::nullopt};
  // An empty status text leaves the status unset, so the card shows no status line.
  if (!status.empty()) v.status = status;
  return v;
}

std::optional<Rgba> failure_colour_on(const App& app, bool failed, const ContainerStyle& card_style) {
  if (!failed) return std::nullopt;
  // The error colour is chosen to read well against the card style's background. A style without a
  // background is treated as opaque white.
  return error_text_on(theme(app), card_style.background.value_or(opaque_white));
}

}  // namespace

FetchCardView lichess_card_view(const App& app) {
  FetchCardView v = card(app.lichess_username, app.lichess_color, app.lichess_fetching, app.lichess_fetch_status);
  if (v.status) v.failure_colour = failure_colour_on(app, app.lichess_fetch_failed, raised_card_style(theme(app)));
  return v;
}

FetchCardView chesscom_card_view(const App& app) {
  FetchCardView v = card(app.chesscom_username, app.chesscom_color, app.chesscom_fetching, app.chesscom_fetch_status);
  if (v.status) v.failure_colour = failure_colour_on(app, app.chesscom_fetch_failed, green_card_style(theme(app)));
  return v;
}

std::string about_title() { return "Talvoric v" TALVORIC_VERSION; }
