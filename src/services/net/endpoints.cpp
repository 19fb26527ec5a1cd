/*
 * Holds one process-wide Endpoints record behind a mutex; readers get a copy and writers replace
 * the whole record, never a half-written one.
 */
#include "services/net/endpoints.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& endpoints_mutex() {
  static std::mutex m;
  return m;
}

Endpoints& current() {
  static Endpoints value;
  return value;
}

}  // namespace

Endpoints endpoints() {
  std::lock_guard lock(endpoints_mutex());
  return current();
}

void set_endpoints(Endpoints value) {
  std::lock_guard lock(endpoints_mutex());
  current() = std::move(value);
}
