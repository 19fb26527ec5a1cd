/*
 * Overrides the default service addresses with values from the TALVORIC_* environment variables.
 * endpoints_from_environment checks each variable against is_service_address and either takes it
 * or records a rejection line. apply_endpoint_environment runs that on the current record, prints
 * the rejections and installs the result.
 */
#include "services/net/endpoint_environment.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool starts_with_scheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

// http(s)://host[...] with a host and nothing that could split a request line or a header.
bool is_service_address(std::string_view url) {
  std::size_t rest = 0;
  if (starts_with_scheme(url, "https://")) rest = 8;
  else if (starts_with_scheme(url, "http://")) rest = 7;
  else return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  // Any control byte, space or DEL anywhere in the address refuses it, so it cannot break a
  // request or header line.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace

const std::vector<EndpointVariable>& endpoint_variables() {
  static const std::vector<EndpointVariable> all = {
      {"TALVORIC_PUZZLE_DATABASE", &Endpoints::puzzle_database},
      {"TALVORIC_LICHESS_API", &Endpoints::lichess_api},
      {"TALVORIC_LICHESS_EXPLORER", &Endpoints::lichess_explorer},
      {"TALVORIC_LICHESS_SITE", &Endpoints::lichess_site},
      {"TALVORIC_CHESS_COM_API", &Endpoints::chess_com_api},
      {"TALVORIC_UPDATES", &Endpoints::maker_updates},
      {"TALVORIC_DOWNLOADS", &Endpoints::maker_downloads},
  };
  return all;
}

EnvironmentEndpoints endpoints_from_environment(Endpoints base, const std::function<const char*(const char*)>& lookup) {
  EnvironmentEndpoints out{std::move(base), {}};
  for (const auto& variable : endpoint_variables()) {
    // An empty lookup falls back to the real environment; tests pass their own to avoid setting
    // variables.
    const char* raw = lookup ? lookup(variable.name) : std::getenv(variable.name);
    if (!raw || *raw == '\0') continue;
    std::string value(raw);
    if (!is_service_address(value)) {
      out.rejected.push_back(
          fmt::format("Ignoring {}: only an http:// or https:// address is accepted", variable.name));
      continue;
    }
    while (value.back() == '/') value.pop_back();
    out.endpoints.*variable.field = std::move(value);
  }
  return out;
}

void apply_endpoint_environment() {
  EnvironmentEndpoints found = endpoints_from_environment(endpoints());
  for (const auto& line : found.rejected) std::fprintf(stderr, "%s\n", line.c_str());
  set_endpoints(std::move(found.endpoints));
}
