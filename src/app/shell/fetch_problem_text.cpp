#include "app/shell/fetch_problem_text.h"

#include <fmt/format.h>

std::string fetch_problem_reason(std::string_view service, const FetchProblem& problem) {
  switch (problem.failure) {
    case FetchFailure::unknown: return {};
    case FetchFailure::timed_out: return fmt::format("{} did not answer.", service);
    case FetchFailure::error_status: return fmt::format("{} answered {}.", service, status_text(problem.status));
    case FetchFailure::not_games: return fmt::format("{}'s answer held no games.", service);
    case FetchFailure::no_games: return fmt::format("{} has no games of this player.", service);
  }
  return {};
}
