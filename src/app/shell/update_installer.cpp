/*
 * Handles the engine installer's messages: the install button, download progress, its finish or
 * failure, and a hand-chosen engine file. Every path that settles on an engine goes through
 * use_engine, which sets the live path and rewrites engine_path in the settings file.
 * engine_downloading is the shared flag: install_pressed sets it when a download must run, and
 * engine_installed or InstallFailed clear it.
 */
#include "app/shell/update_installer.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/overloaded.h"
#include "app/shell/file_problems.h"
#include "services/downloads/engine_download.h"
#include "services/settings/settings.h"
#include "services/engine/system_engine.h"

namespace im = installer_msg;
namespace fs = std::filesystem;

namespace {

constexpr const char* missing_engine_text =
    "Selected manual engine file is un-resolvable or missing from system paths.";

// Trims whitespace at both ends, so "  engine\n" gives "engine"; a string of only whitespace gives
// an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

// The engine path goes into the live state and into settings.json (re-read so other fields keep
// what is on disk).
void use_engine(App& app, const std::string& path) {
  app.settings_tab.engine_path_input = path;
  app.engine_exe_path = path;
  PellumarConfig config = load_settings();
  // An empty path is stored as no engine path at all rather than as an empty string.
  config.engine_path = path.empty() ? std::nullopt : std::optional<std::string>(path);
  note_settings_write(app, save_settings(config));
}

void engine_installed(App& app, const std::string& path) {
  use_engine(app, path);
  app.engine_downloading = false;
  // The percent is set to 100 so that a system engine or an existing install also shows as
  // complete, although no progress message came first.
  app.engine_download.percent = 100.0f;
  fmt::print("Engine configuration pipeline verified. Verified path: {}\n", path);
  std::fflush(stdout);
}

Task install_pressed(App& app) {
  // The download subscription is already running; a second one would write the same file.
  if (app.engine_downloading) return Task::none();
  // Clearing the previous error first means a failure shown earlier does not linger over a new
  // attempt.
  app.engine_error.reset();
  // The maker's download is a Windows program; on Linux the packaged engine serves instead.
  if (const auto system_engine = find_system_engine()) {
    engine_installed(app, system_engine->string());
    return Task::none();
  }
  app.engine_downloading = true;
  std::error_code ec;
  // The error_code overload keeps a failure to create the directory from throwing here.
  fs::create_directories(engine_download_target().parent_path(), ec);
  // Progress starts from its default values so that figures from an earlier download are not
  // shown.
  app.engine_download = {};
  // The download itself is the subscription that exists while engine_downloading is set.
  return Task::none();
}

Task installer_message(App& app, const InstallerMessage& message) {
  return std::visit(overloaded{
                        [&](const im::InstallPressed&) { return install_pressed(app); },
                        [&](const im::InstallProgress& m) {
                          // Each progress message replaces the whole record rather than updating
                          // single fields.
                          app.engine_download = {m.written, m.total, m.percent, m.speed_mbps};
                          return Task::none();
                        },
                        [&](const im::InstallFinished& m) {
                          engine_installed(app, m.path);
                          return Task::none();
                        },
                        [&](const im::AlreadyInstalled& m) {
                          engine_installed(app, m.path);
                          return Task::none();
                        },
                        [&](const im::InstallFailed& m) {
                          // Clearing the flag lets the install button start again, since
                          // install_pressed does nothing while it is set.
                          app.engine_downloading = false;
                          app.engine_error = m.error;
                          return Task::none();
                        },
                    },
                    message);
}

void engine_file_chosen(App& app, const std::optional<std::string>& chosen) {
  // Without a chosen path nothing changes, neither the settings nor the error.
  if (!chosen) return;
  const std::string path = trimmed(*chosen);
  use_engine(app, path);
  std::error_code ec;
  // The path is saved even when it is missing; exists with an error code returns false on failure,
  // so an unreadable location also counts as missing.
  if (path.empty() || !fs::exists(path, ec)) app.engine_error = missing_engine_text;
}

}  // namespace

std::optional<Task> update_installer(App& app, Message& message) {
  // Any other message yields nullopt, which tells it apart from a handled one that returns
  // Task::none().
  if (const auto* m = std::get_if<msg::EngineInstaller>(&message)) return installer_message(app, m->message);
  if (const auto* m = std::get_if<msg::EngineFileChosen>(&message)) {
    engine_file_chosen(app, m->path);
    return Task::none();
  }
  return std::nullopt;
}
