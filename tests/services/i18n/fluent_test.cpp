/*
 * Checks the Fluent parser and formatter together. parse_fluent turns source text into a resource
 * of messages and diagnostics, and format_fluent_message resolves one message id against that
 * resource. One table lists supported syntax with its exact output, and another lists broken or
 * unsupported input with the text its first diagnostic must contain. Each error case is followed
 * by a valid entry, so recovery is checked along with the report. The truncation test checks only
 * that every prefix parses and formats without failing.
 */
#include "services/i18n/fluent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ends every line with a newline, the last one included, so {"a", "b"} gives "a\nb\n".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

struct FormatCase {
  const char* name;
  const char* source;
  const char* id;
  const char* expected;
};

// Unresolved message references, missing attributes and variables without arguments come back as
// their own placeable text. A cycle stops at the first repeat, so for a = <{b}> and b = [{a}] the
// inner {a} is left as written.
const FormatCase format_cases[] = {
    {"plain text", "hello = Hello", "hello", "Hello"},
    {"blanks around the value are dropped", "a =    Hi there   ", "a", "Hi there"},
    {"string literals keep blanks", "a = {\" \"}White to move{\" \"}", "a", " White to move "},
    {"a literal at the end survives the trim of later blanks", "a = Hello{\" \"}   ", "a", "Hello "},
    {"continuation lines lose the common indent", "a = one\n  two\n   three", "a", "one\ntwo\n three"},
    {"a value may start on the next line", "a =\n    first\n      second", "a", "first\n  second"},
    {"blank lines inside a value are kept", "a =\n  x\n\n  y\n\n", "a", "x\n\ny"},
    {"a placeable continues a value even unindented", "a = x\n{\"y\"}", "a", "x\ny"},
    {"comments, CRLF and a BOM", "\xEF\xBB\xBF# one\r\n## two\r\n###\r\na = b\r\n", "a", "b"},
    {"string escapes", R"(a = {"\u00e9\\\"\U01F600"})", "a", "\xC3\xA9\\\"\xF0\x9F\x98\x80"},
    {"number literal", "a = {5} cats, {-1.50} dogs", "a", "5 cats, -1.50 dogs"},
    {"nested placeable", "a = {{\"deep\"}}", "a", "deep"},
    {"UTF-8 text", "a = 白方走棋，请再试一次。", "a", "白方走棋，请再试一次。"},
    {"message reference", "b = B\na = x {b} y", "a", "x B y"},
    {"reference to a message defined later", "a = {b}!\nb = B", "a", "B!"},
    {"term reference", "-brand = Talvoric\na = {-brand} app", "a", "Talvoric app"},
    {"attribute reference", "b = B\n  .title = T\na = {b.title}", "a", "T"},
    {"attributes do not leak into the value", "a = V\n    .tip = T\n    .other = O", "a", "V"},
    {"missing reference keeps the rest", "a = x {nope} y", "a", "x {nope} y"},
    {"missing attribute", "b = B\na = {b.none}", "a", "{b.none}"},
    {"missing term", "a = {-none}", "a", "{-none}"},
    {"variables have no value without arguments", "a = {$count} left", "a", "{$count} left"},
    {"a cycle stops at the repeated message", "a = <{b}>\nb = [{a}]", "a", "<[{a}]>"},
    {"a self reference", "a = again {a}", "a", "again {a}"},
    {"identifiers with dashes and digits", "Caro-Kann_Defense = Caro-Kann\nmateIn1 = Mate in 1", "mateIn1", "Mate in 1"},
    {"text may hold brackets and dots", "a = ) [x] *y* .z", "a", ") [x] *y* .z"},
};

TEST(Fluent, FormatsTheSyntaxTheFilesUse) {
  for (const auto& c : format_cases) {
    const FluentResource res = parse_fluent(c.source);
    // The first diagnostic is printed only when one exists, so the message never indexes an empty
    // vector.
    EXPECT_TRUE(res.diagnostics.empty()) << c.name << ": " << (res.diagnostics.empty() ? "" : res.diagnostics[0]);
    const auto text = format_fluent_message(res, c.id);
    // ASSERT rather than EXPECT, because the next line dereferences text.
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.expected) << c.name;
  }
}

// An entry with only attributes is still stored under its id, as count shows, but has no value to
// format. A term's name without its leading dash, an unknown id and the empty id also give
// nullopt.
TEST(Fluent, MessagesWithoutValueOrDefinitionFormatAsNone) {
  const FluentResource res = parse_fluent(joined({"tip =", "    .title = Only an attribute", "-term = T"}));
  EXPECT_TRUE(res.diagnostics.empty());
  ASSERT_TRUE(res.messages.count("tip"));
  EXPECT_FALSE(format_fluent_message(res, "tip"));
  EXPECT_FALSE(format_fluent_message(res, "missing"));
  EXPECT_FALSE(format_fluent_message(res, "term")) << "terms are not messages";
  EXPECT_FALSE(format_fluent_message(res, ""));
}

struct ErrorCase {
  const char* name;
  const char* source;
  const char* diagnostic;  // part of the first diagnostic
  // False where the broken entry is expected to consume the "ok" line appended after it, as an
  // unclosed placeable does.
  bool next_entry_survives;
};

const ErrorCase error_cases[] = {
    {"unclosed placeable before a message", "a = { b", "line 2: expected '}'", false},
    {"stray closing brace", "a = x } y", "line 1: a '}' in text", true},
    {"select expression", "a = { $n ->\n   [one] x\n  *[other] y\n}", "select expressions are not supported", true},
    {"function call", "a = {NUMBER(5)}", "function calls such as NUMBER() are not supported", true},
    {"term arguments", "a = {-t(case: \"x\")}", "term arguments are not supported", true},
    {"message without '='", "a", "line 1: expected '='", true},
    {"message without value", "a =", "message 'a' has no value", true},
    {"term with attributes only", "-t =\n  .x = y", "term '-t' has no value", true},
    {"attribute without value", "a = x\n  .b =", "attribute '.b' has no value", true},
    {"comment without blank", "#bad", "followed by a space", true},
    {"four hashes", "#### x", "one, two or three '#'", true},
    {"indented line on its own", "  indented", "does not belong to any message", true},
    {"identifier starting with a digit", "1a = x", "expected a message, a term or a comment", true},
    {"attribute at the top", ".attr = x", "expected a message, a term or a comment", true},
    {"tab instead of blanks", "a = x\n\tmore", "expected a message", true},
    {"message defined twice", "a = x\na = y", "line 2: message 'a' is already defined on line 1", true},
    {"term defined twice", "-t = x\n-t = y", "term '-t' is already defined", true},
    {"unterminated string literal", "a = {\"open}", "not closed on its line", true},
    {"unknown escape", R"(a = {"\q"})", "unknown escape sequence \\q", true},
    {"short unicode escape", R"(a = {"\u12"})", "needs 4 hexadecimal digits", true},
    {"surrogate escape", R"(a = {"\uD800"})", "names no Unicode character", true},
    {"number without decimals", "a = {1.}", "digits after its '.'", true},
    {"placeable without expression", "a = {}", "expected a placeable expression", true},
    {"text after a reference", "a = {b c}", "expected '}'", true},
    {"too deep nesting", "a = {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{x", "nested too deeply", true},
    {"not UTF-8", "a = caf\xE9", "line 1: the entry is not valid UTF-8 text", true},
    {"overlong UTF-8", "a = \xC0\xAF", "not valid UTF-8", true},
    {"not UTF-8 on a later line", "a = x\n    caf\xE9", "line 2: the entry is not valid UTF-8 text", true},
    {"placeable left open", "a = {\nb = x", "line 2", true},
};

TEST(Fluent, ReportsWhatItCannotReadAndGoesOn) {
  for (const auto& c : error_cases) {
    // The appended "ok = fine" entry follows every source after a newline. Each case therefore
    // checks that the error shows in the first diagnostic and, where flagged, that parsing resumes
    // at the next entry.
    const FluentResource res = parse_fluent(std::string(c.source) + "\nok = fine\n");
    ASSERT_FALSE(res.diagnostics.empty()) << c.name;
    EXPECT_NE(res.diagnostics.front().find(c.diagnostic), std::string::npos)
        << c.name << ": got " << res.diagnostics.front();
    if (c.next_entry_survives) {
      EXPECT_EQ(format_fluent_message(res, "ok").value_or("<missing>"), "fine") << c.name;
    }
  }
}

// A second definition raises a diagnostic, as error_cases shows, but the first definition's value
// stays in effect.
TEST(Fluent, KeepsTheFirstOfTwoDefinitions) {
  const FluentResource res = parse_fluent("a = first\na = second\n");
  EXPECT_EQ(format_fluent_message(res, "a"), "first");
}

// Every prefix of a file that uses each construct, cut anywhere (also inside a UTF-8 character),
// must parse to a result: diagnostics at most, never a crash or a hang.
TEST(Fluent, SurvivesEveryTruncation) {
  // The sample touches comments, terms, continuation lines, attributes, escapes, numbers,
  // multi-byte text and the unsupported select and function syntax. Cuts therefore land inside
  // every construct, including the middle of a character.
  const std::string sample = joined({
      "# comment", "## section", "-brand = Talvoric", "hello = Hello {-brand}{\" \"}", "    and more",
      "        indented", "tip =", "    .title = Attr {hello.title}", "esc = {\"\\u00e9\\\"\"} {5} {-2.5}",
      "zh = 白方走棋", "sel = { $n ->", "  *[x] y", "}", "fn = {NUMBER($n)}", "{ nested { \"x\" } }",
  });
  // n runs up to sample.size() inclusive, so both the empty prefix and the whole text are parsed.
  // Every message that did parse is also formatted, since the formatter must cope with whatever
  // partial entries the parser kept.
  for (std::size_t n = 0; n <= sample.size(); ++n) {
    const FluentResource res = parse_fluent(std::string_view(sample).substr(0, n));
    for (const auto& [id, entry] : res.messages) format_fluent_message(res, id);
  }
  // Reaching this line without a crash or hang is the whole check.
  SUCCEED();
}

}  // namespace

TEST(Fluent, APlaceableLeftOpenDoesNotSwallowTheEntriesAfterIt) {
  const FluentResource res = parse_fluent("a = {\nb = x\nc = {b}\n");
  EXPECT_EQ(format_fluent_message(res, "a"), std::nullopt);
  EXPECT_EQ(format_fluent_message(res, "b"), "x");
  EXPECT_EQ(format_fluent_message(res, "c"), "x");
}
