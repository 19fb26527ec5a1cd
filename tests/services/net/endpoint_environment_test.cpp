// Service addresses taken from TALVORIC_* variables: http(s) only, defaults otherwise.
#include <gtest/gtest.h>

#include <map>

#include "services/net/endpoint_environment.h"

// A rejected value leaves the default in place and adds one entry to rejected. A trailing slash is
// stripped, a scheme in capitals is accepted, and an empty value counts as unset rather than
// rejected.
TEST(EndpointEnvironment, HttpAddressesReplaceTheDefaultsOthersAreRefused) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string puzzle_database;
    std::size_t rejected;
  };
  const Endpoints defaults;
  const Case cases[] = {
      {"nothing set keeps the default", {}, defaults.puzzle_database, 0},
      {"a local server", {{"TALVORIC_PUZZLE_DATABASE", "http://127.0.0.1:18160"}}, "http://127.0.0.1:18160", 0},
      {"a trailing slash is dropped", {{"TALVORIC_PUZZLE_DATABASE", "https://mirror.example/db/"}},
       "https://mirror.example/db", 0},
      {"the scheme in capitals", {{"TALVORIC_PUZZLE_DATABASE", "HTTPS://Mirror"}}, "HTTPS://Mirror", 0},
      {"an empty value keeps the default", {{"TALVORIC_PUZZLE_DATABASE", ""}}, defaults.puzzle_database, 0},
      {"a file address", {{"TALVORIC_PUZZLE_DATABASE", "file:///etc"}}, defaults.puzzle_database, 1},
      {"no host", {{"TALVORIC_PUZZLE_DATABASE", "http:///path"}}, defaults.puzzle_database, 1},
      {"a line break", {{"TALVORIC_PUZZLE_DATABASE", "http://a\r\nX-Evil: 1"}}, defaults.puzzle_database, 1},
      {"a bare host name", {{"TALVORIC_PUZZLE_DATABASE", "mirror.example"}}, defaults.puzzle_database, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands in for getenv: it returns a null pointer for a name that has no entry in the case's
    // map.
    const auto found = endpoints_from_environment(defaults, [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(found.endpoints.puzzle_database, c.puzzle_database);
    EXPECT_EQ(found.rejected.size(), c.rejected);
  }
}

TEST(EndpointEnvironment, EachVariableSetsItsOwnService) {
  std::map<std::string, std::string> env;
  int n = 0;
  // Each variable gets its own port, 18160 upward, so two services swapped in the mapping would
  // show up as wrong values below.
  for (const auto& v : endpoint_variables()) env[v.name] = "http://127.0.0.1:" + std::to_string(18160 + n++);
  // env.at throws for any name that endpoint_variables does not list, so this also checks that
  // only those names are looked up.
  const auto found = endpoints_from_environment(Endpoints{}, [&](const char* name) { return env.at(name).c_str(); });
  EXPECT_TRUE(found.rejected.empty());
  const Endpoints& e = found.endpoints;
  EXPECT_EQ(e.puzzle_database, env["TALVORIC_PUZZLE_DATABASE"]);
  EXPECT_EQ(e.lichess_api, env["TALVORIC_LICHESS_API"]);
  EXPECT_EQ(e.lichess_explorer, env["TALVORIC_LICHESS_EXPLORER"]);
  EXPECT_EQ(e.lichess_site, env["TALVORIC_LICHESS_SITE"]);
  EXPECT_EQ(e.chess_com_api, env["TALVORIC_CHESS_COM_API"]);
  EXPECT_EQ(e.maker_updates, env["TALVORIC_UPDATES"]);
  EXPECT_EQ(e.maker_downloads, env["TALVORIC_DOWNLOADS"]);
  // The seven fields checked above; a new variable changes this count and fails here until it is
  // checked too.
  EXPECT_EQ(endpoint_variables().size(), 7u);
}
