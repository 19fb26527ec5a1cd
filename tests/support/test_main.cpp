// Every test process gets its own per-user folder, so no test touches the real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::random_device rd;
  const fs::path home = fs::temp_directory_path() / ("talvoric-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(home / "data");
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("TALVORIC_TEST_HOME", home.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(home, ec);
  return rc;
}
