/*
 * Converts between nlohmann::json values and the explorer records in both directions. Reading
 * starts in parse_json_strict, whose parse callback keeps one key set per open object to catch
 * duplicates, then read_book_response walks the value with read_record, driven by a static table
 * of Field entries per record type. Each entry's reader calls read_integer, read_text, read_list
 * or a nested record reader, and the first failure stops the whole read with its message in error.
 * Writing builds an ordered_json with book_response_json and renders it with dump_compact.
 */
#include "services/explorer/lichess_book_json.h"

#include <fmt/format.h>

#include <array>
#include <limits>
#include <set>
#include <vector>

namespace {

using json = nlohmann::json;

// Counts must be non-negative integers of their width; fractions and overflowed values are floats here.
template <class Int>
bool read_integer(const json& v, Int& out, std::string_view key, std::string& error) {
  // Non-negative JSON integers are held as unsigned; the width check rejects, for instance,
  // 5000000000 for a uint32 rating, whose maximum is 4294967295.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
      out = static_cast<Int>(u);
      return true;
    }
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
        (std::numeric_limits<Int>::is_signed || i >= 0) &&
        (!std::numeric_limits<Int>::is_signed || i <= static_cast<std::int64_t>(std::numeric_limits<Int>::max()))) {
      out = static_cast<Int>(i);
      return true;
    }
  }
  // Floats land here too, so 1.5, 1e3 and integers too large for uint64, which the parser stores
  // as floats, are all rejected.
  error = fmt::format("invalid number for \"{}\"", key);
  return false;
}

template <class Int>
bool read_optional_integer(const json& v, std::optional<Int>& out, std::string_view key, std::string& error) {
  // null clears the optional, which is how the writer stores an absent value.
  if (v.is_null()) {
    out.reset();
    return true;
  }
  Int value{};
  if (!read_integer(v, value, key, error)) return false;
  out = value;
  return true;
}

bool read_text(const json& v, std::string& out, std::string_view key, std::string& error) {
  if (!v.is_string()) {
    error = fmt::format("expected a string for \"{}\"", key);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

bool read_optional_text(const json& v, std::optional<std::string>& out, std::string_view key, std::string& error) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  std::string s;
  if (!read_text(v, s, key, error)) return false;
  out = std::move(s);
  return true;
}

// name is the JSON key, required makes its absence an error, and read fills the matching member;
// the captureless lambdas in the tables convert to this function pointer.
template <class T>
struct Field {
  const char* name;
  bool required;
  bool (*read)(const json&, T&, std::string&);
};

// Object form: known keys by name, others skipped. Array form: fields by position, missing trailing
// fields absent, extra elements an error.
template <class T, std::size_t N>
bool read_record(const json& v, T& out, const std::array<Field<T>, N>& fields, const char* record, std::string& error) {
  std::array<bool, N> seen{};
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      for (std::size_t i = 0; i < N; ++i) {
        if (it.key() == fields[i].name) {
          if (!fields[i].read(it.value(), out, error)) return false;
          seen[i] = true;
          break;
        }
      }
    }
  } else if (v.is_array()) {
    // Element i fills fields[i], so more elements than fields has no field to go to.
    if (v.size() > N) {
      error = fmt::format("too many elements for {}", record);
      return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!fields[i].read(v[i], out, error)) return false;
      seen[i] = true;
    }
  } else {
    error = fmt::format("expected an object for {}", record);
    return false;
  }
  // This check runs after both forms, so a short array fails on a missing required field; a move
  // given as ["e2e4"] fails for lacking "san".
  for (std::size_t i = 0; i < N; ++i) {
    if (fields[i].required && !seen[i]) {
      error = fmt::format("missing field \"{}\" in {}", fields[i].name, record);
      return false;
    }
  }
  return true;
}

bool read_player(const json& v, LichessPlayer& out, std::string& error) {
  // The table is built once on first use and shared by every later call.
  static const std::array<Field<LichessPlayer>, 2> fields{{
      {"name", true, [](const json& j, LichessPlayer& p, std::string& e) { return read_text(j, p.name, "name", e); }},
      {"rating", false,
       [](const json& j, LichessPlayer& p, std::string& e) { return read_optional_integer(j, p.rating, "rating", e); }},
  }};
  return read_record(v, out, fields, "player", error);
}

// null means no player; anything else must be a valid player record or the whole read fails.
bool read_optional_player(const json& v, std::optional<LichessPlayer>& out, std::string& error) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  LichessPlayer p;
  if (!read_player(v, p, error)) return false;
  out = std::move(p);
  return true;
}

bool read_opening(const json& v, LichessOpening& out, std::string& error) {
  static const std::array<Field<LichessOpening>, 2> fields{{
      {"eco", true, [](const json& j, LichessOpening& o, std::string& e) { return read_text(j, o.eco, "eco", e); }},
      {"name", true, [](const json& j, LichessOpening& o, std::string& e) { return read_text(j, o.name, "name", e); }},
  }};
  return read_record(v, out, fields, "opening", error);
}

bool read_move(const json& v, LichessBookMove& out, std::string& error) {
  using M = LichessBookMove;
  static const std::array<Field<M>, 6> fields{{
      {"uci", true, [](const json& j, M& m, std::string& e) { return read_text(j, m.uci, "uci", e); }},
      {"san", true, [](const json& j, M& m, std::string& e) { return read_text(j, m.san, "san", e); }},
      {"white", false, [](const json& j, M& m, std::string& e) { return read_integer(j, m.white, "white", e); }},
      {"draws", false, [](const json& j, M& m, std::string& e) { return read_integer(j, m.draws, "draws", e); }},
      {"black", false, [](const json& j, M& m, std::string& e) { return read_integer(j, m.black, "black", e); }},
      {"average_rating", false,
       [](const json& j, M& m, std::string& e) { return read_optional_integer(j, m.average_rating, "average_rating", e); }},
  }};
  return read_record(v, out, fields, "move", error);
}

bool read_top_game(const json& v, LichessTopGame& out, std::string& error) {
  using G = LichessTopGame;
  static const std::array<Field<G>, 5> fields{{
      {"id", true, [](const json& j, G& g, std::string& e) { return read_text(j, g.id, "id", e); }},
      {"white", false, [](const json& j, G& g, std::string& e) { return read_optional_player(j, g.white, e); }},
      {"black", false, [](const json& j, G& g, std::string& e) { return read_optional_player(j, g.black, e); }},
      {"winner", false, [](const json& j, G& g, std::string& e) { return read_optional_text(j, g.winner, "winner", e); }},
      {"year", false, [](const json& j, G& g, std::string& e) { return read_optional_integer(j, g.year, "year", e); }},
  }};
  return read_record(v, out, fields, "top game", error);
}

// The vector is cleared first, and the first element that fails to read ends the loop with false,
// leaving only the elements read before it.
template <class T>
bool read_list(const json& v, std::vector<T>& out, bool (*read_one)(const json&, T&, std::string&), std::string_view key,
               std::string& error) {
  if (!v.is_array()) {
    error = fmt::format("expected an array for \"{}\"", key);
    return false;
  }
  out.clear();
  out.reserve(v.size());
  for (const auto& item : v) {
    T value;
    if (!read_one(item, value, error)) return false;
    out.push_back(std::move(value));
  }
  return true;
}

// One key set per open object: object_start pushes a set, object_end pops it, and each key is
// inserted into the innermost set. A failed insert marks a duplicate unless allow_outer is set and
// the object is the outermost. For {"a":1,"b":{"a":2}} the two "a" keys sit in different sets, so
// no duplicate. open and duplicate are captured by reference, so they must outlive the parse.
json::parser_callback_t duplicate_checker(std::vector<std::set<std::string>>& open, bool allow_outer, bool& duplicate) {
  return [&open, allow_outer, &duplicate](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && !(allow_outer && open.size() == 1))
          duplicate = true;
        break;
      default:
        break;
    }
    // Returning true keeps every parsed value; duplicates are only flagged here and acted on after
    // parsing.
    return true;
  };
}

using ojson = nlohmann::ordered_json;

template <class Int>
ojson optional_number(const std::optional<Int>& v) {
  return v ? ojson(*v) : ojson(nullptr);
}

// An absent player is written as null, and an absent rating inside a present one is also written
// as null.
ojson player_json(const std::optional<LichessPlayer>& p) {
  if (!p) return nullptr;
  ojson j = ojson::object();
  j["name"] = p->name;
  j["rating"] = optional_number(p->rating);
  return j;
}

}  // namespace

// json::parse throws on bad syntax or on text after the value; the exception's message becomes the
// error. The duplicate flag is only read once parsing has finished.
std::optional<nlohmann::json> parse_json_strict(std::string_view text, bool allow_outer_duplicates,
                                                std::string& error) {
  std::vector<std::set<std::string>> open;
  bool duplicate = false;
  try {
    json value = json::parse(text.begin(), text.end(), duplicate_checker(open, allow_outer_duplicates, duplicate));
    if (duplicate) {
      error = "duplicate key in object";
      return std::nullopt;
    }
    return value;
  } catch (const json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// All six fields are optional, so {} and [] both read as an empty answer.
bool read_book_response(const nlohmann::json& value, LichessBookResponse& out, std::string& error) {
  using R = LichessBookResponse;
  static const std::array<Field<R>, 6> fields{{
      {"white", false, [](const json& j, R& r, std::string& e) { return read_integer(j, r.white, "white", e); }},
      {"draws", false, [](const json& j, R& r, std::string& e) { return read_integer(j, r.draws, "draws", e); }},
      {"black", false, [](const json& j, R& r, std::string& e) { return read_integer(j, r.black, "black", e); }},
      {"moves", false, [](const json& j, R& r, std::string& e) { return read_list(j, r.moves, &read_move, "moves", e); }},
      {"opening", false,
       [](const json& j, R& r, std::string& e) {
         // A null opening is accepted because book_response_json writes null when there is none.
         if (j.is_null()) {
           r.opening.reset();
           return true;
         }
         LichessOpening o;
         if (!read_opening(j, o, e)) return false;
         r.opening = std::move(o);
         return true;
       }},
      {"topGames", false,
       [](const json& j, R& r, std::string& e) { return read_list(j, r.top_games, &read_top_game, "topGames", e); }},
  }};
  // out is reset first so every field absent from the input ends at its default: zero counts,
  // empty lists and no opening.
  out = LichessBookResponse{};
  return read_record(value, out, fields, "answer", error);
}

// Uses the same keys and null conventions the reader accepts, including "topGames" for top_games.
nlohmann::ordered_json book_response_json(const LichessBookResponse& r) {
  ojson j = ojson::object();
  j["white"] = r.white;
  j["draws"] = r.draws;
  j["black"] = r.black;
  ojson moves = ojson::array();
  for (const auto& m : r.moves) {
    ojson mj = ojson::object();
    mj["uci"] = m.uci;
    mj["san"] = m.san;
    mj["white"] = m.white;
    mj["draws"] = m.draws;
    mj["black"] = m.black;
    mj["average_rating"] = optional_number(m.average_rating);
    moves.push_back(std::move(mj));
  }
  j["moves"] = std::move(moves);
  if (r.opening) {
    ojson oj = ojson::object();
    oj["eco"] = r.opening->eco;
    oj["name"] = r.opening->name;
    j["opening"] = std::move(oj);
  } else {
    j["opening"] = nullptr;
  }
  ojson games = ojson::array();
  for (const auto& g : r.top_games) {
    ojson gj = ojson::object();
    gj["id"] = g.id;
    gj["white"] = player_json(g.white);
    gj["black"] = player_json(g.black);
    gj["winner"] = g.winner ? ojson(*g.winner) : ojson(nullptr);
    gj["year"] = optional_number(g.year);
    games.push_back(std::move(gj));
  }
  j["topGames"] = std::move(games);
  return j;
}

std::string dump_compact(const nlohmann::ordered_json& value) {
  // An indent of -1 gives compact output, non-ASCII is left as UTF-8, and the replace handler
  // substitutes invalid UTF-8 instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
