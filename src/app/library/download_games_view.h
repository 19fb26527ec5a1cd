#pragma once
// What the Download Games cards show: the chosen colour, the waiting text instead of the fetch
// button while a fetch runs, and the status line when there is one.
#include <optional>
#include <string>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct FetchCardView {
  std::string username;
  bool as_black = false;
  bool fetching = false;                // the waiting text replaces the button
  std::optional<std::string> status;    // no line when the status text is empty
  // The status in the error colour, made readable on the card, while it says a failure; else
  // the card's own status colour.
  std::optional<Rgba> failure_colour = std::nullopt;
  friend bool operator==(const FetchCardView&, const FetchCardView&) = default;
};

FetchCardView lichess_card_view(const App& app);
FetchCardView chesscom_card_view(const App& app);

inline constexpr Rgba lichess_waiting_colour{0.24f, 0.52f, 0.78f, 1};
// A Lichess status that says nothing went wrong: the card's blue, deep enough to read on the card;
// the red of an error is kept for failures.
inline constexpr Rgba lichess_status_colour{0.15f, 0.42f, 0.68f, 1};
inline constexpr Rgba chesscom_colour{0.41f, 0.65f, 0.31f, 1};

// "Talvoric v4.5.0".
std::string about_title();
