// Program entry: settings, window, runtime, state, start-up tasks, event loop.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>

#include "app/boot.h"
#include "app/downloads/update_check_task.h"
#include "app/platform_op.h"
#include "services/downloads/download_db.h"
#include "services/explorer/openings.h"
#include "services/files/file_size_limit.h"
#include "services/i18n/lang.h"
#include "services/net/endpoint_environment.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/settings/settings.h"
#include "ui/app_font.h"
#include "ui/audio.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell.h"
#include "ui/session_bus.h"
#include "ui/shell/toolkit_start.h"
#include "ui/shell/window_start.h"
#include "ui/style_sheet.h"

namespace {

// The embedded 32x32 icon as RGBA pixels; none when it cannot be decoded. Any thread.
QImage window_icon_image() {
  QImage image(":/icon/talvoric.ico");
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_RGBA8888);
  if (image.sizeInBytes() != static_cast<qsizetype>(image.width()) * image.height() * 4) return {};
  return image;
}

QIcon window_icon(const QImage& image) { return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)); }

Task startup_tasks() {
  return Task::batch({
      Task::platform(platform::LoadChessFont{}),
      Task::platform(platform::QueryMainWindow{[](std::optional<WindowId> id) -> Message { return msg::WindowOpened{id}; }}),
      Task::ready(msg::Startup{}),
  });
}

int app_main(int argc, char** argv) {
  // Before the threads below and the libraries they load (the sound system's first write at start).
  fail_writes_past_the_size_limit();
  // The openings map is built on a thread of its own while the toolkit starts and the window is
  // made, shown and drawn; the state gets it before the loop handles the first message.
  std::future<FenOpeningMap> openings = std::async(std::launch::async, build_fen_opening_map);
  apply_endpoint_environment();
  const PellumarConfig& settings = GLOBAL_SETTINGS;
  // The font configuration, the translations and the style sheet are made beside the toolkit's
  // start too; the window icon (its image reader is a plugin to load) and the session bus
  // connection beside the window.
  std::future<void> fonts_and_texts = std::async(std::launch::async, [lang = settings.lang, theme = settings.board_theme] {
    load_font_configuration();
    load_translations(lang);
    style_sheet(theme);
  });
  std::optional<ToolkitStartGuard> toolkit_start(std::in_place);
  QApplication qt_app(argc, argv);
  toolkit_start.reset();
  QApplication::setApplicationName("Talvoric");
  std::future<QImage> icon = std::async(std::launch::async, window_icon_image);
  std::future<void> session_bus = std::async(std::launch::async, connect_session_bus);
  fonts_and_texts.get();
  // Before any text is set up: registering a font afterwards drops every font in use.
  load_chess_font();
  use_application_font();

  // A download that died with the program left its archive or half its unpacked file.
  remove_puzzle_download_leftovers(puzzle_db_download_plan());
  // A folder at the puzzle file's place is no puzzle file: the download is offered.
  const bool puzzle_db_present = puzzle_file_present(settings.puzzle_db_location);
  const auto audio = std::make_shared<DeferredAudioOutput>();
  Shell shell(boot(puzzle_db_present, BootEnvironment{.open_audio = [audio] { return audio; }, .fen_openings_later = true}));
  MainWindow& window = shell.window();
  // Once the first frame is up the sound device opens (so the first sound does not wait for it)
  // and the update check starts: loading the HTTP library beside the window's making slows it.
  QObject::connect(&window, &MainWindow::first_frame_shown, [audio, &shell] {
    audio->open();
    shell.run(check_for_update_task());
  });
  window.setWindowTitle("Talvoric v" TALVORIC_VERSION);
  window.setWindowIcon(window_icon(icon.get()));
  resize_to_saved_size(window, settings.window_width, settings.window_height);
  shell.set_fen_openings_later(std::move(openings));
  // The first render comes before the window is shown: it is mapped with its first frame ready.
  shell.start(startup_tasks());
  window.show();
  const int rc = QApplication::exec();
  // Explorer answers waiting for a save are written; a crawler still in a request is not waited for.
  if (!shell.shut_down()) {
    std::fflush(nullptr);
    std::_Exit(rc);
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) { return app_main(argc, argv); }
