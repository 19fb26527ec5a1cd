// Saving and exporting through update: the page-count rule of the puzzle PDF read back with qpdf,
// the PGN export in every language, saved games, the board image cut, failures on the status line.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/board/board_view.h"
#include "app/exports/board_image.h"
#include "app/shell/contrast.h"
#include "app/shell/theme.h"
#include "app/task_support.h"
#include "app/update.h"
#include "services/pgn/pgn_write.h"
#include "support/child_process.h"
#include "support/export_peers.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Each case exports the fixture puzzles to count.pdf with update and expects no follow-up task, an
// empty status line, the stated page count read back, and a zero exit from qpdf --check. The
// expected counts fit six diagrams a page plus floor(n/44)+1 solution pages. For example, "-1"
// exports all 400: 67 diagram pages plus 9+1 = 10 solution pages gives 77. With " 2 " read as 50,
// 60 puzzles give 10 diagram pages plus 1+1 = 2, which is 12.
TEST(ExportMessages, PdfPageCountFromTheSettingsText) {
  struct Case { const char* name; std::size_t puzzles; const char* pages; std::size_t document_pages; };
  const Case cases[] = {
      {"14 puzzles: 6, 6, 2 diagrams and one solution page", 14, "50", 4},
      {"44 puzzles: 8 diagram pages, a full and an empty solution page", 44, "50", 10},
      {"400 puzzles stop at 50 pages of 300, then 7 solution pages", 400, "50", 57},
      {"0 pages: only an empty solution page", 14, "0", 1},
      {"a negative count exports all 400: 67 + 10 pages", 400, "-1", 77},
      {"2 pages: 12 puzzles", 14, "2", 3},
      {"not a number means 50", 14, "abc", 4},
      {"blanks around a number mean 50", 60, " 2 ", 12},
      {"an empty list: one empty page", 0, "50", 1},
  };
  for (const Case& c : cases) {
    // A fresh App for each case, so neither puzzles nor status carry over; the same path is
    // written again each time.
    App app;
    app.puzzle_list = fixture_puzzles(c.puzzles);
    app.settings_tab.export_pages_input = c.pages;
    const fs::path path = test_home_file("count.pdf");
    EXPECT_TRUE(update(app, msg::PdfExportChosen{path.string()}).empty());
    EXPECT_EQ(app.status_text, "") << c.name;
    EXPECT_EQ(read_pdf(path).pages.size(), c.document_pages) << c.name;
    // qpdf's output is printed with the case name only when the exit code is not zero.
    const PeerRun check = run_peer("qpdf", {"--check", qt_path(path)});
    EXPECT_EQ(check.exit_code, 0) << c.name << ": " << check.output;
  }
}

// Fifty fixture puzzles go out as PGN under each Language in turn. Each file must be read by
// pgn-extract as all 50 games and must match the first language's bytes exactly. The test is
// skipped where pgn-extract is absent.
TEST(ExportMessages, PuzzlePgnIsTheSameStandardFileInEveryLanguage) {
  if (!fs::exists("/usr/games/pgn-extract")) GTEST_SKIP() << "pgn-extract is not installed";
  std::string first;
  for (const Language lang : all_values<Language>()) {
    App app;
    app.ui_lang = lang;
    app.puzzle_list = fixture_puzzles(50);
    const fs::path path = test_home_file("lang.pgn");
    update(app, msg::PgnExportChosen{path.string()});
    EXPECT_EQ(app.status_text, "") << json_name(lang);
    // "-o /dev/null" throws away the games pgn-extract writes; only its summary line in the output
    // is checked.
    const PeerRun run = run_peer("/usr/games/pgn-extract", {"-o", "/dev/null", qt_path(path)});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("50 games matched out of 50"), std::string::npos) << json_name(lang) << run.output;
    const std::string text = read_text(path);
    // The first language's file becomes the reference that every later language is compared with.
    if (first.empty()) first = text;
    EXPECT_EQ(text, first) << json_name(lang);
  }
}

// Each of the four writers is sent a path under missing/, where every write is expected to fail.
// It must return no task, put its own failure text at the start of the status line, and have
// board_view draw that line in the theme's error colour.
TEST(ExportMessages, FailuresShowOnTheStatusLineAndASuccessClearsThem) {
  App app;
  app.puzzle_list = fixture_puzzles(3);
  // Two positions and one move text make the one-ply game 1. e4 that the save and append cases
  // write.
  app.positions = {chess::Board::start(), san_step(chess::Board::start(), "e2e4")->after};
  app.move_texts = {"e4"};
  const std::string missing = test_home_file("missing/out").string();
  struct Case { const char* name; Message message; const char* says; };
  const Case cases[] = {
      {"puzzle PGN", msg::PgnExportChosen{missing + ".pgn"}, "Unable to write PGN file"},
      {"puzzle PDF", msg::PdfExportChosen{missing + ".pdf"}, "Unable to write PDF file"},
      {"saved game", msg::SaveGameChosen{missing + ".pgn"}, "Game not saved"},
      {"appended game", msg::AppendGameChosen{missing + ".pgn"}, "Game not appended"},
  };
  // The error colour is worked out from the theme's error text on its background, the same rule
  // board_view is expected to apply.
  const Rgba error = error_text_on(theme(app), theme(app).background);
  for (const Case& c : cases) {
    // The status is cleared before each message, so the prefix checked can only come from that
    // message.
    app.status_text = "";
    EXPECT_TRUE(update(app, c.message).empty());
    EXPECT_TRUE(app.status_text.starts_with(c.says)) << c.name << ": " << app.status_text;
    EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error) << c.name << ": said in the error colour";
  }
  // A save to a writable path clears the earlier failure text, and status_colour goes back to
  // nullopt.
  update(app, msg::SaveGameChosen{test_home_file("game.pgn").string()});
  EXPECT_EQ(app.status_text, "");
  EXPECT_EQ(board_view(app, theme(app), 60).status_colour, std::nullopt);
  EXPECT_NE(read_text(test_home_file("game.pgn")).find("1. e4 *"), std::string::npos);
  // A success leaves other texts of the status line alone.
  app.status_text = "Puzzle solved!";
  update(app, msg::SaveGameChosen{test_home_file("game.pgn").string()});
  EXPECT_EQ(app.status_text, "Puzzle solved!");
}

// Another program holds the chosen file (flock, as the flock tool takes it): Append Game does not
// wait on it; the status line says the file is in use, in the error colour, and the file is as it was.
TEST(ExportMessages, AnAppendToAFileAnotherProgramHoldsSaysItIsInUse) {
  // One ply, 1. e4, is appended to a file that already holds an old game while LockHolder keeps a
  // lock on it.
  App app;
  app.positions = {chess::Board::start(), san_step(chess::Board::start(), "e2e4")->after};
  app.move_texts = {"e4"};
  const fs::path path = test_home_file("held.pgn");
  const std::string old = "[Event \"Old\"]\n\n1. d4 *\n\n";
  write_file(path, old);
  LockHolder other(path);
  update(app, msg::AppendGameChosen{path.string()});
  // The holder must report "held" when it lets go, and the file must still read exactly as old.
  EXPECT_EQ(other.release(), "held");
  EXPECT_EQ(app.status_text, "Game not appended: the file is in use by another program");
  EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error_text_on(theme(app), theme(app).background));
  EXPECT_EQ(read_text(path), old);
  // The second append comes after release(), so it must succeed, clear the status and add 1. e4
  // after the old game.
  update(app, msg::AppendGameChosen{path.string()});
  EXPECT_EQ(app.status_text, "") << "once it is let go, the game is appended";
  EXPECT_NE(read_text(path).find("1. e4 *"), std::string::npos);
}

// Each message is built with an empty payload, which stands for a dialog closed without a choice.
// Every one must return no task and leave the status text "kept".
TEST(ExportMessages, CancelledDialogsChangeNothing) {
  App app;
  app.status_text = "kept";
  std::vector<Message> cancelled;
  cancelled.emplace_back(msg::PgnExportChosen{});
  cancelled.emplace_back(msg::PdfExportChosen{});
  cancelled.emplace_back(msg::SaveGameChosen{});
  cancelled.emplace_back(msg::AppendGameChosen{});
  cancelled.emplace_back(msg::ScreenshotSaveChosen{});
  for (const Message& m : cancelled) {
    EXPECT_TRUE(update(app, m).empty());
    EXPECT_EQ(app.status_text, "kept");
  }
}

// SaveGame and AppendGame each return a task whose single platform step is a file dialog. That
// dialog's answer turns a chosen path back into the matching *Chosen message. ScreenshotTaken also
// opens a dialog, and its answer carries the shot's pixels together with the path.
TEST(ExportMessages, DialogsAnswerWithTheirMessages) {
  App app;
  const Task save = update(app, msg::SaveGame{});
  const auto* save_dialog = only_platform<platform::FileDialog>(save);
  ASSERT_TRUE(save_dialog);
  EXPECT_EQ(save_dialog->kind, platform::DialogKind::Save);
  EXPECT_TRUE(std::holds_alternative<msg::SaveGameChosen>(save_dialog->answer("/tmp/g.pgn")));
  const Task append = update(app, msg::AppendGame{});
  const auto* append_dialog = only_platform<platform::FileDialog>(append);
  ASSERT_TRUE(append_dialog);
  const Message chosen = append_dialog->answer("/tmp/g.pgn");
  ASSERT_TRUE(std::holds_alternative<msg::AppendGameChosen>(chosen));
  EXPECT_EQ(std::get<msg::AppendGameChosen>(chosen).path, "/tmp/g.pgn");
  const Task image = update(app, msg::ScreenshotTaken{Screenshot{{1, 2, 3, 4}, 1, 1, 1.0f, {}}});
  const auto* image_dialog = only_platform<platform::FileDialog>(image);
  ASSERT_TRUE(image_dialog);
  const Message picked = image_dialog->answer("/tmp/b.png");
  ASSERT_TRUE(std::holds_alternative<msg::ScreenshotSaveChosen>(picked));
  EXPECT_EQ(std::get<msg::ScreenshotSaveChosen>(picked).chosen->first.rgba.size(), 4u);
}

// A screenshot whose pixel at (x, y) holds x and y in red and green.
Screenshot numbered_shot(std::uint32_t width, std::uint32_t height, float scale, Rect board) {
  // Blue is left at the zero that resize fills in; only red, green and alpha are set.
  Screenshot s{{}, width, height, scale, board};
  // The size is computed in size_t, so width*height*4 cannot wrap in 32-bit arithmetic.
  s.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &s.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      // Values wrap at 256: x = 300 stores 44.
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[3] = 255;
    }
  return s;
}

// The JPEG writer is swapped for a lambda that records each image instead of encoding it. Its
// empty returned string goes with the success cases, where the status line stays empty.
TEST(ExportMessages, BoardImageIsTheBoardsPixels) {
  std::vector<RgbaImage> written;
  set_jpeg_writer([&](const RgbaImage& image, const std::string&) {
    written.push_back(image);
    return std::string();
  });
  struct Case {
    const char* name;
    Screenshot shot;
    bool coordinates;
    std::optional<PixelRect> region;
  };
  // With board {10,40,500,500} at scale 2.0 the cut is {20,80,1000,1000}. Without a board
  // rectangle the size depends on live_window_height 680 and on whether coordinates are shown. In
  // the 400x400 shot, the board reaches x 510 and y 540, so nothing is written and the status line
  // says so in the error colour.
  const Case cases[] = {
      {"the board's rectangle, doubled on a 2x screen", numbered_shot(2020, 1360, 2.0f, {10, 40, 500, 500}), true,
       PixelRect{20, 80, 1000, 1000}},
      {"no rectangle, coordinates hidden: 545 x 545 of a 680 window", numbered_shot(1010, 680, 1.0f, {}), false,
       PixelRect{0, 0, 545, 545}},
      {"no rectangle, coordinates shown: 550 x 555", numbered_shot(1010, 680, 1.0f, {}), true,
       PixelRect{0, 0, 550, 555}},
      {"a board reaching past the image is not cut", numbered_shot(400, 400, 1.0f, {10, 40, 500, 500}), true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    written.clear();
    App app;
    // The fallback cases take their size from this height, not from the shot's own 680-pixel
    // height.
    app.settings_tab.live_window_height = 680;
    app.settings_tab.show_coordinates = c.coordinates;
    update(app, msg::ScreenshotSaveChosen{std::make_pair(c.shot, std::string("/tmp/board.jpg"))});
    if (!c.region) {
      EXPECT_TRUE(written.empty()) << c.name;
      EXPECT_TRUE(app.status_text.starts_with("Board image not saved")) << c.name;
      EXPECT_EQ(board_view(app, theme(app), 60).status_colour, error_text_on(theme(app), theme(app).background)) << c.name;
      continue;
    }
    ASSERT_EQ(written.size(), 1u) << c.name;
    EXPECT_EQ(app.status_text, "") << c.name;
    const RgbaImage& img = written[0];
    EXPECT_EQ(img.width, c.region->width) << c.name;
    EXPECT_EQ(img.height, c.region->height) << c.name;
    // The first pixel is the region's corner and the last its far corner.
    EXPECT_EQ(img.rgba[0], static_cast<std::uint8_t>(c.region->x)) << c.name;
    EXPECT_EQ(img.rgba[1], static_cast<std::uint8_t>(c.region->y)) << c.name;
    // Red holds x truncated to a byte. For {20,80,1000,1000} the far corner is x 1019 and y 1079,
    // stored as 251 and 55.
    EXPECT_EQ(img.rgba[img.rgba.size() - 4], static_cast<std::uint8_t>(c.region->x + c.region->width - 1)) << c.name;
    EXPECT_EQ(img.rgba[img.rgba.size() - 3], static_cast<std::uint8_t>(c.region->y + c.region->height - 1)) << c.name;
  }
  // The writer is reset so that later tests do not record images into this test's vector.
  set_jpeg_writer({});
}

}  // namespace
