#pragma once
// Builds the one App record before the window opens. Every failure falls back to a default.
#include <functional>
#include <memory>

#include "app/app.h"

struct BootEnvironment {
  // Opens the sound output; none when no device works.
  std::function<std::shared_ptr<AudioOutput>()> open_audio;
  // The position-to-opening map is the longest step of the start and nothing reads it before the
  // first message: the program entry builds it beside the toolkit's start and the window and
  // hands it over before the loop starts. Otherwise boot builds it.
  bool fen_openings_later = false;
};

App boot(bool puzzle_db_present, const BootEnvironment& env = {});

// The two ids of player_ids.txt ("lichess,chesscom"); two empty ids unless there is exactly one comma.
std::pair<std::string, std::string> parse_player_ids(std::string_view text);
