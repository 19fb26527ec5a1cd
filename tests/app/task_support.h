#pragma once
// Reading what update returned: the one platform operation of a task; and running what it asked for.
#include <optional>
#include <variant>
#include <vector>

#include "app/update.h"

// The task's only effect when that is the platform operation Op, else null.
template <class Op>
const Op* only_platform(const Task& task) {
  if (task.effects.size() != 1) return nullptr;
  const auto* p = std::get_if<Task::Platform>(&task.effects[0]);
  return p ? std::get_if<Op>(&p->op) : nullptr;
}

// Runs every async effect of the task, and of the tasks update returns for their messages, one after
// another until none is left, as the runtime would deliver them; ready messages go through update too.
inline void run_every_task(App& app, Task task) {
  std::vector<Task> todo{std::move(task)};
  while (!todo.empty()) {
    Task next = std::move(todo.back());
    todo.pop_back();
    for (auto& effect : next.effects) {
      std::optional<Message> message;
      if (auto* async = std::get_if<Task::Async>(&effect)) message = async->run();
      else if (auto* ready = std::get_if<Task::Ready>(&effect)) message = std::move(ready->message);
      if (message) todo.push_back(update(app, std::move(*message)));
    }
  }
}
