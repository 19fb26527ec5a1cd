#pragma once
// The two player bars above and below the board and the five-mode selector under it.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct PlayerBarView {
  std::string icon;
  std::string name;
  std::vector<chess::PieceKind> captured;  // pieces the opponent lost, queen first
  chess::Color captured_colour = chess::Color::Black;
  int lead = 0;
  std::string lead_text;  // " +3" when the lead is positive, else empty
  Rgba lead_colour;       // grey 0.4, lightened where the background is dark
  bool halo = false;      // black pieces on a dark background get a light halo
};

struct PlayerBarsView {
  PlayerBarView top;
  PlayerBarView bottom;
};

struct MissingPieces {
  std::vector<chess::PieceKind> kinds;  // queen, rook, bishop, knight, pawn order
  int lost_value = 0;
};

// What one colour lacks against the start set; promoted extras never count as negative.
MissingPieces missing_pieces(const chess::Board& position, chess::Color colour);
// (top, bottom) names for the mode and orientation.
std::pair<std::string, std::string> player_bar_names(AppMode mode, bool flipped, chess::Color user_side,
                                                     const std::string& white_name, const std::string& black_name);
std::string player_icon(std::string_view name);
PlayerBarsView player_bars_view(const App& app);

struct ModeChoice {
  const char* label;
  AppMode mode;
};
inline constexpr std::array<ModeChoice, 5> mode_choices{{{"Puzzle", AppMode::Puzzle},
                                                         {"Classroom", AppMode::Classroom},
                                                         {"Engine", AppMode::Engine},
                                                         {"Training", AppMode::Training},
                                                         {"Course", AppMode::Course}}};
