#pragma once
// Plain stand-ins for what the window toolkit hands the application: ids, geometry, events,
// screenshots. The shell converts its own types to these at its edge.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct WindowId {
  std::uint64_t value = 0;
  friend bool operator==(const WindowId&, const WindowId&) = default;
};

// A drop zone (board square) is known by a text id; the board's squares use "0" ... "63".
using WidgetId = std::string;

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A piece dragged from a board square and let go at `point`.
struct DropRecord {
  Rect target;
  Point point;
  std::uint8_t from = 0;
  friend bool operator==(const DropRecord&, const DropRecord&) = default;
};

struct Screenshot {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float scale = 1.0f;  // device pixels per logical pixel
  Rect board;          // the board with its coordinates, logical window pixels; empty when not shown
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

// Window and input events that no widget captured.
namespace event {
struct CloseRequested {};
struct Resized {
  float width = 0;
  float height = 0;
};
enum class Key { ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Other };
struct KeyPressed {
  Key key = Key::Other;
  bool repeat = false;
};
struct KeyReleased {
  Key key = Key::Other;
};
struct Other {};
}  // namespace event

using Event = std::variant<event::CloseRequested, event::Resized, event::KeyPressed, event::KeyReleased, event::Other>;
