#pragma once
// One game's text, its tag section and movetext as the game-start finder parts them, into a PgnGame.
#include <cstdint>
#include <string_view>

#include "services/pgn/movetext_reader.h"
#include "services/pgn/pgn_game.h"

// What one chunk of text gave.
enum class ChunkKind : std::uint8_t {
  nothing,   // blank, or text before the first game that is no game
  game,      // a PgnGame
  set_up,    // a game from a set-up position: left out
  variant,   // a game of another chess variant (Crazyhouse, Atomic, ...): left out
  no_moves,  // a game without a legal move from the start: left out
};

// Where a chunk stands in its text.
enum class ChunkPlace : std::uint8_t {
  game_start,  // it begins where a game begins: a game, whatever it holds
  before_first,  // the text before the first game start: a game when it holds moves or its marker
  whole_text,  // a text without any game start: a game when it holds a token that is no comment
};

// A game's text and where it stands.
struct PgnChunk {
  std::string_view text;
  ChunkPlace place;
  bool mid_line = false;  // it begins inside a line (a game after the marker of the one before)
};

// Fills a default game from the chunk.
ChunkKind parse_chunk(const PgnChunk& chunk, PgnGame& game, MovetextScratch& scratch);
