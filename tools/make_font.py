#!/usr/bin/python3
"""Builds the "Chess Alpha" diagram font, assets/font/Alpha.ttf.

Each glyph is one board square (1024 x 1024 units, advance 1024) drawn from
the outlines of the "Paper - chess alpha" piece set. Upper case: piece on a
dark (hatched) square, lower case: on a light square; "+" is an empty dark
square and the blank an empty light one:

    pawn P p / O o   knight H h / J j   bishop B b / N n
    rook R r / T t   queen  Q q / W w   king   K k / L l
    (white on dark, white on light / black on dark, black on light)

Needs python3-fontforge and python3-shapely.
Usage: make_font.py [output file]   (default: assets/font/Alpha.ttf)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fontforge  # noqa: E402
from shapely.geometry import LineString, box  # noqa: E402
from shapely.geometry.polygon import orient  # noqa: E402
from shapely import affinity  # noqa: E402

from make_pieces import SETS  # noqa: E402
from piece_designs import BUILDERS  # noqa: E402
from piece_geometry import geoms, union  # noqa: E402

EM = 1024
SCALE = EM / 100.0
PAPER = SETS["Paper - chess alpha"]
SW = PAPER["sw"]        # outline weight in piece units
LINE = PAPER["line_w"]  # detail lines
HATCH_STEP = 100 / 13.0
HATCH_W = 1.5
HALO = 2.6      # clear paper between hatching and the piece

# letter for (piece, black, dark square)
LETTERS = {
    "P": ("P", "p", "O", "o"), "N": ("H", "h", "J", "j"), "B": ("B", "b", "N", "n"),
    "R": ("R", "r", "T", "t"), "Q": ("Q", "q", "W", "w"), "K": ("K", "k", "L", "l"),
}


def hatching():
    square = box(0, 0, 100, 100)
    lines = []
    k = -100.0
    while k < 200:
        # Rising to the right on the page (y grows downwards here).
        lines.append(LineString([(k, 100), (k + 100, 0)]).buffer(HATCH_W / 2, cap_style=2))
        k += HATCH_STEP
    return union(*lines).intersection(square)


def piece_ink(kind, black):
    p = BUILDERS[kind](PAPER["family"])
    outer = p.body.buffer(SW / 2, join_style=1)
    details = union(*[ln.buffer(LINE / 2) for ln in p.clipped_lines(SW / 2 + (LINE * 1.3 if black else 0))],
                    *p.dots)
    if not black:
        ink = outer.difference(p.body.buffer(-SW / 2, join_style=1))
        return union(ink, details.intersection(outer)), outer
    inset = SW / 2 + max(1.2, LINE * 0.9)
    inner = p.body.buffer(-inset, join_style=1)
    ring = inner.buffer(LINE * 0.4).difference(inner.buffer(-LINE * 0.4)) if not inner.is_empty else None
    cut = union(ring, details)
    return outer.difference(cut), outer


def draw(glyph, geom):
    geom = affinity.scale(geom, SCALE, -SCALE, origin=(0, 0))
    geom = affinity.translate(geom, 0, EM)
    geom = geom.simplify(0.6, preserve_topology=True)
    pen = glyph.glyphPen()
    for poly in geoms(geom):
        if poly.geom_type != "Polygon" or poly.area < 4:
            continue
        poly = orient(poly, sign=-1.0)  # TrueType: outer rings clockwise
        for ring in [poly.exterior] + list(poly.interiors):
            pts = [(round(x), round(y)) for x, y in ring.coords[:-1]]
            clean = [pt for i, pt in enumerate(pts) if pt != pts[i - 1]]
            if len(clean) < 3:
                continue
            pen.moveTo(clean[0])
            for pt in clean[1:]:
                pen.lineTo(pt)
            pen.closePath()
    pen = None


def new_glyph(font, ch):
    g = font.createChar(ord(ch), fontforge.nameFromUnicode(ord(ch)))
    g.width = EM
    return g


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "font", "Alpha.ttf")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)

    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = EM
    font.ascent = EM
    font.descent = 0
    font.familyname = "Chess Alpha"
    font.fontname = "ChessAlpha"
    font.fullname = "Chess Alpha"
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = "Talvoric chess diagram font"
    for attr in ("os2_winascent", "os2_typoascent", "hhea_ascent"):
        setattr(font, attr, EM)
    for attr in ("os2_windescent", "os2_typodescent", "hhea_descent"):
        setattr(font, attr, 0)
    font.os2_winascent_add = font.os2_windescent_add = False
    font.os2_typoascent_add = font.os2_typodescent_add = False
    font.hhea_ascent_add = font.hhea_descent_add = False
    font.os2_typolinegap = font.hhea_linegap = 0

    notdef = font.createChar(-1, ".notdef")
    notdef.width = EM
    new_glyph(font, " ")  # empty light square

    hatch = hatching()
    draw(new_glyph(font, "+"), hatch)
    for kind, letters in LETTERS.items():
        for black in (False, True):
            ink, outer = piece_ink(kind, black)
            on_dark, on_light = (letters[2], letters[3]) if black else (letters[0], letters[1])
            draw(new_glyph(font, on_light), ink)
            draw(new_glyph(font, on_dark), union(hatch.difference(outer.buffer(HALO)), ink))

    for g in font.glyphs():
        g.correctDirection()
    font.generate(out, flags=("opentype",))


if __name__ == "__main__":
    main()
