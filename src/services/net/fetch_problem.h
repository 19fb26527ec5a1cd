#pragma once
// Why a fetch from an online service gave nothing, so the screen can say so in its own words.
#include <cstdint>
#include <optional>
#include <string>

#include "services/net/http.h"

enum class FetchFailure : std::uint8_t {
  unknown,         // no whole answer (no connection, a broken transfer), or nothing more is known
  timed_out,       // the service stopped answering: a fetch of several requests ends at that one
  error_status,    // an error answer such as 404 or 500
  not_games,       // an answer in which no game could be read: an error page, JSON of another shape
  no_games,        // the service has no games of the player (an empty answer)
  too_slow,        // the answer came slower than any real service sends: ends a fetch as timed_out does
  too_large,       // the answer was larger than a fetch takes
  redirect_loop,   // the service sent the request on from one address to the next without end
};

// A service that does not answer, or answers at a crawl, would keep the user waiting once more for
// every further request of the fetch.
inline bool ends_the_fetch(FetchFailure failure) {
  return failure == FetchFailure::timed_out || failure == FetchFailure::too_slow;
}

struct FetchProblem {
  FetchFailure failure = FetchFailure::unknown;
  int status = 0;  // of an error answer
  friend bool operator==(const FetchProblem&, const FetchProblem&) = default;
};

// The body of an answer, or why there is none.
struct FetchedText {
  std::optional<std::string> text;
  FetchProblem problem;  // when text is none
};

// What a request that gave no 2xx body says about the service: `status` is the status line seen,
// if any (a callback may have stopped the transfer at the head).
inline FetchProblem fetch_problem_of(const HttpResponse& response, int status) {
  // The last of the redirects is not the answer.
  if (!response.ok && response.failure == HttpFailure::too_many_redirects) return {FetchFailure::redirect_loop};
  // An error answer says more than the transfer that was cut short because of it.
  if (status != 0 && !is_success_status(status)) return {FetchFailure::error_status, status};
  if (response.ok) return {};
  switch (response.failure) {
    case HttpFailure::timed_out: return {FetchFailure::timed_out};
    case HttpFailure::too_slow: return {FetchFailure::too_slow};
    case HttpFailure::too_large: return {FetchFailure::too_large};
    case HttpFailure::too_many_redirects:
    case HttpFailure::other: break;
  }
  return {};
}
inline FetchProblem fetch_problem_of(const HttpResponse& response) { return fetch_problem_of(response, response.head.status); }
