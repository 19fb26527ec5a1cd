#pragma once
// What the engine installer and update screens show.
#include <cstdint>
#include <optional>
#include <string>

#include "app/app.h"

// "{:.2} MB" above 1,048,576 bytes, "{:.1} KB" above 1024, else "{} Bytes".
std::string format_byte_size(std::uint64_t bytes);

struct InstallerView {
  bool downloading = false;
  std::string data_text;      // "📥 Data: {} / {}"
  std::string speed_text;     // "⚡ Speed: {:.2} MB/s"
  float percent = 0;
  std::string phase_text;     // link validation until the first byte arrives
  std::string percent_text;
  std::optional<std::string> error_text;  // "❌ Verification failure: {}"
  // Per-user files that could not be read (settings.json above all: the engine path it may hold is
  // why this screen shows), in the error colour; shown while downloading too.
  std::optional<std::string> file_problem_text;
};

InstallerView installer_view(const App& app);

// The manifest's download address for the platform the program runs on, when it is a web address.
std::optional<std::string> update_download_url(const VersionInfo& info);
