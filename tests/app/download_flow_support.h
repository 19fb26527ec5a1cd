#pragma once
// Helpers for the download flows (the engine installer, the puzzle database): the service pointed at
// a local server, the loop with the real subscriptions (LoopHarness), and whether a download runs.
#include <algorithm>
#include <string_view>

#include "app/app.h"
#include "app/engine_app_support.h"
#include "app/subscription.h"
#include "services/endpoint_at.h"

// Whether the app's subscriptions hold the one with `key`.
inline bool has_subscription(const App& app, std::string_view key) {
  const auto subs = subscription(app);
  return std::any_of(subs.begin(), subs.end(), [key](const AppSubscription& s) { return s.key == key; });
}
