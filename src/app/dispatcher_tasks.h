#pragma once
// Small tasks the dispatcher and the controllers hand to the runtime; each ends in one message.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/platform_op.h"

// Delivers `message` on the next turn of the loop.
Task ready_message_task(Message message);
// Answers a look-up from the cache through the same message as a fetch.
Task cached_explorer_task(std::string fen, LichessBookResponse answer);
// Asks the online explorer; any failure gives an empty answer for the same FEN.
Task fetch_masters_explorer_task(std::string fen);
// Reviews the line (FEN texts, first position first) with its own engine; ends in ReviewFinished,
// without a result when the engine could not be started or stopped answering.
Task review_game_task(std::string engine_path, std::vector<std::string> fens, std::uint32_t depth);
// The explorer crawler from `fen`, whose answer the caller has, unless one is already running (the
// service refuses a second client at the same time). Ends in ExplorerCrawled with what it fetched.
Task explorer_crawl_task(std::string fen, LichessBookResponse answer);
// Adds the answer to the explorer cache file: it is queued at once (so the exit writes it even when
// the task never runs) and saved off the UI thread; saves are coalesced and never interleave. It
// yields no message.
Task store_explorer_answer_task(std::string fen, LichessBookResponse answer);
