#include "services/engine/engine_worker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "services/engine/engine_output_parse.h"
#include "services/engine/uci_process.h"
#include "services/utf8_text.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Channel = runtime::BoundedChannel<std::string>;

void diagnostic(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// How much of the engine's last line on standard error the reason quotes.
constexpr std::size_t quoted_stderr_bytes = 200;

// A failure's line on standard error; the same words, without the line end, for the window.
std::string reported_failure(const std::string& text) {
  diagnostic(text + "\n");
  return text;
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string ended_text(const UciProcess& engine) {
  std::string text = fmt::format("Engine stopped unexpectedly ({})", engine.exit_description());
  std::string_view tail = engine.stderr_tail();
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.remove_suffix(1);
  if (const auto nl = tail.find_last_of('\n'); nl != std::string_view::npos) tail.remove_prefix(nl + 1);
  if (tail.size() > quoted_stderr_bytes) {
    std::size_t cut = quoted_stderr_bytes;
    while (cut > 0 && !is_utf8_boundary(tail, cut)) --cut;
    text += fmt::format(": {}…", tail.substr(0, cut));
  } else if (!tail.empty()) {
    text += fmt::format(": {}", tail);
  }
  return text;
}

// Closes the command channel however the worker ends, so senders on the UI thread are released.
struct ChannelCloser {
  std::shared_ptr<Channel> channel;
  ~ChannelCloser() { channel->close(); }
};

class Worker {
 public:
  Worker(const EngineParams& params, std::stop_token stop, const std::function<void(EngineEvent)>& sink)
      : params_(params), t_(params.timings), stop_(std::move(stop)), sink_(sink) {}

  void run() {
    if (has_line_break(params_.go_limit) || has_line_break(params_.start_fen)) {
      sink_(EngineStoppedEvent{false, reported_failure("Refusing to start the engine: the search limit or the position holds a line break")});
      return;
    }
    auto started = start_uci_process({params_.engine_path});
    if (!started.process) {
      sink_(EngineStoppedEvent{false, reported_failure(fmt::format("Failed to start engine: {}", started.error))});
      return;
    }
    engine_ = std::move(started.process);
    if (!handshake()) return;
    sink_(EngineReadyEvent{channel_});
    main_loop();
  }

 private:
  enum class Wait { Found, TimedOut, Ended, Stopped };

  Wait wait_for(std::string_view word) {
    const auto deadline = Clock::now() + t_.handshake;
    for (;;) {
      if (stop_.stop_requested()) return Wait::Stopped;
      const auto now = Clock::now();
      if (now >= deadline) return Wait::TimedOut;
      // Short slices keep a stop request from waiting out the whole handshake.
      const auto slice = std::min(std::chrono::duration_cast<milliseconds>(deadline - now), milliseconds(50));
      const ReadResult r = engine_->read_line(std::max(slice, milliseconds(1)));
      if (r.status == ReadStatus::Ended) return Wait::Ended;
      if (r.status == ReadStatus::Line && r.line.find(word) != std::string::npos) return Wait::Found;
    }
  }

  // False when the worker is done (the outcome already reported).
  bool handshake_step(std::string_view word) {
    switch (wait_for(word)) {
      case Wait::Found: return true;
      case Wait::Stopped: return false;
      case Wait::Ended: return vanished();
      case Wait::TimedOut:
        shut_down(false, /*announce=*/true, reported_failure("Engine took too long to start, aborting..."));
        return false;
    }
    return false;
  }

  bool handshake() {
    if (!send("uci\n") || !handshake_step("uciok")) return false;
    if (!send("ucinewgame\n") || !send("isready\n") || !handshake_step("readyok")) return false;
    if (!send("setoption name UCI_AnalyseMode value true\n") || !send("setoption name MultiPV value 3\n"))
      return false;
    return start_search(params_.start_fen);
  }

  void main_loop() {
    output_.lines.assign(3, std::string());
    output_.fen = params_.start_fen;
    for (;;) {
      if (stop_.stop_requested()) return;
      std::optional<std::string> command = std::exchange(held_, std::nullopt);
      if (!command) command = channel_->try_receive();
      if (command && !take_command(std::move(*command))) return;

      output_.eval_text.reset();
      output_.best_move.reset();
      if (!read_batch()) return;
      if (awaiting_bestmove_ && Clock::now() - stop_sent_ >= t_.bestmove_wait) {
        // The engine never confirmed the stop: go on with the new position regardless.
        awaiting_bestmove_ = false;
        if (!start_search(*pending_fen_)) return;
      }
      sink_(EngineAnalysisEvent{output_});
    }
  }

  bool take_command(std::string command) {
    if (command == "STOP" || command == "EXIT") {
      shut_down(command == "EXIT", /*announce=*/false);
      return false;
    }
    if (has_line_break(command)) {
      diagnostic("Ignoring an engine position that holds a line break\n");
      return true;
    }
    output_.lines.assign(3, std::string());
    output_.fen = command;  // from now on every report speaks of this position
    pending_fen_ = std::move(command);
    if (!searching_) return start_search(*pending_fen_);
    if (!awaiting_bestmove_) {
      // The stopped search still reports until its "bestmove": none of that is about the new position.
      if (!send("stop\n")) return false;
      awaiting_bestmove_ = true;
      stop_sent_ = Clock::now();
    }
    return true;
  }

  // Reads until a pause in the output, a waiting command or the longest batch; false when done.
  bool read_batch() {
    const auto started = Clock::now();
    for (;;) {
      if (stop_.stop_requested()) return false;
      const ReadResult r = engine_->read_line(t_.silence);
      if (r.status == ReadStatus::Timeout) return true;
      if (r.status == ReadStatus::Ended) return vanished();
      if (!r.line.empty()) {
        if (std::string_view(r.line).starts_with("bestmove")) {
          searching_ = false;
          if (awaiting_bestmove_) {
            awaiting_bestmove_ = false;
            if (!start_search(*pending_fen_)) return false;
          }
        } else if (!awaiting_bestmove_) {
          apply_engine_line(output_, r.line, black_to_move_);
        }
      }
      // A busy engine still obeys its commands.
      if (!held_) held_ = channel_->try_receive();
      if (held_ || Clock::now() - started >= t_.longest_batch) return true;
    }
  }

  bool start_search(std::string fen) {  // by value: it may come out of pending_fen_
    black_to_move_ = fen.find(" b ") != std::string::npos;
    pending_fen_.reset();
    if (!send("position fen " + fen + "\n") || !send("go " + params_.go_limit + "\n")) return false;
    searching_ = true;
    return true;
  }

  bool send(const std::string& text) {
    if (engine_->write(text)) return true;
    // A write into a pipe whose reader just ended can fail before the process's end is seen.
    if (!engine_->running() || engine_->wait_for_exit(t_.quit_wait)) return vanished();
    shut_down(false, /*announce=*/false, reported_failure("Error communicating with engine"));
    return false;
  }

  // The engine is gone on its own: report and end. Always false, for the callers' returns.
  bool vanished() {
    sink_(EngineStoppedEvent{false, reported_failure(ended_text(*engine_))});
    return false;
  }

  // `why`: none when the application asked for the end.
  void shut_down(bool exit_after, bool announce, std::optional<std::string> why = std::nullopt) {
    engine_->write("stop\n");
    engine_->write("quit\n");
    if (!engine_->wait_for_exit(t_.quit_wait)) {
      if (announce) diagnostic("Engine didn't quit, killing the process now... \n");
      if (!engine_->kill(t_.kill_wait) && announce)
        diagnostic(fmt::format("Error killing the engine process: {}\n", engine_->error_text()));
    }
    sink_(EngineStoppedEvent{exit_after, std::move(why)});
  }

  const EngineParams& params_;
  const EngineTimings t_;
  std::stop_token stop_;
  const std::function<void(EngineEvent)>& sink_;
  std::shared_ptr<Channel> channel_ = std::make_shared<Channel>(engine_channel_capacity);
  ChannelCloser closer_{channel_};
  std::unique_ptr<UciProcess> engine_;

  EngineOutput output_;
  bool black_to_move_ = false;
  bool searching_ = false;
  bool awaiting_bestmove_ = false;
  Clock::time_point stop_sent_{};
  std::optional<std::string> pending_fen_;
  std::optional<std::string> held_;
};

}  // namespace

void run_engine_worker(const EngineParams& params, std::stop_token stop,
                       const std::function<void(EngineEvent)>& sink) {
  Worker(params, std::move(stop), sink).run();
}
