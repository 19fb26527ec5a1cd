/*
 * Writes a UCI move as algebraic text for display, reading the position before the move. Piece
 * names come from tr(), castling is recognised from the king's squares alone, pawn captures get
 * the from file, and en passant is marked. The board's legal moves decide disambiguation, and
 * playing the move on the board adds + or #.
 */
#include "services/i18n/move_text.h"

#include <cctype>

#include "services/i18n/lang.h"

namespace {

// Only upper-case letters map; anything else leaves the move without a promotion piece.
std::optional<chess::PieceKind> kind_of_letter(char letter) {
  switch (letter) {
    case 'N': return chess::PieceKind::Knight;
    case 'B': return chess::PieceKind::Bishop;
    case 'R': return chess::PieceKind::Rook;
    case 'Q': return chess::PieceKind::Queen;
    case 'K': return chess::PieceKind::King;
    default: return std::nullopt;
  }
}

// Other pieces of the same kind and colour that can legally reach the same square decide whether the
// from file or the from rank is added.
std::string disambiguation(const chess::Board& board, chess::Square from, chess::Square to, chess::PieceKind kind) {
  bool rival = false;
  bool same_file = false;
  for (const chess::Move& m : board.legal_moves()) {
    if (m.to != to || m.from == from) continue;
    const std::optional<chess::Piece> p = board.piece_at(m.from);
    if (!p || p->kind != kind) continue;
    rival = true;
    if (m.from.file() == from.file()) same_file = true;
  }
  if (!rival) return "";
  const std::string name = from.name();
  // Square names are file then rank: a rival on the same file makes the rank the disambiguator,
  // otherwise the file is enough. Example: knights on b1 and f3 both reaching d2 give "b"; rooks
  // on a1 and a5 both reaching a3 give "1".
  return same_file ? name.substr(1, 1) : name.substr(0, 1);
}

std::string check_mark(const chess::Board& board, const chess::Move& move) {
  const std::optional<chess::Board> after = board.make_move(move);
  // A move the board rejects, or one that gives no check, gets no mark.
  if (!after || !after->in_check()) return "";
  return after->status() == chess::Status::Checkmate ? "#" : "+";
}

}  // namespace

std::string piece_word(Language lang, std::string_view letter) {
  if (letter == "B") return tr(lang, "bishop");
  if (letter == "N") return tr(lang, "knight");
  if (letter == "R") return tr(lang, "rook");
  if (letter == "Q") return tr(lang, "queen");
  return tr(lang, "king");
}

std::optional<std::string> move_display_text(const chess::Board& board, std::string_view uci, Language lang) {
  if (uci.size() < 4) return std::nullopt;
  const std::optional<chess::Square> from = chess::Square::parse(uci.substr(0, 2));
  const std::optional<chess::Square> to = chess::Square::parse(uci.substr(2, 2));
  if (!from || !to) return std::nullopt;
  std::optional<char> promo;
  // The promotion letter is upper-cased so that "e7e8q" and "e7e8Q" both read as a queen.
  if (uci.size() > 4) promo = static_cast<char>(std::toupper(static_cast<unsigned char>(uci[4])));
  const std::optional<chess::Piece> piece = board.piece_at(*from);
  if (!piece) return std::nullopt;

  const std::string_view squares = uci.substr(0, 4);
  if (piece->kind == chess::PieceKind::King) {
    if (squares == "e1g1" || squares == "e8g8") return "0-0";
    if (squares == "e1c1" || squares == "e8c8") return "0-0-0";
  }

  const std::string file = from->name().substr(0, 1);
  const std::string target = to->name();
  const bool occupied = board.piece_at(*to).has_value();
  std::string text;
  chess::Move move{*from, *to, std::nullopt};
  if (piece->kind == chess::PieceKind::Pawn) {
    const bool file_changes = from->file() != to->file();
    // A pawn that changes file onto an empty square can only be capturing en passant: "e5d6" with
    // d6 empty gives "exd6 e.p.".
    if (!occupied && file_changes) {
      text = file + "x" + target + " e.p.";
    } else {
      text = file_changes ? file + "x" + target : target;
      if (promo) {
        text += "=" + piece_word(lang, std::string_view(&*promo, 1));
        move.promotion = kind_of_letter(*promo);
      }
    }
  } else {
    const char letter = chess::kind_letter(piece->kind);
    text = piece_word(lang, std::string_view(&letter, 1)) + disambiguation(board, *from, *to, piece->kind) +
           (occupied ? "x" : "") + target;
  }
  return text + check_mark(board, move);
}
