// JSON form of the explorer records, shared by the network reader and the cache file.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "services/explorer/lichess_book.h"

// Parses one JSON value filling the whole text (white space around it allowed). A key that occurs twice
// in one object is an error, except, when allowed, in the outermost object, where the later value wins.
std::optional<nlohmann::json> parse_json_strict(std::string_view text, bool allow_outer_duplicates,
                                                std::string& error);

// Reads one answer by the strict rules (object or array form); false with the reason in error.
bool read_book_response(const nlohmann::json& value, LichessBookResponse& out, std::string& error);

// Every field in declaration order, absent values as null.
nlohmann::ordered_json book_response_json(const LichessBookResponse& response);

// Compact text of a JSON value; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump_compact(const nlohmann::ordered_json& value);
