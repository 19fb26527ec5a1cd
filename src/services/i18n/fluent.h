#pragma once
// The part of the Fluent localisation syntax our translation files use: messages and terms whose
// values span one or more lines, attributes, comments, and placeables holding string or number
// literals, message and term references and variables. What the parser does not understand
// (select expressions, function calls, term arguments, stray text) becomes a diagnostic.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FluentElement {
  enum class Kind { Text, MessageRef, TermRef, Variable };
  Kind kind = Kind::Text;
  std::string text;       // the text itself, the referenced id, or the variable name
  std::string attribute;  // references only: the attribute after '.', empty for the value
  bool operator==(const FluentElement&) const = default;
};

using FluentPattern = std::vector<FluentElement>;

struct FluentEntry {
  std::optional<FluentPattern> value;
  std::map<std::string, FluentPattern, std::less<>> attributes;
  int line = 0;  // where the entry starts, from 1
};

struct FluentResource {
  std::map<std::string, FluentEntry, std::less<>> messages;
  std::map<std::string, FluentEntry, std::less<>> terms;  // ids without the leading '-'
  std::vector<std::string> diagnostics;                   // "line 12: ...", empty for a clean file
};

// Parses a whole file. Never throws on bad input: faulty entries are skipped and reported.
FluentResource parse_fluent(std::string_view source);

// The value of message `id` formatted without arguments; none when there is no such message or it
// has attributes only. A reference that cannot be resolved (missing, cyclic, or a variable, since
// no arguments are given) is written as Fluent writes it, "{id}", and the rest of the text is kept.
// None as well when references nest too deeply, take too many steps or the text grows past 64 KiB.
std::optional<std::string> format_fluent_message(const FluentResource& resource, std::string_view id);
