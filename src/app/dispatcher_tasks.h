#pragma once
// Small tasks the dispatcher and the controllers hand to the runtime; each ends in one message.
#include <string>

#include "app/app.h"
#include "app/platform_op.h"

// Sends a position to the running engine off the UI thread (waits only while the channel is full).
Task send_engine_fen_task(EngineSender sender, std::string fen);
// Delivers `message` on the next turn of the loop.
Task ready_message_task(Message message);
// Answers a look-up from the cache through the same message as a fetch.
Task cached_explorer_task(std::string fen, LichessBookResponse answer);
// Asks the online explorer; any failure gives an empty answer for the same FEN.
Task fetch_masters_explorer_task(std::string fen);
