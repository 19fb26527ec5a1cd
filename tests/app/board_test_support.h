#pragma once
// Small puzzles with known lines, a sound output that records what it was asked to play, an App
// set up for board tests, and the check that the history's lists grow and shrink together.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/screen_state.h"
#include "app/update.h"
#include "app/chess_test_support.h"

struct RecordingAudio final : AudioOutput {
  std::vector<SoundKind> played;
  std::vector<std::chrono::milliseconds> delays;  // one per played sound
  void play(SoundKind kind) override {
    played.push_back(kind);
    delays.push_back(std::chrono::milliseconds(0));
  }
  void play_after(SoundKind kind, std::chrono::milliseconds delay) override {
    played.push_back(kind);
    delays.push_back(delay);
  }
};

inline Puzzle make_puzzle(std::string id, std::string fen, std::string moves) {
  Puzzle p;
  p.puzzle_id = std::move(id);
  p.fen = std::move(fen);
  p.moves = std::move(moves);
  p.rating = 1500;
  p.rd = 75;
  p.popularity = 90;
  p.nb_plays = 1000;
  p.themes = "opening short";
  p.game_url = "https://lichess.org/abcdefgh#5";
  p.opening_tags = "Kings_Pawn_Game";
  return p;
}

// White to move; the set-up move 1. e4, the solver plays Black: e5, reply Nf3, Nc6.
inline Puzzle opening_puzzle() {
  return make_puzzle("open1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5 g1f3 b8c6");
}

// Black to move; the set-up move ...Nf6?? lets White mate with Qxf7#.
inline Puzzle scholars_mate_puzzle() {
  return make_puzzle("mate1", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3", "g8f6 h5f7");
}

// Black to move; after ...b6 both Ra8# and Re8# mate; the data names Re8.
inline Puzzle back_rank_puzzle(std::string moves = "b7b6 e1e8") {
  return make_puzzle("rank1", "7k/1p4pp/8/8/8/8/5PPP/R3R1K1 b - - 0 1", std::move(moves));
}

// Black to move; after ...Kb7 White promotes to a queen.
inline Puzzle promotion_puzzle() { return make_puzzle("promo1", "k7/4P3/8/8/8/8/8/4K3 b - - 0 1", "a8b7 e7e8q"); }

// An App in Puzzle mode with sound recorded and nothing loaded.
inline App board_test_app(std::shared_ptr<RecordingAudio>* audio = nullptr) {
  App app;
  auto output = std::make_shared<RecordingAudio>();
  app.audio = output;
  app.settings_tab.config.play_sound = true;
  app.settings_tab.config.auto_load_next = true;
  if (audio) *audio = output;
  return app;
}

// One text, SAN and evaluation per position, on the undo side and on the redo side.
inline void expect_history_in_step(const App& app) {
  EXPECT_EQ(app.positions.size(), app.move_texts.size() + 1);
  EXPECT_EQ(app.san_moves.size(), app.move_texts.size());
  EXPECT_EQ(app.evals.size(), app.positions.size());
  EXPECT_EQ(app.move_texts_redo.size(), app.positions_redo.size());
  EXPECT_EQ(app.san_moves_redo.size(), app.positions_redo.size());
  EXPECT_EQ(app.evals_redo.size(), app.positions_redo.size());
}

// A review of the line shown, answered as its task would answer it: ReviewGame (its task is not
// run), then the result for that line.
inline void review_shown_line(App& app, ReviewResult result) {
  update(app, msg::ReviewGame{});
  update(app, msg::ReviewFinished{std::move(result), false, line_fens(app)});
}
