#pragma once
// The analysis engine stream: runs one UCI engine with three principal variations, takes new
// positions and "STOP" / "EXIT" from a command channel and reports ready, analysis batches (one per
// pause in the engine's output) and the shutdown.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "runtime/bounded_channel.h"
#include "services/engine/engine_output.h"

struct EngineReadyEvent {
  std::shared_ptr<runtime::BoundedChannel<std::string>> commands;
};
struct EngineAnalysisEvent {
  EngineOutput output;
};
struct EngineStoppedEvent {
  bool exit;  // true after "EXIT": the window closes next
  // Why the engine stopped when nobody asked it to (it did not start, answer, or stay): the same
  // words as on standard error. None after "STOP" or "EXIT".
  std::optional<std::string> failure = std::nullopt;
};
using EngineEvent = std::variant<EngineReadyEvent, EngineAnalysisEvent, EngineStoppedEvent>;

// The waits of the engine conversation; tests shorten them.
struct EngineTimings {
  std::chrono::milliseconds handshake{7000};  // for "uciok", and again for "readyok"
  std::chrono::milliseconds silence{50};      // a pause this long ends a batch of output
  std::chrono::milliseconds longest_batch{500};  // an engine that never pauses still gets reported
  std::chrono::milliseconds bestmove_wait{2000};  // after "stop", for the stopped search to end
  std::chrono::milliseconds quit_wait{1000};
  std::chrono::milliseconds kill_wait{500};
};

struct EngineParams {
  std::string engine_path, go_limit, start_fen;
  EngineTimings timings{};
};

inline constexpr std::size_t engine_channel_capacity = 100;

// Runs on its own thread until the engine ends, "EXIT" arrives or stop is requested. Every way
// out but a stop request ends with one EngineStoppedEvent, which says why unless it was asked for. The command channel is closed on return,
// so a sender never blocks on a worker that is gone.
void run_engine_worker(const EngineParams& params, std::stop_token stop,
                       const std::function<void(EngineEvent)>& sink);
