// The text of megadatabase.json. The file holds tens of thousands of answers, so it is read event
// by event straight into the records (no document tree, whose building took seconds) and written
// answer by answer; the reading rules are those of one answer (lichess_book_json.h).
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "services/explorer/explorer_cache.h"
#include "services/explorer/lichess_book_json.h"
#include "services/json_problem.h"
#include "services/utf8_text.h"

namespace {

using json = nlohmann::json;

// ---- reading ----

enum class Kind : std::uint8_t { Root, Answer, Move, Opening, Game, Player, MoveList, GameList, Skip };
// How a field's value is checked and stored; the Slot picks the cast applied to the pointer that
// member() returns, so each field's slot must match the type of the record member at the same
// index.
enum class Slot : std::uint8_t { U64, OptU32, OptI32, Text, OptText, MoveList, OptOpening, GameList, OptPlayer };

// A field's index in its table is its bit in a frame's keyed and seen masks and its index into
// member()'s slot list, so the two orders must agree.
struct Field {
  const char* name;
  bool required;
  Slot slot;
};

// Six fields fit easily in the unsigned bit masks; none is required, so an empty object reads as
// an answer with zero counts and empty lists.
constexpr std::array<Field, 6> answer_fields{{{"white", false, Slot::U64},
                                              {"draws", false, Slot::U64},
                                              {"black", false, Slot::U64},
                                              {"moves", false, Slot::MoveList},
                                              {"opening", false, Slot::OptOpening},
                                              {"topGames", false, Slot::GameList}}};
// uci and san are required: a move without either breaks its answer when the move's object or
// array closes.
constexpr std::array<Field, 6> move_fields{{{"uci", true, Slot::Text},
                                            {"san", true, Slot::Text},
                                            {"white", false, Slot::U64},
                                            {"draws", false, Slot::U64},
                                            {"black", false, Slot::U64},
                                            {"average_rating", false, Slot::OptU32}}};
constexpr std::array<Field, 2> opening_fields{{{"eco", true, Slot::Text}, {"name", true, Slot::Text}}};
// A top game needs only its id; the players, winner and year may be absent or null.
constexpr std::array<Field, 5> game_fields{{{"id", true, Slot::Text},
                                            {"white", false, Slot::OptPlayer},
                                            {"black", false, Slot::OptPlayer},
                                            {"winner", false, Slot::OptText},
                                            {"year", false, Slot::OptI32}}};
constexpr std::array<Field, 2> player_fields{{{"name", true, Slot::Text}, {"rating", false, Slot::OptU32}}};

// A view over one field table, with the record's name used in the reader's messages, e.g. "missing
// field \"san\" in move".
struct Fields {
  const Field* begin;
  std::size_t size;
  const char* record;
};

Fields fields_of(Kind kind) {
  switch (kind) {
    case Kind::Answer: return {answer_fields.data(), answer_fields.size(), "answer"};
    case Kind::Move: return {move_fields.data(), move_fields.size(), "move"};
    case Kind::Opening: return {opening_fields.data(), opening_fields.size(), "opening"};
    case Kind::Game: return {game_fields.data(), game_fields.size(), "top game"};
    case Kind::Player: return {player_fields.data(), player_fields.size(), "player"};
    // Root, the two list kinds and Skip have no fields, so every key of a Skip frame goes to its
    // keys list and is only checked for duplicates.
    default: return {nullptr, 0, ""};
  }
}

// The member of a record that field `i` fills.
void* member(Kind kind, void* record, int i) {
  // `record` must point to the type that `kind` names, and `i` must be below that kind's table
  // size; the slot order repeats the field table's order.
  switch (kind) {
    case Kind::Answer: {
      auto& r = *static_cast<LichessBookResponse*>(record);
      void* slots[] = {&r.white, &r.draws, &r.black, &r.moves, &r.opening, &r.top_games};
      return slots[i];
    }
    case Kind::Move: {
      auto& m = *static_cast<LichessBookMove*>(record);
      void* slots[] = {&m.uci, &m.san, &m.white, &m.draws, &m.black, &m.average_rating};
      return slots[i];
    }
    case Kind::Opening: {
      auto& o = *static_cast<LichessOpening*>(record);
      void* slots[] = {&o.eco, &o.name};
      return slots[i];
    }
    case Kind::Game: {
      auto& g = *static_cast<LichessTopGame*>(record);
      void* slots[] = {&g.id, &g.white, &g.black, &g.winner, &g.year};
      return slots[i];
    }
    case Kind::Player: {
      auto& p = *static_cast<LichessPlayer*>(record);
      void* slots[] = {&p.name, &p.rating};
      return slots[i];
    }
    default: return nullptr;
  }
}

// One open container of the answer being read; frames are reused by depth, so every field is reset
// in push().
struct Frame {
  Kind kind = Kind::Skip;
  Kind names = Kind::Skip;  // whose field names its keys are (kept when a broken answer turns it to Skip)
  bool array = false;
  int field = -1;          // object form: the field of the current key (-1: not one); array form: next index
  unsigned keyed = 0;      // object form: fields whose key was given
  unsigned seen = 0;       // fields given a value
  void* target = nullptr;  // the record or list filled
  std::vector<std::string> keys;  // other keys of this object, for the duplicate check
};

// One scalar or the start of a container, as the reader meets it.
struct Value {
  // Negative carries signed integer events; binary values are reported as Float, which no slot
  // accepts, so they break their answer.
  enum class Type { Null, Unsigned, Negative, Float, Bool, String, Object, Array } type;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  // Points at the library's string for the current event only; Text slots move out of it.
  std::string* s = nullptr;
  bool container() const { return type == Type::Object || type == Type::Array; }
};

// A SAX handler that builds answers straight into `out_`: frame 0 is the root object, a frame at
// depth 1 is one member's answer, and an answer reaches the map only when its value closes at
// depth 1 without breaking a rule. Returning false from any callback stops the parse.
class CacheReader final : public json::json_sax_t {
 public:
  explicit CacheReader(ExplorerCache& out) : out_(out) {}

  std::string error;  // the first reason the text is refused
  // Members whose last value broke the answer rules (a later value of the same name would replace it).
  std::map<std::string, std::string> failed;
  bool syntax_failed = false;

  bool null() override { return value({Value::Type::Null}); }
  bool boolean(bool) override { return value({Value::Type::Bool}); }
  bool number_integer(number_integer_t i) override {
    Value v{Value::Type::Negative};
    v.i = i;
    return value(v);
  }
  bool number_unsigned(number_unsigned_t u) override {
    Value v{Value::Type::Unsigned};
    v.u = u;
    return value(v);
  }
  bool number_float(number_float_t, const string_t&) override { return value({Value::Type::Float}); }
  bool string(string_t& s) override {
    Value v{Value::Type::String};
    v.s = &s;
    return value(v);
  }
  bool binary(binary_t&) override { return value({Value::Type::Float}); }
  bool start_object(std::size_t) override { return value({Value::Type::Object}); }
  bool start_array(std::size_t) override { return value({Value::Type::Array}); }

  // A root key is kept as the current member name, and a repeated root name is not refused: the
  // later value wins in member_done(). Below the root, a field name given twice, or any other key
  // given twice, refuses the whole text.
  bool key(string_t& k) override {
    Frame& top = frames_[depth_ - 1];
    if (top.kind == Kind::Root) {
      member_key_ = std::move(k);
      return true;
    }
    const Fields f = fields_of(top.names);
    top.field = -1;
    // Field names in one table differ, so at most one index matches.
    for (std::size_t i = 0; i < f.size; ++i)
      if (k == f.begin[i].name) top.field = static_cast<int>(i);
    if (top.field >= 0) {
      const unsigned bit = 1u << top.field;
      if (top.keyed & bit) return duplicate();
      top.keyed |= bit;
      return true;
    }
    for (const std::string& seen : top.keys)
      if (seen == k) return duplicate();
    top.keys.push_back(k);
    return true;
  }

  bool end_object() override { return end(); }
  bool end_array() override { return end(); }

  // Keeps the library's reason and stops; read_explorer_cache_text then refuses the text.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntax_failed = true;
    error = json_parse_problem(e.what());
    return false;
  }

 private:
  // Unlike a broken answer, which only marks its member, a duplicate key counts as a syntax
  // failure and refuses the whole text.
  bool duplicate() {
    syntax_failed = true;
    error = "duplicate key in object";
    return false;
  }

  // emplace_back may move every frame, so references to frames taken before a push must not be
  // used after it. An array-form record starts at field 0 and fills its fields by position.
  Frame& push(Kind kind, bool array, void* target) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_++];
    f.kind = f.names = kind;
    f.array = array;
    f.field = array ? 0 : -1;
    f.keyed = f.seen = 0;
    f.target = target;
    f.keys.clear();
    return f;
  }

  // The answer being read breaks the rules: the rest of it is only checked for its syntax.
  void mark_failed(std::string why) {
    if (!member_failed_) {
      member_failed_ = true;
      member_error_ = std::move(why);
    }
    for (std::size_t d = 1; d < depth_; ++d) frames_[d].kind = Kind::Skip;
  }

  // A value the answer's rules refuse: a container is skipped, a scalar member value ends its member.
  bool fail(std::string why, const Value& v) {
    mark_failed(std::move(why));
    if (v.container()) push(Kind::Skip, v.type == Value::Type::Array, nullptr);
    else if (depth_ == 1) member_done();
    return true;
  }

  // Moves the answer into the map with the end hint and resets `answer_`, so every member starts
  // from a default answer.
  void member_done() {
    if (member_failed_) {
      failed[member_key_] = std::move(member_error_);
    } else {
      failed.erase(member_key_);
      out_.insert_or_assign(out_.end(), std::move(member_key_), std::move(answer_));
    }
    member_failed_ = false;
    answer_ = LichessBookResponse{};
  }

  // The first event must open an object; e.g. a text that is a top-level array or the number 5 is
  // refused with "the file holds no JSON object".
  bool value(const Value& v) {
    if (depth_ == 0) {
      if (v.type != Value::Type::Object) {
        error = "the file holds no JSON object";
        return false;
      }
      push(Kind::Root, false, nullptr);
      return true;
    }
    Frame& top = frames_[depth_ - 1];
    switch (top.kind) {
      // Scalars inside skipped parts are ignored; containers are pushed so that their end events
      // stay balanced.
      case Kind::Skip:
        if (v.container()) push(Kind::Skip, v.type == Value::Type::Array, nullptr);
        return true;
      case Kind::Root:
        if (!v.container()) return fail("expected an object for answer", v);
        push(Kind::Answer, v.type == Value::Type::Array, &answer_);
        return true;
      // The element is appended before it is filled. The next append happens only after this
      // element's frame has closed, so the pointer held by that frame stays valid while it is
      // open.
      case Kind::MoveList:
      case Kind::GameList: {
        const bool moves = top.kind == Kind::MoveList;
        if (!v.container()) return fail(moves ? "expected an object for move" : "expected an object for top game", v);
        void* element = nullptr;
        if (moves) element = &static_cast<std::vector<LichessBookMove>*>(top.target)->emplace_back();
        else element = &static_cast<std::vector<LichessTopGame>*>(top.target)->emplace_back();
        push(moves ? Kind::Move : Kind::Game, v.type == Value::Type::Array, element);
        return true;
      }
      default: return field_value(top, v);
    }
  }

  // In array form the position picks the field; e.g. a move given as ["e2e4","e4",5,2,3,null]
  // fills uci, san, white, draws, black and average_rating in that order, and a seventh element
  // fails with "too many elements for move".
  bool field_value(Frame& top, const Value& v) {
    const Fields f = fields_of(top.kind);
    int i = top.field;
    if (top.array) {
      if (static_cast<std::size_t>(i) >= f.size) return fail(fmt::format("too many elements for {}", f.record), v);
      ++top.field;
    } else if (i < 0) {
      // An unknown key's value is ignored; a container under it is pushed as Skip.
      if (v.container()) push(Kind::Skip, v.type == Value::Type::Array, nullptr);
      return true;
    }
    // The seen bit is set before the value is checked, so a required field with a bad value fails
    // for its value and is not also reported as missing.
    top.seen |= 1u << i;
    const Field& field = f.begin[i];
    void* slot = member(top.kind, top.target, i);  // top may move once a frame is pushed
    const auto bad_number = [&] { return fail(fmt::format("invalid number for \"{}\"", field.name), v); };
    switch (field.slot) {
      // Counts take any unsigned integer; a signed integer event is accepted only when its value
      // is 0, and floats, null and negatives are refused.
      case Slot::U64:
        if (v.type == Value::Type::Unsigned) *static_cast<std::uint64_t*>(slot) = v.u;
        else if (v.type == Value::Type::Negative && v.i == 0) *static_cast<std::uint64_t*>(slot) = 0;
        else return bad_number();
        return true;
      // Null clears the value; e.g. 4294967295 is kept and 4294967296 fails as an invalid number.
      case Slot::OptU32: {
        auto& out = *static_cast<std::optional<std::uint32_t>*>(slot);
        if (v.type == Value::Type::Null) out.reset();
        else if (v.type == Value::Type::Unsigned && v.u <= std::numeric_limits<std::uint32_t>::max())
          out = static_cast<std::uint32_t>(v.u);
        else if (v.type == Value::Type::Negative && v.i == 0) out = 0;
        else return bad_number();
        return true;
      }
      // Null clears; unsigned values up to 2147483647 and signed ones down to -2147483648 are
      // kept.
      case Slot::OptI32: {
        auto& out = *static_cast<std::optional<std::int32_t>*>(slot);
        if (v.type == Value::Type::Null) out.reset();
        else if (v.type == Value::Type::Unsigned && v.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
          out = static_cast<std::int32_t>(v.u);
        else if (v.type == Value::Type::Negative && v.i >= std::numeric_limits<std::int32_t>::min())
          out = static_cast<std::int32_t>(v.i);
        else return bad_number();
        return true;
      }
      case Slot::Text:
        if (v.type != Value::Type::String) return fail(fmt::format("expected a string for \"{}\"", field.name), v);
        *static_cast<std::string*>(slot) = std::move(*v.s);
        return true;
      case Slot::OptText: {
        auto& out = *static_cast<std::optional<std::string>*>(slot);
        if (v.type == Value::Type::Null) out.reset();
        else if (v.type == Value::Type::String) out = std::move(*v.s);
        else return fail(fmt::format("expected a string for \"{}\"", field.name), v);
        return true;
      }
      // Only an array is accepted; the list is emptied and its elements are appended by the list
      // frame in value().
      case Slot::MoveList:
      case Slot::GameList:
        if (v.type != Value::Type::Array) return fail(fmt::format("expected an array for \"{}\"", field.name), v);
        if (field.slot == Slot::MoveList) static_cast<std::vector<LichessBookMove>*>(slot)->clear();
        else static_cast<std::vector<LichessTopGame>*>(slot)->clear();
        push(field.slot == Slot::MoveList ? Kind::MoveList : Kind::GameList, true, slot);
        return true;
      case Slot::OptOpening:
      // emplace() replaces any earlier record with a default one before its fields are filled.
      case Slot::OptPlayer: {
        const bool opening = field.slot == Slot::OptOpening;
        if (v.type == Value::Type::Null) {
          if (opening) static_cast<std::optional<LichessOpening>*>(slot)->reset();
          else static_cast<std::optional<LichessPlayer>*>(slot)->reset();
          return true;
        }
        if (!v.container()) return fail(opening ? "expected an object for opening" : "expected an object for player", v);
        void* record = opening ? static_cast<void*>(&static_cast<std::optional<LichessOpening>*>(slot)->emplace())
                               : static_cast<void*>(&static_cast<std::optional<LichessPlayer>*>(slot)->emplace());
        push(opening ? Kind::Opening : Kind::Player, v.type == Value::Type::Array, record);
        return true;
      }
    }
    return true;
  }

  // Required fields are checked only for records; lists, skipped parts and the root have none.
  // When this pops back to depth 1, the closed container was a member's whole answer and the
  // member is finished.
  bool end() {
    const Frame& f = frames_[--depth_];
    const Kind kind = f.kind;
    const unsigned seen = f.seen;
    if (kind == Kind::Root) return true;
    if (kind != Kind::Skip && kind != Kind::MoveList && kind != Kind::GameList) {
      const Fields fields = fields_of(kind);
      for (std::size_t i = 0; i < fields.size; ++i)
        if (fields.begin[i].required && !(seen & (1u << i))) {
          mark_failed(fmt::format("missing field \"{}\" in {}", fields.begin[i].name, fields.record));
          break;
        }
    }
    if (depth_ == 1) member_done();
    return true;
  }

  ExplorerCache& out_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  std::string member_key_;
  LichessBookResponse answer_;
  bool member_failed_ = false;
  std::string member_error_;
};

// ---- writing ----

// JSON string escapes as the JSON library writes them (\u00xx in lower case for other controls);
// text that is not valid UTF-8 goes through the library, which replaces what is broken.
void append_string(std::string& out, std::string_view s) {
  // Invalid UTF-8 is handed to the library with replace, so the output is still valid JSON text.
  if (!is_valid_utf8(s)) {
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", c); break;
    }
  }
  out.append(s.data() + plain, s.size() - plain);
  out += '"';
}

void append_number(std::string& out, std::uint64_t n) { fmt::format_to(std::back_inserter(out), "{}", n); }

// Writes the number in decimal, or null when the value is absent.
template <class Int>
void append_optional(std::string& out, const std::optional<Int>& n) {
  if (n) fmt::format_to(std::back_inserter(out), "{}", *n);
  else out += "null";
}

void append_player(std::string& out, const std::optional<LichessPlayer>& p) {
  if (!p) {
    out += "null";
    return;
  }
  out += "{\"name\":";
  append_string(out, p->name);
  out += ",\"rating\":";
  append_optional(out, p->rating);
  out += '}';
}

// Writes every field in the order of the reader's tables, with absent values as null, so a written
// answer reads back into an equal one.
void append_answer(std::string& out, const LichessBookResponse& r) {
  out += "{\"white\":";
  append_number(out, r.white);
  out += ",\"draws\":";
  append_number(out, r.draws);
  out += ",\"black\":";
  append_number(out, r.black);
  out += ",\"moves\":[";
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const LichessBookMove& m = r.moves[i];
    if (i) out += ',';
    out += "{\"uci\":";
    append_string(out, m.uci);
    out += ",\"san\":";
    append_string(out, m.san);
    out += ",\"white\":";
    append_number(out, m.white);
    out += ",\"draws\":";
    append_number(out, m.draws);
    out += ",\"black\":";
    append_number(out, m.black);
    out += ",\"average_rating\":";
    append_optional(out, m.average_rating);
    out += '}';
  }
  out += "],\"opening\":";
  if (r.opening) {
    out += "{\"eco\":";
    append_string(out, r.opening->eco);
    out += ",\"name\":";
    append_string(out, r.opening->name);
    out += '}';
  } else {
    out += "null";
  }
  out += ",\"topGames\":[";
  for (std::size_t i = 0; i < r.top_games.size(); ++i) {
    const LichessTopGame& g = r.top_games[i];
    if (i) out += ',';
    out += "{\"id\":";
    append_string(out, g.id);
    out += ",\"white\":";
    append_player(out, g.white);
    out += ",\"black\":";
    append_player(out, g.black);
    out += ",\"winner\":";
    if (g.winner) append_string(out, *g.winner);
    else out += "null";
    out += ",\"year\":";
    append_optional(out, g.year);
    out += '}';
  }
  out += "]}";
}

}  // namespace

// The strict parse refuses trailing text after the object. A text that reads as JSON but holds any
// answer breaking the rules is refused whole; the reason shown is that of the failed member whose
// name sorts first, cut to 80 characters.
ExplorerCacheRead read_explorer_cache_text(std::string_view text) {
  ExplorerCacheRead result;
  ExplorerCache cache;
  CacheReader reader(cache);
  const bool parsed = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json, true);
  if (!parsed || reader.syntax_failed || !reader.error.empty()) {
    // A parse that stops without a reason of its own gets a generic one.
    result.problem = reader.error.empty() ? "the text is not JSON" : reader.error;
    return result;
  }
  if (!reader.failed.empty()) {
    result.problem = fmt::format("the answer for \"{}\" breaks the rules: {}",
                                 shortened_text(utf8_lossy(reader.failed.begin()->first), 80), reader.failed.begin()->second);
    return result;
  }
  result.cache = std::move(cache);
  return result;
}

std::optional<ExplorerCache> deserialize_explorer_cache(std::string_view text) {
  return read_explorer_cache_text(text).cache;
}

std::string explorer_cache_member(const std::string& fen, const LichessBookResponse& answer) {
  std::string out;
  // Only a capacity estimate from the numbers of moves and top games; longer strings simply grow
  // the buffer.
  out.reserve(256 + 64 * (answer.moves.size() + 2 * answer.top_games.size()));
  append_string(out, fen);
  out += ':';
  append_answer(out, answer);
  return out;
}

// Members come out in the map's key order and an empty cache gives "{}"; the text equals the
// explorer_cache_member pieces joined with commas inside braces.
std::string serialize_explorer_cache(const ExplorerCache& cache) {
  std::string out = "{";
  bool first = true;
  for (const auto& [fen, response] : cache) {
    if (!first) out += ',';
    first = false;
    append_string(out, fen);
    out += ':';
    append_answer(out, response);
  }
  out += '}';
  return out;
}
