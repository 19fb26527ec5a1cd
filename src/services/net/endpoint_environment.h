#pragma once
// Base addresses of the online services from TALVORIC_* environment variables, so the program can run
// against a mirror or a local server. Only http and https addresses are taken.
#include <functional>
#include <string>
#include <vector>

#include "services/net/endpoints.h"

struct EndpointVariable {
  const char* name;
  std::string Endpoints::*field;
};

// TALVORIC_PUZZLE_DATABASE, TALVORIC_LICHESS_API, TALVORIC_LICHESS_EXPLORER, TALVORIC_LICHESS_SITE,
// TALVORIC_CHESS_COM_API, TALVORIC_UPDATES, TALVORIC_DOWNLOADS.
const std::vector<EndpointVariable>& endpoint_variables();

struct EnvironmentEndpoints {
  Endpoints endpoints;
  std::vector<std::string> rejected;  // one line per variable whose value is not an http(s) address
};

// `base` with every set variable's address in place (a trailing slash dropped); unset or empty
// variables keep the default. `lookup` answers a variable's value or null (std::getenv by default).
EnvironmentEndpoints endpoints_from_environment(Endpoints base,
                                                const std::function<const char*(const char*)>& lookup = {});

// Start-up: the current endpoints with the environment's addresses; rejected ones on standard error.
void apply_endpoint_environment();
