#pragma once
// Legal move generation with check and pin masks. Internal to the chess layer: a sink receives the
// moves either one by one or as target sets, so counting needs no list.
#include "chess/attacks.h"
#include "chess/board.h"

namespace chess {

constexpr Bitboard rank_1 = 0xFFULL, rank_8 = 0xFF00000000000000ULL;
constexpr Bitboard file_a = 0x0101010101010101ULL, file_h = 0x8080808080808080ULL;

struct MoveGen {
  static constexpr int W = 0, B = 1;

  static Bitboard attackers_to(const Board& b, int sq, int by, Bitboard occ) {
    const Bitboard them = b.colors_[by];
    return ((attacks::pawn(by ^ 1, sq) & b.kinds_[0]) | (attacks::knight(sq) & b.kinds_[1]) |
            (attacks::king(sq) & b.kinds_[5]) |
            (attacks::bishop(sq, occ) & (b.kinds_[2] | b.kinds_[4])) |
            (attacks::rook(sq, occ) & (b.kinds_[3] | b.kinds_[4]))) &
           them;
  }

  // Origins of the legal moves of our `kind` (0 pawn .. 5 king) onto `to`, castling aside: the pieces
  // that reach the square, each checked by testing the king on the occupancy after the move. Gives the
  // same set as generate(), without generating the other moves.
  static Bitboard origins_to(const Board& b, int kind, int to) {
    const int us = static_cast<int>(b.side_), them = us ^ 1;
    const Bitboard ours = b.colors_[us], theirs = b.colors_[them], occ = ours | theirs;
    const Bitboard tb = Bitboard{1} << to;
    if (ours & tb) return 0;
    const Bitboard checkers = b.checkers_;
    if (kind != 5 && (checkers & (checkers - 1))) return 0;  // double check: only the king moves
    const Bitboard mine = b.kinds_[kind] & ours;
    const bool en_passant = kind == 0 && to == b.ep_ && !(occ & tb);
    Bitboard from_set = 0;
    switch (kind) {
      case 0: {
        if ((theirs & tb) || en_passant) from_set = attacks::pawn(them, to) & mine;
        if (!(occ & tb)) {
          const int one = us == W ? to - 8 : to + 8;
          if (one >= 0 && one < 64) {
            const Bitboard ob = Bitboard{1} << one;
            if (mine & ob) {
              from_set |= ob;
            } else if (!(occ & ob) && (to >> 3) == (us == W ? 3 : 4)) {
              from_set |= mine & (Bitboard{1} << (us == W ? to - 16 : to + 16));
            }
          }
        }
        break;
      }
      case 1: from_set = attacks::knight(to) & mine; break;
      case 2: from_set = attacks::bishop(to, occ) & mine; break;
      case 3: from_set = attacks::rook(to, occ) & mine; break;
      case 4: from_set = (attacks::bishop(to, occ) | attacks::rook(to, occ)) & mine; break;
      case 5: from_set = attacks::king(to) & mine; break;
      default: return 0;
    }
    const int ksq = std::countr_zero(b.kinds_[5] & ours);
    // With no check to answer, a piece off every line through its king cannot uncover a check by moving
    // (en passant aside: it also takes a pawn off another square).
    const bool only_pins_matter = !checkers && kind != 5 && !en_passant;
    Bitboard legal = 0;
    for (Bitboard p = from_set; p; p &= p - 1) {
      const int from = std::countr_zero(p);
      const Bitboard fb = Bitboard{1} << from;
      if (only_pins_matter && !attacks::line(ksq, from)) {
        legal |= fb;
        continue;
      }
      Bitboard occ_after = (occ ^ fb) | tb, theirs_after = theirs & ~tb;
      if (en_passant && (attacks::pawn(them, to) & fb)) {
        const int victim = us == W ? to - 8 : to + 8;
        // As in generate(): the capture answers a check only when the checker is the pawn that just moved.
        if (checkers && !(checkers & (Bitboard{1} << victim))) continue;
        occ_after &= ~(Bitboard{1} << victim);
        theirs_after &= ~(Bitboard{1} << victim);
      }
      const int k = kind == 5 ? to : ksq;
      const Bitboard attackers = ((attacks::pawn(us, k) & b.kinds_[0]) | (attacks::knight(k) & b.kinds_[1]) |
                                  (attacks::king(k) & b.kinds_[5]) |
                                  (attacks::bishop(k, occ_after) & (b.kinds_[2] | b.kinds_[4])) |
                                  (attacks::rook(k, occ_after) & (b.kinds_[3] | b.kinds_[4]))) &
                                 theirs_after;
      if (!attackers) legal |= fb;
    }
    return legal;
  }

  // Whether castling on that side is among the legal moves (the king on its home square).
  static bool can_castle(const Board& b, bool king_side) {
    const int us = static_cast<int>(b.side_), them = us ^ 1;
    const Bitboard occ = b.colors_[0] | b.colors_[1];
    const int home = us == W ? 0 : 56;
    if (b.checkers_ || std::countr_zero(b.kinds_[5] & b.colors_[us]) != home + 4) return false;
    if (king_side)
      return b.castling_.king_side(b.side_) && !(occ & (Bitboard{0x60} << home)) &&
             !attackers_to(b, home + 5, them, occ) && !attackers_to(b, home + 6, them, occ);
    return b.castling_.queen_side(b.side_) && !(occ & (Bitboard{0x0E} << home)) &&
           !attackers_to(b, home + 3, them, occ) && !attackers_to(b, home + 2, them, occ);
  }

  // Sink: add(from, targets) for ordinary moves, add_promotions(from, targets), add_pawns(targets, delta)
  // for pawn moves that all shift by `delta` (to = from + delta), add_pawn_promotions(targets, delta),
  // add_move(Move) for single special moves.
  template <class Sink>
  static void generate(const Board& b, Sink& sink) {
    const int us = static_cast<int>(b.side_), them = us ^ 1;
    const Bitboard ours = b.colors_[us], theirs = b.colors_[them], occ = ours | theirs;
    const int ksq = std::countr_zero(b.kinds_[5] & ours);
    const Bitboard checkers = b.checkers_;

    // King steps: test each target with the king lifted off, so it cannot hide behind itself.
    {
      Bitboard targets = attacks::king(ksq) & ~ours;
      const Bitboard occ_no_king = occ ^ (Bitboard{1} << ksq);
      Bitboard safe = 0;
      while (targets) {
        const int to = std::countr_zero(targets);
        targets &= targets - 1;
        if (!attackers_to(b, to, them, occ_no_king)) safe |= Bitboard{1} << to;
      }
      if (safe) sink.add(ksq, safe);
    }
    if (checkers & (checkers - 1)) return;  // double check: only the king moves

    const Bitboard check_mask = checkers ? (attacks::between(ksq, std::countr_zero(checkers)) | checkers) : ~Bitboard{0};

    // Pinned pieces may only move along the line through the king and the pinner.
    Bitboard pinned = 0;
    {
      const Bitboard rq = (b.kinds_[3] | b.kinds_[4]) & theirs, bq = (b.kinds_[2] | b.kinds_[4]) & theirs;
      Bitboard snipers = (attacks::rook(ksq, theirs) & rq) | (attacks::bishop(ksq, theirs) & bq);
      while (snipers) {
        const int s = std::countr_zero(snipers);
        snipers &= snipers - 1;
        const Bitboard blockers = attacks::between(ksq, s) & occ;
        if (blockers && !(blockers & (blockers - 1)) && (blockers & ours)) pinned |= blockers;
      }
    }

    const Bitboard target_mask = ~ours & check_mask;

    // Knights (a pinned knight never moves).
    for (Bitboard p = b.kinds_[1] & ours & ~pinned; p; p &= p - 1) {
      const int from = std::countr_zero(p);
      if (const Bitboard t = attacks::knight(from) & target_mask) sink.add(from, t);
    }
    // Sliders.
    for (Bitboard p = (b.kinds_[2] | b.kinds_[4]) & ours; p; p &= p - 1) {
      const int from = std::countr_zero(p);
      Bitboard t = attacks::bishop(from, occ) & target_mask;
      if (pinned & (Bitboard{1} << from)) t &= attacks::line(ksq, from);
      if (t) sink.add(from, t);
    }
    for (Bitboard p = (b.kinds_[3] | b.kinds_[4]) & ours; p; p &= p - 1) {
      const int from = std::countr_zero(p);
      Bitboard t = attacks::rook(from, occ) & target_mask;
      if (pinned & (Bitboard{1} << from)) t &= attacks::line(ksq, from);
      if (t) sink.add(from, t);
    }

    // Pawns: free ones in bulk by shifting, pinned ones one at a time.
    const Bitboard pawns = b.kinds_[0] & ours;
    const Bitboard free_pawns = pawns & ~pinned;
    const Bitboard empty = ~occ;
    const Bitboard promo_rank = us == W ? rank_8 : rank_1;
    const Bitboard third = us == W ? (rank_1 << 16) : (rank_8 >> 16);
    auto fwd = [us](Bitboard x) { return us == W ? x << 8 : x >> 8; };
    const int up = us == W ? 8 : -8;
    {
      const Bitboard single = fwd(free_pawns) & empty;
      const Bitboard dbl = fwd(single & third) & empty & check_mask;
      const Bitboard s = single & check_mask;
      if (s & ~promo_rank) sink.add_pawns(s & ~promo_rank, up);
      if (s & promo_rank) sink.add_pawn_promotions(s & promo_rank, up);
      if (dbl) sink.add_pawns(dbl, 2 * up);
      const Bitboard left = (us == W ? (free_pawns & ~file_a) << 7 : (free_pawns & ~file_a) >> 9) & theirs & check_mask;
      const Bitboard right = (us == W ? (free_pawns & ~file_h) << 9 : (free_pawns & ~file_h) >> 7) & theirs & check_mask;
      const int dl = us == W ? 7 : -9, dr = us == W ? 9 : -7;
      if (left & ~promo_rank) sink.add_pawns(left & ~promo_rank, dl);
      if (left & promo_rank) sink.add_pawn_promotions(left & promo_rank, dl);
      if (right & ~promo_rank) sink.add_pawns(right & ~promo_rank, dr);
      if (right & promo_rank) sink.add_pawn_promotions(right & promo_rank, dr);
    }
    for (Bitboard p = pawns & pinned; p; p &= p - 1) {
      const int from = std::countr_zero(p);
      const Bitboard fb = Bitboard{1} << from;
      Bitboard t = attacks::pawn(us, from) & theirs;
      const Bitboard one = fwd(fb) & empty;
      t |= one | (fwd(one & third) & empty);
      t &= check_mask & attacks::line(ksq, from);
      if (t & ~promo_rank) sink.add(from, t & ~promo_rank);
      if (t & promo_rank) sink.add_promotions(from, t & promo_rank);
    }
    // En passant: rare, so checked in full by replaying the capture on the occupancy.
    if (b.ep_ != Board::no_square) {
      const int ep = b.ep_;
      const int victim = ep - up;
      // The capture answers a check only when the checker is the pawn that just moved.
      if (!checkers || (checkers & (Bitboard{1} << victim))) {
        for (Bitboard p = attacks::pawn(them, ep) & pawns; p; p &= p - 1) {
          const int from = std::countr_zero(p);
          const Bitboard after = (occ ^ (Bitboard{1} << from) ^ (Bitboard{1} << victim)) | (Bitboard{1} << ep);
          const Bitboard rq = (b.kinds_[3] | b.kinds_[4]) & theirs, bq = (b.kinds_[2] | b.kinds_[4]) & theirs;
          if ((attacks::rook(ksq, after) & rq) || (attacks::bishop(ksq, after) & bq & ~(Bitboard{1} << victim))) continue;
          sink.add_move(Move{Square(static_cast<std::uint8_t>(from)), Square(static_cast<std::uint8_t>(ep)), std::nullopt});
        }
      }
    }
    // Castling: not out of, through or into check; the squares between king and rook empty.
    if (!checkers && b.castling_.any()) {
      const int home = us == W ? 0 : 56;
      if (b.castling_.king_side(b.side_) && !(occ & (Bitboard{0x60} << home)) &&
          !attackers_to(b, home + 5, them, occ) && !attackers_to(b, home + 6, them, occ))
        sink.add_move(Move{Square(static_cast<std::uint8_t>(home + 4)), Square(static_cast<std::uint8_t>(home + 6)), std::nullopt});
      if (b.castling_.queen_side(b.side_) && !(occ & (Bitboard{0x0E} << home)) &&
          !attackers_to(b, home + 3, them, occ) && !attackers_to(b, home + 2, them, occ))
        sink.add_move(Move{Square(static_cast<std::uint8_t>(home + 4)), Square(static_cast<std::uint8_t>(home + 2)), std::nullopt});
    }
  }
};

struct ListSink {
  MoveList& list;
  static Square sq(int i) { return Square(static_cast<std::uint8_t>(i)); }
  void add(int from, Bitboard t) {
    for (; t; t &= t - 1) list.push_back(Move{sq(from), sq(std::countr_zero(t)), std::nullopt});
  }
  void add_promotions(int from, Bitboard t) {
    for (; t; t &= t - 1) promote(from, std::countr_zero(t));
  }
  void add_pawns(Bitboard t, int delta) {
    for (; t; t &= t - 1) {
      const int to = std::countr_zero(t);
      list.push_back(Move{sq(to - delta), sq(to), std::nullopt});
    }
  }
  void add_pawn_promotions(Bitboard t, int delta) {
    for (; t; t &= t - 1) {
      const int to = std::countr_zero(t);
      promote(to - delta, to);
    }
  }
  void add_move(const Move& m) { list.push_back(m); }
  void promote(int from, int to) {
    for (PieceKind k : {PieceKind::Queen, PieceKind::Rook, PieceKind::Bishop, PieceKind::Knight})
      list.push_back(Move{sq(from), sq(to), k});
  }
};

struct CountSink {
  std::size_t n = 0;
  void add(int, Bitboard t) { n += std::popcount(t); }
  void add_promotions(int, Bitboard t) { n += 4 * std::popcount(t); }
  void add_pawns(Bitboard t, int) { n += std::popcount(t); }
  void add_pawn_promotions(Bitboard t, int) { n += 4 * std::popcount(t); }
  void add_move(const Move&) { ++n; }
};

}  // namespace chess
