#pragma once
// UciProcess: a chess engine child process spoken to line by line over pipes. Started from an
// argument vector (no shell); stdin, stdout and stderr are piped. Every read has a time-out and a
// write to an engine that is gone fails instead of killing the program. Not thread-safe: use one
// UciProcess from the thread that started it.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QProcess;

enum class ReadStatus { Line, Timeout, Ended };

struct ReadResult {
  ReadStatus status = ReadStatus::Timeout;
  std::string line;  // without its line terminator; set for ReadStatus::Line
};

class UciProcess;

struct UciStart {
  std::unique_ptr<UciProcess> process;  // none when the program could not be started
  std::string error;
};

// Starts argv[0] with the remaining arguments.
UciStart start_uci_process(const std::vector<std::string>& argv,
                           std::chrono::milliseconds start_timeout = std::chrono::seconds(5));

class UciProcess {
 public:
  explicit UciProcess(std::unique_ptr<QProcess> process);
  ~UciProcess();  // kills an engine that still runs
  UciProcess(const UciProcess&) = delete;
  UciProcess& operator=(const UciProcess&) = delete;

  // Queues the text and pushes it towards the engine; false when the engine is gone or its
  // input is closed.
  bool write(std::string_view text);

  // The next output line, waiting at most `timeout`. Ended once the engine has exited (or closed
  // its output) and every line it wrote has been read.
  ReadResult read_line(std::chrono::milliseconds timeout);

  bool running() const;

  // Waits for the engine to exit, throwing its output away meanwhile; true once it has exited.
  bool wait_for_exit(std::chrono::milliseconds timeout);

  // SIGKILL, then waits up to `timeout`; true once it has exited.
  bool kill(std::chrono::milliseconds timeout);

  // How the engine ended, e.g. "exit code 3" or "crashed"; the system's text for the last error.
  std::string exit_description() const;
  std::string error_text() const;

  // The last few KiB the engine wrote to its standard error.
  const std::string& stderr_tail() const { return stderr_tail_; }

  // Longest line kept; a longer run of output without a line break is cut into pieces.
  static constexpr std::size_t max_line = 64 * 1024;

 private:
  bool pull(std::chrono::steady_clock::time_point deadline);
  void drain_stderr();

  std::unique_ptr<QProcess> process_;
  std::string buffer_;
  std::string stderr_tail_;
  bool output_closed_ = false;
};
