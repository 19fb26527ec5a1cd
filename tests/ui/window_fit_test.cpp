// At the smallest size the window allows and at its default size nothing in the toolbar, the board
// column or the side panel's pages is cut, in every language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <optional>

#include "ui/shell/main_screen.h"
#include "ui/shell/main_window.h"

namespace {

QRect in_window(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// The rectangle a widget may use: the window, or the viewport of the scroll area it sits in (only
// across: scrolled pages grow downwards).
QRect allowed_rect(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (const auto* area = qobject_cast<const QScrollArea*>(p)) {
      const QRect v = in_window(area->viewport(), window);
      return QRect(v.left(), -100000, v.width(), 200000);
    }
  return QRect(QPoint(0, 0), window->size());
}

// Names the first cut widget among the visible texts and buttons under root, or the first page that
// scrolls sideways; returns empty when there is none.
std::string first_cut(const QWidget* root, const QWidget* window) {
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->horizontalScrollBar()->isVisibleTo(window))
      return "scrolls sideways: " + area->widget()->objectName().toStdString() + " " +
             std::to_string(area->widget()->width()) + " in " + std::to_string(area->viewport()->width());
    const auto* label = qobject_cast<const QLabel*>(w);
    const bool text_widget = (label && !label->text().isEmpty()) || qobject_cast<const QAbstractButton*>(w) ||
                             qobject_cast<const QComboBox*>(w);
    if (!text_widget) continue;
    const QString text = label ? label->text() : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text() : "pick list";
    const QRect r = in_window(w, window);
    if (!allowed_rect(w, window).contains(r)) return "outside: " + text.toStdString();
    if (qobject_cast<const QComboBox*>(w)) continue;  // a pick list elides its text by design
    const QSize need = label && label->wordWrap() ? QSize(0, label->heightForWidth(w->width())) : w->minimumSizeHint();
    if (w->width() < need.width() || w->height() < need.height())
      return "squeezed: " + text.toStdString() + " " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
             " needs " + std::to_string(need.width()) + "x" + std::to_string(need.height());
  }
  return {};
}

// The window on screen at its default size, showing `app` (with the board's square ids).
void show_at_default_size(MainWindow& window, App& app) {
  for (int s = 0; s < 64; ++s) app.square_ids.push_back(std::to_string(s));
  window.resize(1010, 680);
  window.render(app);
  window.show();
  QApplication::processEvents();
}

TEST(WindowFit, NothingCutAtTheSmallestAndTheDefaultSize) {
  App app;
  app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;
  app.puzzle_db_present = true;
  app.show_panel = true;
  app.show_eval_bar = true;
  app.settings_tab.show_coordinates = true;
  app.puzzle_list.resize(3);
  app.puzzle_status = 0;
  app.status_text = "Wrong move! The correct continuation was found by the engine; try the next puzzle when ready.";
  MainWindow window{[](Message) {}};
  show_at_default_size(window, app);
  // The library with a long file name and four-digit row numbers.
  app.settings_tab.config.pgn_database_path = "/home/someone/chess/Lichess_games_of_someone_2024.pgn";
  app.loaded_games.resize(3000);
  for (Language lang : all_values<Language>())
    for (PanelTab tab : {PanelTab::SearchAndPuzzles, PanelTab::Settings, PanelTab::Explorer, PanelTab::DownloadGames,
                         PanelTab::AboutApp})
      for (AppMode mode : {AppMode::Puzzle, AppMode::Classroom, AppMode::Engine})
        for (bool smallest : {true, false}) {
          // The board column's modes matter beside the first page; the other pages show the same
          // whatever the mode.
          if (tab != PanelTab::SearchAndPuzzles && mode != AppMode::Classroom) continue;
          SCOPED_TRACE(testing::Message() << "lang " << static_cast<int>(lang) << " tab " << static_cast<int>(tab) << " mode "
                                          << static_cast<int>(mode) << (smallest ? " smallest" : " 1010x680"));
          app.settings_tab.lang = lang;
          app.search_tab.lang = lang;
          app.panel_tab = tab;
          app.mode = mode;
          window.render(app);
          QApplication::processEvents();
          window.resize(smallest ? QSize(1, 1) : QSize(1010, 680));
          QApplication::processEvents();
          window.render(app);
          QApplication::processEvents();
          if (!smallest) {
            EXPECT_EQ(window.size(), QSize(1010, 680)) << "the default size is allowed";
          }
          EXPECT_EQ(first_cut(&window, &window), "") << window.width() << "x" << window.height();
        }
}

// A puzzle whose themes and opening are one 300-character word: the current puzzle page wraps it
// within the panel, and its copy, open and export buttons keep their places.
TEST(WindowFit, TheCurrentPuzzlePageWrapsAVeryLongWordOfThePuzzle) {
  App app;
  app.settings_tab.engine_path_input = TALVORIC_RUN_DIR;
  app.puzzle_db_present = true;
  app.panel_tab = PanelTab::CurrentPuzzle;
  Puzzle p;
  p.puzzle_id = "00008";
  p.themes = std::string(300, 'h');
  p.opening_tags = std::string(300, 'o');
  p.game_url = "https://lichess.org/" + std::string(300, 'g');
  app.puzzle_list = {p};
  app.puzzle_fen = "r6k/pp2r2p/4Rp1Q/3p4/8/1N1P2R1/PqP2bPP/7K b - - 0 24";
  MainWindow window{[](Message) {}};
  show_at_default_size(window, app);
  for (Language lang : {Language::English, Language::Chinese})
    for (bool smallest : {true, false}) {
      SCOPED_TRACE(testing::Message() << "lang " << static_cast<int>(lang) << (smallest ? " smallest" : " 1010x680"));
      app.puzzle_lang = lang;
      window.resize(smallest ? QSize(1, 1) : QSize(1010, 680));
      QApplication::processEvents();
      window.render(app);
      QApplication::processEvents();
      QApplication::processEvents();  // the page's new texts, then the scroll area's new height
      EXPECT_EQ(first_cut(&window, &window), "") << window.width() << "x" << window.height();
    }
}

// The size the window reported last, as the settings will keep it.
std::optional<QSize> last_size(const std::vector<Message>& sent) {
  for (auto it = sent.rbegin(); it != sent.rend(); ++it)
    if (const auto* e = std::get_if<msg::EventOccurred>(&*it))
      if (const auto* r = std::get_if<event::Resized>(&e->event)) return QSize(static_cast<int>(r->width), static_cast<int>(r->height));
  return std::nullopt;
}

TEST(WindowFit, TheMaximisedSizeIsNotKeptAsTheNormalOne) {
  std::vector<Message> sent;
  MainWindow window{[&sent](Message m) { sent.push_back(std::move(m)); }};
  window.resize(1010, 680);
  window.show();
  QApplication::processEvents();
  const QSize normal = window.size();
  ASSERT_EQ(last_size(sent), normal);
  window.showMaximized();
  QApplication::processEvents();
  ASSERT_NE(window.size(), normal) << "the platform maximises";
  EXPECT_EQ(last_size(sent), normal) << "a restart must not come back at the maximised size";
  window.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(window.size(), normal);
  EXPECT_EQ(last_size(sent), normal);
  window.resize(normal + QSize(40, 30));
  QApplication::processEvents();
  EXPECT_EQ(last_size(sent), normal + QSize(40, 30)) << "a normal window reports its new size";
}

}  // namespace
