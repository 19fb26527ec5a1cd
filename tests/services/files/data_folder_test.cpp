// The per-user folder follows the system's data location and is created on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "services/files/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME at a folder three levels below the test home that does not exist yet, so
// the test shows both that app_data_path builds the whole chain and that it reads the variable on
// each call, then puts the variable back.
TEST(DataFolder, CreatedUnderTheDataLocationOnFirstUse) {
  const std::string old = std::getenv("XDG_DATA_HOME");
  const fs::path base = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "fresh" / "deeper" / "share";
  // If base already existed, the is_directory check below could not tell whether app_data_path
  // made the folders.
  ASSERT_FALSE(fs::exists(base));
  setenv("XDG_DATA_HOME", base.c_str(), 1);

  const fs::path settings = app_data_path("settings.json");
  EXPECT_EQ(settings, base / "Talvoric" / "settings.json");
  EXPECT_TRUE(fs::is_directory(base / "Talvoric"));
  // Only the Talvoric folder is made; the file named is left for its writer to create.
  EXPECT_FALSE(fs::exists(settings));
  EXPECT_EQ(app_data_path("ChessComWhite.dat"), base / "Talvoric" / "ChessComWhite.dat");

  setenv("XDG_DATA_HOME", old.c_str(), 1);
  // Once the variable is restored, the path follows it again, so the data location is not fixed at
  // first use.
  EXPECT_EQ(app_data_path("settings.json"), fs::path(old) / "Talvoric" / "settings.json");
}

}  // namespace
