#pragma once
// What the screens say about an online fetch that gave nothing, from why it did.
#include <string>
#include <string_view>

#include "services/net/fetch_problem.h"

// "Lichess did not answer." and the like, naming the service; empty when nothing
// more than the failure is known (the caller's own text says it).
std::string fetch_problem_reason(std::string_view service, const FetchProblem& problem);
