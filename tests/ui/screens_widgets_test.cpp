// The screens and pages as widgets (offscreen): what they show for an App and the messages their
// widgets send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <vector>

#include "app/shell/file_problems.h"
#include "ui/pages/current_puzzle_page.h"
#include "ui/shell/floating_toolbar.h"
#include "ui/shell/installer_screen.h"
#include "ui/pages/search_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/side_panel.h"
#include "ui/shell/top_level_view.h"
#include "ui/widget_test_support.h"

namespace {

template <class Inner>
bool last_toolbar_is(const Sent& sent) {
  // False when there is no toolbar message or it carries another kind.
  const auto* t = sent.last<msg::Toolbar>();
  return t && std::holds_alternative<Inner>(t->message);
}

}  // namespace

TEST(FloatingToolbarWidget, EnablementFollowsTheModeAndButtonsSendTheirMessages) {
  Sent sent;
  FloatingToolbar bar(sent.sink());
  // Shown so isVisible reflects what render hides or shows; an unshown widget reports every child
  // as invisible.
  bar.show();
  ToolbarView v;
  v.mode = AppMode::Puzzle;
  v.puzzle_status = 0;
  v.has_next = true;
  v.puzzle_count = 5;
  // With these fields prev is disabled while next and hint are enabled, and the puzzle-number row
  // replaces the play-as control.
  bar.render(v);
  EXPECT_FALSE(bar.prev()->isEnabled());
  EXPECT_TRUE(bar.next()->isEnabled());
  EXPECT_TRUE(bar.hint()->isEnabled());
  EXPECT_TRUE(bar.puzzle_number_row()->isVisible());
  EXPECT_FALSE(bar.play_as()->isVisible());
  QTest::mouseClick(bar.next(), Qt::LeftButton);
  EXPECT_TRUE(last_toolbar_is<toolbar_msg::NextPressed>(sent));
  QTest::mouseClick(bar.prev(), Qt::LeftButton);
  // Clicking the disabled prev leaves NextPressed as the last message.
  EXPECT_TRUE(last_toolbar_is<toolbar_msg::NextPressed>(sent)) << "a disabled button sends nothing";

  QTest::mouseClick(bar.sound(), Qt::LeftButton);
  const auto* sound = sent.last<msg::Toolbar>();
  ASSERT_TRUE(sound && std::holds_alternative<toolbar_msg::SoundToggled>(sound->message));
  // The sound toggle starts unchecked here, so one click sends true.
  EXPECT_TRUE(std::get<toolbar_msg::SoundToggled>(sound->message).value);
  // Each typed character sends PuzzleNumberEdited; Enter is checked separately below.
  QTest::keyClicks(bar.puzzle_number(), "3");
  const auto* number = sent.last<msg::Toolbar>();
  ASSERT_TRUE(number && std::holds_alternative<toolbar_msg::PuzzleNumberEdited>(number->message));
  QTest::keyClick(bar.puzzle_number(), Qt::Key_Return);
  EXPECT_TRUE(last_toolbar_is<toolbar_msg::GoPressed>(sent)) << "Enter in the number field is Go";
  v.puzzle_status = 2;  // nothing loaded: Go is disabled, and so is Enter
  bar.render(v);
  const std::size_t sent_before_enter = sent.messages.size();
  QTest::keyClick(bar.puzzle_number(), Qt::Key_Return);
  EXPECT_EQ(sent.messages.size(), sent_before_enter);
  // Status is set back so the engine part starts from a loaded puzzle.
  v.puzzle_status = 0;
  bar.render(v);

  // Counted before the mode change, so the check after render proves render emits no signal that
  // reaches the sink.
  const std::size_t before = sent.messages.size();
  v.mode = AppMode::Engine;
  v.positions_count = 1;
  v.engine_running = true;
  bar.render(v);
  EXPECT_EQ(sent.messages.size(), before) << "rendering sends nothing";
  EXPECT_TRUE(bar.takeback()->isVisible());
  // With one position and the engine running, takeback is shown but disabled, and the engine
  // button offers stop.
  EXPECT_FALSE(bar.takeback()->isEnabled());
  EXPECT_TRUE(bar.play_as()->isVisible());
  EXPECT_FALSE(bar.puzzle_number_row()->isVisible());
  EXPECT_EQ(bar.engine()->text(), "⏹ Stop Engine");
  QTest::mouseClick(bar.engine(), Qt::LeftButton);
  EXPECT_TRUE(last_toolbar_is<toolbar_msg::StopEnginePressed>(sent));

  v.mode = AppMode::Classroom;
  bar.render(v);
  // The same single position in Classroom hides takeback and shows review instead.
  EXPECT_FALSE(bar.takeback()->isVisible()) << "classroom with one position has no takeback";
  EXPECT_TRUE(bar.review()->isVisible());
}

TEST(SettingsPageWidget, InputsAndButtonsSendSettingsMessages) {
  Sent sent;
  SettingsPage page(sent.sink());
  SettingsTab tab;
  tab.token_input = "lip_secret";
  tab.first_puzzles_input = "300";
  tab.export_pages_input = "50";
  tab.board_theme = BoardTheme::Green;
  // Fields are filled by render, which must not send messages.
  page.render(tab);
  EXPECT_EQ(page.token()->echoMode(), QLineEdit::Password) << "the token is never shown";
  // First-puzzles shows "300" as its placeholder.
  EXPECT_EQ(page.first_puzzles()->placeholderText(), "300");
  // The combo index equals the BoardTheme enum value, which the activated(Enby) call below also
  // relies on.
  EXPECT_EQ(page.board_themes()->currentIndex(), static_cast<int>(BoardTheme::Green));
  EXPECT_TRUE(sent.messages.empty());

  auto last_settings = [&]() -> const SettingsMessage* {
    const auto* s = sent.last<msg::SettingsPage>();
    return s ? &s->message : nullptr;
  };
  QTest::keyClicks(page.engine_path(), "x");
  ASSERT_TRUE(last_settings() && std::holds_alternative<settings_msg::EnginePathChanged>(*last_settings()));
  page.token()->end(false);  // where a click after the text puts the cursor
  // The expected "lip_secretz" depends on the cursor set just above; the z goes where the cursor
  // is.
  QTest::keyClicks(page.token(), "z");
  ASSERT_TRUE(std::holds_alternative<settings_msg::LichessTokenChanged>(*last_settings()));
  EXPECT_EQ(std::get<settings_msg::LichessTokenChanged>(*last_settings()).text, "lip_secretz");
  QTest::keyClicks(page.first_puzzles(), "1");
  ASSERT_TRUE(std::holds_alternative<settings_msg::FirstPuzzlesChanged>(*last_settings()));
  // Return in either field is asserted to send SaveSettings.
  for (QLineEdit* field : {page.engine_path(), page.first_puzzles()}) {
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(std::holds_alternative<settings_msg::SaveSettings>(*last_settings())) << "Enter in a field is Save";
  }
  QTest::mouseClick(page.browse_engine(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<settings_msg::BrowseEngine>(*last_settings()));
  QTest::mouseClick(page.browse_pgn(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<settings_msg::BrowsePgnDatabase>(*last_settings()));
  QTest::mouseClick(page.save(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<settings_msg::SaveSettings>(*last_settings()));
  // Emitting activated directly sends the message without changing the combo's shown index; entry
  // 4 is Chinese.
  page.languages()->activated(4);
  ASSERT_TRUE(std::holds_alternative<settings_msg::LanguageSelected>(*last_settings()));
  EXPECT_EQ(std::get<settings_msg::LanguageSelected>(*last_settings()).chosen, Language::Chinese);
  page.board_themes()->activated(static_cast<int>(BoardTheme::Enby));
  EXPECT_EQ(std::get<settings_msg::BoardThemeSelected>(*last_settings()).theme, BoardTheme::Enby);
}

TEST(SearchPageWidget, FiltersAndTheSearchButtonSendSearchMessages) {
  Sent sent;
  SearchPage page(sent.sink());
  SearchTab tab;
  tab.min_rating = 3500;
  tab.opening = OpeningItem{Language::English, OpeningFamily::Sicilian};
  // 3500 is past the slider's top: the slider stops at 3000 while the label keeps the stored 3500.
  page.render(tab);
  EXPECT_EQ(page.min_rating().slider->value(), 3000);
  EXPECT_EQ(page.min_rating().value->text(), "3500 ELO");
  // The Sicilian family gives 31 variation entries.
  EXPECT_EQ(page.variations()->count(), 31);
  EXPECT_TRUE(sent.messages.empty());

  auto last_search = [&]() -> const SearchMessage* {
    const auto* s = sent.last<msg::SearchPage>();
    return s ? &s->message : nullptr;
  };
  // setValue emits the slider's change signal, which the page turns into MaxRatingChanged with the
  // same number.
  page.max_rating().slider->setValue(2000);
  ASSERT_TRUE(last_search() && std::holds_alternative<search_msg::MaxRatingChanged>(*last_search()));
  EXPECT_EQ(std::get<search_msg::MaxRatingChanged>(*last_search()).value, 2000);
  // The theme combo index maps straight to the PuzzleTheme value.
  page.themes()->activated(3);
  ASSERT_TRUE(std::holds_alternative<search_msg::ThemeSelected>(*last_search()));
  EXPECT_EQ(std::get<search_msg::ThemeSelected>(*last_search()).item.theme, static_cast<PuzzleTheme>(3));
  // Index 4 of the Sicilian list is the Najdorf variation.
  page.variations()->activated(4);
  EXPECT_EQ(std::get<search_msg::VariationSelected>(*last_search()).item.variation.name, "Sicilian_Defense_Najdorf_Variation");
  QTest::mouseClick(page.side_radio(OpeningSide::Black), Qt::LeftButton);
  EXPECT_EQ(std::get<search_msg::SideSelected>(*last_search()).side, OpeningSide::Black);
  QTest::mouseClick(page.source_radio(DatabaseSource::Favorites), Qt::LeftButton);
  EXPECT_EQ(std::get<search_msg::SourceSelected>(*last_search()).source, DatabaseSource::Favorites);
  // Promotion button 1 is the knight.
  QTest::mouseClick(page.promotion_button(1), Qt::LeftButton);
  EXPECT_EQ(std::get<search_msg::PromotionPieceSelected>(*last_search()).piece, PromotionPiece::Knight);
  QTest::mouseClick(page.search_button(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<search_msg::SearchPressed>(*last_search()));

  tab.searching = true;
  // With searching on, the page swaps to its progress view; a default tab has scanned nothing, so
  // it reads 0 / 0.
  page.render(tab);
  EXPECT_TRUE(page.showing_progress());
  EXPECT_EQ(page.scanned()->text(), "\tScanned: 0 / 0");
}

TEST(CurrentPuzzlePageWidget, ButtonsCopyOpenAndExport) {
  Sent sent;
  CurrentPuzzlePage page(sent.sink());
  App app;
  page.render(app);
  // An empty puzzle list shows no puzzle.
  EXPECT_FALSE(page.showing_puzzle());
  Puzzle p;
  p.puzzle_id = "tpYlS";
  p.game_url = "https://lichess.org/pft75v2s#14";
  app.puzzle_list = {p};
  app.puzzle_fen = "8/8/8/8/8/8/8/K6k w - - 0 1";
  page.render(app);
  ASSERT_TRUE(page.showing_puzzle());

  auto last_page = [&]() -> const CurrentPuzzleMessage* {
    const auto* s = sent.last<msg::CurrentPuzzlePage>();
    return s ? &s->message : nullptr;
  };
  QTest::mouseClick(page.copy_link(), Qt::LeftButton);
  // The link is built from the puzzle id, not taken from game_url, which only the open button
  // sends.
  EXPECT_EQ(std::get<puzzle_page_msg::CopyText>(*last_page()).text, "https://lichess.org/training/tpYlS");
  QTest::mouseClick(page.copy_fen(), Qt::LeftButton);
  EXPECT_EQ(std::get<puzzle_page_msg::CopyText>(*last_page()).text, app.puzzle_fen);
  QTest::mouseClick(page.open_url(), Qt::LeftButton);
  EXPECT_EQ(std::get<puzzle_page_msg::OpenLink>(*last_page()).url, p.game_url);
  QTest::mouseClick(page.screenshot(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<puzzle_page_msg::TakeScreenshot>(*last_page()));
  QTest::mouseClick(page.export_pdf(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<puzzle_page_msg::ExportPdf>(*last_page()));
  QTest::mouseClick(page.export_pgn(), Qt::LeftButton);
  EXPECT_TRUE(std::holds_alternative<puzzle_page_msg::ExportPgn>(*last_page()));

  // Typing sends FieldEdited, but the field is not the source of the link: the next render puts
  // the link back.
  QTest::keyClicks(page.link_field(), "zz");
  EXPECT_TRUE(std::holds_alternative<puzzle_page_msg::FieldEdited>(*last_page()));
  page.render(app);
  EXPECT_EQ(page.link_field()->text(), "https://lichess.org/training/tpYlS") << "typing does not change the field";
}

// The installer screen says why settings.json could not be read, whole, above its button.
TEST(InstallerScreenWidget, ShowsAFileThatCouldNotBeReadWhole) {
  Sent sent;
  InstallerScreen screen(sent.sink());
  // A real size and show are needed so the label's height can be compared with the height its text
  // needs.
  screen.resize(1010, 680);
  screen.show();
  App app;
  screen.render(app);
  EXPECT_FALSE(screen.file_problem_box()->isVisible());
  // The settings problem string is shown whole; file_problems_text builds the expected text for
  // each language.
  app.file_problems.settings = "line 30, column 1: syntax error while parsing object key - unexpected '}'; expected string literal";
  for (Language lang : {Language::English, Language::Chinese}) {
    app.ui_lang = lang;
    screen.render(app);
    // Lets the layout settle after render before sizes and positions are read.
    QApplication::processEvents();
    EXPECT_TRUE(screen.file_problem_box()->isVisible());
    QLabel* text = screen.file_problem_text();
    EXPECT_EQ(text->text().toStdString(), file_problems_text(app.file_problems, lang));
    // A label shorter than heightForWidth at its width would cut wrapped lines off.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "lines cut off";
    // Both points are mapped into the screen's coordinates, so the text must sit above the install
    // button.
    EXPECT_LT(text->mapTo(&screen, QPoint(0, 0)).y(), screen.install_button()->mapTo(&screen, QPoint(0, 0)).y());
  }
  // Clearing every problem hides the box again.
  app.file_problems = {};
  screen.render(app);
  EXPECT_FALSE(screen.file_problem_box()->isVisible());
}

TEST(TopLevelViewWidget, InstallerHidesTheToolbarAndThePanelFollowsTheTab) {
  Sent sent;
  TopLevelView view(sent.sink());
  view.resize(1200, 800);
  view.show();
  App app;
  // The puzzle database is present but the engine path is empty, so the installer is shown and the
  // toolbar hidden.
  app.puzzle_db_present = true;
  view.render(app);
  EXPECT_EQ(view.shown_screen(), Screen::EngineInstaller);
  EXPECT_FALSE(view.toolbar()->isVisible());
  QTest::mouseClick(view.installer()->install_button(), Qt::LeftButton);
  ASSERT_TRUE(sent.last<msg::EngineInstaller>());

  app.settings_tab.engine_path_input = "/";  // an existing folder counts as an engine
  view.render(app);
  EXPECT_EQ(view.shown_screen(), Screen::Main);
  EXPECT_TRUE(view.toolbar()->isVisible());
  app.panel_tab = PanelTab::Settings;
  view.render(app);
  // Panel tab Settings puts the settings page in front.
  EXPECT_EQ(view.side_panel()->current_page(), static_cast<QWidget*>(view.side_panel()->settings_page()));
  // Selector entry 2 sends the CurrentPuzzle tab.
  view.side_panel()->selector()->activated(2);
  ASSERT_TRUE(sent.last<msg::PanelSelected>());
  EXPECT_EQ(sent.last<msg::PanelSelected>()->tab, PanelTab::CurrentPuzzle);

  app.puzzle_db_present = false;
  view.render(app);
  // Without the puzzle database the prompt screen is shown, yet the toolbar stays visible there.
  EXPECT_EQ(view.shown_screen(), Screen::PuzzleDbPrompt);
  EXPECT_TRUE(view.toolbar()->isVisible());
}
