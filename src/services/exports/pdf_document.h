#pragma once
// The PDF file of the given page contents over one page tree, with the chess font embedded, as
// qpdf writes it. qpdf and what it needs (TLS, JPEG) sit in a library of the program's own,
// loaded on the first export: the program's start does not wait for them.
#include <optional>
#include <string>
#include <vector>

struct PdfDocument {
  std::optional<std::string> bytes;
  std::string error;  // when there are no bytes
};

PdfDocument pdf_document(const std::string& font, const std::vector<std::string>& contents);

// The library and its one entry point.
inline constexpr const char* pdf_library_name = "libtalvoric_pdf.so";
extern "C" void talvoric_pdf_document(const std::string& font, const std::vector<std::string>& contents, PdfDocument& out);
