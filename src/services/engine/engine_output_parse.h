#pragma once
// Reading the engine's "info" lines into the analysis shown beside the board: scores turned to
// White's side, "M{v}" and "Mate in {v}" for mates, and "{label} | {first moves}" per line.
#include <optional>
#include <string>
#include <string_view>

#include "services/engine/engine_output.h"

// Most principal variations a line may claim; garbage beyond this is ignored.
inline constexpr int max_engine_lines = 500;

// The label of a score seen from White's side: "M3", "M-3", "0.35", "-1.20". For a mate, `value` is
// the number of moves as the engine gave it (already turned to White's side); `white_mates` tells
// who mates when that number is 0 (the engine reports "mate 0" in a mated position).
std::string mate_label(double value, bool white_mates);
std::string centipawn_label(double pawns);

// A number as the engine writes it ("35", "-3", "+2"); none for anything else.
std::optional<double> read_engine_number(std::string_view token);

// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Applies one output line to the batch: may set eval_text and best_move and place a line text in
// `lines`. `black_to_move` turns the engine's side-to-move scores to White's side.
void apply_engine_line(EngineOutput& out, std::string_view line, bool black_to_move);
