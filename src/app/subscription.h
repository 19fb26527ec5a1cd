#pragma once
// Which long-running sources exist for the current state: the window-event listener always, the
// puzzle-database download while it runs, the engine while it is switched on, the engine download
// while it runs.
#include <string>
#include <vector>

#include "app/app.h"
#include "runtime/subscriptions.h"

using AppSubscription = runtime::Subscription<Message>;

inline constexpr const char* events_subscription_key = "events";
inline constexpr const char* download_subscription_key = "puzzle-db-download";
inline constexpr const char* engine_download_subscription_key = "engine-download";

// The engine's identity: a new path, go limit or start position means a new engine process.
std::string engine_subscription_key(const std::string& path, const std::string& go_limit, const std::string& fen);

std::vector<AppSubscription> subscription(const App& app);
