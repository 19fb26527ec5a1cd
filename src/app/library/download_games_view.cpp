#include "app/library/download_games_view.h"

namespace {

FetchCardView card(const std::string& username, bool colour, bool fetching, const std::string& status) {
  FetchCardView v{.username = username, .as_black = colour, .fetching = fetching, .status = std::nullopt};
  if (!status.empty()) v.status = status;
  return v;
}

}  // namespace

FetchCardView lichess_card_view(const App& app) {
  return card(app.lichess_username, app.lichess_color, app.lichess_fetching, app.lichess_fetch_status);
}

FetchCardView chesscom_card_view(const App& app) {
  return card(app.chesscom_username, app.chesscom_color, app.chesscom_fetching, app.chesscom_fetch_status);
}

std::string about_title() { return "Talvoric v" TALVORIC_VERSION; }
