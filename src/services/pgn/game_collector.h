#pragma once
// The chunk collector: a text parted where its games begin (game_starts.h), each chunk parsed into a
// game, in order, until the game limit; batches large enough to share out are parsed by a team of
// threads. The result is the same as a serial parse.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "services/pgn/game_chunk.h"
#include "services/pgn/game_starts.h"
#include "services/pgn/pgn_game.h"
#include "services/pgn/worker_team.h"



class GameCollector {
 public:
  // `chunks`: how many chunks the text holds at most (its game starts and the text before the first),
  // so that the list is made once at its size: copied as it grew, it held a second list of games.
  GameCollector(std::size_t max_games, unsigned threads, std::size_t chunks);

  bool full() const { return games_.size() >= max_games_; }

  // A chunk gives at most one game: a batch never holds more chunks than games still wanted,
  // except that a parallel batch is large enough to share out. Batches stay small enough for their
  // text and games to be in the caches still when the games are put in order.
  std::size_t batch_size() const;

  // Each chunk is parsed straight into its place at the end of the list; the places of chunks that
  // gave no game are closed up afterwards.
  void parse(const std::vector<PgnChunk>& batch);

  std::vector<PgnGame> take() { return std::move(games_); }
  // With the games of the text past the limit, from the number of game starts of the whole text, when
  // a limit cut the text.
  PgnLeftOut left_out(std::size_t game_starts, bool cut) const;

 private:
  std::size_t max_games_;
  unsigned threads_;
  std::vector<MovetextScratch> scratch_;
  std::unique_ptr<WorkerTeam> team_;  // made for the first batch that is shared out
  std::vector<PgnGame> games_;
  std::vector<ChunkKind> kinds_;  // of the batch being parsed
  PgnLeftOut left_out_;
  bool text_start_game_ = false;  // the text before the first game start was a game
};

// Where collect_chunks left off: nothing (all handed over, or the collector is full), or the last
// chunk, unfinished, from `from` on, where the finder was in `state`.
struct ChunksLeft {
  bool done = true;
  std::size_t from = 0;
  GameStartState state;
  bool at_game = false;  // `from` is a game start
};

// Parts the text where games begin and hands the chunks to the collector in batches. `state`: the
// finder's state where the text begins: at the start of the whole text (`at_start`), or at a game
// start as an earlier ChunksLeft gave it. `at_end`: nothing follows, so the last chunk is whole too.
ChunksLeft collect_chunks(std::string_view text, const GameStartState& state, bool at_start, bool at_end,
                          GameCollector& games);
