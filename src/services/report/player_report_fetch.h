#pragma once
// Downloads of a player's recent games for the report, each analysed into one PlayerReport: the
// Lichess games export (up to 500 games) and the Chess.com monthly archives (newest month first,
// until more than 499 games or 12 months). No report when the download failed, with the reason.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "services/net/fetch_problem.h"
#include "services/report/player_report.h"

// The months asked for, newest first: the month of `today` and the calendar months before it.
std::vector<std::chrono::year_month> report_month_walk(std::chrono::year_month_day today, int months);

// The report, or why there is none.
struct FetchedReport {
  std::optional<PlayerReport> report;
  FetchProblem problem;  // when report is none
};

// An answer that is not 2xx, a failed transfer, a time-out or an answer without a game of the player
// gives no report.
FetchedReport fetch_report_lichess(const std::string& player_id);

// Months that fail or answer with an error are skipped, but a month that does not answer in time
// ends the walk with no report: the months after it are not tried. No report when no month gave a
// game of the player.
FetchedReport fetch_report_chesscom(const std::string& player_id);
FetchedReport fetch_report_chesscom(const std::string& player_id, std::chrono::year_month_day today);
