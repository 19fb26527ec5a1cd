#pragma once
// The engine block of the side column: the evaluation with its sign and colour, the best move, and
// one button per principal variation. A press plays the line's first move. An engine that stopped
// on its own leaves its reason there instead, in the error colour.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/shell/theme_palette.h"

struct EngineLineButton {
  std::string text;                // "{n}. {line}"
  // The line's first move as SAN on the board; none when it is no legal move there (output of the
  // position before, for the moment until the engine answers the new one): the press does nothing.
  std::optional<std::string> san;
  friend bool operator==(const EngineLineButton&, const EngineLineButton&) = default;
};

struct EngineLinesView {
  bool shown = false;  // there is engine output or a failure, and the column is not the opening trainer
  // Why the engine stopped on its own, in place of its output, while it stays stopped.
  std::optional<std::string> failure;
  Rgba failure_colour;
  std::string eval_text;
  Rgba eval_colour;
  std::string best_text;
  Rgba best_colour;
  std::vector<EngineLineButton> lines;
  bool lines_playable = false;  // not in Puzzle mode, which plays only the puzzle's moves
  friend bool operator==(const EngineLinesView&, const EngineLinesView&) = default;
};

// The evaluation as shown: "+{}" when it reads as a number above 0 and is no mate, else unchanged.
std::string engine_eval_label(std::string_view eval_text);
// Green when the text reads above 0 or names a mate, else red (fixed colours).
Rgba engine_eval_colour(std::string_view eval_text);

EngineLinesView engine_lines_view(const App& app);
