// The library loaded on the first PDF export: qpdf builds and writes the document.
#include <exception>
#include <memory>

// qpdf 11 without its PointerHolder compatibility layer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "services/exports/pdf_document.h"

namespace {

using Object = QPDFObjectHandle;

// Runs the bytes through a qpdf Flate pipeline into an in-memory buffer; finish() flushes the
// compressor, so the buffer is complete only after it.
std::string deflate(const std::string& data) {
  Pl_Buffer sink("deflated");
  Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  const std::shared_ptr<Buffer> out = sink.getBufferSharedPointer();
  return {reinterpret_cast<const char*>(out->getBuffer()), out->getSize()};
}

// A Flate stream, or the plain bytes when compressing saves less than 20 bytes.
Object stream(QPDF& pdf, const std::string& data) {
  Object s = Object::newStream(&pdf);
  std::string packed = deflate(data);
  // Example: 1000 bytes that pack to 985 save only 15, so the plain bytes are kept; if they pack
  // to 980, the compressed stream is used.
  if (packed.size() + 20 <= data.size())
    s.replaceStreamData(packed, Object::newName("/FlateDecode"), Object::newNull());
  else
    s.replaceStreamData(data, Object::newNull(), Object::newNull());
  return s;
}

Object name(const char* text) { return Object::newName(text); }

// Builds a direct dictionary; replaceKey overwrites, so a key given twice keeps its last value.
Object dictionary(std::initializer_list<std::pair<const char*, Object>> entries) {
  Object d = Object::newDictionary();
  for (const auto& [key, value] : entries) d.replaceKey(key, value);
  return d;
}

Object integer_array(std::initializer_list<long long> values) {
  Object a = Object::newArray();
  for (const long long v : values) a.appendItem(Object::newInteger(v));
  return a;
}

}  // namespace

// C linkage and default visibility let the loader find this by its plain name; any std::exception
// thrown while building becomes the error, and bytes stay empty.
extern "C" __attribute__((visibility("default"))) void talvoric_pdf_document(
    const std::string& font, const std::vector<std::string>& contents, PdfDocument& result) {
  try {
    QPDF pdf;
    pdf.emptyPDF();

    Object program = stream(pdf, font);
    // /Length1 is the length of the font program before compression, so it is the font's own size
    // even when the stream is deflated.
    program.getDict().replaceKey("/Length1", Object::newInteger(static_cast<long long>(font.size())));
    const Object descriptor = pdf.makeIndirectObject(dictionary({
        {"/Type", name("/FontDescriptor")},
        {"/FontName", name("/Chess Alpha")},
        {"/FontFile2", program},
        {"/FontBBox", integer_array({0, 0, 1024, 1024})},
        {"/Flags", Object::newInteger(33)},
    }));
    const Object encoding =
        pdf.makeIndirectObject(dictionary({{"/Type", name("/Encoding")}, {"/BaseEncoding", name("/WinAnsiEncoding")}}));
    Object widths = Object::newArray();
    // Codes 32 to 255 (224 entries) are each as wide as the 1024-unit bounding box, so every
    // diagram glyph advances by one full square.
    for (int c = 32; c <= 255; ++c) widths.appendItem(Object::newInteger(1024));
    const Object diagram_font = pdf.makeIndirectObject(dictionary({
        {"/Type", name("/Font")},
        {"/Subtype", name("/TrueType")},
        {"/BaseFont", name("/Chess Alpha")},
        {"/FirstChar", Object::newInteger(32)},
        {"/LastChar", Object::newInteger(255)},
        {"/Widths", widths},
        {"/FontDescriptor", descriptor},
        {"/Encoding", encoding},
    }));
    // Without an encoding a viewer reads the captions' accented letters in StandardEncoding (è as Ł).
    const Object text_font = pdf.makeIndirectObject(dictionary({{"/Type", name("/Font")},
                                                                {"/Subtype", name("/TrueType")},
                                                                {"/BaseFont", name("/Arial")},
                                                                {"/Encoding", name("/WinAnsiEncoding")}}));
    // A single shared resource dictionary; page contents pick the fonts by the keys /Chess Alpha
    // and /Regular.
    const Object resources = pdf.makeIndirectObject(
        dictionary({{"/Font", dictionary({{"/Chess Alpha", diagram_font}, {"/Regular", text_font}})}}));

    Object root = pdf.getRoot();
    // The page tree that emptyPDF made is reused as the single parent: each page points to it, and
    // it lists them all as kids.
    Object page_tree = root.getKey("/Pages");
    Object kids = Object::newArray();
    for (const std::string& content : contents) {
      kids.appendItem(pdf.makeIndirectObject(dictionary({
          {"/Type", name("/Page")},
          {"/Parent", page_tree},
          {"/Contents", stream(pdf, content)},
      })));
    }
    // Count matches the number of kids; an empty contents list gives a page tree with no pages.
    page_tree.replaceKey("/Count", Object::newInteger(static_cast<long long>(contents.size())));
    page_tree.replaceKey("/Kids", kids);
    // Resources and MediaBox are set only on the page tree, and every page inherits them, so each
    // page is 600 by 850 points.
    page_tree.replaceKey("/Resources", resources);
    page_tree.replaceKey("/MediaBox", integer_array({0, 0, 600, 850}));

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.7");
    // Streams are already compressed as wanted; the writer keeps them as they are.
    writer.setStreamDataMode(qpdf_s_preserve);
    // The whole file is built in memory and copied into the result; nothing is written to disk
    // here.
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    result.bytes = std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
  } catch (const std::exception& e) {
    result.error = std::string("the document cannot be built: ") + e.what();
  }
}
