// Screen choice, byte sizes, toolbar buttons by mode, and the page views.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/pages/current_puzzle_view.h"
#include "app/shell/installer_view.h"
#include "app/shell/screen_choice.h"
#include "app/pages/search_page_view.h"
#include "app/shell/toolbar_view.h"
#include "app/puzzles/variation_lists.h"
#include "app/puzzles/search_tab.h"

namespace fs = std::filesystem;

// Each case starts from ready, where only the engine and puzzle files are present, and changes
// just the fields it tests. A case can therefore show which screen wins when several conditions
// hold at once. Read from the cases, the order is: installer, then update, then setup, then the
// dashboard (Report), then the puzzle-file prompt, then Main.
TEST(ScreenChoice, FirstMatchingScreenWins) {
  struct Case {
    const char* name;
    ScreenInputs in;
    Screen expected;
  };
  const ScreenInputs ready{.engine_path_present = true, .puzzle_db_present = true};
  // The lambda copies ready and lets the change edit that copy, so every case differs from ready
  // only in what its change sets.
  auto with = [&](auto change) {
    ScreenInputs in = ready;
    change(in);
    return in;
  };
  const Case cases[] = {
      {"everything present gives the main screen", ready, Screen::Main},
      {"no engine file gives the installer", with([](auto& i) { i.engine_path_present = false; }), Screen::EngineInstaller},
      {"a running download keeps the installer", with([](auto& i) { i.engine_downloading = true; }), Screen::EngineInstaller},
      {"the installer beats an update", with([](auto& i) { i.engine_path_present = false; i.update_announced = true; }),
       Screen::EngineInstaller},
      {"an update hides the setup page and the dashboard",
       with([](auto& i) { i.update_announced = true; i.setup_open = true; i.dashboard_open = true; }), Screen::Update},
      {"setup before the dashboard", with([](auto& i) { i.setup_open = true; i.dashboard_open = true; }), Screen::Setup},
      {"the dashboard before the prompt", with([](auto& i) { i.dashboard_open = true; i.puzzle_db_present = false; }),
       Screen::Report},
      {"a missing puzzle file gives the prompt", with([](auto& i) { i.puzzle_db_present = false; }), Screen::PuzzleDbPrompt},
  };
  // The case name is streamed into the failure message, so a failing row names itself.
  for (const Case& c : cases) { EXPECT_EQ(choose_screen(c.in), c.expected) << c.name; }
  // The installer screen is drawn without the toolbar, while the puzzle-file prompt keeps it.
  EXPECT_FALSE(screen_has_toolbar(Screen::EngineInstaller));
  EXPECT_TRUE(screen_has_toolbar(Screen::PuzzleDbPrompt));
}

TEST(ScreenChoice, EnginePathMustNameSomethingThatExists) {
  // The folder is built under TALVORIC_TEST_HOME, so the engine file made here stays inside the
  // test's own home.
  const fs::path folder = fs::path(std::getenv("TALVORIC_TEST_HOME")) / "engines";
  fs::create_directories(folder);
  // The content is only a shell header line. The checks below ask whether the path exists, and a
  // folder also passes.
  std::ofstream(folder / "engine") << "#!/bin/sh\n";
  // An empty path is never present, and a name with nothing behind it is not present either.
  EXPECT_FALSE(engine_path_present(""));
  EXPECT_FALSE(engine_path_present((folder / "missing").string()));
  EXPECT_TRUE(engine_path_present((folder / "engine").string()));
  EXPECT_TRUE(engine_path_present(folder.string())) << "a folder counts as present";

  // choose_screen also takes the whole App. There, the engine path typed into the settings tab is
  // what gets checked, so a missing path leads to the installer even though the puzzle file is
  // present.
  App app;
  app.puzzle_db_present = true;
  app.settings_tab.engine_path_input = (folder / "missing").string();
  EXPECT_EQ(choose_screen(app), Screen::EngineInstaller);
  app.settings_tab.engine_path_input = (folder / "engine").string();
  EXPECT_EQ(choose_screen(app), Screen::Main);
}

// Up to 1024 the size stays in bytes with no decimals. Above 1024 it switches to KB with one
// decimal: 1025 gives 1.0 KB, and 1048576 (1024 × 1024) is still KB as 1024.0. Above 1048576 it
// switches to MB with two decimals: 52428800 / 1048576 gives 50.00.
TEST(FormatByteSize, UnitsSwitchAboveTheirThresholds) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 Bytes"}, {1024, "1024 Bytes"}, {1025, "1.0 KB"}, {1'048'576, "1024.0 KB"}, {1'048'577, "1.00 MB"},
      {52'428'800, "50.00 MB"},
  };
  for (auto [bytes, text] : cases) { EXPECT_EQ(format_byte_size(bytes), text) << bytes; }
}

TEST(InstallerView, DownloadPhasesAndError) {
  App app;
  app.engine_downloading = true;
  // Downloading with no progress yet shows the first phase text.
  EXPECT_EQ(installer_view(app).phase_text, "Initializing link validation...");
  // 2048 and 4096 bytes format as 2.0 KB and 4.0 KB. The 1.5 prints with two decimals in MB/s, and
  // the 50 prints as a percent with one decimal.
  app.engine_download = EngineDownload{2048, 4096, 50.0f, 1.5f};
  const InstallerView v = installer_view(app);
  EXPECT_EQ(v.phase_text, "Syncing binary chunk distribution...");
  EXPECT_EQ(v.data_text, "📥 Data: 2.0 KB / 4.0 KB");
  EXPECT_EQ(v.speed_text, "⚡ Speed: 1.50 MB/s");
  EXPECT_EQ(v.percent_text, "50.0%");
  // Once the download stops, the stored error is shown after a fixed prefix.
  app.engine_downloading = false;
  app.engine_error = "timed out";
  EXPECT_EQ(installer_view(app).error_text, "❌ Verification failure: timed out");
}

// Only the address for the platform the tests run on counts. A Windows address alone gives
// nothing, a Linux entry that is not a web address is refused, and an https address is returned
// unchanged.
TEST(UpdateScreen, OpensOnlyAWebAddressForThisPlatform) {
  VersionInfo info;
  info.downloads.windows_x86 = "https://example.org/win.exe";
  EXPECT_FALSE(update_download_url(info)) << "no address for Linux";
  info.downloads.linux = "file:///etc/passwd";
  EXPECT_FALSE(update_download_url(info));
  info.downloads.linux = "https://example.org/talvoric.tar.gz";
  EXPECT_EQ(update_download_url(info), "https://example.org/talvoric.tar.gz");
}

namespace {
// Holds a button's two flags together, so each case can give a button's expected state as one
// value.
struct Shown {
  bool shown, enabled;
};
Shown of(const ToolbarButton& b) { return {b.shown, b.enabled}; }
// Compares both flags. The checks wrap it in EXPECT_TRUE, so a mismatch reports only the case
// name.
bool operator==(Shown a, Shown b) { return a.shown == b.shown && a.enabled == b.enabled; }
}  // namespace

TEST(Toolbar, ButtonsOfEachMode) {
  struct Case {
    const char* name;
    AppMode mode;
    std::uint32_t positions;
    std::uint8_t status;
    Shown takeback, redo, fav, hint, go;
    const char* label;
  };
  // absent means hidden, off means shown but disabled, and on means shown and enabled.
  const Shown absent{false, false}, on{true, true}, off{true, false};
  // From the cases, status 2 is no puzzle, 0 is a puzzle in progress and 1 is a finished puzzle.
  // Takeback never shows in puzzle mode. In classroom and course it is hidden with one position.
  // With one position, engine mode still shows it, disabled.
  const Case cases[] = {
      {"puzzle without a puzzle disables redo, fav, hint and go", AppMode::Puzzle, 1, 2, absent, off, off, off, off, "PUZZLE:"},
      {"puzzle in progress enables them", AppMode::Puzzle, 1, 0, absent, on, on, on, on, "PUZZLE:"},
      {"finished puzzle keeps only redo and fav", AppMode::Puzzle, 1, 1, absent, on, on, off, off, "PUZZLE:"},
      {"classroom with one position has no takeback", AppMode::Classroom, 1, 2, absent, absent, absent, absent, absent, "ANALYSIS:"},
      {"classroom with moves has takeback", AppMode::Classroom, 3, 2, on, absent, absent, absent, absent, "ANALYSIS:"},
      {"engine mode shows a disabled takeback", AppMode::Engine, 1, 2, off, absent, absent, absent, absent, "GAME:"},
      {"training mode with moves", AppMode::Training, 2, 2, on, absent, absent, absent, absent, "GAME:"},
      {"course with one position has no takeback", AppMode::Course, 1, 2, absent, absent, absent, absent, absent, "COURSE:"},
  };
  for (const Case& c : cases) {
    ToolbarView v;
    v.mode = c.mode;
    v.positions_count = c.positions;
    v.puzzle_status = c.status;
    const ToolbarLayout t = toolbar_layout(v);
    EXPECT_TRUE(of(t.takeback) == c.takeback) << c.name;
    EXPECT_TRUE(of(t.redo) == c.redo) << c.name;
    EXPECT_TRUE(of(t.favorite) == c.fav) << c.name;
    EXPECT_TRUE(of(t.hint) == c.hint) << c.name;
    EXPECT_TRUE(of(t.go) == c.go) << c.name;
    EXPECT_EQ(t.mode_label, c.label) << c.name;
    // The engine button comes first only in puzzle mode. The play-as choice shows in every mode
    // except puzzle and classroom.
    EXPECT_EQ(t.engine_first, c.mode == AppMode::Puzzle) << c.name;
    EXPECT_EQ(t.show_play_as, c.mode != AppMode::Puzzle && c.mode != AppMode::Classroom) << c.name;
  }
}

TEST(Toolbar, NavigationFavouriteEngineAndColours) {
  ToolbarView v;
  v.has_previous = false;
  v.has_next = true;
  v.is_favorite = true;
  v.engine_running = true;
  // The count is rendered with a leading space as " of 19", so it can follow other text.
  v.puzzle_count = 19;
  ToolbarLayout t = toolbar_layout(v);
  EXPECT_FALSE(t.prev.enabled);
  EXPECT_TRUE(t.next.enabled);
  EXPECT_EQ(t.favorite.label, "⭐ Unfav");
  EXPECT_EQ(t.engine.label, "⏹ Stop Engine");
  // A running engine also marks the engine button as a danger button, beside the stop label.
  EXPECT_TRUE(t.engine_danger);
  EXPECT_EQ(t.puzzle_count_text, " of 19");

  // In classroom mode, a running review relabels the review button, and being on a side line shows
  // the main-line button.
  v.mode = AppMode::Classroom;
  v.review_running = true;
  v.on_side_line = true;
  t = toolbar_layout(v);
  EXPECT_EQ(t.review.label, "⏳ Analyzing...");
  EXPECT_TRUE(t.main_line.shown);

  // Enby: green below 0.5 makes the labels white while the mean above 0.5 gives the light border.
  v.board_theme = BoardTheme::Enby;
  t = toolbar_layout(v);
  // Both are compared as whole Rgba values: white labels, and a border of 0.7 on each colour
  // channel with full alpha.
  EXPECT_EQ(t.label_colour, (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(t.border, (Rgba{0.7f, 0.7f, 0.7f, 1}));
}

TEST(Toolbar, ViewFlagsFromTheApp) {
  App app;
  // A fresh App has no puzzle list, so neither navigation direction is open.
  EXPECT_FALSE(puzzle_navigation(app).has_previous);
  EXPECT_FALSE(puzzle_navigation(app).has_next);
  EXPECT_FALSE(current_puzzle_is_favorite(app)) << "no list, no query";
  // With three puzzles, index 1 has neighbours on both sides. Index 2 is the last, so next closes.
  app.puzzle_list.resize(3);
  app.puzzle_index = 1;
  EXPECT_TRUE(puzzle_navigation(app).has_previous);
  EXPECT_TRUE(puzzle_navigation(app).has_next);
  app.puzzle_index = 2;
  EXPECT_FALSE(puzzle_navigation(app).has_next);

  // With no saved main game, the current moves are never a side line. Once one is saved, the moves
  // are compared with it: equal moves mean the main line, and a differing second move (c5 for e5)
  // means a side line.
  app.san_moves = {"e4", "e5"};
  EXPECT_FALSE(on_side_line(app));
  app.saved_main_game = GameSnapshot{};
  app.saved_main_game->san_moves = {"e4", "e5"};
  EXPECT_FALSE(on_side_line(app));
  app.saved_main_game->san_moves = {"e4", "c5"};
  EXPECT_TRUE(on_side_line(app));
}

// Slider positions are clamped to their ranges, while the value text keeps the stored number. So
// 3500 sits at the 3000 end yet reads 3500 ELO, and -150 sits at -100 yet reads -150%.
TEST(SearchPageView, SlidersClampButShowTheStoredValue) {
  SearchTab tab;
  tab.min_rating = 3500;
  tab.max_rating = -20;
  tab.min_popularity = -150;
  const SearchPageView v = search_page_view(tab);
  EXPECT_EQ(v.min_rating.position, 3000);
  EXPECT_EQ(v.min_rating.value_text, "3500 ELO");
  EXPECT_EQ(v.max_rating.position, 0);
  EXPECT_EQ(v.min_popularity.position, -100);
  EXPECT_EQ(v.min_popularity.value_text, "-150%");
  // A default tab has no opening chosen, so no variation list is offered.
  EXPECT_FALSE(v.show_variations) << "no variation list for any opening";
  // There are four promotion buttons, with Queen first and selected by default and Bishop last.
  ASSERT_EQ(v.promotion_buttons.size(), 4u);
  EXPECT_EQ(v.promotion_buttons[0].piece, PromotionPiece::Queen);
  EXPECT_TRUE(v.promotion_buttons[0].selected);
  EXPECT_EQ(v.promotion_buttons[3].piece, PromotionPiece::Bishop);
}

// The pick list must show the stored variation: after an opening is picked (the handler stores
// "Any_Variation" with family Any), after a pick from the list, and for a stored opening at start.
TEST(SearchPageView, VariationListSelectsTheStoredEntry) {
  struct Case {
    const char* what;
    OpeningFamily family;
    Variation stored;
    std::optional<std::size_t> expected;
  };
  // Variation{} is the value the handler leaves after an opening pick, and it selects the family's
  // Any entry at index 0. A named variation is found at its place in the family list, for example
  // Najdorf at 4 in the Sicilian. A variation of another family selects nothing.
  const Case cases[] = {
      {"any with family Any", OpeningFamily::Sicilian, Variation{}, 0},
      {"any with its own family", OpeningFamily::Sicilian, Variation{"Any_Variation", OpeningFamily::Sicilian}, 0},
      {"one-entry family", OpeningFamily::PhilidorDefense, Variation{}, 0},
      {"a named variation", OpeningFamily::Sicilian,
       Variation{"Sicilian_Defense_Najdorf_Variation", OpeningFamily::Sicilian}, 4},
      {"a variation of another family", OpeningFamily::Sicilian,
       Variation{"French_Defense_Advance_Variation", OpeningFamily::French}, std::nullopt},
  };
  for (const Case& c : cases) {
    SearchTab tab;
    // The language is fixed to English, so only the family and the stored variation vary between
    // cases.
    tab.opening = OpeningItem{Language::English, c.family};
    tab.variation = VariationItem{c.stored, Language::English};
    const SearchPageView v = search_page_view(tab);
    ASSERT_TRUE(v.show_variations) << c.what;
    EXPECT_EQ(v.variation_index, c.expected) << c.what;
  }
}

// This goes through the real handler instead of setting fields by hand. The selected index must
// then land on the Any entry of the picked family.
TEST(SearchPageView, PickingAnOpeningShowsAnySelected) {
  SearchTab tab;
  search_filter_update(tab, search_msg::OpeningSelected{OpeningItem{Language::English, OpeningFamily::RuyLopez}});
  const SearchPageView v = search_page_view(tab);
  ASSERT_TRUE(v.variation_index.has_value());
  EXPECT_EQ(v.variations.at(*v.variation_index).variation.name, "Any_Variation");
}

TEST(SearchPageView, ProgressCardWhileSearching) {
  SearchTab tab;
  tab.searching = true;
  SearchPageView v = search_page_view(tab);
  // Before any counts arrive, 0 of 0 shows as 0 percent.
  EXPECT_EQ(v.progress.percent, 0.0f);
  EXPECT_EQ(v.progress.scanned_text, "\tScanned: 0 / 0");
  // 1 of 3 is 33.33 percent and shows as 33.0, a whole-number share. The matched count is shown on
  // its own, even when it exceeds scanned.
  tab.scanned = 1;
  tab.total = 3;
  tab.matched = 7;
  v = search_page_view(tab);
  EXPECT_EQ(v.progress.percent, 33.0f) << "a whole-number share";
  EXPECT_EQ(v.progress.matched_text, "\tMatched: 7 Puzzles");
}

TEST(VariationLists, EveryFamilyStartsWithAnyAndTheNamedOnesMatchTheTranslations) {
  // The expected names come from a fixture with one variation name per line, with blank lines
  // skipped.
  std::ifstream in(fs::path(TALVORIC_FIXTURES) / "lang" / "variation_names.txt");
  std::set<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.insert(line);
  std::set<std::string> named;
  // Every family's list must start with the Any entry and hold only its own family. The set of all
  // other names must equal the fixture exactly, so a name without a translation line fails, and so
  // does the reverse.
  for (OpeningFamily f : all_values<OpeningFamily>()) {
    const std::vector<Variation> list = variations_of(f);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().name, "Any_Variation");
    for (const Variation& v : list) {
      EXPECT_EQ(v.family, f);
      if (v.name != "Any_Variation") named.insert(v.name);
    }
  }
  EXPECT_EQ(named, expected);
  // These pin two list sizes: Philidor holds only the Any entry, and the Sicilian holds 31 entries
  // counting Any.
  EXPECT_EQ(variations_of(OpeningFamily::PhilidorDefense).size(), 1u);
  EXPECT_EQ(variations_of(OpeningFamily::Sicilian).size(), 31u);
}

TEST(CurrentPuzzleView, NumbersFollowTheirLabelsAndNoPuzzleShowsOneText) {
  App app;
  // With no puzzle, the view reports that in one non-empty text.
  EXPECT_FALSE(current_puzzle_view(app).has_puzzle);
  EXPECT_FALSE(current_puzzle_view(app).no_puzzle_text.empty());
  Puzzle p;
  p.puzzle_id = "tpYlS";
  p.popularity = -12;
  p.rating = 2497;
  // With one puzzle in the list, the view puts its id into the training link. It shows the numbers
  // after their labels, with the negative popularity keeping its sign, and passes the app's stored
  // FEN through.
  app.puzzle_list = {p};
  app.puzzle_fen = "8/8/8/8/8/8/8/K6k w - - 0 1";
  const CurrentPuzzleView v = current_puzzle_view(app);
  ASSERT_TRUE(v.has_puzzle);
  EXPECT_EQ(v.training_url, "https://lichess.org/training/tpYlS");
  EXPECT_EQ(v.popularity_text, "Popularity: -12");
  EXPECT_EQ(v.rating_text, "Rating: 2497");
  EXPECT_EQ(v.fen, app.puzzle_fen);
}
