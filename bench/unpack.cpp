// unpack <archive.zst> <csv>: the program's own decode of a puzzle archive into a CSV (temporary file,
// flushed to disk, renamed into place), timed. Compare with `zstd -d` on the same file.
#include <chrono>
#include <cstdio>

#include "command.h"
#include "services/downloads/zstd_unpack.h"

namespace {

constexpr const char* unpack_usage = "unpack <archive.zst> <csv>";

int unpack_command(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: talvoric-bench %s\n", unpack_usage);
    return 2;
  }
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const UnpackResult result = unpack_zstd_file(args[0], args[1]);
  const double s = std::chrono::duration<double>(clock::now() - start).count();
  if (!result.ok()) {
    std::printf("failed %s\n", result.error.c_str());
    return 1;
  }
  std::printf("unpacked %llu bytes in %.3f s, %.0f MB/s\n", static_cast<unsigned long long>(result.bytes_written), s,
              static_cast<double>(result.bytes_written) / 1e6 / s);
  return 0;
}

}  // namespace
TALVORIC_BENCH_COMMAND("unpack", unpack_usage, unpack_command);
