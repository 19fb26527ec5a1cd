#pragma once
// The engine and the board: switching the engine off, what its output shows and plays, and
// stepping forward through the line (or the database's or the book's move).
#include "app/app.h"
#include "app/platform_op.h"

// Sends "STOP" to a running worker, switches the engine off and clears what it showed.
void stop_engine(App& app);
// Evaluation, lines and arrows from the engine; in Engine mode on the engine's turn, its move.
Task handle_engine_output(App& app, const EngineOutput& output);
// The next ply: from the redo stack, else the database's move in Training, else the book's in Course.
void step_forward(App& app);
// StartEngine, StopEngine(false), EngineAnalysis and EngineReady.
Task engine_message_update(App& app, Message& message);
// The score of an evaluation text: +-100 for a mate, else the number, 0 when it does not read.
float eval_score_of(std::string_view eval_text);
