#pragma once
// Commands to the running engine, put on its command channel by the UI thread itself: they reach
// the engine in the order of the changes on the board, never wait, and are never dropped.
#include <string>

#include "app/app.h"

// Sends a FEN, "STOP" or "EXIT" to the worker holding `channel`. False when there is no channel or
// the worker has ended.
bool send_engine_command(const EngineSender& channel, std::string command);

// The position shown to a running engine, unless it is the position last sent: one send per change
// of the board.
void send_engine_position(App& app);
// The current position again even when it was the last one sent, for a fresh search (the sides or
// the board were reset: the engine may have finished its search of it already).
void resend_engine_position(App& app);
