/*
 * Wraps a QProcess running a UCI engine with time-bounded line input and output. write pushes
 * commands without waiting for the engine to read them, and read_line cuts standard output into
 * lines from a private buffer that pull fills. Standard error is drained alongside into a bounded
 * tail kept for failure reports. output_closed_ marks that the process has ended, which turns
 * reads on an empty buffer into Ended. wait_for_exit and kill discard pending output, and the
 * destructor kills an engine that is still running.
 */
#include "services/engine/uci_process.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t stderr_keep = 4 * 1024;

// A write into the pipe of an engine that has just died must fail with EPIPE, not end us.
void ignore_sigpipe() {
  // Set once per process, and only while SIGPIPE still has its default action, so a handler
  // installed elsewhere stays.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGPIPE, &ignore, nullptr);
    }
  });
}

int clamp_ms(Clock::duration d) {
  const auto ms = std::chrono::duration_cast<milliseconds>(d).count();
  // Qt takes an int of milliseconds in which -1 means no limit. Clamping to between 1 ms and 1000
  // s keeps a passed or distant deadline from becoming an unbounded or overflowing wait.
  return static_cast<int>(std::clamp<long long>(ms, 1, 1000 * 1000));
}

}  // namespace

UciStart start_uci_process(const std::vector<std::string>& argv, milliseconds start_timeout) {
  if (argv.empty() || argv.front().empty()) return {nullptr, "no engine program given"};
  ignore_sigpipe();
  auto process = std::make_unique<QProcess>();
  QStringList args;
  for (std::size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
  process->setProgram(QString::fromStdString(argv.front()));
  process->setArguments(args);
  // Separate channels keep the engine's standard error out of the standard output lines that
  // read_line parses.
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->setReadChannel(QProcess::StandardOutput);
  process->start(QIODevice::ReadWrite);
  if (!process->waitForStarted(clamp_ms(start_timeout))) {
    std::string error = process->errorString().toStdString();
    // A half-started process is killed so that no child is left running.
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(500);
    }
    return {nullptr, error.empty() ? "the engine did not start" : error};
  }
  return {std::make_unique<UciProcess>(std::move(process)), {}};
}

UciProcess::UciProcess(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}

UciProcess::~UciProcess() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(2000);
  }
}

bool UciProcess::running() const { return process_->state() == QProcess::Running; }

bool UciProcess::write(std::string_view text) {
  if (!running() || !process_->isWritable()) return false;
  const auto size = static_cast<qint64>(text.size());
  // A short write counts as a failure.
  if (process_->write(text.data(), size) != size) return false;
  // Push it out now without blocking on an engine that does not read; the rest goes with the
  // next wait.
  process_->waitForBytesWritten(0);
  // An engine that died meanwhile, or a write error recorded by the flush attempt, fails the
  // write.
  return running() && process_->error() != QProcess::WriteError;
}

void UciProcess::drain_stderr() {
  const QByteArray err = process_->readAllStandardError();
  if (err.isEmpty()) return;
  stderr_tail_.append(err.constData(), static_cast<std::size_t>(err.size()));
  // Only the last 4 KiB is kept: after 5000 bytes, the first 904 are dropped.
  if (stderr_tail_.size() > stderr_keep) stderr_tail_.erase(0, stderr_tail_.size() - stderr_keep);
}

bool UciProcess::pull(Clock::time_point deadline) {
  for (;;) {
    // bytesAvailable counts the standard output channel chosen at start, so true here means new
    // bytes reached buffer_.
    if (process_->bytesAvailable() > 0) {
      const QByteArray data = process_->readAllStandardOutput();
      buffer_.append(data.constData(), static_cast<std::size_t>(data.size()));
      return true;
    }
    // A finished process with nothing left to read ends the stream; standard error is collected
    // one last time for the exit report.
    if (process_->state() == QProcess::NotRunning) {
      drain_stderr();
      output_closed_ = true;
      return false;
    }
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const bool ready = process_->waitForReadyRead(clamp_ms(deadline - now));
    drain_stderr();
    if (!ready && process_->bytesAvailable() == 0 && process_->state() != QProcess::NotRunning) {
      // An engine that closed its output but lives on makes waits return at once: do not spin.
      const auto left = deadline - Clock::now();
      if (left > Clock::duration::zero()) std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(10), left));
    }
  }
}

ReadResult UciProcess::read_line(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A newline within the first max_line bytes ends a normal line, and a trailing \r is dropped,
    // so CRLF output reads the same.
    if (const auto pos = buffer_.find('\n'); pos != std::string::npos && pos <= max_line) {
      std::string line = buffer_.substr(0, pos);
      buffer_.erase(0, pos + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return {ReadStatus::Line, std::move(line)};
    }
    // With no newline in reach, max_line bytes are handed out as one line and the rest stays for
    // the next call, so an overlong line comes out in pieces.
    if (buffer_.size() >= max_line) {
      std::string line = buffer_.substr(0, max_line);
      buffer_.erase(0, max_line);
      return {ReadStatus::Line, std::move(line)};
    }
    if (!pull(deadline)) {
      // Timeout comes only while the process may still write. After its end, any buffered bytes
      // come out once as a line before Ended.
      if (!output_closed_) return {ReadStatus::Timeout, {}};
      if (!buffer_.empty()) {
        // The last line had no terminator.
        std::string line = std::move(buffer_);
        buffer_.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return {ReadStatus::Line, std::move(line)};
      }
      return {ReadStatus::Ended, {}};
    }
  }
}

bool UciProcess::wait_for_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (process_->state() != QProcess::NotRunning) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Short slices: a talkative engine's output is thrown away as it comes, never piled up.
    process_->waitForFinished(std::min(clamp_ms(deadline - now), 20));
    process_->readAllStandardOutput();
    drain_stderr();
  }
  // Lines read before the exit are dropped and output_closed_ is set, so later read_line calls
  // report Ended at once.
  buffer_.clear();
  output_closed_ = true;
  return true;
}

bool UciProcess::kill(milliseconds timeout) {
  // A process that has already finished counts as killed.
  if (process_->state() == QProcess::NotRunning) return true;
  process_->kill();
  return wait_for_exit(timeout);
}

// Gives "still running", "crashed" or "exit code N", which callers quote in their failure texts.
std::string UciProcess::exit_description() const {
  if (process_->state() != QProcess::NotRunning) return "still running";
  if (process_->exitStatus() == QProcess::CrashExit) return "crashed";
  return "exit code " + std::to_string(process_->exitCode());
}

std::string UciProcess::error_text() const { return process_->errorString().toStdString(); }
