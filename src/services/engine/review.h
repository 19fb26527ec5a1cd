#pragma once
// Game review: one engine search per position of a line, a class per move from the change of the
// evaluation, class counts and an accuracy per side. The review runs its own engine process.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/engine/review_result.h"

inline constexpr std::uint32_t review_depth = 14;

// Bounds on every wait, so a hung engine ends the review instead of leaving it running forever.
struct ReviewLimits {
  std::chrono::milliseconds handshake{10000};  // for "readyok"
  std::chrono::milliseconds silence{30000};    // between two output lines during a search
  std::chrono::milliseconds search{120000};    // for one position's "bestmove"
};

// Why a review gave no result: the engine never got going, or it went away part-way through.
enum class ReviewFailure { None, EngineNotStarted, EngineStopped };

struct ReviewRun {
  std::optional<ReviewResult> result;
  ReviewFailure failure = ReviewFailure::None;
};

// Reviews the line given as FEN texts (first position first). No result when the engine cannot be
// started, or dies, hangs or stops answering before every position is searched.
ReviewRun run_review(const std::string& engine_path, const std::vector<std::string>& fens,
                     std::uint32_t depth = review_depth, const ReviewLimits& limits = {});
// The result of run_review alone.
std::optional<ReviewResult> review_game(const std::string& engine_path, const std::vector<std::string>& fens,
                                        std::uint32_t depth = review_depth, const ReviewLimits& limits = {});

// One search output line applied to the position's evaluation (pawns, side to move's view, mates
// as +10 / -10). True when the line ends the search ("bestmove").
bool apply_review_line(float& eval, std::string_view line);

// Class of a move from its loss: the mover's evaluation before minus after the move.
MoveClass classify_loss(float loss);

// Labels, counters and accuracies from one evaluation per position (side to move's view).
ReviewResult classify_review(const std::vector<float>& evals);

// Counters in the order best, excellent, good, inaccuracy, mistake, blunder; 100 with no moves.
float review_accuracy(const std::array<std::uint32_t, 6>& counts);
