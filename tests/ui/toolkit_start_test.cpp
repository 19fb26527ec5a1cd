// The program started where the toolkit cannot start: one "Error: " line with the reason, status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_files.h"

namespace {

// Holds what one run of the program left behind; status stays -1 when the pipe could not be opened
// or the program did not exit normally, such as when a signal ended it.
struct ProgramRun {
  std::string output;  // stderr of the program
  int status = -1;
};

ProgramRun run_program(const std::string& environment) {
  // The order "2>&1 >/dev/null" sends stderr into the pipe and drops stdout; env -i passes only
  // PATH, XDG_DATA_HOME and the case's variables, and timeout stops a hung start after 60 seconds.
  const std::string command = "cd '" TALVORIC_RUN_DIR "' && env -i PATH=/usr/bin:/bin XDG_DATA_HOME='" +
                              test_home().string() + "' " + environment + " timeout 60 '" TALVORIC_PROGRAM
                              "' 2>&1 >/dev/null";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int raw = pclose(pipe);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

TEST(ToolkitStart, WithoutADisplayTheProgramSaysWhyAndExitsWithStatusOne) {
  struct Case {
    const char* name;
    const char* environment;
    const char* reason;
  };
  const Case cases[] = {
      {"no display", "QT_QPA_PLATFORM=xcb DISPLAY=:987", "could not connect to display"},
      {"unknown platform", "QT_QPA_PLATFORM=no-such-platform", "no-such-platform"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_program(c.environment);
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
    EXPECT_TRUE(run.output.starts_with("Error: ")) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << ": " << run.output;
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << c.name << ": one line only: " << run.output;
  }
}

}  // namespace
