#pragma once
// The file dialogs that update asks for. The dialog opens window-modal and returns at once: no
// nested event loop runs inside the message loop; the answer comes back later as one message.
#include <functional>
#include <optional>

#include "app/platform_op.h"
#include "app/shell/dialog_colours.h"

class QWidget;

// Shows the dialog over `parent`, in `colours` when given; `post` receives exactly one message, the
// path or none when the dialog is cancelled or closed.
void show_file_dialog(QWidget* parent, platform::FileDialog dialog, std::function<void(Message)> post,
                      const std::optional<DialogColours>& colours = std::nullopt);
