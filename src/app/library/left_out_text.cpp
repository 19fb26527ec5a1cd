/*
 * Builds the translated notes that explain which games of a collection were left out. Each kind of
 * note is its own optional line. collection_notes joins the lines that exist, in a fixed order,
 * separated by newlines. Counts are grouped by thousands in the style of the language.
 */
#include "app/library/left_out_text.h"

#include <fmt/format.h>

#include "services/i18n/lang.h"

namespace {

// Thousands grouped as the language writes them: 4,303 or 4.303.
std::string grouped(std::size_t n, Language lang) {
  // Comma is the default separator. Spanish, Portuguese and Dutch use a period, and French uses a
  // narrow no-break space.
  std::string separator = ",";
  switch (lang) {
    case Language::Spanish: case Language::Portuguese: case Language::Dutch: separator = "."; break;
    case Language::French: separator = "\u202f"; break;
    default: break;
  }
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that starts a group of three counted from the right. For
    // example, "4303" gets one before the "3" at i = 1, giving "4,303".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> left_out_text(const PgnLeftOut& left_out, Language lang) {
  // If nothing was left out at all, there is no line, not even the heading.
  if (left_out.total() == 0) return std::nullopt;
  // Chinese sets no space after its full-width colon, and parts the reasons with a full-width comma.
  const bool chinese = lang == Language::Chinese;
  std::string text = tr(lang, "games_left_out");
  bool first = true;
  // Reasons with a count of zero are skipped. The first reason follows the heading after a space,
  // and later reasons are separated by ", ". The singular key is used only when the count is
  // exactly 1.
  const auto reason = [&](std::size_t n, const char* one, const char* many) {
    if (n == 0) return;
    text += first ? (chinese ? "" : " ") : (chinese ? "，" : ", ");
    first = false;
    text += fmt::format("{} {}", grouped(n, lang), tr(lang, n == 1 ? one : many));
  };
  reason(left_out.set_up, "games_left_out_set_up_one", "games_left_out_set_up_many");
  reason(left_out.variant, "games_left_out_variant_one", "games_left_out_variant_many");
  reason(left_out.no_moves, "games_left_out_no_moves_one", "games_left_out_no_moves_many");
  return text;
}

std::optional<std::string> past_limit_text(const PgnLeftOut& left_out, std::size_t read, Language lang) {
  if (left_out.past_limit == 0) return std::nullopt;
  // The total in the text is everything the file held. For example, 3000 read, 3 left out and 1300
  // past the limit gives 4303. The read count is printed without grouping.
  const std::size_t in_text = read + left_out.total() + left_out.past_limit;
  // The numbers stand between words of the language, read before the total in each of them.
  return fmt::format("{} {} {} {} {}", tr(lang, "games_past_limit_before"), read, tr(lang, "games_past_limit_between"),
                     grouped(in_text, lang), tr(lang, "games_past_limit_after"));
}

std::optional<std::string> cut_short_text(const PgnLeftOut& left_out, Language lang) {
  if (left_out.cut_short == 0) return std::nullopt;
  // Chinese sets no space after its full-width colon.
  return fmt::format("{}{}{}", tr(lang, "games_cut_short"), lang == Language::Chinese ? "" : " ",
                     grouped(left_out.cut_short, lang));
}

// Returns nullptr for PgnTextIssue::none, so callers can test the result to decide whether to add
// a line.
const char* pgn_text_issue_key(PgnTextIssue issue) {
  switch (issue) {
    case PgnTextIssue::utf16: return "games_file_utf16";
    case PgnTextIssue::line_too_long: return "games_file_not_text";
    case PgnTextIssue::not_a_file: return "games_file_not_a_file";
    case PgnTextIssue::no_access: return "games_file_no_access";
    case PgnTextIssue::link_loop: return "games_file_link_loop";
    case PgnTextIssue::cannot_open: return "games_file_cannot_open";
    case PgnTextIssue::none: break;
  }
  return nullptr;
}

// Notes come in a fixed order: the file issue, then the games past the limit, then the games left
// out, then the games cut short. Absent lines are skipped, and if none exist the result is none.
std::optional<std::string> collection_notes(PgnTextIssue issue, const PgnLeftOut& left_out, std::size_t read,
                                            Language lang) {
  std::string notes;
  const auto add = [&](const std::optional<std::string>& line) {
    if (!line) return;
    if (!notes.empty()) notes += '\n';
    notes += *line;
  };
  if (const char* key = pgn_text_issue_key(issue)) add("⚠ " + tr(lang, key));
  add(past_limit_text(left_out, read, lang));
  add(left_out_text(left_out, lang));
  add(cut_short_text(left_out, lang));
  if (notes.empty()) return std::nullopt;
  return notes;
}
