// The windows that say a per-user file could not be read or written, at the default size, in a light
// and a dark theme, in English and Chinese: each text is in the window, whole. With TALVORIC_SHOT_DIR
// set the screens are saved there as pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>
#include <functional>
#include <string>

#include "app/boot.h"
#include "app/puzzles/puzzle_status_line.h"
#include "app/update.h"
#include "services/explorer/explorer_cache.h"
#include "services/puzzles/puzzle_file_check.h"
#include "services/settings/settings.h"
#include "support/test_files.h"
#include "app/shell/contrast.h"
#include "app/shell/file_problems.h"
#include "app/shell/theme.h"
#include "ui/style_sheet.h"
#include "ui/board/mode_selector.h"
#include "ui/board/player_bar.h"
#include "ui/board/board_widget.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"

namespace {

namespace fs = std::filesystem;

// Computed once: app_data_path makes the folder again at every call.
fs::path data_folder() {
  static const fs::path folder = settings_path().parent_path();
  return folder;
}

void fresh_data_folder() {
  std::error_code ec;
  fs::remove_all(data_folder(), ec);
  if (ec) fs::remove_all(data_folder(), ec);
  fs::create_directories(data_folder());
  write_file(settings_path(), write_settings_text(default_settings()));
}

// The first label under `root` that shows a text the window does not hold whole; empty when none.
std::string first_cut_label(const QWidget* root, const QWidget* window) {
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
    QRect allowed(QPoint(0, 0), window->size());
    for (const QWidget* p = label->parentWidget(); p && p != window; p = p->parentWidget())
      if (const auto* area = qobject_cast<const QScrollArea*>(p)) {
        const QRect v(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
        allowed = QRect(v.left(), -100000, v.width(), 200000);
        break;
      }
    const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
    if (!allowed.contains(r)) return "outside: " + label->text().toStdString();
    const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
    if (label->width() < need.width() || label->height() < need.height()) return "squeezed: " + label->text().toStdString();
  }
  return {};
}

// A window over `app` whose messages go through update, as the program's shell does (tasks that
// the cases need are run here).
struct Window {
  App app;
  MainWindow window{[this](Message m) { update(app, std::move(m)); }};
  explicit Window(App a) : app(std::move(a)) { window.resize(1010, 680); }
  // `to_bottom`: the side panel's page is scrolled to its end (the settings page's save line).
  void show(const std::string& name, bool to_bottom = false) {
    window.render(app);
    window.show();
    QApplication::processEvents();
    window.render(app);
    QApplication::processEvents();
    if (to_bottom)
      for (QScrollArea* area : window.findChildren<QScrollArea*>())
        if (area->isVisible()) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(first_cut_label(&window, &window), "") << name;
    if (const char* dir = std::getenv("TALVORIC_SHOT_DIR"))
      window.grab().save(QDir(dir).filePath(QString::fromStdString(name + ".png")));
  }
};

// The start in a theme and a language (the start's texts are made in the process's settings'
// language, English, and carried over as a language change does).
App started(bool puzzle_db_present, BoardTheme theme, Language lang) {
  App app = boot(puzzle_db_present);
  app.settings_tab.board_theme = theme;
  app.settings_tab.lang = app.settings_tab.lang_item = lang;
  translate_status_line(app, app.ui_lang, lang);
  app.ui_lang = app.puzzle_lang = lang;
  app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;  // not the installer screen
  return app;
}

Puzzle a_puzzle() {
  Puzzle p;
  p.puzzle_id = "shot";
  p.fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  p.moves = "f1b5 a7a6";
  p.rating = 1500;
  return p;
}

// Each look a screen is checked in, the light and a dark theme in English and Chinese, with the
// ending of its screenshot's name ("-light-en").
template <class Check>
void in_each_look(Check check) {
  for (BoardTheme theme : {BoardTheme::Blue, BoardTheme::GreyDark})
    for (Language lang : {Language::English, Language::Chinese})
      check(theme, lang, std::string(theme == BoardTheme::Blue ? "-light" : "-dark") + (lang == Language::English ? "-en" : "-cn"));
}

}  // namespace

TEST(FileProblemScreens, EachSaysItWholeInBothThemesAndBothLanguages) {
  struct Case {
    const char* name;
    std::function<App(BoardTheme, Language)> make;
  };
  const Case cases[] = {
      {"settings-save-failed",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         App app = started(true, t, l);
         app.panel_tab = PanelTab::Settings;
         std::error_code ec;
         fs::remove_all(data_folder(), ec);
         write_file(data_folder(), "x");  // a file where the per-user folder should be
         update(app, msg::SettingsPage{settings_msg::SaveSettings{}});
         fs::remove(data_folder());
         fs::create_directories(data_folder());
         return app;
       }},
      {"report-ids-unreadable",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         write_file(app_data_path("player_ids.txt"), "\xff\xfe,\x80");
         App app = started(true, t, l);
         app.dashboard_open = true;
         return app;
       }},
      {"report-ids-kept",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         write_file(app_data_path("player_ids.txt"), "\xff\xfe,\x80");
         App app = started(true, t, l);
         app.dashboard_open = true;
         app.lichess_id = "kestrel";
         update(app, msg::Report{report_msg::SaveIds{}});
         return app;
       }},
      {"fav-empty-db",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         write_file(app_data_path("plm.db"), "");
         App app = started(true, t, l);
         app.puzzle_list = {a_puzzle()};
         update(app, msg::ToggleFavorite{});
         return app;
       }},
      {"fav-not-a-database",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         write_file(app_data_path("plm.db"), std::string(8192, 'x'));
         App app = started(true, t, l);
         app.puzzle_list = {a_puzzle()};
         update(app, msg::ToggleFavorite{});
         return app;
       }},
      {"start-not-a-database",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         write_file(app_data_path("plm.db"), std::string(8192, 'x'));
         return started(true, t, l);
       }},
      {"explorer-save-failed",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         App app = started(true, t, l);
         app.mode = AppMode::Classroom;
         app.panel_tab = PanelTab::ReferenceDb;
         update(app, msg::ExplorerSaved{ExplorerSaveOutcome{std::string("No space left on device"), std::nullopt}});
         return app;
       }},
      {"puzzle-path-folder",
       [](BoardTheme t, Language l) {
         fresh_data_folder();
         App app = started(false, t, l);
         const fs::path folder = test_home() / "puzzles-folder.csv";
         fs::create_directories(folder);
         app.puzzle_db_path = folder.string();
         app.puzzle_db_problem = puzzle_db_problem_at(folder);
         return app;
       }},
  };
  for (const Case& c : cases)
    in_each_look([&](BoardTheme theme, Language lang, const std::string& look) {
      const std::string name = c.name + look;
      SCOPED_TRACE(name);
      Window w(c.make(theme, lang));
      w.show(name, std::string(c.name) == "settings-save-failed");
    });
  std::error_code ec;
  fs::remove_all(data_folder(), ec);
}

// Three file problems on the status line, at the default size and at 1280 x 800, in a light and a
// dark theme, in English and Chinese: the lines wrap within the board column and the board, the
// player bars and the mode selector stay clear of them.
TEST(FileProblemScreens, ThreeProblemsNeverCoverTheBoard) {
  for (const QSize size : {QSize(1010, 680), QSize(1280, 800)})
    in_each_look([&](BoardTheme theme, Language lang, const std::string& look) {
      const std::string name = "three-problems-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + look;
      SCOPED_TRACE(name);
      fresh_data_folder();
      App app = started(true, theme, lang);
      FileProblems& p = app.file_problems;
      p.settings = "line 1, column 3: syntax error while parsing object key - invalid literal; expected string literal";
      p.settings_kept_as = "settings.json.unreadable";
      p.explorer_cache = "line 1, column 12: syntax error while parsing array - unexpected end of input; expected ']'";
      p.favorites = "file is not a database";
      app.status_text = file_problems_text(p, lang);
      Window w(std::move(app));
      w.window.resize(size);
      w.show(name);
      auto* status = w.window.findChild<QLabel*>("status_text");
      ASSERT_NE(status, nullptr);
      const auto rect_of = [&](const QWidget* widget) { return QRect(widget->mapTo(&w.window, QPoint(0, 0)), widget->size()); };
      const QRect line = rect_of(status);
      EXPECT_GE(line.height(), status->heightForWidth(status->width())) << "every wrapped line has its place";
      const MainScreen* screen = w.window.findChild<MainScreen*>();
      ASSERT_NE(screen, nullptr);
      for (const QWidget* other : {static_cast<const QWidget*>(screen->board()), static_cast<const QWidget*>(screen->bottom_bar()),
                                   static_cast<const QWidget*>(screen->findChild<ModeSelector*>())}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(line.intersects(rect_of(other))) << other->objectName().toStdString() << " is covered";
      }
      EXPECT_LE(line.right(), rect_of(screen->board_column()).right()) << "within the board column";
    });
}

// Runs what a task runs off the UI thread here, and hands its messages to update.
void run_tasks_here(App& app, const Task& task) {
  for (const auto& effect : task.effects)
    if (const auto* async = std::get_if<Task::Async>(&effect))
      if (std::optional<Message> m = async->run()) run_tasks_here(app, update(app, std::move(*m)));
}

// A save, an append and the puzzle exports that fail, and game files that cannot be opened: each
// is said whole on the status line (and the library card) in the error colour.
TEST(FileProblemScreens, FailedWritesAndUnopenableGameFilesSayWhyInTheErrorColour) {
  const fs::path place = test_home() / "unwritable";
  fs::remove_all(place);
  fs::create_directories(place);
  const fs::path fifo = place / "target.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("loop.pgn", place / "loop.pgn");
  struct Case {
    const char* name;
    PanelTab tab;
    std::function<void(App&)> act;
  };
  const Case cases[] = {
      {"save-failed", PanelTab::Notation, [&](App& app) { run_tasks_here(app, update(app, msg::SaveGameChosen{fifo.string()})); }},
      {"append-failed", PanelTab::Notation, [&](App& app) { run_tasks_here(app, update(app, msg::AppendGameChosen{fifo.string()})); }},
      {"pgn-export-failed", PanelTab::SearchAndPuzzles,
       [&](App& app) { run_tasks_here(app, update(app, msg::PgnExportChosen{fifo.string()})); }},
      {"pdf-export-failed", PanelTab::SearchAndPuzzles,
       [&](App& app) { run_tasks_here(app, update(app, msg::PdfExportChosen{fifo.string()})); }},
      {"database-link-loop", PanelTab::Explorer,
       [&](App& app) { run_tasks_here(app, update(app, msg::PgnDatabaseChosen{(place / "loop.pgn").string()})); }},
      {"open-file-fifo", PanelTab::Explorer, [&](App& app) { run_tasks_here(app, update(app, msg::PgnFileChosen{fifo.string()})); }},
  };
  for (const Case& c : cases)
    in_each_look([&](BoardTheme theme, Language lang, const std::string& look) {
      const std::string name = c.name + look;
      SCOPED_TRACE(name);
      fresh_data_folder();
      App app = started(true, theme, lang);
      app.puzzle_list = {a_puzzle()};
      app.mode = c.tab == PanelTab::SearchAndPuzzles ? AppMode::Puzzle : AppMode::Classroom;
      app.panel_tab = c.tab;
      c.act(app);
      ASSERT_FALSE(app.status_text.empty());
      Window w(std::move(app));
      w.show(name);
      auto* status = w.window.findChild<QLabel*>("status_text");
      ASSERT_NE(status, nullptr);
      EXPECT_EQ(status->text().toStdString(), w.app.status_text);
      const Rgba error = error_text_on(::theme(w.app), ::theme(w.app).background);
      EXPECT_EQ(status->styleSheet(), QString("color: %1;").arg(qss_colour(error))) << w.app.status_text;
    });
  fs::remove_all(place);
}
