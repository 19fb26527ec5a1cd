/*
 * Runs a game review against its own engine process. After a uci and isready handshake, each
 * position is searched to a fixed depth, and apply_review_line folds each output line into that
 * position's evaluation until bestmove. classify_review then turns the evaluations into move
 * labels, per-side counts and accuracies. Every wait goes through read_until, so a silent or dead
 * engine ends the review with a failure instead of blocking. The engine process belongs to the
 * started handle, whose destructor kills it when the review returns.
 */
#include "services/engine/review.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "services/engine/engine_output_parse.h"
#include "services/engine/uci_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The token after the first token that is exactly `word`, read as a number.
std::optional<double> number_after(std::string_view line, std::string_view word) {
  std::size_t i = 0;
  const auto next_token = [&]() -> std::string_view {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    return line.substr(start, i - start);
  };
  // Tokens are split on spaces and tabs only, and `word` must match a whole token. For "info depth
  // 12 score cp -35 nodes 900" with word "cp" the value is "-35". When `word` is the last token or
  // never appears, there is no number.
  for (std::string_view token = next_token(); !token.empty(); token = next_token()) {
    if (token != word) continue;
    const std::string_view value = next_token();
    if (value.empty()) return std::nullopt;
    return read_engine_number(value);
  }
  return std::nullopt;
}

enum class Read { Done, Failed };

// Reads until a line satisfies `done`, within both the per-line and the overall bound.
template <class Done>
Read read_until(UciProcess& engine, milliseconds per_line, milliseconds overall, Done done) {
  const auto deadline = Clock::now() + overall;
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return Read::Failed;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
    // Each read waits for the shorter of the per-line bound and the time left overall, never less
    // than 1 ms. A timeout and the engine's end both fail, so one silent gap longer than per_line
    // ends the read even with overall time left.
    const ReadResult r = engine.read_line(std::max(std::min(per_line, left), milliseconds(1)));
    if (r.status != ReadStatus::Line) return Read::Failed;
    if (done(r.line)) return Read::Done;
  }
}

void note(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool apply_review_line(float& eval, std::string_view line) {
  if (line.starts_with("bestmove")) return true;
  if (!line.starts_with("info depth")) return false;
  if (line.find("score cp") != std::string_view::npos) {
    // Centipawns become pawns, so cp -35 gives -0.35. Lines without a score leave eval as it was,
    // so the last scored line before bestmove decides.
    if (const auto v = number_after(line, "cp")) eval = static_cast<float>(*v / 100.0);
  } else if (line.find("score mate") != std::string_view::npos) {
    // Any mate is pinned to plus or minus 10 pawns; mate 0 and negative counts both give -10.
    if (const auto v = number_after(line, "mate")) eval = *v > 0 ? 10.0f : -10.0f;
  }
  return false;
}

MoveClass classify_loss(float loss) {
  if (loss > 3.0f) return MoveClass::Blunder;
  if (loss > 1.5f) return MoveClass::Mistake;
  if (loss > 0.5f) return MoveClass::Inaccuracy;
  if (loss < -0.5f) return MoveClass::Excellent;
  if (loss <= 0.2f) return MoveClass::Best;
  return MoveClass::Good;
}

float review_accuracy(const std::array<std::uint32_t, 6>& counts) {
  float total = 0.0f;
  for (const auto c : counts) total += static_cast<float>(c);
  if (total == 0.0f) return 100.0f;
  // Best moves weigh 1, excellent 0.9, good 0.7, inaccuracy 0.5, and mistakes and blunders
  // nothing. Counts {2,0,1,1,0,0} give 3.2 / 4 = 80.
  const float score = static_cast<float>(counts[0]) + 0.9f * static_cast<float>(counts[1]) +
                      0.7f * static_cast<float>(counts[2]) + 0.5f * static_cast<float>(counts[3]);
  return std::clamp(score / total * 100.0f, 0.0f, 100.0f);
}

ReviewResult classify_review(const std::vector<float>& evals) {
  ReviewResult result;
  for (std::size_t i = 0; i + 1 < evals.size(); ++i) {
    // Both evaluations are from the side to move, so the mover's view after the move is
    // -evals[i+1] and its loss is evals[i] + evals[i+1]. For example, 0.3 followed by 1.0 for the
    // opponent gives 1.3, an inaccuracy. N positions give N-1 moves; fewer than two positions give
    // no labels and accuracies of 100.
    const MoveClass c = classify_loss(evals[i] + evals[i + 1]);
    result.labels[static_cast<std::uint32_t>(i)] = std::string(move_class_text(c));
    std::size_t slot = 0;
    // Maps the enum's order (blunder first) to the counters' order (best first).
    switch (c) {
      case MoveClass::Best: slot = 0; break;
      case MoveClass::Excellent: slot = 1; break;
      case MoveClass::Good: slot = 2; break;
      case MoveClass::Inaccuracy: slot = 3; break;
      case MoveClass::Mistake: slot = 4; break;
      case MoveClass::Blunder: slot = 5; break;
    }
    ++result.counts[(i % 2 == 0 ? 0 : 6) + slot];
  }
  std::array<std::uint32_t, 6> even{}, odd{};
  std::copy_n(result.counts.begin(), 6, even.begin());
  std::copy_n(result.counts.begin() + 6, 6, odd.begin());
  result.accuracy = {review_accuracy(even), review_accuracy(odd)};
  return result;
}

ReviewRun run_review(const std::string& engine_path, const std::vector<std::string>& fens, std::uint32_t depth,
                     const ReviewLimits& limits) {
  const ReviewRun not_started{std::nullopt, ReviewFailure::EngineNotStarted};
  // A line break in a position would smuggle commands into the engine.
  for (const auto& fen : fens)
    if (fen.find_first_of("\r\n") != std::string::npos) return not_started;

  auto started = start_uci_process({engine_path});
  if (!started.process) {
    note(fmt::format("Game review: failed to start engine: {}\n", started.error));
    return not_started;
  }
  UciProcess& engine = *started.process;

  // uciok and any other lines before the exact line "readyok" are read and dropped.
  engine.write("uci\n");
  engine.write("isready\n");
  if (read_until(engine, limits.handshake, limits.handshake, [](const std::string& l) { return l == "readyok"; }) !=
      Read::Done) {
    note(fmt::format("Game review: the engine did not get ready ({})\n", engine.exit_description()));
    return not_started;
  }

  std::vector<float> evals;
  evals.reserve(fens.size());
  for (const auto& fen : fens) {
    // Both commands go in one write. eval restarts at 0 for each position, and that 0 stays when
    // the search reports no score.
    engine.write(fmt::format("position fen {}\ngo depth {}\n", fen, depth));
    float eval = 0.0f;
    if (read_until(engine, limits.silence, limits.search,
                   [&](const std::string& l) { return apply_review_line(eval, l); }) != Read::Done) {
      note(fmt::format("Game review: the engine stopped answering ({})\n", engine.exit_description()));
      return {std::nullopt, ReviewFailure::EngineStopped};
    }
    evals.push_back(eval);
  }
  // No "quit": the engine is killed with its process handle.
  return {classify_review(evals), ReviewFailure::None};
}

// Drops the failure reason that run_review gives.
std::optional<ReviewResult> review_game(const std::string& engine_path, const std::vector<std::string>& fens,
                                        std::uint32_t depth, const ReviewLimits& limits) {
  return run_review(engine_path, fens, depth, limits).result;
}
