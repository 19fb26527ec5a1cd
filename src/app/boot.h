#pragma once
// Builds the one App record before the window opens. Every failure falls back to a default.
#include <functional>
#include <memory>

#include "app/app.h"
#include "services/report/player_ids_file.h"  // parse_player_ids

struct BootEnvironment {
  // Opens the sound output; none when no device works.
  std::function<std::shared_ptr<AudioOutput>()> open_audio;
  // The position-to-opening map is the longest step of the start and nothing reads it before the
  // first message: the program entry builds it beside the toolkit's start and the window and
  // hands it over before the loop starts. Otherwise boot builds it.
  bool fen_openings_later = false;
};

App boot(bool puzzle_db_present, const BootEnvironment& env = {});
