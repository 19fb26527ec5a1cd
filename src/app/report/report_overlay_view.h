#pragma once
// What the report screen's controls show: the generate button and the status line.
#include <string>

#include "app/app.h"

struct ReportOverlayView {
  std::string generate_text;
  bool generate_enabled = true;
  std::string status;
  bool running = false;  // the status line is orange while a run is on
  bool failed = false;   // and in the error colour when it says what failed
};

inline ReportOverlayView report_overlay_view(const App& app) {
  return {app.report_running ? "⏳ Analyzing Data..." : "🚀 Generate Master Report", !app.report_running,
          app.report_status, app.report_running, !app.report_running && app.report_status_failed};
}
