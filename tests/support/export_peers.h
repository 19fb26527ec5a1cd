#pragma once
// Reading exported files back the way other programs do: PDFs through libqpdf, qpdf --check and
// pdftoppm; PGN through pgn-extract. Plus the puzzle lists the export tests write.
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// qpdf 11 without its PointerHolder compatibility layer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "services/puzzles/puzzle.h"
#include "services/puzzles/puzzle_csv.h"

// One content-stream operator with its operands as written (names with their slash, strings as
// their bytes, numbers as text).
struct PdfOperation {
  std::string op;
  std::vector<std::string> operands;
};

struct PdfReadBack {
  std::string version;
  std::vector<std::vector<PdfOperation>> pages;
  bool resources_inherited = false;  // every page finds /Font /Chess#20Alpha and /Regular
};

namespace export_peers_detail {
class Collect : public QPDFObjectHandle::ParserCallbacks {
 public:
  std::vector<PdfOperation> ops;
  void handleObject(QPDFObjectHandle obj) override {
    if (obj.isOperator()) {
      ops.push_back({obj.getOperatorValue(), std::move(operands_)});
      operands_.clear();
    } else if (obj.isString()) {
      operands_.push_back(obj.getStringValue());
    } else if (obj.isName()) {
      operands_.push_back(obj.getName());
    } else {
      operands_.push_back(obj.unparse());
    }
  }
  void handleEOF() override {}

 private:
  std::vector<std::string> operands_;
};
}  // namespace export_peers_detail

inline PdfReadBack read_pdf(const std::filesystem::path& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  PdfReadBack out;
  out.version = pdf.getPDFVersion();
  out.resources_inherited = true;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    export_peers_detail::Collect collect;
    page.parseContents(&collect);
    out.pages.push_back(std::move(collect.ops));
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    if (!fonts.isDictionary() || !fonts.hasKey("/Chess Alpha") || !fonts.hasKey("/Regular")) out.resources_inherited = false;
  }
  return out;
}

// The strings drawn by Tj on a page, in order.
inline std::vector<std::string> drawn_strings(const std::vector<PdfOperation>& page) {
  std::vector<std::string> out;
  for (const PdfOperation& op : page)
    if (op.op == "Tj" && !op.operands.empty()) out.push_back(op.operands[0]);
  return out;
}

struct PeerRun {
  int exit_code = -1;
  std::string output;  // standard output and error together
};

inline PeerRun run_peer(const QString& program, const QStringList& args) {
  QProcess peer;
  peer.setProcessChannelMode(QProcess::MergedChannels);
  peer.start(program, args);
  PeerRun run;
  if (!peer.waitForFinished(60000)) return run;
  run.output = peer.readAll().toStdString();
  run.exit_code = peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
  return run;
}

inline QString qt_path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The fixture's puzzles repeated (with distinct ids) until there are `count`.
inline std::vector<Puzzle> fixture_puzzles(std::size_t count) {
  std::vector<Puzzle> base;
  std::optional<PuzzleCsvReader> reader =
      deserialize_puzzle_record(std::filesystem::path(TALVORIC_FIXTURES) / "puzzles/fifty_puzzles.csv");
  if (reader)
    while (std::optional<PuzzleItem> item = reader->next())
      if (const Puzzle* p = std::get_if<Puzzle>(&*item)) base.push_back(*p);
  std::vector<Puzzle> out;
  for (std::size_t i = 0; !base.empty() && out.size() < count; ++i) {
    Puzzle p = base[i % base.size()];
    if (i >= base.size()) p.puzzle_id += "-" + std::to_string(i / base.size());
    out.push_back(std::move(p));
  }
  return out;
}

inline std::filesystem::path test_home_file(const std::string& name) {
  return std::filesystem::path(std::getenv("TALVORIC_TEST_HOME")) / name;
}

inline void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
