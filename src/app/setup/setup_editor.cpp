/*
 * Moves positions between the setup editor's piece map and FEN text. fill_from copies a board's
 * occupied squares and side to move into the map, and editor_fen writes the map back as FEN. For a
 * catalogue line, the moves are split into words, numbered for display and replayed from the
 * start. load_catalogue_line hands the final position over as a FEN string, so it goes through the
 * same reading as a typed FEN.
 */
#include "app/setup/setup_editor.h"

#include <sstream>

#include "app/setup/opening_catalogue.h"
#include "chess/san.h"

namespace {

void fill_from(SetupEditor& editor, const chess::Board& board) {
  // Clearing first keeps pieces from the previous position off squares that are empty on the new
  // board.
  editor.pieces.clear();
  for (int s = 0; s < 64; ++s) {
    const auto square = static_cast<SquareIndex>(s);
    if (auto piece = board.piece_at(chess::Square(square))) editor.pieces[square] = EditorPiece{piece->kind, piece->color};
  }
  editor.side_to_move = board.side_to_move();
}

bool holds(const SetupEditor& editor, const char* square, chess::PieceKind kind, chess::Color colour) {
  const auto it = editor.pieces.find(chess::Square::parse(square)->index());
  return it != editor.pieces.end() && it->second == EditorPiece{kind, colour};
}

}  // namespace

void reset_editor_board(SetupEditor& editor) {
  fill_from(editor, chess::Board::start());
  editor.loaded_notation.clear();
}

void load_editor_fen(SetupEditor& editor, std::string_view fen) {
  const chess::FenResult read = chess::Board::from_fen(fen);
  if (read.board) {
    fill_from(editor, *read.board);
  } else {
    editor.pieces.clear();
  }
}

std::string editor_fen(const SetupEditor& editor) {
  std::string fen;
  // FEN lists rank 8 first, so rank counts down from 7, with files a to h inside each rank. Runs
  // of empty squares are counted and written as one digit before the next piece or at the rank's
  // end. A rank holding only a rook on c and a knight on h gives "2R4N".
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const auto it = editor.pieces.find(chess::Square::at(file, rank).index());
      if (it == editor.pieces.end()) {
        ++empty;
        continue;
      }
      // A rank has at most eight squares, so the count is always a single digit.
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += chess::piece_letter(chess::Piece{it->second.kind, it->second.color});
    }
    if (empty) fen += static_cast<char>('0' + empty);
    // Rank index 0 is the last rank written, so it gets no trailing slash.
    if (rank) fen += '/';
  }
  fen += editor.side_to_move == chess::Color::White ? " w " : " b ";

  using chess::Color;
  using chess::PieceKind;
  // The editor map keeps no castling rights, so they are inferred only from kings and rooks
  // standing on their home squares.
  std::string castling;
  const bool white_king = holds(editor, "e1", PieceKind::King, Color::White);
  const bool black_king = holds(editor, "e8", PieceKind::King, Color::Black);
  if (white_king && holds(editor, "h1", PieceKind::Rook, Color::White)) castling += 'K';
  if (white_king && holds(editor, "a1", PieceKind::Rook, Color::White)) castling += 'Q';
  if (black_king && holds(editor, "h8", PieceKind::Rook, Color::Black)) castling += 'k';
  if (black_king && holds(editor, "a8", PieceKind::Rook, Color::Black)) castling += 'q';
  fen += castling.empty() ? "-" : castling;
  // No en passant square, halfmove clock 0 and move number 1.
  fen += " - 0 1";
  return fen;
}

std::string numbered_notation(const std::vector<std::string>& moves) {
  std::string text;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // For {e4, c5, Nf3}: i=0 adds "1. e4 ", i=1 adds "c5 ", i=2 adds "2. Nf3". The last move gets
    // no trailing space.
    if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
    text += moves[i];
    if (i + 1 < moves.size()) text += ' ';
  }
  return text;
}

std::vector<std::string> line_moves(std::string_view line) {
  std::vector<std::string> moves;
  std::istringstream words{std::string(line)};
  // Stream extraction skips any run of white space, so an empty or blank line gives no moves.
  for (std::string word; words >> word;) moves.push_back(word);
  return moves;
}

chess::Board play_line(const std::vector<std::string>& moves) {
  chess::Board board = chess::Board::start();
  for (const std::string& san : moves)
    if (auto move = chess::parse_san(board, san)) board.play_unchecked(*move);
  return board;
}

void load_catalogue_line(SetupEditor& editor) {
  const std::vector<std::string> moves = line_moves(line_for(editor.system, editor.variation));
  // The notation is set before the board is loaded, and load_editor_fen leaves loaded_notation
  // alone, so it survives. reset_editor_board, by contrast, clears it.
  editor.loaded_notation = numbered_notation(moves);
  load_editor_fen(editor, play_line(moves).fen());
}
