// Course mode against a real book whose positions hold several moves (Debian's gnuchess-book),
// through update: the panel's candidates heaviest first, the book's reply chosen uniformly among all
// of them, Takeback giving the move back to the user, and the chosen book kept by Save and a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/board/board_helpers.h"
#include "app/boot.h"
#include "app/explorer/opening_trainer.h"
#include "app/update.h"
#include "book_file_support.h"
#include "chess/polyglot.h"
#include "chess/uci.h"
#include "services/files/data_folder.h"
#include "services/settings/settings.h"
#include "support/test_files.h"

using namespace msg;
namespace fs = std::filesystem;

namespace {

// The book's entries for a position, read here on our own: 16-byte big-endian records, in file
// order, heaviest first with the file's order among equal weights; castling as the king's move.
std::vector<BookCandidate> entries_of(const chess::Board& board) {
  std::ifstream in(gnuchess_book_path, std::ios::binary);
  const std::uint64_t key = chess::polyglot_key(board);
  std::vector<BookCandidate> found;
  unsigned char e[16];
  while (in.read(reinterpret_cast<char*>(e), 16)) {
    std::uint64_t k = 0;
    for (int i = 0; i < 8; ++i) k = k << 8 | e[i];
    if (k != key) continue;
    const unsigned move = e[8] << 8 | e[9];
    std::string from = chess::Square(static_cast<std::uint8_t>((move >> 6) & 63)).name(),
                to = chess::Square(static_cast<std::uint8_t>(move & 63)).name();
    if (from == "e1" && to == "h1") to = "g1";
    if (from == "e1" && to == "a1") to = "c1";
    if (from == "e8" && to == "h8") to = "g8";
    if (from == "e8" && to == "a8") to = "c8";
    const unsigned promotion = (move >> 12) & 7;
    std::string uci = from + to;
    if (promotion >= 1 && promotion <= 4) uci += "nbrq"[promotion - 1];
    found.push_back(BookCandidate{uci, static_cast<std::uint16_t>(e[10] << 8 | e[11])});
  }
  std::stable_sort(found.begin(), found.end(), [](const BookCandidate& a, const BookCandidate& b) { return a.weight > b.weight; });
  return found;
}

bool among(const std::vector<BookCandidate>& candidates, const std::string& uci) {
  return std::any_of(candidates.begin(), candidates.end(), [&](const BookCandidate& c) { return c.uci == uci; });
}

// Whether the book holds a reply to the move from `board`.
bool book_answers(const chess::Board& board, const std::string& uci) {
  return !entries_of(*board.make_move(*chess::parse_uci(board, uci))).empty();
}

// The move that led from one position to the next, in UCI form.
std::string uci_between(const chess::Board& before, const chess::Board& after) {
  const std::optional<chess::Move> move = move_between(before, after);
  return move ? chess::to_uci(*move) : "?";
}

// Course with the gnuchess book chosen in its dialog, the user playing `side`; the book's replies
// drawn from a generator seeded with `seed`, so a test plays the same game on every run.
App course_app(PlayAs side, unsigned seed = 1) {
  App app;
  app.book_reply_rng.seed(seed);
  app.explorer_online = false;
  update(app, BookFileChosen{std::string(gnuchess_book_path)});
  update(app, ModeSelected{AppMode::Course});
  update(app, PlayAsSelected{side});
  return app;
}

// settings.json as it was before the test, put back at its end.
class SettingsFileKept {
 public:
  SettingsFileKept() : path_(app_data_path("settings.json")), before_(read_text_if_file(path_)) {}
  ~SettingsFileKept() {
    std::error_code ec;
    if (before_) write_file(path_, *before_);
    else fs::remove(path_, ec);
  }
  SettingsFileKept(const SettingsFileKept&) = delete;
  SettingsFileKept& operator=(const SettingsFileKept&) = delete;

 private:
  fs::path path_;
  std::optional<std::string> before_;
};

class CourseBook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gnuchess_book_path)) GTEST_SKIP() << "gnuchess-book is not installed";
  }
};

}  // namespace

TEST_F(CourseBook, ThePanelListsEveryMoveOfThePositionHeaviestFirst) {
  App app = course_app(PlayAs::Both);
  const std::vector<BookCandidate> start = entries_of(chess::Board::start());
  ASSERT_GT(start.size(), 3u) << "the start position holds several moves";
  EXPECT_EQ(app.book_moves, start);
  update(app, PlayBookMove{start.back().uci});  // the lightest move is a book move as well
  ASSERT_EQ(app.positions.size(), 2u);
  EXPECT_EQ(app.status_text, "Correct Book Move!");
  EXPECT_EQ(app.book_moves, entries_of(app.game.board()));
}

TEST_F(CourseBook, TheBooksReplyIsChosenUniformlyAmongAllItsMoves) {
  // Through update: the book's first move as White varies from one game to the next and is always
  // one of the book's moves.
  const std::vector<BookCandidate> start = entries_of(chess::Board::start());
  std::set<std::string> played;
  for (unsigned game = 0; game < 40; ++game) {
    App app = course_app(PlayAs::Black, game);
    ASSERT_EQ(app.positions.size(), 2u);
    const std::string uci = uci_between(app.positions[0], app.positions[1]);
    EXPECT_TRUE(among(start, uci)) << uci;
    played.insert(uci);
  }
  EXPECT_GE(played.size(), 3u) << "not only the heaviest move";

  // Each move about as often as any other, whatever its weight.
  std::map<std::string, int> chosen;
  std::mt19937 rng(47);
  constexpr int draws = 3000;
  App both = course_app(PlayAs::Both);
  both.play_as = PlayAs::Black;
  both.user_side = chess::Color::Black;
  for (int i = 0; i < draws; ++i) {
    App app = both;
    std::ostringstream log;
    make_computer_book_move(app, rng, log);
    ASSERT_EQ(app.positions.size(), 2u);
    ++chosen[uci_between(app.positions[0], app.positions[1])];
  }
  const double expected = static_cast<double>(draws) / static_cast<double>(start.size());
  for (const BookCandidate& c : start) {
    EXPECT_GT(chosen[c.uci], expected * 0.6) << c.uci << " (weight " << c.weight << ")";
    EXPECT_LT(chosen[c.uci], expected * 1.4) << c.uci << " (weight " << c.weight << ")";
  }
}

TEST_F(CourseBook, TakebackAsBlackAfterTheBooksReplyGivesTheMoveBackToTheUser) {
  App app = course_app(PlayAs::Black);
  ASSERT_EQ(app.positions.size(), 2u);
  const chess::Board after_first = app.positions[1];
  // The user's book move (the lightest that the book answers, to leave the main road), and the
  // book's reply.
  const std::vector<BookCandidate> answers = entries_of(after_first);
  ASSERT_GT(answers.size(), 1u);
  const auto answered = std::find_if(answers.rbegin(), answers.rend(),
                                     [&](const BookCandidate& c) { return book_answers(after_first, c.uci); });
  ASSERT_NE(answered, answers.rend());
  // The heaviest that the book answers, for the drill after the takeback.
  const auto next = std::find_if(answers.begin(), answers.end(),
                                 [&](const BookCandidate& c) { return book_answers(after_first, c.uci); });
  update(app, PlayBookMove{answered->uci});
  ASSERT_EQ(app.positions.size(), 4u) << "the book replied";

  update(app, Toolbar{toolbar_msg::TakebackPressed{}});
  EXPECT_EQ(app.positions.size(), 2u) << "the user's move and the book's reply are taken back together";
  EXPECT_EQ(app.game.board(), after_first);
  EXPECT_EQ(app.game.board().side_to_move(), chess::Color::Black) << "the user is to move";
  EXPECT_EQ(app.book_moves, answers) << "the panel lists the user's moves again";

  // The drill goes on: another book move, and the book answers it.
  update(app, PlayBookMove{next->uci});
  EXPECT_EQ(app.positions.size(), 4u);
  EXPECT_EQ(app.status_text, "Correct Book Move!");
  EXPECT_TRUE(among(entries_of(app.positions[2]), uci_between(app.positions[2], app.positions[3])));

  // Forward brings back both plies that a takeback took.
  update(app, Toolbar{toolbar_msg::TakebackPressed{}});
  update(app, StepForward{});
  EXPECT_EQ(app.positions.size(), 4u);
}

TEST_F(CourseBook, TheBooksFirstMoveAloneIsNotTakenBack) {
  App app = course_app(PlayAs::Black);
  ASSERT_EQ(app.positions.size(), 2u);
  const std::vector<chess::Board> shown = app.positions;
  update(app, Toolbar{toolbar_msg::TakebackPressed{}});
  EXPECT_EQ(app.positions, shown) << "the book is not left to move with nothing played";
  EXPECT_EQ(app.game.board().side_to_move(), chess::Color::Black);
  EXPECT_TRUE(app.positions_redo.empty());
  EXPECT_TRUE(among(entries_of(chess::Board::start()), uci_between(app.positions[0], app.positions[1])));
}

TEST_F(CourseBook, TheBookChosenInCourseIsKeptBySaveAndARestart) {
  BookFolder folder("course");
  const SettingsFileKept kept;
  App app = boot(false);
  update(app, ModeSelected{AppMode::Course});
  update(app, PlayAsSelected{PlayAs::White});
  update(app, BookSelected{"course (2.8 MB)"});
  ASSERT_EQ(app.trainer_book_path, "bin/course.bin");
  ASSERT_FALSE(app.book_moves.empty());

  update(app, SettingsPage{settings_msg::SaveSettings{}});
  EXPECT_EQ(load_settings().trainer_book_path, "bin/course.bin") << "Save keeps the book in use";

  // The next start takes the book from the file (the settings are read once per process, so the
  // start is played here with what it reads).
  App restarted;
  restarted.book_reply_rng.seed(3);
  restarted.explorer_online = false;
  restarted.trainer_book_path = load_settings().trainer_book_path;
  EXPECT_EQ(restarted.trainer_book_path, "bin/course.bin");
  update(restarted, ModeSelected{AppMode::Course});
  update(restarted, PlayAsSelected{PlayAs::White});
  EXPECT_EQ(restarted.book_moves, entries_of(chess::Board::start()));
  update(restarted, PlayBookMove{"e2e4"});
  EXPECT_EQ(restarted.status_text, "Correct Book Move!");
  EXPECT_EQ(restarted.positions.size(), 3u) << "the book answers after the restart";
}
