#pragma once
// Small tasks the dispatcher and the controllers hand to the runtime; each ends in one message.
#include <string>

#include "app/after_move.h"  // send_engine_fen_task
#include "app/app.h"
#include "app/platform_op.h"

// Delivers `message` on the next turn of the loop.
Task ready_message_task(Message message);
// Answers a look-up from the cache through the same message as a fetch.
Task cached_explorer_task(std::string fen, LichessBookResponse answer);
// Asks the online explorer; any failure gives an empty answer for the same FEN.
Task fetch_masters_explorer_task(std::string fen);
