#pragma once
// What the report screen's controls show: the generate button, the status line and
// what kept the ids from reading.
#include <string>

#include "app/app.h"
#include "app/shell/file_problems.h"

struct ReportOverlayView {
  std::string generate_text;
  bool generate_enabled = true;
  std::string status;
  bool running = false;  // the status line is orange while a run is on
  bool failed = false;   // and in the error colour when it says what failed
  std::string ids_problem;  // player_ids.txt could not be read: in the error colour; empty: hidden
};

inline ReportOverlayView report_overlay_view(const App& app) {
  return {app.report_running ? "⏳ Analyzing Data..." : "🚀 Generate Master Report", !app.report_running,
          app.report_status, app.report_running, !app.report_running && app.report_status_failed,
          player_ids_problem_text(app.file_problems, app.ui_lang)};
}
