#pragma once
// Reading what update returned: the one platform operation of a task.
#include <variant>

#include "app/update.h"

// The task's only effect when that is the platform operation Op, else null.
template <class Op>
const Op* only_platform(const Task& task) {
  if (task.effects.size() != 1) return nullptr;
  const auto* p = std::get_if<Task::Platform>(&task.effects[0]);
  return p ? std::get_if<Op>(&p->op) : nullptr;
}
