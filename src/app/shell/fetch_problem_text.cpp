/*
 * Turns a fetch failure into one sentence that names the service, with the status text for error
 * answers. An unknown failure gives empty text, so the caller's own wording stands alone.
 */
#include "app/shell/fetch_problem_text.h"

#include <fmt/format.h>

std::string fetch_problem_reason(std::string_view service, const FetchProblem& problem) {
  switch (problem.failure) {
    case FetchFailure::unknown: return {};
    case FetchFailure::timed_out: return fmt::format("{} did not answer.", service);
    case FetchFailure::too_slow: return fmt::format("{} answered too slowly.", service);
    case FetchFailure::error_status: return fmt::format("{} answered {}.", service, status_text(problem.status));
    case FetchFailure::not_games: return fmt::format("{}'s answer could not be read as games.", service);
    case FetchFailure::no_games: return fmt::format("{} has no games of this player.", service);
    case FetchFailure::too_large: return fmt::format("{}'s answer was too large.", service);
    case FetchFailure::redirect_loop: return fmt::format("{} redirected the request too many times.", service);
  }
  // Reached when no case matched; it answers as unknown does.
  return {};
}
