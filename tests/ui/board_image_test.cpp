// The board image from a real window: the board's rectangle cut out of the grabbed pixels and
// written as JPEG, whatever the file is called.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <filesystem>

#include "app/board/board_view.h"
#include "app/exports/board_image.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/update.h"
#include "ui/board/board_widget.h"
#include "ui/exports/jpeg_writer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"
#include "ui/widget_test_support.h"
#include "support/special_nodes.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The window grab is converted to RGBA8888 so each pixel is four bytes in R, G, B, A order. The
// rows are copied width*4 bytes at a time into a packed buffer, independent of the image's
// bytesPerLine.
Screenshot grab_window(MainWindow& w) {
  const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGBA8888);
  // The Screenshot fields in order are the pixel buffer (filled below), width, height, device
  // pixel ratio, and the board's rectangle in window coordinates.
  Screenshot shot{{}, static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
                  static_cast<float>(w.devicePixelRatioF()), board_rect_in(w, w.main_screen().board())};
  shot.rgba.resize(static_cast<std::size_t>(image.width()) * image.height() * 4);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(shot.rgba.data() + static_cast<std::size_t>(y) * image.width() * 4, image.constScanLine(y),
                static_cast<std::size_t>(image.width()) * 4);
  return shot;
}

// A window image of one grey, without the board's rectangle.
Screenshot plain_shot(std::uint32_t width, std::uint32_t height) {
  Screenshot shot;
  shot.width = width;
  shot.height = height;
  shot.scale = 1.0f;
  // Every byte is 180, alpha included. The board rectangle stays default-built.
  shot.rgba.assign(static_cast<std::size_t>(width) * height * 4, 180);
  return shot;
}

TEST(BoardImage, HoldsTheWholeBoardAndNothingElse) {
  for (const bool coordinates : {false, true}) {
    SCOPED_TRACE(coordinates ? "coordinates shown" : "coordinates hidden");
    MainWindowUnderTest w;
    w.app.settings_tab.show_coordinates = coordinates;
    w.show();
    QApplication::processEvents();
    MainWindow& window = w.window;

    BoardWidget* board = window.main_screen().board();
    const Screenshot shot = grab_window(window);
    const QPoint at = board->mapTo(&window, QPoint(0, 0));
    // A board drawn below the toolbar shows the rectangle is not simply the window's origin.
    EXPECT_GT(at.y(), 0);  // below the toolbar
    EXPECT_EQ(shot.board, (Rect{static_cast<float>(at.x()), static_cast<float>(at.y()),
                                static_cast<float>(board->width()), static_cast<float>(board->height())}));
    // The region is cut from the shot with a 680-pixel window height and the coordinates flag.
    const std::optional<PixelRect> region = board_image_region(shot, 680, coordinates);
    ASSERT_TRUE(region);
    const RgbaImage image = crop_rgba(shot, *region);
    // The cut is the board's logical size times the pixel ratio. For example, a 560-wide board at
    // scale 2 gives 1120 pixels.
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(board->width() * shot.scale));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(board->height() * shot.scale));

    // The squares of the cut equal what the board paints by itself.
    const QImage alone = board->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(alone.width(), static_cast<int>(image.width));
    // Only the 8×8 squares are compared, not any coordinate margin beside them. Every 7th pixel in
    // both directions is sampled, and only the first three bytes (RGB) of each, so alpha is
    // ignored.
    const int squares = static_cast<int>(8 * board->view().square_size * shot.scale);
    int differing = 0;
    for (int y = 0; y < squares; y += 7)
      for (int x = 0; x < squares; x += 7)
        if (std::memcmp(alone.constScanLine(y) + x * 4, image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4, 3) != 0)
          ++differing;
    EXPECT_EQ(differing, 0);

    // The file is named board.png in the coordinates case, yet the reader must still report jpeg.
    // The writer writes JPEG whatever the name.
    const fs::path path = fs::path(std::getenv("TALVORIC_TEST_HOME")) / (coordinates ? "board.png" : "board.jpg");
    // An empty string from write_jpeg_file means the write succeeded.
    ASSERT_EQ(write_jpeg_file(image, path.string()), "");
    QImageReader reader(QString::fromStdString(path.string()));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    EXPECT_EQ(back.width(), static_cast<int>(image.width));
    EXPECT_EQ(back.height(), static_cast<int>(image.height));
  }
}

TEST(BoardImage, WriteFailuresAreReported) {
  RgbaImage image{std::vector<std::uint8_t>(4 * 4 * 4, 200), 4, 4};
  const fs::path home = std::getenv("TALVORIC_TEST_HOME");
  // A missing folder and an empty image each give a non-empty error message. The empty image also
  // leaves no file behind.
  EXPECT_NE(write_jpeg_file(image, (home / "no-folder" / "b.jpg").string()), "");
  EXPECT_NE(write_jpeg_file(RgbaImage{}, (home / "empty.jpg").string()), "");
  EXPECT_FALSE(fs::exists(home / "empty.jpg"));
}

// A FIFO, a device node or a socket at the chosen path, or at a link's end: the board image goes
// the way every export goes, so nothing is written into it or made beside it, and the status line
// says why in the error colour. A file that is there is replaced by the image.
TEST(BoardImage, NeverGoesIntoWhatIsNoRegularFileAndSaysWhy) {
  const ScratchFolder scratch("board-image-nodes");
  const fs::path nodes = scratch.path / "nodes";
  const fs::path pictures = scratch.path / "pictures";
  fs::create_directories(nodes);
  fs::create_directories(pictures);
  // The export path in update uses this installed writer. Resetting it to empty at the end keeps
  // later tests from inheriting it.
  set_jpeg_writer(write_jpeg_file);
  int n = 0;
  for (const SpecialNodeKind& kind : special_node_kinds()) {
    const fs::path node = nodes / ("board" + std::to_string(++n) + ".jpg");
    // Node kinds that cannot be created on this system are skipped. The counter still advances, so
    // names stay distinct.
    if (!made_here(kind, node)) continue;
    const fs::path link = pictures / ("linked" + std::to_string(n) + ".jpg");
    // The link sits in a separate folder, so anything made next to the link's path shows up in the
    // pictures count.
    fs::create_symlink(node, link);
    for (const fs::path& path : {node, link}) {
      SCOPED_TRACE(std::string(kind.name) + " at " + path.string());
      // The node's state and both folders' entry counts are taken before the export. Comparing
      // them after shows nothing was written into the node and no extra file was left.
      const SpecialNodeState before = special_node_state(node);
      const std::size_t in_nodes = entries_under(nodes), in_pictures = entries_under(pictures);
      App app;
      // The window height matches the 680-pixel shot, so the export reaches the step that looks at
      // the target path.
      app.settings_tab.live_window_height = 680;
      update(app, msg::ScreenshotSaveChosen{std::make_pair(plain_shot(1010, 680), path.string())});
      EXPECT_EQ(app.status_text, "Board image not saved: not a regular file");
      EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error_text_on(theme(app), theme(app).background));
      EXPECT_EQ(special_node_state(node), before);
      EXPECT_EQ(entries_under(nodes), in_nodes);
      EXPECT_EQ(entries_under(pictures), in_pictures);
      // The symlink itself must survive and not be replaced by a regular file.
      EXPECT_TRUE(path == node || fs::is_symlink(path)) << "the link stays";
    }
  }
  // The contrasting case: an existing regular file is overwritten with a JPEG, and the status line
  // stays empty.
  const fs::path file = pictures / "board.jpg";
  write_file(file, "an older picture");
  App app;
  app.settings_tab.live_window_height = 680;
  update(app, msg::ScreenshotSaveChosen{std::make_pair(plain_shot(1010, 680), file.string())});
  EXPECT_EQ(app.status_text, "");
  EXPECT_EQ(QImageReader(QString::fromStdString(file.string())).format(), "jpeg");
  set_jpeg_writer({});
}

}  // namespace
