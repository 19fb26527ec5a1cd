#!/usr/bin/env python3
"""Writes a puzzle CSV shaped like the Lichess puzzle file, for benchmarks of the puzzle search.

usage: make_puzzle_csv.py OUT ROWS [--seed N]

Ratings run from 400 to 3300 and popularity from -100 to 100, so a search with a minimum rating
above 3300 reads the whole file and matches nothing.
"""
import argparse
import random
import string

THEMES = ("advantage crushing endgame fork hangingPiece long master middlegame mate mateIn1 mateIn2 mateIn3 "
          "oneMove opening pin quietMove sacrifice short skewer veryLong discoveredAttack deflection "
          "kingsideAttack rookEndgame pawnEndgame backRankMate defensiveMove attraction").split()
OPENINGS = ["", "", "Sicilian_Defense Sicilian_Defense_Najdorf_Variation", "French_Defense French_Defense_Winawer_Variation",
            "Italian_Game Italian_Game_Two_Knights_Defense", "Caro-Kann_Defense Caro-Kann_Defense_Advance_Variation",
            "Queens_Pawn_Game Queens_Pawn_Game_London_System", "Scandinavian_Defense Scandinavian_Defense_Mieses-Kotroc_Variation",
            "Ruy_Lopez Ruy_Lopez_Morphy_Defense", "English_Opening English_Opening_Symmetrical_Variation"]
FENS = [
    "r6k/pp2r2p/4Rp1Q/3p4/8/1N1P2R1/PqP2bPP/7K b - - 0 24",
    "5rk1/1p3ppp/pq3b2/8/8/1P1Q1N2/P4PPP/3R2K1 w - - 2 27",
    "8/4R3/1p2P3/p4r2/P6p/1P3Pk1/4K3/8 w - - 1 64",
    "r2qr1k1/b1p2ppp/pp4n1/P1P1p3/4P1n1/B2P2Pb/3NBP1P/RN1QR1K1 b - - 1 16",
    "q3k1nr/1pp1nQpp/3p4/1P2p3/4P3/B1PP1b2/B5PP/5K2 b k - 0 17",
    "r1bqk2r/pp1nbNp1/2p1p2p/8/2BP4/1PN3P1/P3QP1P/3R1RK1 b kq - 0 19",
]
FILES = "abcdefgh"


def uci(rng):
    return rng.choice(FILES) + str(rng.randint(1, 8)) + rng.choice(FILES) + str(rng.randint(1, 8))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("rows", type=int)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    alnum = string.ascii_letters + string.digits
    with open(args.out, "w", encoding="utf-8", newline="") as out:
        out.write("PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl,OpeningTags\n")
        chunk = []
        for i in range(args.rows):
            pid = "".join(rng.choices(alnum, k=5))
            moves = " ".join(uci(rng) for _ in range(rng.choice((2, 4, 4, 6, 8))))
            themes = " ".join(rng.sample(THEMES, rng.randint(2, 5)))
            game = "".join(rng.choices(alnum, k=8))
            url = f"https://lichess.org/{game}{'/black' if rng.random() < 0.5 else ''}#{rng.randint(10, 120)}"
            chunk.append(f"{pid},{rng.choice(FENS)},{moves},{rng.randint(400, 3300)},{rng.randint(60, 110)},"
                         f"{rng.randint(-100, 100)},{rng.randint(0, 50000)},{themes},{url},{rng.choice(OPENINGS)}\n")
            if len(chunk) == 10000:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


if __name__ == "__main__":
    main()
