#pragma once
// The puzzle CSV reader: a header row naming the columns, then one record per puzzle.
//
// deserialize_puzzle_record() opens the file and reads it record by record, in large blocks; each
// record becomes a Puzzle or an error item. Columns are matched by header name in any order; other
// columns are ignored; "OpeningTags" may be missing (empty tags), the other nine are required.
// The search reads the raw fields (next_record) and builds the full record only for rows it keeps.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/puzzles/puzzle.h"

// The ten fields, in Puzzle order.
enum class PuzzleColumn {
  PuzzleId, Fen, Moves, Rating, Rd, Popularity, NbPlays, Themes, GameUrl, OpeningTags,
};
inline constexpr std::size_t puzzle_column_count = 10;

// The header text of a column ("PuzzleId", "FEN", ...).
std::string_view puzzle_column_header(PuzzleColumn column);

// Where each field sits in a record, from the header row.
struct PuzzleHeader {
  std::array<int, puzzle_column_count> position{};  // -1: column absent
  std::size_t field_count = 0;
  std::optional<std::string> error;  // a required column missing or a column named twice
  int at(PuzzleColumn column) const { return position[static_cast<std::size_t>(column)]; }
};

PuzzleHeader read_puzzle_header(const std::vector<std::string_view>& names);

struct PuzzleRecordError {
  std::string reason;
};
using PuzzleItem = std::variant<Puzzle, PuzzleRecordError>;

// One record's fields as read; the views stay valid until the next read.
struct CsvRecord {
  std::vector<std::string_view> fields;
  bool too_long = false;  // longer than the reader's record cap: always an error item
};

// An integer field: optional sign and decimal digits, or "0x" and hexadecimal digits; 32-bit range.
std::optional<std::int32_t> parse_puzzle_int(std::string_view field);

// The record as a Puzzle, or why it is not one.
PuzzleItem puzzle_from_record(const PuzzleHeader& header, const CsvRecord& record);

// The same without copying the texts: the views point into the record.
std::variant<PuzzleFields, PuzzleRecordError> puzzle_fields_from_record(const PuzzleHeader& header,
                                                                        const CsvRecord& record);

// What a prefix test says of a record: split it, pass over it, or end the reading here.
enum class PrefixVerdict { Keep, Skip, Stop };
using PrefixTest = std::function<PrefixVerdict(const std::vector<std::string_view>& first_fields)>;

class PuzzleCsvReader {
 public:
  PuzzleCsvReader(PuzzleCsvReader&&) noexcept;
  PuzzleCsvReader& operator=(PuzzleCsvReader&&) noexcept;
  ~PuzzleCsvReader();

  // The next item, or none at the end of the file.
  std::optional<PuzzleItem> next();

  // The next raw record, or null at the end of the file, offering each record to `test` once its
  // first `prefix` fields are split (unless one of them is quoted): skipped records are passed over
  // without being split further and count as read; Stop ends the reading as if the file ended.
  const CsvRecord* next_record(std::size_t prefix, const PrefixTest& test);

  const PuzzleHeader& header() const;
  // Records read so far after the header row.
  std::uint64_t records_read() const;
  // Where in the file the next record starts.
  std::uint64_t next_offset() const;
  // True when the reading ended because the next record starts past the reader's range, not
  // because the file ended or a record ran over the cap.
  bool ended_at_range() const;
  // Reads another range of the same file from here on, as open_puzzle_csv_range would, keeping
  // the buffer (a reader per thread, not one per range); the record count starts again at 0.
  void restart_range(std::uint64_t begin, std::uint64_t end);

  struct Impl;

 private:
  explicit PuzzleCsvReader(std::unique_ptr<Impl> impl);
  friend std::optional<PuzzleCsvReader> deserialize_puzzle_record(const std::filesystem::path& path);
  friend std::optional<PuzzleCsvReader> open_puzzle_csv_range(const std::filesystem::path& path,
                                                              const PuzzleHeader& header, std::uint64_t begin,
                                                              std::uint64_t end);
  std::unique_ptr<Impl> impl_;
};

// Opens the CSV and reads its header row; none when the file cannot be opened.
std::optional<PuzzleCsvReader> deserialize_puzzle_record(const std::filesystem::path& path);

// A reader of the records that start at `begin` (a record start) and before `end`, with the header
// row read by another reader; none when the file cannot be opened.
std::optional<PuzzleCsvReader> open_puzzle_csv_range(const std::filesystem::path& path, const PuzzleHeader& header,
                                                     std::uint64_t begin, std::uint64_t end);

// Where the first record at or after `offset` would start if `offset` were inside a plain record:
// just past the next line feed (or the file's size when there is none).
std::uint64_t next_line_start(const std::filesystem::path& path, std::uint64_t offset);
