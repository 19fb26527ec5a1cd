// The player report dashboard: the two ids, the report run and its two fetches, saving the ids.
#include <string_view>

#include <fmt/format.h>

#include "app/overloaded.h"
#include "app/update.h"
#include "app/shell/file_problems.h"
#include "services/report/player_ids_file.h"
#include "services/report/player_report_fetch.h"

namespace {

using namespace report_msg;

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

Task generate_report(App& app) {
  app.lichess_report.reset();
  app.chesscom_report.reset();
  // A name typed with a stray blank is still the same account.
  const std::string lichess(trimmed(app.lichess_id));
  const std::string chesscom(trimmed(app.chesscom_id));
  app.lichess_report_pending = !lichess.empty();
  app.chesscom_report_pending = !chesscom.empty();
  if (lichess.empty() && chesscom.empty()) {
    app.report_running = false;
    app.report_status = "Please enter at least one Lichess or Chess.com ID.";
    app.report_status_failed = true;
    return Task::none();
  }
  app.report_running = true;
  app.report_status = "Downloading & Analyzing games... Please wait.";
  app.report_status_failed = false;
  Task task;
  if (!lichess.empty())
    task.then(Task::async([lichess]() -> std::optional<Message> {
      return msg::Report{LichessReportReady{fetch_report_lichess(lichess)}};
    }));
  if (!chesscom.empty())
    task.then(Task::async([chesscom]() -> std::optional<Message> {
      return msg::Report{ChessComReportReady{fetch_report_chesscom(chesscom)}};
    }));
  return task;
}

// The run ends when every report it asked for has arrived or failed, in whichever order.
void report_arrived(App& app) {
  if (!app.report_running || app.lichess_report_pending || app.chesscom_report_pending) return;
  app.report_running = false;
  const bool lichess_failed = !trimmed(app.lichess_id).empty() && !app.lichess_report;
  const bool chesscom_failed = !trimmed(app.chesscom_id).empty() && !app.chesscom_report;
  // A report that lacks one of the accounts it was asked for says so as a failure too.
  app.report_status_failed = lichess_failed || chesscom_failed;
  if (!app.lichess_report && !app.chesscom_report)
    app.report_status = "Failed to fetch games. Check the IDs or your internet connection.";
  else if (lichess_failed)
    app.report_status = "Analysis Complete! Lichess games could not be fetched.";
  else if (chesscom_failed)
    app.report_status = "Analysis Complete! Chess.com games could not be fetched.";
  else
    app.report_status = "Analysis Complete!";
}

void save_ids(App& app) {
  // The file holds "lichess,chesscom": a comma or line break in an id would not read back.
  for (const std::string* id : {&app.lichess_id, &app.chesscom_id})
    if (id->find_first_of(",\r\n") != std::string::npos) {
      app.report_status = "IDs cannot contain a comma or a line break.";
      app.report_status_failed = true;
      return;
    }
  const KeptFileWrite written = save_player_ids(app.lichess_id, app.chesscom_id);
  note_player_ids_write(app, written);
  app.report_status = written.ok() ? "IDs Saved Successfully!" : fmt::format("Failed to save IDs: {}", written.error);
  app.report_status_failed = !written.ok();
}

}  // namespace

std::optional<Task> update_report(App& app, Message& message) {
  auto* report = std::get_if<msg::Report>(&message);
  if (!report) return std::nullopt;
  return std::visit(overloaded{
                        [&](LichessIdChanged& m) {
                          app.lichess_id = std::move(m.text);
                          return Task::none();
                        },
                        [&](ChessComIdChanged& m) {
                          app.chesscom_id = std::move(m.text);
                          return Task::none();
                        },
                        [&](GenerateReport&) { return generate_report(app); },
                        [&](LichessReportReady& m) {
                          app.lichess_report = std::move(m.report);
                          app.lichess_report_pending = false;
                          report_arrived(app);
                          return Task::none();
                        },
                        [&](ChessComReportReady& m) {
                          app.chesscom_report = std::move(m.report);
                          app.chesscom_report_pending = false;
                          report_arrived(app);
                          return Task::none();
                        },
                        [&](SaveIds&) {
                          save_ids(app);
                          return Task::none();
                        },
                        [&](CloseDashboard&) {
                          app.dashboard_open = false;
                          return Task::none();
                        },
                    },
                    report->message);
}
