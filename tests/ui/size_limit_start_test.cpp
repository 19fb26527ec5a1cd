// The program started under a small file-size limit (ulimit -f): it must not die of SIGXFSZ when a
// library writes past the limit at start (the sound system sizes a shared buffer as soon as the
// sound output opens). A child is forked, sets the limit, and runs the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool maps_library(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

TEST(SizeLimitStart, TheProgramStaysUpWhenAWriteAtStartPassesTheLimit) {
  const fs::path home = test_home() / "size-limit-start";
  fs::remove_all(home);
  for (const char* folder : {"data", "cache", "config", "home"}) fs::create_directories(home / folder);
  std::vector<std::string> environment = {
      "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + (home / "home").string(),
      "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
      "XDG_CONFIG_HOME=" + (home / "config").string(),
      // The update check finds nothing listening here.
      "TALVORIC_UPDATES=http://127.0.0.1:9"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) == 0 || std::string(*e).rfind("UBSAN_OPTIONS=", 0) == 0)
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TALVORIC_PROGRAM;
  char* argv[] = {program.data(), nullptr};

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // As a shell's ulimit -f leaves it: the limit, and the signal as the system sets it.
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (::chdir(TALVORIC_RUN_DIR) == 0) ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }

  // Until the sound output has opened, and a while after.
  int status = 0;
  bool ended = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && !maps_library(pid, "libtalvoric_audio_device") &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool sound_opened = !ended && maps_library(pid, "libtalvoric_audio_device");
  for (int i = 0; i < 150 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_FALSE(ended) << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                              : "exited with " + std::to_string(WEXITSTATUS(status)));
  EXPECT_TRUE(sound_opened) << "the sound output never opened";
  fs::remove_all(home);
}

}  // namespace
