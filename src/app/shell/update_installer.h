#pragma once
// The engine installer's messages: the install button, download progress and its end, and a
// chosen engine file.
#include <optional>

#include "app/app.h"
#include "app/platform_op.h"

std::optional<Task> update_installer(App& app, Message& message);
