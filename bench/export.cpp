// export <csv> <out.pdf|out.pgn> [--pages N] [--lang NAME]: reads every record of the puzzle CSV as
// the puzzle list and exports it as the program does, printing the time of each step and, last,
// "ok <puzzles>" or "failed <reason>". Run it in the program's folder: the PDF reads font/ and
// translations/ from there.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/pages/settings_save.h"
#include "command.h"
#include "services/settings/enums.h"
#include "services/exports/export_pdf.h"
#include "services/exports/export_pgn.h"
#include "services/puzzles/puzzle_csv.h"

namespace {

constexpr const char* export_usage = "export <puzzle-csv> <out.pdf|out.pgn> [--pages N] [--lang NAME]";

int failed(const std::string& reason) {
  std::printf("failed %s\n", reason.c_str());
  return 1;
}

int export_command(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", export_usage);
    return 2;
  }
  const std::string& out = args[1];
  std::string pages_text = "50";
  Language lang = Language::English;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return failed("option " + args[i] + " needs a value");
    if (args[i] == "--pages") {
      pages_text = args[i + 1];
    } else if (args[i] == "--lang") {
      const std::optional<Language> l = enum_from_name<Language>(args[i + 1]);
      if (!l) return failed("unknown language " + args[i + 1]);
      lang = *l;
    } else {
      return failed("unknown option " + args[i]);
    }
  }
  const bool pdf = out.ends_with(".pdf");
  if (!pdf && !out.ends_with(".pgn")) return failed("the output must end in .pdf or .pgn");

  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  std::optional<PuzzleCsvReader> reader = deserialize_puzzle_record(args[0]);
  if (!reader) return failed("cannot open " + args[0]);
  if (reader->header().error) return failed(*reader->header().error);
  std::vector<Puzzle> puzzles;
  std::size_t skipped = 0;
  while (std::optional<PuzzleItem> item = reader->next()) {
    if (Puzzle* p = std::get_if<Puzzle>(&*item)) puzzles.push_back(std::move(*p));
    else ++skipped;
  }
  const double read_s = std::chrono::duration<double>(clock::now() - start).count();
  std::printf("read: %zu puzzles (%zu records skipped) in %.3f s\n", puzzles.size(), skipped, read_s);

  start = clock::now();
  // The settings page's rule: a text that is not a whole number means 50 pages.
  const std::int32_t pages = read_signed_decimal(pages_text).value_or(50);
  const ExportResult result = pdf ? export_puzzles_pdf(puzzles, pages, lang, out) : export_puzzles_pgn(puzzles, out);
  const double export_s = std::chrono::duration<double>(clock::now() - start).count();
  std::printf("export: %.3f s\n", export_s);
  if (!result.ok()) return failed(result.error);
  std::printf("ok %zu\n", result.written);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("export", export_usage, export_command);
