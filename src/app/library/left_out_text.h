#pragma once
// The lines that tell which games of a collection the library and the Training database lack, and why.
#include <cstddef>
#include <optional>
#include <string>

#include "services/pgn/pgn_game.h"
#include "services/pgn/pgn_text_issue.h"
#include "services/settings/enums.h"

// "⚠ Left out: 1 game starts from a set-up position, 3 games are of another chess variant, 2 games have
// no legal move" in the language; none when no game was left out.
std::optional<std::string> left_out_text(const PgnLeftOut& left_out, Language lang);

// "⚠ Only the first 3000 of 4,303 games were read." in the language, `read` being the games loaded;
// none when no game lay past the limit.
std::optional<std::string> past_limit_text(const PgnLeftOut& left_out, std::size_t read, Language lang);

// "⚠ Games that end early, at a move that could not be read: 3" in the language (those read only up to
// such a move); none when there is none.
std::optional<std::string> cut_short_text(const PgnLeftOut& left_out, Language lang);

// The card's notes, one a line: why the file gave no games, the games past the limit, those left out,
// those cut short; none when there is nothing to say.
std::optional<std::string> collection_notes(PgnTextIssue issue, const PgnLeftOut& left_out, std::size_t read,
                                            Language lang);

// The status words for a text the reader could not take; none for PgnTextIssue::none.
const char* pgn_text_issue_key(PgnTextIssue issue);
