#!/usr/bin/env python3
"""Writes the embedded openings table from the open data set of opening names (CC0).

usage: make_openings_table.py DATASET_DIR > assets/openings/openings.txt
       make_openings_table.py DATASET_DIR --check assets/openings/openings.txt

DATASET_DIR holds a.tsv to e.tsv, each line after the header "eco <TAB> name <TAB> pgn", one named
position per line. Each becomes "moves|Opening|Variation": the name is split at its first ": " into
the opening and its variation (none when the name has no ": "), and the moves are the pgn's without
move numbers, castling written 0-0 / 0-0-0 as the board writes played moves. The lines keep the data
set's order. The data set's notice (COPYING.txt) goes beside the table. With --check, the table
given is compared with what would be written, and the exit status says whether they are the same.
"""
import re
import sys
from pathlib import Path

MOVE_NUMBER = re.compile(r"^\d+\.+$")
CASTLING = {"O-O": "0-0", "O-O-O": "0-0-0", "O-O+": "0-0+", "O-O-O+": "0-0-0+", "O-O#": "0-0#", "O-O-O#": "0-0-0#"}


def table_line(name, pgn):
    moves = [CASTLING.get(token, token) for token in pgn.split() if not MOVE_NUMBER.match(token)]
    opening, _, variation = name.partition(": ")
    for text in (opening, variation, *moves):
        if "|" in text or "\n" in text:
            raise ValueError(f"unexpected character in {name!r}: {pgn!r}")
    fields = [" ".join(moves), opening]
    if variation:
        fields.append(variation)
    return "|".join(fields)


def main():
    if len(sys.argv) not in (2, 4) or (len(sys.argv) == 4 and sys.argv[2] != "--check"):
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    lines = []
    for volume in "abcde":
        rows = (folder / f"{volume}.tsv").read_text(encoding="utf-8").splitlines()
        if not rows or rows[0].split("\t") != ["eco", "name", "pgn"]:
            sys.exit(f"{volume}.tsv: not the data set's header")
        for number, row in enumerate(rows[1:], start=2):
            fields = row.split("\t")
            if len(fields) != 3:
                sys.exit(f"{volume}.tsv:{number}: expected three fields")
            lines.append(table_line(fields[1], fields[2]))
    text = "".join(line + "\n" for line in lines)
    if len(sys.argv) == 4:
        if Path(sys.argv[3]).read_text(encoding="utf-8") != text:
            sys.exit(f"{sys.argv[3]} is not the table of {folder}: run the tool again")
        return
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
