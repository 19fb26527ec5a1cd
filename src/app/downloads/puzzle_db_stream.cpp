#include "app/downloads/puzzle_db_stream.h"

#include "app/overloaded.h"

Message puzzle_db_message(PuzzleDbEvent event) {
  return std::visit(overloaded{
                        [](PuzzleDbChunkProgress& e) -> Message { return msg::PuzzleDbProgress{std::move(e.text)}; },
                        [](PuzzleDbUnpacked&) -> Message { return msg::PuzzleDbDownloaded{}; },
                        [](PuzzleDbFailed& e) -> Message { return msg::PuzzleDbDownloaded{std::move(e.reason)}; },
                    },
                    event);
}

// One download at a time: the key is fixed and the stream ends with its final item.
AppSubscription puzzle_db_download_recipe() {
  const PuzzleDbDownloadPlan plan = puzzle_db_download_plan();
  return {download_subscription_key, [plan](std::stop_token stop, const AppSubscription::Sink& sink) {
            download_puzzle_db(plan, stop, [&](PuzzleDbEvent event) { sink(puzzle_db_message(std::move(event))); });
          }};
}
