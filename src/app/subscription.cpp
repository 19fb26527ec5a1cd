#include "app/subscription.h"

#include "app/overloaded.h"
#include "services/engine_worker.h"

std::string engine_subscription_key(const std::string& path, const std::string& go_limit, const std::string& fen) {
  // The unit separator cannot occur in a path typed into a text box or in a FEN.
  return "engine\x1f" + path + "\x1f" + go_limit + "\x1f" + fen;
}

namespace {

AppSubscription engine_stream(const App& app) {
  EngineParams params{app.engine_exe_path, app.engine_go_limit, app.current_fen};
  return {engine_subscription_key(params.engine_path, params.go_limit, params.start_fen),
          [params](std::stop_token stop, const AppSubscription::Sink& sink) {
            run_engine_worker(params, stop, [&](EngineEvent event) {
              std::visit(overloaded{
                             [&](EngineReadyEvent& e) { sink(msg::EngineReady{std::move(e.commands)}); },
                             [&](EngineAnalysisEvent& e) { sink(msg::EngineAnalysis{std::move(e.output)}); },
                             [&](EngineStoppedEvent& e) { sink(msg::StopEngine{e.exit}); },
                         },
                         event);
            });
          }};
}

}  // namespace

std::vector<AppSubscription> subscription(const App& app) {
  std::vector<AppSubscription> subs;
  subs.push_back({events_subscription_key, nullptr});  // the shell delivers window events itself
  if (!app.engine_stopped) subs.push_back(engine_stream(app));
  return subs;
}
