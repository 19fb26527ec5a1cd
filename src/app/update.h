#pragma once
// The update dispatcher: one message changes App and may ask for more work.
#include <optional>

#include "app/app.h"
#include "app/platform_op.h"

Task update(App& app, Message message);

// Handler groups: each answers the messages it owns and returns none for the others.
std::optional<Task> update_window(App& app, Message& message);  // window and lifecycle
std::optional<Task> update_board(App& app, Message& message);   // board, puzzles, history
std::optional<Task> update_engine(App& app, Message& message);  // engine, explorer, book, review
std::optional<Task> update_files(App& app, Message& message);   // files, library, fetch, report, downloads
std::optional<Task> update_pages(App& app, Message& message);   // side pages, setup, installer
std::optional<Task> update_setup(App& app, Message& message);   // board setup editor
std::optional<Task> update_report(App& app, Message& message);  // player report dashboard

// The toolbar button or switch as the message it stands for.
Message toolbar_target(const ToolbarMessage& message);
// ArrowLeft and ArrowRight walk the puzzle list in Puzzle mode and the game otherwise.
std::optional<Message> arrow_key_target(AppMode mode, event::Key key);
