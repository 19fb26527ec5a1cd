#pragma once
// Downloads of a player's recent games for the report, each analysed into one PlayerReport: the
// Lichess games export (up to 500 games) and the Chess.com monthly archives (newest month first,
// until more than 499 games or 12 months). No report when the download failed.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "services/report/player_report.h"

// The months asked for, newest first: the month of `today` and the calendar months before it.
std::vector<std::chrono::year_month> report_month_walk(std::chrono::year_month_day today, int months);

// An answer that is not 2xx, a failed transfer or a time-out gives no report.
std::optional<PlayerReport> fetch_report_lichess(const std::string& player_id);

// Months that fail or answer with an error are skipped; no report when no month gave any text.
std::optional<PlayerReport> fetch_report_chesscom(const std::string& player_id);
std::optional<PlayerReport> fetch_report_chesscom(const std::string& player_id, std::chrono::year_month_day today);
