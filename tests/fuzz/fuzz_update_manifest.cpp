// The update manifest and the dotted-version test. A manifest that is read writes back, in the object
// and in the array form, to text that reads as the same record. Versions (the manifest's and each
// line of the input) are never newer than themselves, a trailing ".0" changes nothing, a digit put in
// front never makes one older, and the test is an order (asymmetric, transitive).
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "services/downloads/update_check.h"

namespace {

using json = nlohmann::json;

void check_version(const std::string& v) {
  FUZZ_CHECK(!is_newer_version(v, v));
  FUZZ_CHECK(!is_newer_version(v + ".0", v) && !is_newer_version(v, v + ".0"));
  FUZZ_CHECK(!is_newer_version(v, "1" + v));
}

void check_order(const std::string& a, const std::string& b, const std::string& c) {
  FUZZ_CHECK(!(is_newer_version(a, b) && is_newer_version(b, a)));
  if (is_newer_version(a, b) && is_newer_version(b, c)) FUZZ_CHECK(is_newer_version(a, c));
}

void check_written_back(const VersionInfo& info) {
  const Downloads& d = info.downloads;
  const json object = {{"latest_version", info.latest_version},
                       {"force_update", info.force_update},
                       {"downloads", {{"windows_x64", d.windows_x64}, {"windows_x86", d.windows_x86}, {"linux", d.linux}, {"mac", d.mac}}}};
  const json array = json::array({info.latest_version, info.force_update,
                                  json::array({d.windows_x64, d.windows_x86, d.linux, d.mac})});
  // The reader takes only UTF-8, so what it read always writes.
  const ManifestReading again = parse_version_info(object.dump());
  FUZZ_CHECK(again.info && *again.info == info);
  const ManifestReading positional = parse_version_info(array.dump());
  FUZZ_CHECK(positional.info && *positional.info == info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  const ManifestReading reading = parse_version_info(text);
  FUZZ_CHECK(reading.info.has_value() == reading.error.empty());
  if (reading.info) {
    check_version(reading.info->latest_version);
    check_written_back(*reading.info);
  }

  // The first three lines as versions of their own.
  std::array<std::string, 3> lines;
  std::size_t pos = 0;
  for (std::string& line : lines) {
    if (pos > text.size()) break;
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    line = std::string(text.substr(pos, end - pos));
    pos = end + 1;
  }
  for (const std::string& line : lines) check_version(line);
  check_order(lines[0], lines[1], lines[2]);
  check_order(lines[2], lines[1], lines[0]);
  return 0;
}
