#pragma once
// Operations only the window shell can carry out; update asks for them as part of a Task.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/message.h"
#include "app/toolkit_types.h"
#include "runtime/task.h"

namespace platform {
struct QueryMainWindow { std::function<Message(std::optional<WindowId>)> answer; };
struct LoadChessFont {};
struct MaximizeWindow { std::optional<WindowId> window; bool maximized; };
struct ResizeWindow { std::optional<WindowId> window; float width; float height; };
struct CloseWindow { std::optional<WindowId> window; };
struct QueryMaximized { std::optional<WindowId> window; std::function<Message(bool)> answer; };
struct TakeScreenshot { std::optional<WindowId> window; std::function<Message(Screenshot)> answer; };
struct DropZonesAt { Point point; std::function<Message(std::vector<WidgetId>)> answer; };
struct WriteClipboard { std::string text; };
// Only http and https addresses reach the shell (update checks the scheme).
struct OpenUrl { std::string url; };
enum class DialogKind { Open, Save };
struct FileDialog {
  DialogKind kind = DialogKind::Open;
  std::string title;
  std::vector<std::pair<std::string, std::vector<std::string>>> filters;  // name, extensions
  std::string default_name;
  std::function<Message(std::optional<std::string>)> answer;
};
}  // namespace platform

using PlatformOp = std::variant<platform::QueryMainWindow, platform::LoadChessFont, platform::MaximizeWindow,
                                platform::ResizeWindow, platform::CloseWindow, platform::QueryMaximized,
                                platform::TakeScreenshot, platform::DropZonesAt, platform::WriteClipboard,
                                platform::OpenUrl, platform::FileDialog>;

using Task = runtime::Task<Message, PlatformOp>;
