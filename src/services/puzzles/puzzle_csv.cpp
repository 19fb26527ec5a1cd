#include "services/puzzles/puzzle_csv.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "services/files/regular_file.h"
#include "services/utf8_text.h"

namespace {

constexpr std::array<std::string_view, puzzle_column_count> column_headers = {
    "PuzzleId", "FEN", "Moves", "Rating", "RatingDeviation", "Popularity", "NbPlays", "Themes", "GameUrl",
    "OpeningTags",
};

constexpr std::size_t block_size = std::size_t{4} << 20;
// A record longer than this ends the file: in practice only an unclosed quote gets there, and
// that quote would swallow the rest of the file anyway.
constexpr std::size_t record_cap = std::size_t{64} << 20;
// Slack after the data so the 64-byte scanner never reads outside the buffer.
constexpr std::size_t slack = 64;

// Bits of the 64 bytes at p: `all` where a comma, quote or line feed stands, `special` where a
// quote or line feed does (what a skipped record still has to look at).
struct BlockMasks {
  std::uint64_t all;
  std::uint64_t special;
};

inline BlockMasks structural_masks(const char* p) {
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i lf = _mm_set1_epi8('\n');
  BlockMasks m{0, 0};
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lf));
    const __m128i all = _mm_or_si128(special, _mm_cmpeq_epi8(v, comma));
    m.all |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(all))) << (16 * i);
    m.special |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(special))) << (16 * i);
  }
  return m;
}

// A quoted field as its text: the quotes taken away, doubled quotes made single, anything after
// the closing quote kept as it stands. Rewrites the bytes in place.
std::string_view unquote_in_place(char* begin, char* end) {
  char* out = begin;
  const char* p = begin + 1;
  while (p < end) {
    if (*p == '"') {
      if (p + 1 < end && p[1] == '"') {
        *out++ = '"';
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    *out++ = *p++;
  }
  while (p < end) *out++ = *p++;
  return {begin, static_cast<std::size_t>(out - begin)};
}

}  // namespace

struct PuzzleCsvReader::Impl {
  // The buffer grows with realloc, so it is freed with free.
  struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
  };
  int fd = -1;
  std::unique_ptr<char, FreeDeleter> buffer;
  std::size_t capacity = 0;
  char* pos = nullptr;  // start of the next record
  char* end = nullptr;  // end of the data read
  bool eof = false;
  bool stopped = false;  // an over-long record ended the reading
  std::uint64_t read_at = 0;  // file offset of the byte after `end`
  std::uint64_t range_end = std::numeric_limits<std::uint64_t>::max();  // no record starts here or later
  bool at_range_end = false;
  bool positioned = false;  // reads at read_at (a range of the file) rather than from the descriptor

  // Scanner state: structural bits of the block at `base` not yet taken.
  char* base = nullptr;
  char* next_block = nullptr;
  std::uint64_t mask = 0;
  std::uint64_t special = 0;

  CsvRecord record;
  std::vector<std::size_t> quoted;  // indexes of the quoted fields of the record
  PuzzleHeader header;
  std::uint64_t records = 0;

  ~Impl() {
    if (fd >= 0) ::close(fd);
  }

  void reset_scanner(char* at) {
    base = next_block = at;
    mask = special = 0;
  }

  bool load_block() {
    if (next_block >= end) return false;
    const BlockMasks m = structural_masks(next_block);
    mask = m.all;
    special = m.special;
    const auto left = static_cast<std::size_t>(end - next_block);
    if (left < 64) {
      const std::uint64_t keep = (std::uint64_t{1} << left) - 1;
      mask &= keep;
      special &= keep;
    }
    base = next_block;
    next_block += 64;
    return true;
  }

  // The next comma, quote or line feed at or after the scanner, or `end` when there is none.
  char* next_structural() {
    while (mask == 0)
      if (!load_block()) return end;
    const int bit = __builtin_ctzll(mask);
    mask &= mask - 1;
    return base + bit;
  }

  // The next quote or line feed, passing over commas; `end` when there is none.
  char* next_special() {
    std::uint64_t m;
    while ((m = mask & special) == 0)
      if (!load_block()) return end;
    const int bit = __builtin_ctzll(m);
    mask &= bit == 63 ? 0 : ~((std::uint64_t{2} << bit) - 1);
    return base + bit;
  }

  // Moves the unread part to the front and reads more. False when nothing more can be read.
  bool refill() {
    const auto keep = static_cast<std::size_t>(end - pos);
    char* data = buffer.get();
    if (keep == capacity) {
      if (capacity >= record_cap) return false;
      const std::size_t grown = capacity * 2;
      char* bigger = static_cast<char*>(std::realloc(buffer.release(), grown + slack));
      if (!bigger) return false;
      buffer.reset(bigger);
      data = bigger;
      pos = data;
      capacity = grown;
    } else if (pos != data && keep > 0) {
      std::memmove(data, pos, keep);
    }
    // A range reads up to its end, then only what the record that crosses it needs.
    std::size_t want = capacity - keep;
    if (range_end != std::numeric_limits<std::uint64_t>::max())
      want = std::min<std::uint64_t>(want, read_at < range_end ? range_end - read_at : std::uint64_t{64} << 10);
    ssize_t got;
    do {
      got = !positioned ? ::read(fd, data + keep, want) : ::pread(fd, data + keep, want, static_cast<off_t>(read_at));
    } while (got < 0 && errno == EINTR);
    if (got > 0) read_at += static_cast<std::uint64_t>(got);
    if (got <= 0) {
      eof = true;
      got = 0;
    }
    pos = data;
    end = data + keep + got;
    std::memset(end, 0, slack);
    reset_scanner(pos);
    return true;
  }

  enum class Parse { Complete, Incomplete, Skipped };

  // Passes over the quoted field opening at `at`; false when it runs past the data read so far.
  bool pass_quoted() {
    for (;;) {
      const char* q = next_structural();
      if (q == end) return eof;
      if (*q != '"') continue;
      if (q + 1 == end && !eof) return false;
      if (q + 1 < end && q[1] == '"') {
        next_structural();
        continue;
      }
      return true;
    }
  }

  // Finds the end of a refused record without splitting it; `record_start` is where it began.
  Parse skip_rest(const char* record_start) {
    for (;;) {
      char* at = next_special();
      if (at == end) {
        if (!eof) return Parse::Incomplete;
        pos = end;
        return Parse::Complete;
      }
      if (*at == '\n') {
        pos = at + 1;
        return Parse::Complete;
      }
      if (at > record_start && at[-1] == ',' && !pass_quoted()) return Parse::Incomplete;
    }
  }

  // Splits the record at `pos`; on success `pos` moves past it. With a prefix test, the record
  // is offered to it once its first `prefix` fields are split; a refused record is passed over.
  Parse parse(std::size_t prefix, const PrefixTest* test) {
    record.fields.clear();
    quoted.clear();
    char* const record_start = pos;
    char* field_start = pos;
    for (;;) {
      char* at = next_structural();
      if (at == end) {
        if (!eof) return Parse::Incomplete;
        record.fields.emplace_back(field_start, static_cast<std::size_t>(end - field_start));
        pos = end;
        return Parse::Complete;
      }
      if (*at == ',') {
        record.fields.emplace_back(field_start, static_cast<std::size_t>(at - field_start));
        field_start = at + 1;
        if (test && record.fields.size() == prefix && quoted.empty()) {
          const PrefixVerdict verdict = (*test)(record.fields);
          if (verdict == PrefixVerdict::Stop) {
            stopped = true;
            return Parse::Complete;
          }
          if (verdict == PrefixVerdict::Skip)
            return skip_rest(record_start) == Parse::Incomplete ? Parse::Incomplete : Parse::Skipped;
        }
      } else if (*at == '\n') {
        char* field_end = at;
        if (field_end > field_start && field_end[-1] == '\r') --field_end;
        record.fields.emplace_back(field_start, static_cast<std::size_t>(field_end - field_start));
        pos = at + 1;
        return Parse::Complete;
      } else if (at == field_start) {
        // A quoted field: commas and line feeds inside are text, "" is one quote.
        if (!pass_quoted()) return Parse::Incomplete;
        quoted.push_back(record.fields.size());
      }
      // A quote inside an unquoted field is an ordinary character.
    }
  }

  // Rewrites the quoted fields of a complete record into their text.
  void unquote_fields() {
    for (std::size_t index : quoted) {
      std::string_view& field = record.fields[index];
      char* begin = const_cast<char*>(field.data());
      field = unquote_in_place(begin, begin + field.size());
    }
  }

  std::uint64_t offset_of(const char* at) const { return read_at - static_cast<std::uint64_t>(end - at); }

  const CsvRecord* next(std::size_t prefix = 0, const PrefixTest* test = nullptr) {
    for (;;) {
      if (stopped) return nullptr;
      if (offset_of(pos) >= range_end) {
        at_range_end = true;
        return nullptr;
      }
      if (pos == end) {
        if (eof) return nullptr;
        if (!refill()) return nullptr;
        continue;
      }
      const Parse parsed = parse(prefix, test);
      if (stopped) return nullptr;
      if (parsed == Parse::Incomplete) {
        if (!refill()) {
          // Over-long: one error item, then the end.
          stopped = true;
          record.fields.clear();
          record.too_long = true;
          ++records;
          return &record;
        }
        continue;
      }
      if (parsed == Parse::Skipped) {
        ++records;
        continue;
      }
      // Empty lines carry no record.
      if (record.fields.size() == 1 && record.fields[0].empty() && quoted.empty()) continue;
      unquote_fields();
      record.too_long = false;
      ++records;
      return &record;
    }
  }
};

std::string_view puzzle_column_header(PuzzleColumn column) { return column_headers[static_cast<std::size_t>(column)]; }

PuzzleHeader read_puzzle_header(const std::vector<std::string_view>& names) {
  PuzzleHeader header;
  header.position.fill(-1);
  header.field_count = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view name = names[i];
    if (i == 0 && name.substr(0, 3) == "\xEF\xBB\xBF") name.remove_prefix(3);
    for (std::size_t c = 0; c < puzzle_column_count; ++c) {
      if (name != column_headers[c]) continue;
      if (header.position[c] >= 0 && !header.error)
        header.error = fmt::format("column \"{}\" is named twice", column_headers[c]);
      header.position[c] = static_cast<int>(i);
    }
  }
  for (std::size_t c = 0; c + 1 < puzzle_column_count && !header.error; ++c)
    if (header.position[c] < 0) header.error = fmt::format("column \"{}\" is missing", column_headers[c]);
  return header;
}

std::optional<std::int32_t> parse_puzzle_int(std::string_view field) {
  std::int64_t value = 0;
  if (field.size() > 2 && field[0] == '0' && field[1] == 'x') {
    field.remove_prefix(2);
    for (char c : field) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return std::nullopt;
      value = value * 16 + digit;
      if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }
  bool negative = false;
  if (!field.empty() && (field[0] == '+' || field[0] == '-')) {
    negative = field[0] == '-';
    field.remove_prefix(1);
  }
  if (field.empty()) return std::nullopt;
  const std::int64_t limit = negative ? std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1
                                      : std::numeric_limits<std::int32_t>::max();
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::variant<PuzzleFields, PuzzleRecordError> puzzle_fields_from_record(const PuzzleHeader& header,
                                                                        const CsvRecord& record) {
  if (header.error) return PuzzleRecordError{*header.error};
  if (record.too_long) return PuzzleRecordError{"record too long"};
  if (record.fields.size() != header.field_count)
    return PuzzleRecordError{fmt::format("record has {} fields, the header row has {}", record.fields.size(),
                                         header.field_count)};
  for (std::string_view field : record.fields)
    if (!is_valid_utf8(field)) return PuzzleRecordError{"record is not valid UTF-8"};

  const auto text = [&](PuzzleColumn c) {
    const int at = header.at(c);
    return at < 0 ? std::string_view() : record.fields[static_cast<std::size_t>(at)];
  };
  std::optional<PuzzleRecordError> bad;
  const auto number = [&](PuzzleColumn c) -> std::int32_t {
    const auto value = parse_puzzle_int(record.fields[static_cast<std::size_t>(header.at(c))]);
    if (!value && !bad) bad = PuzzleRecordError{fmt::format("field \"{}\" is not a 32-bit integer", puzzle_column_header(c))};
    return value.value_or(0);
  };
  PuzzleFields p;
  p.rating = number(PuzzleColumn::Rating);
  p.rd = number(PuzzleColumn::Rd);
  p.popularity = number(PuzzleColumn::Popularity);
  p.nb_plays = number(PuzzleColumn::NbPlays);
  if (bad) return *bad;
  p.puzzle_id = text(PuzzleColumn::PuzzleId);
  p.fen = text(PuzzleColumn::Fen);
  p.moves = text(PuzzleColumn::Moves);
  p.themes = text(PuzzleColumn::Themes);
  p.game_url = text(PuzzleColumn::GameUrl);
  p.opening_tags = text(PuzzleColumn::OpeningTags);
  return p;
}

PuzzleItem puzzle_from_record(const PuzzleHeader& header, const CsvRecord& record) {
  auto fields = puzzle_fields_from_record(header, record);
  if (auto* bad = std::get_if<PuzzleRecordError>(&fields)) return std::move(*bad);
  return std::get<PuzzleFields>(fields).puzzle();
}

PuzzleCsvReader::PuzzleCsvReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PuzzleCsvReader::PuzzleCsvReader(PuzzleCsvReader&&) noexcept = default;
PuzzleCsvReader& PuzzleCsvReader::operator=(PuzzleCsvReader&&) noexcept = default;
PuzzleCsvReader::~PuzzleCsvReader() = default;

std::optional<PuzzleItem> PuzzleCsvReader::next() {
  const CsvRecord* record = impl_->next();
  if (!record) return std::nullopt;
  return puzzle_from_record(impl_->header, *record);
}

const CsvRecord* PuzzleCsvReader::next_record(std::size_t prefix, const PrefixTest& test) {
  return impl_->next(prefix, &test);
}

const PuzzleHeader& PuzzleCsvReader::header() const { return impl_->header; }

std::uint64_t PuzzleCsvReader::records_read() const { return impl_->records; }

std::uint64_t PuzzleCsvReader::next_offset() const { return impl_->offset_of(impl_->pos); }

bool PuzzleCsvReader::ended_at_range() const { return impl_->at_range_end; }

void PuzzleCsvReader::restart_range(std::uint64_t begin, std::uint64_t end) {
  Impl& r = *impl_;
  r.pos = r.end = r.buffer.get();
  r.reset_scanner(r.pos);
  r.eof = r.stopped = r.at_range_end = false;
  r.read_at = begin;
  r.range_end = end;
  r.positioned = true;
  r.records = 0;
}

namespace {

// An opened reader with its buffer, reading from `begin`; none when the file cannot be opened.
std::unique_ptr<PuzzleCsvReader::Impl> open_csv_impl(const std::filesystem::path& path, std::uint64_t begin,
                                                     std::uint64_t end) {
  auto impl = std::make_unique<PuzzleCsvReader::Impl>();
  impl->fd = open_regular_file(path);
  if (impl->fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(impl->fd, &info) != 0) return nullptr;
  ::posix_fadvise(impl->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // A small file or range gets a buffer of its size (the buffer still grows if it has to).
  const auto file_bytes = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  const std::size_t wanted = std::min<std::uint64_t>(file_bytes, end - std::min(begin, end));
  impl->capacity = S_ISREG(info.st_mode) && wanted < block_size
                       ? std::max<std::size_t>(4096, (wanted + 1 + 63) / 64 * 64)
                       : block_size;
  impl->buffer.reset(static_cast<char*>(std::malloc(impl->capacity + slack)));
  if (!impl->buffer) return nullptr;
  impl->pos = impl->end = impl->buffer.get();
  impl->read_at = begin;
  impl->range_end = end;
  return impl;
}

}  // namespace

std::optional<PuzzleCsvReader> open_puzzle_csv_range(const std::filesystem::path& path, const PuzzleHeader& header,
                                                     std::uint64_t begin, std::uint64_t end) {
  auto impl = open_csv_impl(path, begin, end);
  if (!impl) return std::nullopt;
  impl->positioned = true;
  impl->header = header;
  return PuzzleCsvReader(std::move(impl));
}

std::uint64_t next_line_start(const std::filesystem::path& path, std::uint64_t offset) {
  const int fd = open_regular_file(path);
  if (fd < 0) return offset;
  char buffer[64 << 10];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (const void* lf = std::memchr(buffer, '\n', static_cast<std::size_t>(got))) {
      offset += static_cast<std::uint64_t>(static_cast<const char*>(lf) - buffer) + 1;
      break;
    }
    offset += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  return offset;
}

std::optional<PuzzleCsvReader> deserialize_puzzle_record(const std::filesystem::path& path) {
  auto impl = open_csv_impl(path, 0, std::numeric_limits<std::uint64_t>::max());
  if (!impl) return std::nullopt;

  const CsvRecord* names = impl->next();
  impl->header = read_puzzle_header(names ? names->fields : std::vector<std::string_view>{});
  impl->records = 0;
  return PuzzleCsvReader(std::move(impl));
}
