#pragma once
// What the engine worker reports after a pause in the engine's output.
#include <optional>
#include <string>
#include <vector>

struct EngineOutput {
  std::optional<std::string> eval_text;  // evaluation of the first line
  std::optional<std::string> best_move;  // first move of the first line, UCI
  std::vector<std::string> lines;        // one per principal variation, index = multipv - 1
  std::string fen;                       // the position searched, as the worker was given it

  friend bool operator==(const EngineOutput&, const EngineOutput&) = default;
};
