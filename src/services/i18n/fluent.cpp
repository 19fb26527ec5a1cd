/*
 * Parses a message file of entries (messages, terms beginning with '-', attributes, '#' comments)
 * whose values hold text and placeables, and formats a message from the result. parse_fluent drops
 * a byte-order mark and CRLF pairs, then Parser reads one entry at a time; a fault throws
 * ParseError, which run records as a "line N:" diagnostic before skipping to the next line that
 * can start an entry. Patterns are gathered as RawPieces, dedented by their common indentation,
 * and have string and number literals folded into text. format_fluent_message expands message and
 * term references through Formatter, which bounds depth, steps and size and writes unknown or
 * cyclic references back as their braced source.
 */
#include "services/i18n/fluent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>
#include <stdexcept>
#include <utility>

namespace {

// Thrown inside the parser only; parse_fluent turns it into a diagnostic.
struct ParseError : std::runtime_error {
  // Byte offset in the normalised text where the fault was found; run turns it into a line number
  // with line_of.
  std::size_t pos;
  ParseError(std::size_t p, const std::string& what) : std::runtime_error(what), pos(p) {}
};

// placeable(0) is the outermost brace and the check is depth > max_nesting, so 65 nested braces
// pass and the 66th fails.
constexpr int max_nesting = 64;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// ASCII only; identifier() additionally requires the first character to be a letter.
bool is_id_char(char c) { return is_alpha(c) || is_digit(c) || c == '_' || c == '-'; }

// Index of the first byte of invalid UTF-8, or npos.
std::size_t invalid_utf8_at(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // The lead byte gives the count of continuation bytes that follow and the payload bits it
      // carries itself.
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      // A stray continuation byte or a lead byte of 0xF8 and above.
      return i;
    }
    // The last byte of the sequence sits at i + n, so that index has to be inside the text.
    if (i + n >= s.size()) return i;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (d & 0x3F);
    }
    const std::uint32_t min_cp[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (for example C0 80 decodes to 0, below the 0x80 that two bytes
    // require), values past U+10FFFF and surrogates.
    if (cp < min_cp[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += n + 1;
  }
  return std::string_view::npos;
}

// Only called with values string_literal has checked, so four bytes is the most needed; for
// example U+00E9 is below 0x800 and becomes 0xC3 0xA9.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A pattern while it is read: text pieces, placeables, and line starts ("\n" runs plus the
// indentation), which are dedented by the common indentation once the pattern is complete.
struct RawPiece {
  // Indent pieces hold the line ends crossed plus the next line's spaces; the first Indent of a
  // block pattern holds spaces only.
  enum class Kind { Text, Indent, Placeable } kind;
  std::string text;
  // Used only by Placeable pieces: the elements the placeable parsed to.
  FluentPattern placeable;
};

class Parser {
 public:
  explicit Parser(std::string_view src) : s_(src) {}

  // Each pass parses one entry from pos_; a failed entry adds one diagnostic and does not stop the
  // entries after it.
  FluentResource run() {
    FluentResource res;
    while (!at_end()) {
      const std::size_t start = pos_;
      try {
        entry(res);
      } catch (const ParseError& e) {
        res.diagnostics.push_back(fmt::format("line {}: {}", line_of(e.pos), e.what()));
        // The whole entry is junk up to the next line that can start one, wherever the fault was
        // found: a placeable left open must not swallow the entries after it.
        pos_ = start;
        // Going back to the entry's start and skipping its line always consumes at least one byte,
        // so the loop cannot stall on a fault at the entry's first character.
        skip_line();
        skip_junk();
      }
    }
    return res;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;

  bool at_end() const { return pos_ >= s_.size(); }
  char cur() const { return at_end() ? '\0' : s_[pos_]; }
  char at(std::size_t p) const { return p < s_.size() ? s_[p] : '\0'; }

  int line_of(std::size_t p) const {
    p = std::min(p, s_.size());
    return 1 + static_cast<int>(std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(p), '\n'));
  }

  [[noreturn]] void fail(const std::string& what) const { throw ParseError(pos_, what); }
  [[noreturn]] void fail_at(std::size_t p, const std::string& what) const { throw ParseError(p, what); }

  // Names a character for diagnostics, with '\0' standing for the end of the text.
  static std::string shown(char c) {
    if (c == '\0') return "the end of the file";
    if (c == '\n') return "the end of the line";
    return fmt::format("'{}'", c);
  }

  void expect(char c) {
    if (cur() != c) fail(fmt::format("expected '{}' but found {}", c, shown(cur())));
    ++pos_;
  }

  void skip_blank_inline() {
    while (cur() == ' ') ++pos_;
  }
  // Spaces and line ends.
  void skip_blank() {
    while (cur() == ' ' || cur() == '\n') ++pos_;
  }
  // Leaves pos_ just past the next line end, or at the end of the text.
  void skip_line() {
    while (!at_end() && cur() != '\n') ++pos_;
    if (!at_end()) ++pos_;
  }

  // After a bad entry: go on at the next line that can start an entry.
  void skip_junk() {
    // If the fault left pos_ inside a line, the rest of that line is junk too; at a line start
    // nothing is skipped yet.
    if (pos_ > 0 && at(pos_ - 1) != '\n') skip_line();
    while (!at_end()) {
      const char c = cur();
      // Only a letter, '-' or '#' can begin an entry, so indented lines, blank lines and anything
      // else are skipped.
      if (is_alpha(c) || c == '-' || c == '#') return;
      skip_line();
    }
  }

  // Only spaces may follow an entry on its last line; the end of the text counts as a line end.
  void end_of_line() {
    skip_blank_inline();
    if (at_end()) return;
    if (cur() != '\n') fail(fmt::format("unexpected {} after the entry", shown(cur())));
    ++pos_;
  }

  void entry(FluentResource& res) {
    const char c = cur();
    if (c == '\n') {
      ++pos_;
      return;
    }
    // A line of spaces only is blank; indented text here is an error, since any continuation of
    // the entry before was already taken by its pattern.
    if (c == ' ') {
      const std::size_t start = pos_;
      skip_blank_inline();
      if (at_end() || cur() == '\n') {
        if (!at_end()) ++pos_;
        return;
      }
      fail_at(start, "an indented line does not belong to any message");
    }
    if (c == '#') return comment();
    const std::size_t start = pos_;
    // The '-' marks a term and is not part of its stored id.
    const bool term = c == '-';
    if (term) ++pos_;
    if (!is_alpha(cur())) fail("expected a message, a term or a comment");
    std::string id = identifier();
    skip_blank_inline();
    expect('=');
    FluentEntry e;
    e.line = line_of(start);
    // Empty when the value is absent, which a message may have as long as it has an attribute.
    e.value = maybe_pattern();
    attributes(e);
    if (term && !e.value) fail_at(start, fmt::format("term '-{}' has no value", id));
    if (!e.value && e.attributes.empty()) fail_at(start, fmt::format("message '{}' has no value", id));
    end_of_line();
    // Encoding is checked only once the entry has parsed, over its whole text, so a syntax fault
    // is reported first; comments are never checked.
    if (const std::size_t bad = invalid_utf8_at(s_.substr(start, pos_ - start)); bad != std::string_view::npos)
      fail_at(start + bad, "the entry is not valid UTF-8 text");
    auto& table = term ? res.terms : res.messages;
    // The first definition stays; a later one with the same id is only reported and dropped.
    if (const auto it = table.find(id); it != table.end()) {
      res.diagnostics.push_back(fmt::format("line {}: {}'{}{}' is already defined on line {}", e.line,
                                            term ? "term " : "message ", term ? "-" : "", id, it->second.line));
      return;
    }
    table.emplace(std::move(id), std::move(e));
  }

  // One to three '#', then either a line end or a space before the comment text.
  void comment() {
    const std::size_t start = pos_;
    std::size_t n = 0;
    while (cur() == '#') ++pos_, ++n;
    if (n > 3) fail_at(start, "a comment starts with one, two or three '#'");
    if (at_end() || cur() == '\n') return skip_line();
    if (cur() != ' ') fail_at(start, "a '#' that starts a comment must be followed by a space");
    skip_line();
  }

  std::string identifier() {
    if (!is_alpha(cur())) fail(fmt::format("expected an identifier but found {}", shown(cur())));
    const std::size_t start = pos_;
    while (is_id_char(cur())) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Blank lines from pos_ on; returns where the first non-blank line starts and how many line ends
  // were crossed, without moving.
  std::pair<std::size_t, int> peek_blank_block(std::size_t p) const {
    // E.g. for "\n  \n  x" from the first '\n' this returns the offset of the line holding x (its
    // spaces included) and 2 line ends.
    int lines = 0;
    for (;;) {
      std::size_t q = p;
      while (at(q) == ' ') ++q;
      if (at(q) == '\n') {
        p = q + 1;
        ++lines;
        continue;
      }
      return {p, lines};
    }
  }

  // Whether the line at p continues a pattern: indented text, or a placeable.
  bool is_continuation(std::size_t p) const {
    std::size_t q = p;
    while (at(q) == ' ') ++q;
    const char c = at(q);
    // A line opening with '{' continues the pattern even without indentation.
    if (c == '{') return true;
    // An unindented line of anything else starts a new entry.
    if (q == p) return false;
    // An indented '.' begins an attribute, which attributes() reads; '[', '*' and '}' also end the
    // pattern.
    return c != '\0' && c != '\n' && c != '[' && c != '*' && c != '.' && c != '}';
  }

  std::optional<FluentPattern> maybe_pattern() {
    skip_blank_inline();
    // The value begins on the same line as the '='.
    if (!at_end() && cur() != '\n') return pattern(false);
    if (at_end()) return std::nullopt;
    const auto [p, lines] = peek_blank_block(pos_);
    // Otherwise the value can only start on a later line that continues it; if none does, the
    // entry has no value here.
    if (lines == 0 || !is_continuation(p)) return std::nullopt;
    pos_ = p;
    return pattern(true);
  }

  FluentPattern pattern(bool block) {
    std::vector<RawPiece> raw;
    // Starts at the maximum so taking the minimum works; it stays there for a pattern on one line,
    // which is then dedented by 0.
    std::size_t common = std::numeric_limits<std::size_t>::max();
    if (block) {
      const std::size_t start = pos_;
      skip_blank_inline();
      // In a block pattern the first line's indentation also counts towards the common one.
      common = pos_ - start;
      raw.push_back({RawPiece::Kind::Indent, std::string(common, ' '), {}});
    }
    while (!at_end()) {
      const char c = cur();
      if (c == '\n') {
        const auto [p, lines] = peek_blank_block(pos_);
        // pos_ stays on the '\n', where attributes() and end_of_line() take over.
        if (!is_continuation(p)) break;
        pos_ = p;
        const std::size_t start = pos_;
        skip_blank_inline();
        const std::size_t indent = pos_ - start;
        common = std::min(common, indent);
        // Blank lines inside the value survive as extra line ends; e.g. 2 line ends crossed and 4
        // spaces give "\n\n    ", trimmed later by the common indentation.
        raw.push_back({RawPiece::Kind::Indent, std::string(static_cast<std::size_t>(lines), '\n') + std::string(indent, ' '), {}});
        continue;
      }
      if (c == '{') {
        raw.push_back({RawPiece::Kind::Placeable, {}, placeable(0)});
        continue;
      }
      if (c == '}') fail("a '}' in text must be written as {\"}\"}");
      const std::size_t start = pos_;
      while (!at_end() && cur() != '\n' && cur() != '{' && cur() != '}') ++pos_;
      raw.push_back({RawPiece::Kind::Text, std::string(s_.substr(start, pos_ - start)), {}});
    }
    return dedent(std::move(raw), common == std::numeric_limits<std::size_t>::max() ? 0 : common);
  }

  static FluentPattern dedent(std::vector<RawPiece> raw, std::size_t common) {
    // Removing `common` spaces from the end of each Indent never reaches its line ends, since
    // common is the smallest indentation seen; e.g. common 4 turns "\n      " into "\n  ".
    for (auto& piece : raw)
      if (piece.kind == RawPiece::Kind::Indent)
        piece.text.resize(piece.text.size() - std::min(common, piece.text.size()));
    // Trailing blanks of a value are not part of it (write {" "} to keep one); a string literal at
    // the end keeps its blanks.
    while (!raw.empty() && raw.back().kind != RawPiece::Kind::Placeable) {
      std::string& t = raw.back().text;
      const std::size_t keep = t.find_last_not_of(" \t\n");
      // An all-blank piece is emptied and popped, and trimming goes on with the piece before it.
      t.erase(keep == std::string::npos ? 0 : keep + 1);
      if (!t.empty()) break;
      raw.pop_back();
    }
    FluentPattern out;
    // Adjacent text merges, so text, literals and dedented line starts become one element; e.g.
    // a"b"c with a literal gives the single text "abc".
    auto add_text = [&](std::string text) {
      if (text.empty()) return;
      if (!out.empty() && out.back().kind == FluentElement::Kind::Text)
        out.back().text += text;
      else
        out.push_back({FluentElement::Kind::Text, std::move(text), {}});
    };
    for (auto& piece : raw) {
      if (piece.kind != RawPiece::Kind::Placeable) {
        add_text(std::move(piece.text));
        continue;
      }
      // The placeable's elements are spliced in; its literal text merges with the text around it.
      for (auto& e : piece.placeable) {
        if (e.kind == FluentElement::Kind::Text)
          add_text(std::move(e.text));
        else
          out.push_back(std::move(e));
      }
    }
    return out;
  }

  // '{' blank expression blank '}'. Literals come back as text elements.
  FluentPattern placeable(int depth) {
    if (depth > max_nesting) fail("placeables are nested too deeply");
    const std::size_t open = pos_;
    expect('{');
    // Line ends are allowed inside a placeable around its expression.
    skip_blank();
    if (at_end()) fail_at(open, "a placeable is not closed");
    FluentPattern inner = inline_expression(depth);
    skip_blank();
    // "->" after the expression would start a select expression.
    if (cur() == '-' && at(pos_ + 1) == '>') fail("select expressions are not supported");
    if (at_end()) fail_at(open, "a placeable is not closed");
    if (cur() != '}') fail(fmt::format("expected '}}' to close the placeable but found {}", shown(cur())));
    ++pos_;
    return inner;
  }

  FluentPattern inline_expression(int depth) {
    const char c = cur();
    if (c == '"') return {{FluentElement::Kind::Text, string_literal(), {}}};
    // A '-' followed by a digit is a negative number; otherwise '-' starts a term reference.
    if (is_digit(c) || (c == '-' && is_digit(at(pos_ + 1)))) return {{FluentElement::Kind::Text, number_literal(), {}}};
    // A nested placeable; the depth grows by one for each brace.
    if (c == '{') return placeable(depth + 1);
    if (c == '$') {
      ++pos_;
      FluentElement e{FluentElement::Kind::Variable, identifier(), {}};
      return {e};
    }
    if (c == '-') {
      ++pos_;
      FluentElement e{FluentElement::Kind::TermRef, identifier(), {}};
      e.attribute = maybe_attribute_accessor();
      skip_blank();
      if (cur() == '(') fail("term arguments are not supported");
      return {e};
    }
    if (is_alpha(c)) {
      FluentElement e{FluentElement::Kind::MessageRef, identifier(), {}};
      e.attribute = maybe_attribute_accessor();
      skip_blank();
      if (cur() == '(') fail(fmt::format("function calls such as {}() are not supported", e.text));
      return {e};
    }
    fail(fmt::format("expected a placeable expression but found {}", shown(c)));
  }

  std::string maybe_attribute_accessor() {
    // E.g. {title.short} gives a reference to "title" with attribute "short"; no '.' leaves the
    // attribute empty.
    if (cur() != '.') return {};
    ++pos_;
    return identifier();
  }

  std::string string_literal() {
    expect('"');
    std::string out;
    for (;;) {
      const char c = cur();
      // A literal must close on the line it opens on.
      if (at_end() || c == '\n') fail("a string literal is not closed on its line");
      ++pos_;
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = cur();
      if (e == '"' || e == '\\') {
        out += e;
        ++pos_;
      } else if (e == 'u' || e == 'U') {
        const std::size_t digits = e == 'u' ? 4 : 6;
        const std::size_t start = pos_ - 1;
        ++pos_;
        std::uint32_t cp = 0;
        for (std::size_t k = 0; k < digits; ++k) {
          const char h = cur();
          int v = -1;
          if (is_digit(h)) v = h - '0';
          else if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
          else if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
          if (v < 0) fail_at(start, fmt::format("the escape \\{} needs {} hexadecimal digits", e, digits));
          cp = cp * 16 + static_cast<std::uint32_t>(v);
          ++pos_;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail_at(start, "the escape names no Unicode character");
        append_utf8(out, cp);
      } else {
        fail_at(pos_ - 1, fmt::format("unknown escape sequence \\{}", e == '\n' ? ' ' : e));
      }
    }
  }

  // Kept as its source text, e.g. "-3.50" stays "-3.50"; "1." fails for lack of digits after the
  // dot.
  std::string number_literal() {
    const std::size_t start = pos_;
    if (cur() == '-') ++pos_;
    while (is_digit(cur())) ++pos_;
    if (cur() == '.') {
      ++pos_;
      if (!is_digit(cur())) fail("a number needs digits after its '.'");
      while (is_digit(cur())) ++pos_;
    }
    return std::string(s_.substr(start, pos_ - start));
  }

  // Reads attributes while the next non-blank line, after its spaces, begins with '.'; returns
  // with pos_ on the line end before the first line that does not.
  void attributes(FluentEntry& e) {
    for (;;) {
      if (cur() != '\n') return;
      const auto [p, lines] = peek_blank_block(pos_);
      std::size_t q = p;
      while (at(q) == ' ') ++q;
      if (at(q) != '.') return;
      // pos_ moves past the '.', so the name is read right after it.
      pos_ = q + 1;
      const std::size_t start = pos_;
      std::string name = identifier();
      skip_blank_inline();
      expect('=');
      auto value = maybe_pattern();
      if (!value) fail_at(start, fmt::format("attribute '.{}' has no value", name));
      // A repeated attribute name replaces the earlier value.
      e.attributes.insert_or_assign(std::move(name), std::move(*value));
    }
  }
};

// A file whose messages reference each other in a tree can expand to gigabytes from a few hundred
// bytes; a message that nests deeper, takes more steps or grows larger than these is not shown at all.
constexpr std::size_t max_reference_depth = 32;
// Checked after each element, so the output can pass the limit by one element's text before
// formatting stops.
constexpr std::size_t max_formatted_size = 64 * 1024;
// Every element visited at any depth counts one step.
constexpr std::size_t max_format_steps = 2000;

// Expands one message value into text; too_large, once set, stops every level and makes the caller
// return nothing.
struct Formatter {
  const FluentResource& res;
  // A pattern already here is being expanded further out, so meeting it again is a cycle.
  std::vector<const FluentPattern*> active;  // the values and attributes being formatted, outermost first
  bool too_large = false;
  std::size_t steps = 0;

  void pattern(const FluentPattern& p, std::string& out) {
    for (const auto& e : p) {
      if (too_large || ++steps > max_format_steps) {
        too_large = true;
        return;
      }
      element(e, out);
      if (out.size() > max_formatted_size) too_large = true;
    }
  }

  void element(const FluentElement& e, std::string& out) {
    switch (e.kind) {
      case FluentElement::Kind::Text:
        out += e.text;
        return;
      case FluentElement::Kind::Variable:
        // Variables are not filled in: "{$name}" is written back as it stands.
        out += fmt::format("{{${}}}", e.text);
        return;
      case FluentElement::Kind::MessageRef:
      case FluentElement::Kind::TermRef:
        break;
    }
    const bool term = e.kind == FluentElement::Kind::TermRef;
    const auto shown = [&] {
      // Rebuilds the reference as written, e.g. "{-brand.short}".
      return fmt::format("{{{}{}{}{}}}", term ? "-" : "", e.text, e.attribute.empty() ? "" : ".", e.attribute);
    };
    const auto& table = term ? res.terms : res.messages;
    const auto it = table.find(e.text);
    if (it == table.end()) {
      out += shown();
      return;
    }
    const FluentPattern* target = nullptr;
    // Without an attribute the entry's value is meant, which a message with only attributes lacks.
    if (e.attribute.empty()) {
      if (it->second.value) target = &*it->second.value;
    } else if (const auto a = it->second.attributes.find(e.attribute); a != it->second.attributes.end()) {
      target = &a->second;
    }
    // A target that is missing or already being expanded (a → b → a) is written as its braced
    // reference instead of expanded again.
    if (!target || std::find(active.begin(), active.end(), target) != active.end()) {
      out += shown();
      return;
    }
    // Nesting past the limit drops the whole message, unlike a cycle, which only shows its
    // reference.
    if (active.size() >= max_reference_depth) {
      too_large = true;
      return;
    }
    active.push_back(target);
    pattern(*target, out);
    active.pop_back();
  }
};

}  // namespace

FluentResource parse_fluent(std::string_view source) {
  // A UTF-8 byte-order mark at the very start is dropped.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  // Windows line ends read as plain ones.
  std::string text;
  text.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i)
    if (!(source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')) text += source[i];
  // Parser holds a view into `text`, which lives until run returns.
  return Parser(text).run();
}

std::optional<std::string> format_fluent_message(const FluentResource& resource, std::string_view id) {
  const auto it = resource.messages.find(id);
  // A message with only attributes, or an unknown id, has no formatted value.
  if (it == resource.messages.end() || !it->second.value) return std::nullopt;
  const FluentPattern& value = *it->second.value;
  // A single text element needs no expansion; literals and text were already merged into it.
  if (value.size() == 1 && value.front().kind == FluentElement::Kind::Text) return value.front().text;
  Formatter f{resource, {}};
  // The value itself counts as active, so a reference back to the message shows as its braced
  // text.
  f.active.push_back(&value);
  std::string out;
  f.pattern(value, out);
  // Too deep, too many steps or too large: nothing is shown at all.
  if (f.too_large) return std::nullopt;
  return out;
}
