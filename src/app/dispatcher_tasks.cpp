#include "app/dispatcher_tasks.h"

#include "services/lichess_book.h"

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
