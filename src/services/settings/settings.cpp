/*
 * Reads and writes settings.json as a PellumarConfig. A file is taken either as an object keyed by
 * field_names or as a list in that same order. A parse callback first rejects repeated keys, then
 * a strict reader per type takes each field, and any missing required key or ill-typed value
 * refuses the whole file. Writing builds the JSON text by hand in the same fixed order. Loading
 * goes through load_checked, which unprotects the Lichess token, and saving goes through
 * with_protected_token, which protects it first.
 */
#include "services/settings/settings.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/files/atomic_file.h"
#include "services/files/data_folder.h"
#include "services/files/kept_replace.h"
#include "services/files/whole_file.h"
#include "services/json_problem.h"
#include "services/settings/token_protection.h"
#include "services/utf8_text.h"

namespace {

using nlohmann::json;

// field_names, the read_field switch, set_missing_optional, is_optional_field and the values array
// of write_settings_text all use these indexes, so a field is added or moved in all of them
// together. variation_index is the position of "last_variation".
constexpr std::size_t field_count = 25;
constexpr std::size_t variation_index = 21;

constexpr std::array<std::string_view, field_count> field_names = {
    "engine_path", "pgn_database_path", "engine_limit", "window_width", "window_height",
    "maximized", "puzzle_db_location", "piece_theme", "search_results_limit", "play_sound",
    "auto_load_next", "flip_board", "show_coordinates", "board_theme", "lang", "export_pgs",
    "last_min_rating", "last_max_rating", "last_min_popularity", "last_theme", "last_opening",
    "last_variation", "last_opening_side", "trainer_book_path", "lichess_api_token"};

// ---- reading ----

// Parses JSON and notes a repeated key in the root object or in the last_variation object (keys of
// skipped values are not looked at, like the values themselves).
struct DuplicateWatch {
  // One frame per open object or array. check says whether its keys are compared, keys holds those
  // already seen, last_key is an object's latest key, and index counts an array's finished
  // children.
  struct Frame {
    bool is_object = false;
    bool check = false;
    std::set<std::string> keys;
    std::string last_key;
    std::size_t index = 0;
  };
  std::vector<Frame> stack;
  bool duplicate = false;
  std::string duplicate_key;  // the first key given twice

  void child_done() {
    if (!stack.empty() && !stack.back().is_object) ++stack.back().index;
  }

  // Parser callback; returning true keeps every value. A parsed object holds one value per key, so
  // a repeated key can only be caught here, through the key events.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: {
        // Keys are compared in the root object and in an object directly inside it that is the
        // value of "last_variation" or, in list form, element 21. Deeper objects are not checked.
        bool check = stack.empty();
        if (stack.size() == 1) {
          const Frame& parent = stack.back();
          check = parent.is_object ? parent.last_key == "last_variation" : parent.index == variation_index;
        }
        stack.push_back(Frame{true, check, {}, {}, 0});
        break;
      }
      case json::parse_event_t::array_start:
        stack.push_back(Frame{});
        break;
      case json::parse_event_t::key:
        if (!stack.empty() && parsed.is_string()) {
          Frame& top = stack.back();
          top.last_key = parsed.get<std::string>();
          if (top.check && !top.keys.insert(top.last_key).second && !duplicate) {
            duplicate = true;
            duplicate_key = top.last_key;
          }
        }
        break;
      case json::parse_event_t::value:
        // A finished scalar or container counts as one child of the enclosing array, which is how
        // index reads 21 at the 22nd element.
        child_done();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        child_done();
        break;
    }
    return true;
  }
};

bool read_text(const json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool read_optional_text(const json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  std::string s;
  if (!read_text(v, s)) return false;
  out = std::move(s);
  return true;
}

bool read_f32(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Refuses values a float cannot hold, such as 1e39, which the cast would turn into infinity.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

bool read_bool(const json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// Integers only (5000.0 is not one), within [lo, hi].
bool read_integer(const json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  // Non-negative integers are taken as unsigned first, so one above INT64_MAX is refused by the hi
  // check instead of wrapping in get<std::int64_t>. A float such as 5000.0 fails is_number_integer
  // below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const auto i = v.get<std::int64_t>();
  if (i < lo || i > hi) return false;
  out = i;
  return true;
}

bool read_u32(const json& v, std::uint32_t& out) {
  std::int64_t i = 0;
  if (!read_integer(v, 0, std::numeric_limits<std::uint32_t>::max(), i)) return false;
  out = static_cast<std::uint32_t>(i);
  return true;
}

bool read_i32(const json& v, std::int32_t& out) {
  std::int64_t i = 0;
  if (!read_integer(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), i))
    return false;
  out = static_cast<std::int32_t>(i);
  return true;
}

template <class E>
bool read_enum(const json& v, E& out) {
  if (!v.is_string()) return false;
  const auto e = enum_from_name<E>(v.get_ref<const std::string&>());
  if (!e) return false;
  out = *e;
  return true;
}

template <class E>
bool read_optional_enum(const json& v, std::optional<E>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  E e{};
  if (!read_enum(v, e)) return false;
  out = e;
  return true;
}

// Accepts {"name": ..., "family": ...}, with other keys ignored, or a two-element list [name,
// family]. out.name may already be set when the family is refused; parse_settings_checked then
// drops the whole record.
bool read_variation(const json& v, Variation& out) {
  const json* name = nullptr;
  const json* family = nullptr;
  if (v.is_object()) {
    const auto n = v.find("name");
    const auto f = v.find("family");
    if (n == v.end() || f == v.end()) return false;
    name = &*n;
    family = &*f;
  } else if (v.is_array() && v.size() == 2) {
    name = &v[0];
    family = &v[1];
  } else {
    return false;
  }
  return read_text(*name, out.name) && read_enum(*family, out.family);
}

// Case numbers are field_names indexes. Each reader writes straight into c, which is discarded as
// soon as any field is refused.
bool read_field(std::size_t index, const json& v, PellumarConfig& c) {
  switch (index) {
    case 0: return read_optional_text(v, c.engine_path);
    case 1: return read_optional_text(v, c.pgn_database_path);
    case 2: return read_text(v, c.engine_limit);
    case 3: return read_f32(v, c.window_width);
    case 4: return read_f32(v, c.window_height);
    case 5: return read_bool(v, c.maximized);
    case 6: return read_text(v, c.puzzle_db_location);
    case 7: return read_enum(v, c.piece_theme);
    case 8: return read_u32(v, c.search_results_limit);
    case 9: return read_bool(v, c.play_sound);
    case 10: return read_bool(v, c.auto_load_next);
    case 11: return read_bool(v, c.flip_board);
    case 12: return read_bool(v, c.show_coordinates);
    case 13: return read_enum(v, c.board_theme);
    case 14: return read_enum(v, c.lang);
    case 15: return read_i32(v, c.export_pgs);
    case 16: return read_i32(v, c.last_min_rating);
    case 17: return read_i32(v, c.last_max_rating);
    case 18: return read_i32(v, c.last_min_popularity);
    case 19: return read_enum(v, c.last_theme);
    case 20: return read_enum(v, c.last_opening);
    case 21: return read_variation(v, c.last_variation);
    case 22: return read_optional_enum(v, c.last_opening_side);
    case 23: return read_optional_text(v, c.trainer_book_path);
    case 24: return read_text(v, c.lichess_api_token);
    default: return false;
  }
}

// Missing keys: these become none (the token ""); any other missing key rejects the file.
void set_missing_optional(std::size_t index, PellumarConfig& c) {
  // Names the same indexes as is_optional_field; a missing token becomes "" rather than none.
  switch (index) {
    case 0: c.engine_path.reset(); break;
    case 1: c.pgn_database_path.reset(); break;
    case 22: c.last_opening_side.reset(); break;
    case 23: c.trainer_book_path.reset(); break;
    case 24: c.lichess_api_token.clear(); break;
    default: break;
  }
}

bool is_optional_field(std::size_t index) {
  return index == 0 || index == 1 || index == 22 || index == 23 || index == 24;
}

// ---- writing ----

std::string json_string(std::string_view s) {
  // Compact dump with ensure_ascii off. error_handler_t::replace writes U+FFFD for invalid UTF-8
  // bytes instead of throwing, so a broken path or token does not stop the write.
  return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Shortest round-trip digits, laid out in plain decimal with at least one fractional digit for
// moderate magnitudes and in exponent form (1e30, 1.5e-7) beyond them.
std::string format_f32(float value) {
  char buf[64];
  // Scientific form with no precision gives the shortest digits that read back as the same float;
  // 1280.0f comes out as "1.28e+03".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (!sci.empty() && sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const auto e_pos = sci.find('e');
  std::string digits;
  for (char ch : sci.substr(0, e_pos))
    if (ch != '.') digits += ch;
  int sci_exp = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), sci_exp);

  const int length = static_cast<int>(digits.size());
  const int kk = sci_exp + 1;  // 10^(kk-1) <= |value| < 10^kk
  const int k = kk - length;   // exponent of the last digit
  // From "1.28e+03": digits "128", kk = 4 and k = 1, so this branch gives "1280.0". 12.75
  // ("1.275e+01") has kk = 2 and k = -2 and takes the next branch, giving "12.75".
  if (k >= 0 && kk <= 13) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 13) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -6 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

std::string f32_value(float value, float fallback) {
  // JSON has no infinity or NaN, and read_f32 would refuse them, so a non-finite size is written
  // as the default.
  return format_f32(std::isfinite(value) ? value : fallback);
}

std::string text_or_null(const std::optional<std::string>& s) { return s ? json_string(*s) : "null"; }

std::string bool_text(bool b) { return b ? "true" : "false"; }

template <class E>
std::string enum_value(E e) {
  return json_string(json_name(e));
}

// ---- reasons ----

std::string quoted_key(std::string_view key) { return "\"" + shortened_text(utf8_lossy(key), 60) + "\""; }

// ---- file access ----

struct LoadOutcome {
  PellumarConfig config;
  std::optional<std::string> problem;  // the file exists but could not be read or its text was refused
};

// A missing file is written with defaults and reports no problem. An unreadable file or refused
// text gives defaults with the reason and leaves the file untouched. Otherwise the parsed record
// comes back with its token unprotected.
LoadOutcome load_checked() {
  const WholeFileRead read = read_file_checked(settings_path());
  if (read.status == WholeFileRead::Status::Missing) {
    PellumarConfig defaults = default_settings();
    save_settings(defaults);
    return {std::move(defaults), std::nullopt};
  }
  // A file we cannot read now may hold the user's engine path and token: it is left for a later run.
  if (read.status == WholeFileRead::Status::Unreadable) return {default_settings(), read.reason};
  SettingsParse parsed = parse_settings_checked(read.bytes);
  if (!parsed.config) return {default_settings(), std::move(parsed.problem)};
  // Undoes the protect_token step of with_protected_token, since the file holds the stored form.
  parsed.config->lichess_api_token = unprotect_token(parsed.config->lichess_api_token);
  return {std::move(*parsed.config), std::nullopt};
}

// Returns the token in stored form, because parse_settings_text does not unprotect it, or "" when
// the file cannot be read or is refused.
std::string stored_token_in(const std::filesystem::path& path) {
  const auto text = read_whole_file(path);
  if (!text) return {};
  const auto parsed = parse_settings_text(*text);
  return parsed ? parsed->lichess_api_token : std::string();
}

// The record with its token in stored form. A token that cannot be protected is never written in
// clear; the file keeps the token it held.
PellumarConfig with_protected_token(const PellumarConfig& config) {
  // When protect_token fails, the file's current stored token is copied in, so the save rewrites
  // what was already there, or "" when the file has none.
  PellumarConfig stored = config;
  if (auto sealed = protect_token(config.lichess_api_token))
    stored.lichess_api_token = std::move(*sealed);
  else
    stored.lichess_api_token = stored_token_in(settings_path());
  return stored;
}

}  // namespace

std::string stored_token_in_file() { return stored_token_in(settings_path()); }

PellumarConfig default_settings() {
  PellumarConfig c;
  c.puzzle_db_location = app_data_path("lichess_db_puzzle.csv").string();
  return c;
}

std::filesystem::path settings_path() { return app_data_path("settings.json"); }

std::optional<PellumarConfig> parse_settings_text(std::string_view text) { return parse_settings_checked(text).config; }

SettingsParse parse_settings_checked(std::string_view text) {
  const auto refused = [](std::string problem) { return SettingsParse{std::nullopt, std::move(problem)}; };
  DuplicateWatch watch;
  json root;
  try {
    // Passing true makes a syntax error throw json::parse_error, whose message becomes the reason
    // through json_parse_problem.
    root = json::parse(text.begin(), text.end(), std::ref(watch), true);
  } catch (const json::parse_error& e) {
    return refused(json_parse_problem(e.what()));
  } catch (const json::exception&) {
    return refused("the text is not JSON");
  }
  // Checked before any field is read, so a repeated key refuses the file even when both values are
  // valid.
  if (watch.duplicate) return refused(quoted_key(watch.duplicate_key) + " is given twice");

  PellumarConfig c;
  if (root.is_object()) {
    // Keys not in field_names are ignored; only the optional fields may be absent.
    for (std::size_t i = 0; i < field_count; ++i) {
      const auto it = root.find(std::string(field_names[i]));
      if (it == root.end()) {
        if (!is_optional_field(i)) return refused(quoted_key(field_names[i]) + " is missing");
        set_missing_optional(i, c);
      } else if (!read_field(i, *it, c)) {
        return refused(quoted_key(field_names[i]) + " has a value it cannot take");
      }
    }
    return {std::move(c), {}};
  }
  if (root.is_array()) {
    // Only the last value, the token, may be left out: 24 values are read with token "", 25 are
    // read in full, and 23 or 26 are refused.
    if (root.size() < field_count - 1 || root.size() > field_count)
      return refused(fmt::format("the list holds {} values instead of {}", root.size(), field_count));
    for (std::size_t i = 0; i < field_count; ++i) {
      if (i >= root.size()) {
        set_missing_optional(i, c);
      } else if (!read_field(i, root[i], c)) {
        return refused(fmt::format("value {} ({}) cannot be taken", i + 1, quoted_key(field_names[i])));
      }
    }
    return {std::move(c), {}};
  }
  return refused("the file holds no settings object");
}

std::string write_settings_text(const PellumarConfig& c) {
  const PellumarConfig defaults;
  // Entries follow field_names order, and each is already JSON text. last_variation is laid out by
  // hand as a nested object, indented one level deeper, which read_variation accepts in its object
  // form.
  const std::array<std::string, field_count> values = {
      text_or_null(c.engine_path),
      text_or_null(c.pgn_database_path),
      json_string(c.engine_limit),
      f32_value(c.window_width, defaults.window_width),
      f32_value(c.window_height, defaults.window_height),
      bool_text(c.maximized),
      json_string(c.puzzle_db_location),
      enum_value(c.piece_theme),
      std::to_string(c.search_results_limit),
      bool_text(c.play_sound),
      bool_text(c.auto_load_next),
      bool_text(c.flip_board),
      bool_text(c.show_coordinates),
      enum_value(c.board_theme),
      enum_value(c.lang),
      std::to_string(c.export_pgs),
      std::to_string(c.last_min_rating),
      std::to_string(c.last_max_rating),
      std::to_string(c.last_min_popularity),
      enum_value(c.last_theme),
      enum_value(c.last_opening),
      "{\n    \"name\": " + json_string(c.last_variation.name) + ",\n    \"family\": " +
          enum_value(c.last_variation.family) + "\n  }",
      c.last_opening_side ? enum_value(*c.last_opening_side) : std::string("null"),
      text_or_null(c.trainer_book_path),
      json_string(c.lichess_api_token),
  };
  std::string out = "{\n";
  for (std::size_t i = 0; i < field_count; ++i) {
    out += "  \"";
    out += field_names[i];
    out += "\": ";
    out += values[i];
    out += i + 1 < field_count ? ",\n" : "\n";
  }
  out += "}";
  return out;
}

PellumarConfig load_settings() { return load_checked().config; }

SettingsLoad load_settings_checked() {
  LoadOutcome loaded = load_checked();
  return {std::move(loaded.config), std::move(loaded.problem)};
}

SettingsFileWrite replace_settings_file(std::string_view text) {
  // The check passed in is the same parse loading uses; it returns the problem, or none when the
  // bytes parse.
  return replace_keeping_unreadable(settings_path(), text,
                                    [](std::string_view bytes) { return parse_settings_checked(bytes).problem; });
}

SettingsFileWrite save_settings(const PellumarConfig& config) {
  // The token is protected first. Both failure statuses are also printed to stderr, and the result
  // is returned either way.
  SettingsFileWrite result = replace_settings_file(write_settings_text(with_protected_token(config)));
  if (result.status == SettingsFileWrite::Status::WriteFailed)
    std::fprintf(stderr, "Error saving config: %s\n", result.error.c_str());
  else if (result.status == SettingsFileWrite::Status::NotKept)
    std::fprintf(stderr, "Error saving config: the unreadable settings.json could not be kept: %s\n", result.error.c_str());
  return result;
}

// Writes the record exactly as held, with no protect step, so its token goes to the file in the
// form it already has.
bool store_settings_as_read(const PellumarConfig& stored) { return replace_settings_file(write_settings_text(stored)).ok(); }

void save_window_settings(float live_window_width, float live_window_height, bool live_maximized) {
  // Rereads the file so that only the three window fields change from what is on disk. A missing
  // file is first written with defaults by load_checked.
  LoadOutcome loaded = load_checked();
  // The user's file stays where it is, to be put right by hand or kept by the next save.
  if (loaded.problem) return;
  PellumarConfig& c = loaded.config;
  c.window_width = live_window_width;
  c.window_height = live_window_height;
  c.maximized = live_maximized;
  replace_settings_file(write_settings_text(with_protected_token(c)));
}

PellumarConfig settings_lazy() { return load_settings(); }

const PellumarConfig& global_settings() {
  // Loaded once on the first call and kept, so later saves are not seen through this reference.
  // The static is initialised only once even when first calls run concurrently.
  static const PellumarConfig settings = settings_lazy();
  return settings;
}
