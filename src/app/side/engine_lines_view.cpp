/*
 * Builds the engine block from App: nothing in Course mode, only the failure reason while a failed
 * engine stays stopped, else the evaluation, best move and line buttons. eval_value drives both
 * the label's sign and its colour, and each button's SAN comes from first_move_san outside Puzzle
 * mode.
 */
#include "app/side/engine_lines_view.h"

#include <charconv>
#include <fmt/format.h>

#include "app/shell/theme.h"
#include "app/shell/contrast.h"
#include "chess/san.h"
#include "chess/uci.h"

namespace {

// The text as a decimal number; 0 when it is not one as a whole.
float eval_value(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text with anything after the number reads as 0, so a mate text or "1.5 (d20)" is never
  // positive here.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return v;
}

bool names_mate(std::string_view text) { return text.find("Mate") != std::string_view::npos; }

// The first move after the " | " of an engine line, as SAN on the board, when it is legal there.
std::optional<std::string> first_move_san(const chess::Board& board, std::string_view line) {
  const auto bar = line.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(bar + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const std::string_view uci = rest.substr(0, rest.find(' '));
  const std::optional<chess::Move> move = chess::parse_uci(board, uci);
  if (!move) return std::nullopt;
  return chess::to_san(board, *move);
}

}  // namespace

std::string engine_eval_label(std::string_view eval_text) {
  // A mate text gets no '+' even when it parses above 0; "0.5" becomes "+0.5" while "-0.5" stays
  // as it is.
  if (eval_value(eval_text) > 0 && !names_mate(eval_text)) return fmt::format("+{}", eval_text);
  return std::string(eval_text);
}

Rgba engine_eval_colour(std::string_view eval_text) {
  if (eval_value(eval_text) > 0 || names_mate(eval_text)) return {0.1f, 0.6f, 0.1f, 1};
  return {0.8f, 0.2f, 0.1f, 1};
}

EngineLinesView engine_lines_view(const App& app) {
  EngineLinesView v;
  if (app.mode == AppMode::Course) return v;
  // A failure with an engine still running falls through to the normal output.
  if (app.engine_failure && app.engine_stopped) {
    const AppTheme t = theme(app);
    v.shown = true;
    v.failure = app.engine_failure;
    v.failure_colour = error_text_on(t, t.background);
    return v;
  }
  v.shown = !app.engine_eval_text.empty();
  if (!v.shown) return v;
  const Rgba background = theme(app).background;
  v.eval_text = engine_eval_label(app.engine_eval_text);
  v.eval_colour = side_text_on(engine_eval_colour(app.engine_eval_text), background);
  // A mate or a stalemate has no best move: no "Best:" with nothing after it.
  if (!app.engine_best_move.empty()) v.best_text = fmt::format("Best: {}", app.engine_best_move);
  v.best_colour = side_text_on({0.4f, 0.4f, 0.4f, 1}, background);
  v.lines_playable = app.mode != AppMode::Puzzle;
  for (std::size_t i = 0; i < app.engine_lines.size(); ++i) {
    const std::string& line = app.engine_lines[i];
    if (line.empty()) continue;
    // Numbers come from the index among all lines, empty ones included, so a skipped line leaves a
    // gap: lines "a", "", "b" give "1. a" and "3. b".
    EngineLineButton b{fmt::format("{}. {}", i + 1, line), std::nullopt};
    if (v.lines_playable) b.san = first_move_san(app.game.board(), line);
    v.lines.push_back(std::move(b));
  }
  return v;
}
