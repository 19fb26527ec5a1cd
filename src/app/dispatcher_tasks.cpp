#include "app/dispatcher_tasks.h"

#include <filesystem>

#include "services/explorer/explorer_cache.h"
#include "services/explorer/lichess_book.h"
#include "services/engine/review.h"

Task ready_message_task(Message message) { return Task::ready(std::move(message)); }

Task cached_explorer_task(std::string fen, LichessBookResponse answer) {
  return Task::ready(msg::ExplorerFetched{std::move(fen), std::move(answer)});
}

Task fetch_masters_explorer_task(std::string fen) {
  return Task::async([fen = std::move(fen)]() -> std::optional<Message> {
    ExplorerResult result = fetch_masters_explorer(fen);
    return msg::ExplorerFetched{fen, std::move(result.response)};
  });
}

Task review_game_task(std::string engine_path, std::vector<std::string> fens, std::uint32_t depth) {
  return Task::async([engine_path = std::move(engine_path), fens = std::move(fens), depth]() -> std::optional<Message> {
    ReviewRun run = run_review(engine_path, fens, depth);
    return msg::ReviewFinished{std::move(run.result), run.failure == ReviewFailure::EngineStopped, fens};
  });
}

Task explorer_crawl_task(std::string fen, LichessBookResponse answer) {
  if (explorer_crawl_running()) return Task::none();
  return Task::async([fen = std::move(fen), answer = std::move(answer)]() mutable -> std::optional<Message> {
    CrawlOptions options;
    options.known.emplace(fen, std::move(answer));
    CrawlReport report = crawl_mega_database(fen, options);
    if (report.answers.empty()) return std::nullopt;
    return msg::ExplorerCrawled{std::move(report.answers), take_explorer_save_outcome()};
  });
}

Task store_explorer_answer_task(std::string fen, LichessBookResponse answer) {
  // Queued now, not when the task runs: the exit writes what is queued, also when the pool never
  // ran the task.
  const std::filesystem::path file = explorer_cache_path();
  queue_explorer_answers(ExplorerCache{{std::move(fen), std::move(answer)}}, file);
  // The window says a save that failed, and the copy kept of a file that did not read.
  return Task::async([file]() -> std::optional<Message> {
    run_explorer_saves(file);
    return msg::ExplorerSaved{take_explorer_save_outcome(file)};
  });
}
