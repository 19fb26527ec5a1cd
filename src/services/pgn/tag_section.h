#pragma once
// The tag reader: a game's tag section, the tag lines at the start of its text (blank lines and
// escape lines between them), into the values a PgnGame shows and keeps. Every tag pair of a line is
// read; a later value of a tag replaces the earlier one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/pgn/pgn_tags.h"

// A tag's value as the file wrote it.
struct TagValue {
  std::string_view text;
  // The inside of a well-formed PGN string, its escapes unread; otherwise the rest of the line after
  // `[Name "` (a line whose pairs are not well formed holds one tag).
  bool pair = false;
};

struct GameTagValues {
  std::optional<TagValue> white, black, white_elo, black_elo, result, date, event, site, round, fen, variant;
};

// Reads the tag section at the start of `text` and returns where the movetext begins: after the last
// tag line's pairs, or at the start when the text opens with no tag line.
std::size_t read_tag_section(std::string_view text, GameTagValues& tags);

// A name as it reads (escapes read); `storage` holds a value that had escapes.
std::string_view shown_name(const TagValue& value, std::string& storage);
// The value with its closing quote and bracket taken off: Elo, Date, FEN and Variant values.
std::string_view plain_value(const TagValue& value);
// The Result tag's value, "*" when it has no closing quote.
std::string_view result_value(const TagValue& value);

// A value cut to pgn_tag_limit characters and "…", so that no file can stretch the views that show it.
std::string bounded_tag(std::string_view value);
// "{} ({})" with the name and the Elo when the Elo is not empty; each part bounded.
std::string with_elo(std::string_view name, std::string_view elo);
// The tags a saved copy keeps, in one buffer sized once.
void keep_tags(const GameTagValues& tags, PgnTags& kept);

// Whether a Variant tag's value names standard chess ("Standard", "normal", "chess", "From Position":
// any case, any blanks), or names nothing.
bool plays_standard_chess(std::string_view variant);
