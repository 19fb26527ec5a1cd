#include "ui/shell/toolkit_start.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QtMessageHandler previous_handler = nullptr;

// The message on one line: Qt's start-up failure spans several.
std::string one_line(const QString& message) {
  return message.simplified().toStdString();
}

std::vector<std::string> platform_warnings;  // "category: message", held until the start is decided

void toolkit_start_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = one_line(message);
  const std::string category = context.category ? context.category : "";
  if (type == QtFatalMsg) {
    std::string reason;
    for (const auto& warning : platform_warnings) reason += warning + "; ";
    std::fprintf(stderr, "Error: %s\n", (reason + text).c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (category.starts_with("qt.qpa")) {
    platform_warnings.push_back(category + ": " + text);
    return;
  }
  if (previous_handler) previous_handler(type, context, message);
}

}  // namespace

ToolkitStartGuard::ToolkitStartGuard() { previous_handler = qInstallMessageHandler(toolkit_start_handler); }

// The toolkit started: the warnings held back are shown as they would have been.
ToolkitStartGuard::~ToolkitStartGuard() {
  qInstallMessageHandler(previous_handler);
  for (const auto& warning : platform_warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  platform_warnings.clear();
}
