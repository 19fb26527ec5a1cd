#pragma once
// Task: what update asks the runtime to do, as data, so tests can look at it.
// M is the message type; P the platform operations only the window shell can carry out.
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace runtime {

template <class M, class P>
struct Task {
  // Work run on the thread pool; its answer (if any) comes back as a message.
  struct Async {
    std::function<std::optional<M>()> run;
  };
  // A message delivered on a later turn of the loop.
  struct Ready {
    M message;
  };
  // An operation on the window, the clipboard, dialogs or the desktop.
  struct Platform {
    P op;
  };
  using Effect = std::variant<Async, Ready, Platform>;

  std::vector<Effect> effects;

  static Task none() { return {}; }
  static Task ready(M message) {
    Task t;
    t.effects.emplace_back(Ready{std::move(message)});
    return t;
  }
  static Task async(std::function<std::optional<M>()> run) {
    Task t;
    t.effects.emplace_back(Async{std::move(run)});
    return t;
  }
  static Task platform(P op) {
    Task t;
    t.effects.emplace_back(Platform{std::move(op)});
    return t;
  }
  static Task batch(std::vector<Task> tasks) {
    Task t;
    for (auto& part : tasks)
      for (auto& e : part.effects) t.effects.push_back(std::move(e));
    return t;
  }

  Task& then(Task other) {
    for (auto& e : other.effects) effects.push_back(std::move(e));
    return *this;
  }
  bool empty() const { return effects.empty(); }
};

}  // namespace runtime
