#include "app/dispatcher_tasks.h"

#include "services/lichess_book.h"

Task send_engine_fen_task(EngineSender sender, std::string fen) {
  return Task::async([sender = std::move(sender), fen = std::move(fen)]() mutable -> std::optional<Message> {
    if (sender) sender->send(std::move(fen));  // a worker that is gone makes this fail: ignored
    sender.reset();
    return msg::EngineCommandSent{};
  });
}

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
