/*
 * Finds the PDF library's entry point by name on each call and lets it fill the result; a failed
 * load becomes the error instead.
 */
#include "services/exports/pdf_document.h"

#include "services/files/loadable_library.h"

PdfDocument pdf_document(const std::string& font, const std::vector<std::string>& contents) {
  std::string error;
  const auto build = load_function<decltype(&talvoric_pdf_document)>(pdf_library_name, "talvoric_pdf_document", &error);
  if (!build) return {std::nullopt, "the PDF library cannot be loaded: " + error};
  PdfDocument out;
  build(font, contents, out);
  return out;
}
