/*
 * Lists the long-running sources App needs right now and wraps each worker so that its events come
 * back as application messages. Each source pairs a key with a function that runs with a stop
 * token and a sink. The engine's key is built from the same three values its worker receives. The
 * event listener carries no function, and the engine download uses a fixed key.
 */
#include "app/subscription.h"

#include "app/downloads/puzzle_db_stream.h"
#include "app/overloaded.h"
#include "services/downloads/engine_download.h"
#include "services/engine/engine_worker.h"

// Example: path sf, limit depth 20 and a FEN give engine, sf, depth 20 and the FEN, joined by unit
// separators.
std::string engine_subscription_key(const std::string& path, const std::string& go_limit, const std::string& fen) {
  // The unit separator cannot occur in a path typed into a text box or in a FEN.
  return "engine\x1f" + path + "\x1f" + go_limit + "\x1f" + fen;
}

namespace {

AppSubscription engine_stream(const App& app) {
  // The lambda captures these by value, so the worker keeps its own path, limit and position
  // whatever App does afterwards.
  EngineParams params{app.engine_exe_path, app.engine_go_limit, app.current_fen};
  return {engine_subscription_key(params.engine_path, params.go_limit, params.start_fen),
          [params](std::stop_token stop, const AppSubscription::Sink& sink) {
            run_engine_worker(params, stop, [&](EngineEvent event) {
              // Each engine event type maps to one message; the handlers take non-const references
              // so commands, output and failure text can be moved into the message.
              std::visit(overloaded{
                             [&](EngineReadyEvent& e) { sink(msg::EngineReady{std::move(e.commands)}); },
                             [&](EngineAnalysisEvent& e) { sink(msg::EngineAnalysis{std::move(e.output)}); },
                             [&](EngineStoppedEvent& e) { sink(msg::StopEngine{e.exit, std::move(e.failure)}); },
                         },
                         event);
            });
          }};
}

InstallerMessage installer_message(EngineDownloadEvent event) {
  return std::visit(overloaded{
                        [](EngineDownloadProgress& e) -> InstallerMessage {
                          return installer_msg::InstallProgress{e.percent, e.written, e.total, e.speed_mbps};
                        },
                        [](EngineDownloadFinished& e) -> InstallerMessage {
                          return installer_msg::InstallFinished{std::move(e.path)};
                        },
                        [](EngineAlreadyInstalled& e) -> InstallerMessage {
                          return installer_msg::AlreadyInstalled{std::move(e.path)};
                        },
                        [](EngineDownloadFailed& e) -> InstallerMessage {
                          return installer_msg::InstallFailed{std::move(e.error)};
                        },
                    },
                    event);
}

// One download at a time: the key is fixed, and the stream ends with its final item.
AppSubscription engine_download_stream() {
  // The address and target are read once, when the subscription is built, and captured by value.
  const std::string url = engine_download_url();
  const std::filesystem::path target = engine_download_target();
  return {engine_download_subscription_key, [url, target](std::stop_token stop, const AppSubscription::Sink& sink) {
            download_engine_stream(url, target, stop, [&](EngineDownloadEvent event) {
              sink(msg::EngineInstaller{installer_message(std::move(event))});
            });
          }};
}

}  // namespace

std::vector<AppSubscription> subscription(const App& app) {
  std::vector<AppSubscription> subs;
  subs.push_back({events_subscription_key, nullptr});  // the shell delivers window events itself
  if (!app.engine_stopped) subs.push_back(engine_stream(app));
  if (app.engine_downloading) subs.push_back(engine_download_stream());
  if (app.db_downloading) subs.push_back(puzzle_db_download_recipe());
  return subs;
}
