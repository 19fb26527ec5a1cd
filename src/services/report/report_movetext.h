#pragma once
// The SAN moves of a game's movetext in text order, side lines included, for the player report.
// Comments, "$n" annotations, move numbers, results and "%" escape lines are skipped; check, mate and
// judgement marks are dropped and castling with zeros reads as "O-O" / "O-O-O". Tokens that are not
// SAN are skipped. No legality check: the report only needs the move texts.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> report_san_moves(std::string_view movetext);
