/*
 * Fills the installer screen's view from the app: download figures while downloading, else the
 * engine error, and in both cases the file-problem text. It also picks the platform's update
 * address.
 */
#include "app/shell/installer_view.h"

#include <fmt/format.h>

#include "app/shell/file_problems.h"
#include "app/shell/url_check.h"

std::string format_byte_size(std::uint64_t bytes) {
  // Both thresholds are strict: 1024 bytes prints "1024 Bytes", and 1,048,576 prints "1024.0 KB".
  if (bytes > 1'048'576) return fmt::format("{:.2f} MB", static_cast<float>(bytes) / 1'048'576.0f);
  if (bytes > 1024) return fmt::format("{:.1f} KB", static_cast<float>(bytes) / 1024.0f);
  return fmt::format("{} Bytes", bytes);
}

InstallerView installer_view(const App& app) {
  InstallerView v;
  v.downloading = app.engine_downloading;
  const EngineDownload& d = app.engine_download;
  if (v.downloading) {
    v.data_text = fmt::format("📥 Data: {} / {}", format_byte_size(d.downloaded_bytes), format_byte_size(d.total_bytes));
    v.speed_text = fmt::format("⚡ Speed: {:.2f} MB/s", d.speed_mbps);
    v.percent = d.percent;
    // The phase changes on the first byte received, not on the percent.
    v.phase_text = d.downloaded_bytes == 0 ? "Initializing link validation..." : "Syncing binary chunk distribution...";
    v.percent_text = fmt::format("{:.1f}%", d.percent);
  } else if (app.engine_error) {
    v.error_text = fmt::format("❌ Verification failure: {}", *app.engine_error);
  }
  if (std::string problems = file_problems_text(app.file_problems, app.ui_lang); !problems.empty())
    v.file_problem_text = std::move(problems);
  return v;
}

std::optional<std::string> update_download_url(const VersionInfo& info) {
#if defined(_WIN32)
  // The platform is chosen at compile time and only its address is read. An address that
  // is_web_url rejects gives nullopt.
  const std::string& url = info.downloads.windows_x86;
#elif defined(__APPLE__)
  const std::string& url = info.downloads.mac;
#else
  const std::string& url = info.downloads.linux;
#endif
  if (!is_web_url(url)) return std::nullopt;
  return url;
}
