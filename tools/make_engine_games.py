#!/usr/bin/env python3
"""Writes a PGN collection of engine games shaped like a master collection (full tag rosters with Elo,
games of 40 to 300 plies, a clock comment now and then), for the PGN benchmark beside real files.

usage: make_engine_games.py OUT GAMES [--engine PATH] [--nodes N] [--jobs J] [--seed S]

Each game starts from a line of pgn-extract's eco.pgn and is played on by the engine with a node limit
and a random pick among its best lines; the moves are written as coordinates and turned into SAN by
pgn-extract, so no chess rules are needed here.
"""
import argparse
import multiprocessing
import random
import re
import subprocess
import tempfile

ECO = "/usr/share/pgn-extract/eco.pgn"
PLAYERS = ["Carlsen, Magnus", "Caruana, Fabiano", "Nepomniachtchi, Ian", "Ding, Liren", "Giri, Anish",
           "Nakamura, Hikaru", "So, Wesley", "Aronian, Levon", "Mamedyarov, Shakhriyar", "Vachier-Lagrave, Maxime",
           "Rapport, Richard", "Duda, Jan-Krzysztof", "Firouzja, Alireza", "Gukesh, D", "Praggnanandhaa, R"]
EVENTS = ["Tata Steel Masters", "Norway Chess", "Sinquefield Cup", "Candidates Tournament", "Olympiad",
          "FIDE Grand Prix", "Chess.com Rapid", "Bundesliga"]


def eco_lines(path):
    """The opening lines of eco.pgn as coordinate moves, through pgn-extract."""
    out = subprocess.run(["/usr/games/pgn-extract", "-Wlalg", "-s", "--notags", "-C", "-N", "-V", path],
                         capture_output=True, text=True).stdout
    lines = []
    for block in out.split("\n\n"):
        moves = []
        for word in re.split(r"\s+", block):
            word = word.rstrip("+#")
            if word in ("O-O", "O-O-O"):
                rank = "1" if len(moves) % 2 == 0 else "8"
                moves.append(("e" + rank + "g" + rank) if word == "O-O" else ("e" + rank + "c" + rank))
            elif re.fullmatch(r"[a-h][1-8]-?x?[a-h][1-8]=?[QRBNqrbn]?", word):
                moves.append(word.replace("-", "").replace("x", "").replace("=", "").lower())
        if moves:
            lines.append(moves)
    return lines


def play(args):
    index, opening, engine, nodes, seed = args
    rng = random.Random(seed * 100003 + index)
    sf = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(cmd):
        sf.stdin.write(cmd + "\n")

    def until(word):
        lines = []
        while True:
            line = sf.stdout.readline()
            if not line:
                return lines
            lines.append(line)
            if line.startswith(word):
                return lines

    send("uci"); until("uciok")
    send("setoption name MultiPV value 3"); send("setoption name Threads value 1"); send("isready"); until("readyok")
    moves = list(opening)
    target = rng.randint(40, 300)
    result = "1/2-1/2"
    while True:
        send("position startpos moves " + " ".join(moves)); send(f"go nodes {nodes}")
        out = until("bestmove")
        best = out[-1].split()[1] if out and len(out[-1].split()) > 1 else "(none)"
        if best == "(none)":
            # No move: mated when the engine scores mate in 0, else stalemate.
            if any("score mate 0" in l for l in out):
                result = "0-1" if len(moves) % 2 == 0 else "1-0"
            break
        if len(moves) >= target:
            result = rng.choice(["1-0", "0-1", "1/2-1/2", "1/2-1/2"])
            break
        pvs = {}
        for l in out:
            m = re.search(r"multipv (\d+) .* pv (\S+)", l)
            if m:
                pvs[int(m.group(1))] = m.group(2)
        pick = best
        if len(moves) < 30 and len(pvs) > 1 and rng.random() < 0.3:
            pick = pvs[rng.choice(sorted(pvs))]
        moves.append(pick)
    send("quit")
    sf.wait()
    white, black = rng.sample(PLAYERS, 2)
    year = rng.randint(1995, 2025)
    tags = [("Event", rng.choice(EVENTS)), ("Site", "?"), ("Date", f"{year}.{rng.randint(1,12):02}.{rng.randint(1,28):02}"),
            ("Round", str(rng.randint(1, 13))), ("White", white), ("Black", black), ("Result", result),
            ("WhiteElo", str(rng.randint(2600, 2850))), ("BlackElo", str(rng.randint(2600, 2850))),
            ("EventDate", f"{year}.??.??")]
    words = []
    for ply, mv in enumerate(moves):
        if ply % 2 == 0:
            words.append(f"{ply // 2 + 1}.")
        words.append(mv)
        if rng.random() < 0.02:
            words.append(f"{{[%clk 0:{rng.randint(0, 59):02}:{rng.randint(0, 59):02}]}}")
    words.append(result)
    return "".join(f'[{k} "{v}"]\n' for k, v in tags) + "\n" + " ".join(words) + "\n\n"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out"); p.add_argument("games", type=int)
    p.add_argument("--engine", default="/usr/games/stockfish"); p.add_argument("--nodes", type=int, default=3000)
    p.add_argument("--jobs", type=int, default=multiprocessing.cpu_count()); p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    openings = eco_lines(ECO)
    rng = random.Random(a.seed)
    work = [(i, rng.choice(openings), a.engine, a.nodes, a.seed) for i in range(a.games)]
    with multiprocessing.Pool(a.jobs) as pool, tempfile.NamedTemporaryFile("w", suffix=".pgn") as raw:
        for text in pool.imap(play, work, chunksize=4):
            raw.write(text)
        raw.flush()
        # Coordinates to SAN with check marks, 80 columns, as collections are written.
        subprocess.run(["/usr/games/pgn-extract", "-Wsan", "-s", "-o", a.out, raw.name], check=True)


if __name__ == "__main__":
    main()
