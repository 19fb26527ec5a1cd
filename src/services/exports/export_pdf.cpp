/*
 * Builds the puzzle PDF and writes it. puzzles_pdf reads the font and lays out the first
 * pdf_puzzle_count puzzles. It then makes one content stream per six diagrams, followed by the
 * solution pages, and hands them to pdf_document. export_puzzles_pdf adds error prefixes and
 * replaces the target file atomically.
 */
#include "services/exports/export_pdf.h"

#include "services/files/atomic_file.h"
#include "services/files/whole_file.h"
#include "services/exports/export_pdf_layout.h"
#include "services/exports/pdf_document.h"

PuzzlesPdf puzzles_pdf(const std::vector<Puzzle>& puzzles, std::int32_t pages, Language lang,
                       const std::filesystem::path& font_file) {
  const std::optional<std::string> font = read_whole_file(font_file);
  // The font is read before any puzzle is laid out, so a missing font fails with no layout done.
  if (!font) return {std::nullopt, "the chess font " + font_file.string() + " cannot be read"};

  const std::size_t count = pdf_puzzle_count(puzzles.size(), pages);
  std::vector<PdfPuzzle> drawn;
  drawn.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Puzzles are numbered from 1. The first puzzle that cannot be laid out stops the export with
    // its reason.
    PdfPuzzleResult r = pdf_puzzle(puzzles[i], i + 1, lang);
    if (!r.puzzle) return {std::nullopt, r.error};
    drawn.push_back(std::move(*r.puzzle));
  }
  std::vector<std::string> contents;
  // Six to a page: 14 puzzles give diagram pages of 6, 6 and 2.
  for (std::size_t i = 0; i < drawn.size(); i += 6)
    contents.push_back(diagram_page_content(drawn.data() + i, std::min<std::size_t>(6, drawn.size() - i)));
  std::vector<const std::string*> lines;
  lines.reserve(drawn.size());
  // These point into `drawn`, which is not changed again, so they stay valid while the solution
  // pages are built.
  for (const PdfPuzzle& p : drawn) lines.push_back(&p.solution);
  for (std::string& page : solution_page_contents(lines)) contents.push_back(std::move(page));

  PdfDocument document = pdf_document(*font, contents);
  if (!document.bytes) return {std::nullopt, document.error};
  return {std::move(document.bytes), {}, count};
}

ExportResult export_puzzles_pdf(const std::vector<Puzzle>& puzzles, std::int32_t pages, Language lang,
                                const std::filesystem::path& path, const std::filesystem::path& font_file) {
  PuzzlesPdf pdf = puzzles_pdf(puzzles, pages, lang, font_file);
  if (!pdf.bytes) return {"PDF export failed: " + pdf.error};
  const AtomicWriteResult written = write_file_replacing(path, *pdf.bytes);
  if (!written.ok()) return {"Unable to write PDF file: " + written.error};
  return {{}, pdf.puzzles};
}
