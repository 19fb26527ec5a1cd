// The player report dashboard: the two ids, the report run and its two fetches, saving the ids.
#include <string_view>

#include <fmt/format.h>

#include "app/overloaded.h"
#include "app/update.h"
#include "app/shell/fetch_problem_text.h"
#include "app/shell/file_problems.h"
#include "services/ascii_text.h"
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

bool same_account(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

// A report stays until the run makes a new one for the same account; one of another account, or of a
// service the run does not ask for, goes at once.
void keep_report_for(std::optional<PlayerReport>& report, std::string& report_id, const std::string& asked) {
  if (asked.empty() || !same_account(report_id, asked)) report.reset();
  report_id = asked;
}

Task generate_report(App& app) {
  // A name typed with a stray blank is still the same account.
  const std::string lichess(trimmed(app.lichess_id));
  const std::string chesscom(trimmed(app.chesscom_id));
  keep_report_for(app.lichess_report, app.lichess_report_id, lichess);
  keep_report_for(app.chesscom_report, app.chesscom_report_id, chesscom);
  app.lichess_report_problem.reset();
  app.chesscom_report_problem.reset();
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
      FetchedReport fetched = fetch_report_lichess(lichess);
      return msg::Report{LichessReportReady{std::move(fetched.report), fetched.problem}};
    }));
  if (!chesscom.empty())
    task.then(Task::async([chesscom]() -> std::optional<Message> {
      FetchedReport fetched = fetch_report_chesscom(chesscom);
      return msg::Report{ChessComReportReady{std::move(fetched.report), fetched.problem}};
    }));
  return task;
}

// A new report takes the place of the last one; a failure keeps the last one and says why.
void take_report(std::optional<PlayerReport>& stored, std::optional<FetchProblem>& problem, bool& pending,
                 std::optional<PlayerReport>& arrived, const FetchProblem& why) {
  if (!pending) return;  // not asked for by the run now on
  pending = false;
  if (arrived) {
    stored = std::move(arrived);
    problem.reset();
  } else {
    problem = why;
  }
}

// "Lichess did not answer."
std::string failure_sentence(std::string_view service, const FetchProblem& problem) {
  std::string text = fetch_problem_reason(service, problem);
  return text.empty() ? fmt::format("{} games could not be fetched.", service) : text;
}

// The run ends when every report it asked for has arrived or failed, in whichever order.
void report_arrived(App& app) {
  if (!app.report_running || app.lichess_report_pending || app.chesscom_report_pending) return;
  app.report_running = false;
  const bool lichess_asked = !app.lichess_report_id.empty();
  const bool chesscom_asked = !app.chesscom_report_id.empty();
  const auto& lichess_problem = app.lichess_report_problem;
  const auto& chesscom_problem = app.chesscom_report_problem;
  // A report that lacks one of the accounts it was asked for says so as a failure too.
  app.report_status_failed = lichess_problem || chesscom_problem;
  if (!app.report_status_failed) {
    app.report_status = "Analysis Complete!";
    return;
  }
  const bool try_again = (lichess_problem && ends_the_fetch(lichess_problem->failure)) ||
                         (chesscom_problem && ends_the_fetch(chesscom_problem->failure));
  const bool made_one = (lichess_asked && !lichess_problem) || (chesscom_asked && !chesscom_problem);
  // The last good report of a service that failed is still the one shown.
  const bool lichess_kept = lichess_problem && app.lichess_report;
  const bool chesscom_kept = chesscom_problem && app.chesscom_report;
  const bool known_why = (lichess_problem && lichess_problem->failure != FetchFailure::unknown) ||
                         (chesscom_problem && chesscom_problem->failure != FetchFailure::unknown);
  if (!made_one && !known_why && !lichess_kept && !chesscom_kept) {
    app.report_status = "Failed to fetch games. Check the IDs or your internet connection.";
    return;
  }
  std::string status = made_one ? "Analysis Complete!" : "Failed to fetch games.";
  if (lichess_problem) status += " " + failure_sentence("Lichess", *lichess_problem);
  if (chesscom_problem) status += " " + failure_sentence("Chess.com", *chesscom_problem);
  if (try_again) status += " Try again later.";
  if (lichess_kept && chesscom_kept) status += " Showing the last Lichess and Chess.com reports.";
  else if (lichess_kept) status += " Showing the last Lichess report.";
  else if (chesscom_kept) status += " Showing the last Chess.com report.";
  app.report_status = std::move(status);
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
                          take_report(app.lichess_report, app.lichess_report_problem, app.lichess_report_pending,
                                      m.report, m.problem);
                          report_arrived(app);
                          return Task::none();
                        },
                        [&](ChessComReportReady& m) {
                          take_report(app.chesscom_report, app.chesscom_report_problem, app.chesscom_report_pending,
                                      m.report, m.problem);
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
