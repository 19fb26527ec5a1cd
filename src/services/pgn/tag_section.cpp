/*
 * Reads a game's tag section and turns tag values into text to show and to keep. read_tag_section
 * walks the lines, fills GameTagValues through tag_slot with views into the text, and reports
 * where the movetext starts. The other functions take such a view, a well-formed pair's inside or
 * a loose line's rest, and read escapes, trim quotes and brackets, or bound its length. The views
 * point into the text given, so that text must outlive the values.
 */
#include "services/pgn/tag_section.h"

#include <algorithm>
#include <array>

#include "services/ascii_text.h"
#include "services/pgn/pgn_escapes.h"
#include "services/pgn/pgn_limits.h"
#include "services/pgn/tag_pairs.h"

namespace {

// Names are matched case by case; a tag not listed here gets null and is skipped by the callers.
std::optional<TagValue>* tag_slot(std::string_view name, GameTagValues& tags) {
  if (name.empty()) return nullptr;
  // Every tag of a game passes here: the first letter picks the only names it can be.
  switch (name.front()) {
    case 'W': return name == "White" ? &tags.white : name == "WhiteElo" ? &tags.white_elo : nullptr;
    case 'B': return name == "Black" ? &tags.black : name == "BlackElo" ? &tags.black_elo : nullptr;
    case 'R': return name == "Result" ? &tags.result : name == "Round" ? &tags.round : nullptr;
    case 'D': return name == "Date" ? &tags.date : nullptr;
    case 'E': return name == "Event" ? &tags.event : nullptr;
    case 'S': return name == "Site" ? &tags.site : nullptr;
    case 'F': return name == "FEN" ? &tags.fen : nullptr;
    case 'V': return name == "Variant" ? &tags.variant : nullptr;
    default: return nullptr;
  }
}

// A tag line whose pairs are not well formed holds one tag: `[Name "` and the rest of the line.
void read_loose_tag_line(std::string_view line, GameTagValues& tags) {
  // The name runs from after "[" to the first blank or quote; for `[White "Dr. "Q" [GM]"]` the
  // name is White and the value kept is everything after the first quote.
  std::size_t at = 1;
  while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '"') ++at;
  const std::string_view name = line.substr(1, at - 1);
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // No quote after the name: the line gives no value and nothing is set.
  if (at >= line.size() || line[at] != '"') return;
  if (std::optional<TagValue>* slot = tag_slot(name, tags)) *slot = TagValue{line.substr(at + 1), false};
}

// The rest of a loose tag line without its closing `"]`.
std::string_view rest_value(std::string_view rest) {
  while (!rest.empty() && is_ascii_blank(rest.back())) rest.remove_suffix(1);
  while (!rest.empty() && (rest.back() == ']' || rest.back() == '"')) rest.remove_suffix(1);
  // Blanks go first, then every trailing "]" and '"' together: `Smith"]  ` becomes `Smith`.
  return rest;
}

// Start of the character after the first `count` of valid UTF-8 `text`, or none when it has no more.
std::optional<std::size_t> after_characters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) belong to the character before them and are passed over, so i
    // stops only at a character's first byte.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Returns the byte offset of character number `count`, counting from 0: count 2 in "aéb" gives
    // 3, since é takes bytes 1 and 2.
    if (seen == count) return i;
    ++seen;
  }
  return std::nullopt;
}

void append_bounded_tag(std::string_view value, std::string& out) {
  // The byte size is a quick test, since a value of at most pgn_tag_limit bytes has at most that
  // many characters. A longer value is cut only when it has more than pgn_tag_limit characters; it
  // then keeps pgn_tag_limit - 1 of them, and the ellipsis brings it to the limit.
  if (value.size() > pgn_tag_limit && after_characters(value, pgn_tag_limit)) {
    out += value.substr(0, *after_characters(value, pgn_tag_limit - 1));
    out += "\u2026";
  } else {
    out += value;
  }
}

// A kept value as the file meant it: escapes read; a loose line's up to its first unescaped quote.
std::string kept_value(const TagValue& value) {
  // A pair's text is already the string's inside. A loose text ends at its first unescaped quote
  // as pgn_string_end finds it; without one, rest_value trims it and its escapes stay as written.
  if (value.pair) return read_pgn_escapes(value.text);
  const std::size_t end = pgn_string_end(value.text);
  if (end == std::string_view::npos) return std::string(rest_value(value.text));
  return read_pgn_escapes(value.text.substr(0, end));
}

}  // namespace

std::size_t read_tag_section(std::string_view text, GameTagValues& tags) {
  // Stays 0 until a tag line is read, so text that opens with movetext gives the start.
  std::size_t movetext = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    const std::string_view line = text.substr(at, end - at);
    // Only a line with "[" and a letter in its first two columns is a tag line. Blank lines and
    // "%" escape lines are passed over; any other line ends the section.
    if (is_tag_line_start(line, 0)) {
      TagPairs pairs(line);
      TagPair pair;
      bool any = false;
      while (pairs.next(pair)) {
        any = true;
        // A later pair overwrites the slot, so the last value of a repeated tag wins.
        if (std::optional<TagValue>* slot = tag_slot(pair.name, tags)) *slot = TagValue{pair.value, true};
      }
      if (!any) read_loose_tag_line(line, tags);
      // Each tag line moves the movetext start past its own pairs, so the last tag line read
      // decides it, and movetext on that same line begins there.
      movetext = at + (any ? pairs.end() : tag_line_end(line));
    } else if (!line.starts_with('%') && !all_blank(line)) {
      break;
    }
    // On the last line nl is npos and end is text.size(), so at passes the size and the loop ends.
    at = end + 1;
  }
  return movetext;
}

std::string_view shown_name(const TagValue& value, std::string& storage) {
  // Loose values are trimmed but keep their escapes as written; a pair's text is copied into
  // storage only when it holds a backslash, so most names come back as views into the file.
  if (!value.pair) return rest_value(value.text);
  if (value.text.find('\\') == std::string_view::npos) return value.text;
  storage = read_pgn_escapes(value.text);
  return storage;
}

std::string_view plain_value(const TagValue& value) { return value.pair ? value.text : rest_value(value.text); }

std::string_view result_value(const TagValue& value) {
  if (value.pair) return value.text;
  const std::size_t close = value.text.find('"');
  // A loose Result ends at its first quote; with none, the game reads as unfinished, "*".
  return close == std::string_view::npos ? std::string_view("*") : value.text.substr(0, close);
}

std::string bounded_tag(std::string_view value) {
  std::string out;
  append_bounded_tag(value, out);
  return out;
}

std::string with_elo(std::string_view name, std::string_view elo) {
  std::string out;
  // Sized as if each part were cut, at most pgn_tag_limit characters of up to four UTF-8 bytes,
  // plus three bytes for " (" and ")"; the string still grows past it when needed.
  out.reserve(std::min(name.size(), pgn_tag_limit * 4) + (elo.empty() ? 0 : std::min(elo.size(), pgn_tag_limit * 4) + 3));
  append_bounded_tag(name, out);
  if (!elo.empty()) {
    out += " (";
    append_bounded_tag(elo, out);
    out += ')';
  }
  return out;
}

void keep_tags(const GameTagValues& tags, PgnTags& kept) {
  const std::array<const std::optional<TagValue>*, PgnTags::count> values = {
      &tags.event, &tags.site, &tags.date, &tags.round, &tags.white, &tags.black, &tags.white_elo, &tags.black_elo};
  // Most values hold no escape and are short: kept straight from the text.
  std::array<std::optional<std::string_view>, PgnTags::count> plain;
  std::size_t bytes = 0;
  // First pass: a value with no backslash before its closing quote and at most pgn_tag_limit bytes
  // is kept as a view and needs no copy; any other is counted at its raw size.
  for (std::size_t n = 0; n < PgnTags::count; ++n) {
    const std::optional<TagValue>& value = *values[n];
    if (!value) continue;
    // A pair's text ends at its closing quote already; a loose text is cut at its first quote, and
    // with none it cannot be plain.
    const std::size_t quote = value->pair ? value->text.size() : value->text.find('"');
    if (quote != std::string_view::npos && quote <= pgn_tag_limit && value->text.substr(0, quote).find('\\') == std::string_view::npos)
      plain[n] = value->text.substr(0, quote);
    bytes += plain[n] ? plain[n]->size() : value->text.size();
  }
  kept.reserve(bytes);
  for (std::size_t n = 0; n < PgnTags::count; ++n) {
    const auto name = static_cast<PgnTags::Name>(n);
    // Plain values go in as they stand; the rest have their escapes read and are bounded first.
    if (plain[n]) kept.set(name, *plain[n]);
    else if (*values[n]) kept.set(name, bounded_tag(kept_value(**values[n])));
  }
}

bool plays_standard_chess(std::string_view variant) {
  // Drops every blank and lowers ASCII capitals, so "From Position" becomes "fromposition"; an
  // empty or all-blank value counts as standard.
  std::string name;
  for (const char c : variant)
    if (!is_ascii_blank(c)) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name.empty() || name == "?" || name == "standard" || name == "normal" || name == "chess" ||
         name == "fromposition";
}
