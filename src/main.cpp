// Program entry: settings, window, runtime, state, start-up tasks, event loop.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include "app/boot.h"
#include "app/downloads/update_check_task.h"
#include "app/platform_op.h"
#include "services/explorer/openings.h"
#include "services/net/endpoint_environment.h"
#include "services/settings/settings.h"
#include "ui/app_font.h"
#include "ui/audio.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell.h"
#include "ui/shell/toolkit_start.h"

namespace {

// The embedded 32x32 icon as RGBA pixels; no icon when it cannot be decoded.
QIcon window_icon() {
  QImage image(":/icon/talvoric.ico");
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_RGBA8888);
  if (image.sizeInBytes() != static_cast<qsizetype>(image.width()) * image.height() * 4) return {};
  return QIcon(QPixmap::fromImage(image));
}

Task startup_tasks() {
  return Task::batch({
      Task::platform(platform::LoadChessFont{}),
      Task::platform(platform::QueryMainWindow{[](std::optional<WindowId> id) -> Message { return msg::WindowOpened{id}; }}),
      Task::ready(msg::Startup{}),
      check_for_update_task(),
  });
}

int app_main(int argc, char** argv) {
  // The openings map is built on a thread of its own while the toolkit starts and the window is
  // made; the state gets it before the first message.
  std::future<FenOpeningMap> openings = std::async(std::launch::async, build_fen_opening_map);
  apply_endpoint_environment();
  const PellumarConfig& settings = GLOBAL_SETTINGS;
  std::optional<ToolkitStartGuard> toolkit_start(std::in_place);
  QApplication qt_app(argc, argv);
  toolkit_start.reset();
  QApplication::setApplicationName("Talvoric");
  use_application_font();

  std::error_code ec;
  const bool puzzle_db_present = std::filesystem::exists(settings.puzzle_db_location, ec);
  Shell shell(boot(puzzle_db_present, BootEnvironment{.open_audio = open_audio_output, .fen_openings_later = true}));
  MainWindow& window = shell.window();
  window.setWindowTitle("Talvoric v" TALVORIC_VERSION);
  window.setWindowIcon(window_icon());
  window.resize(static_cast<int>(settings.window_width), static_cast<int>(settings.window_height));
  window.show();
  shell.set_fen_openings(openings.get());
  shell.start(startup_tasks());
  const int rc = QApplication::exec();
  // Detached work (explorer crawlers) is not waited for at exit.
  if (!shell.shut_down()) {
    std::fflush(nullptr);
    std::_Exit(rc);
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) { return app_main(argc, argv); }
