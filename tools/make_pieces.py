#!/usr/bin/python3
"""Writes the thirteen piece sets as SVG files into assets/pieces/<folder>/.

Needs python3-shapely. Every set is one silhouette family (piece_designs.py)
plus outline weight, fills and detail colours.
Usage: make_pieces.py [output folder]   (default: assets/pieces next to tools/)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from piece_designs import BUILDERS, FAMILIES  # noqa: E402
from piece_geometry import line_path, polygon_path, union  # noqa: E402

PIECES = "PRNBQK"


def style(family, sw, white, black, outline, light, join="round", **overrides):
    fam = dict(FAMILIES[family])
    fam.update(overrides.pop("shape", {}))
    s = dict(family=fam, sw=sw, white=white, black=black, outline=outline, light=light,
             join=join, black_outline=outline, inner=True, line_w=sw * 0.62)
    s.update(overrides)
    return s


# Folder name -> style. Fills are one colour or a (top, bottom) gradient pair.
SETS = {
    "brenwick": style("staunton", 2.4, ("#ffffff", "#e2d9c6"), ("#5c5c5c", "#1b1b1b"),
                      "#1a1a1a", "#e6e6e6"),
    "alpha": style("staunton", 3.0, "#ffffff", "#111111", "#111111", "#ffffff", join="miter",
                   shape=dict(base="slab", king_top="pattee", knight="angular", ball=3.8)),
    "merida": style("staunton", 2.2, ("#fff7e3", "#eed8a8"), ("#4e3828", "#22160d"),
                    "#2b1d12", "#f2dcc0",
                    shape=dict(wide=1.08, pawn_head=12.0, ball=4.4, stem="convex", mitre="round",
                               king_top="pattee", valley=14)),
    "california": style("modern", 1.8, "#f8f8f8", "#3d3d3d", "#2a2a2a", "#d4d4d4"),
    "cardinal": style("staunton", 1.5, ("#ffffff", "#cfc5b5"), ("#4a1d20", "#14080a"),
                      "#1d0e0e", "#f0d6cc", line_w=1.1,
                      shape=dict(points=7, crown_w=62, king_top="pattee", base="dome", knight="maned")),
    "governor": style("slim", 2.0, ("#ffffff", "#d5dae1"), ("#4d5666", "#181c24"),
                      "#1b2130", "#dfe4ec"),
    "dubrovny": style("facet", 3.4, "#f6f2e8", "#262626", "#1d1d1d", "#ece6d8", join="miter",
                      line_w=1.8),
    "gioco": style("round", 3.4, "#fffdf4", "#343434", "#262626", "#f4f4f4", line_w=2.0),
    "icpieces": style("modern", 4.2, "#ffffff", "#000000", "#000000", "#ffffff", line_w=2.2,
                      shape=dict(base="round", wide=1.1, pawn_head=12.5, merlons=2, notch=8)),
    "maestro": style("staunton", 1.3, ("#fdfdfd", "#dcdcdc"), ("#505050", "#0e0e0e"),
                     "#111111", "#cccccc", line_w=1.0,
                     shape=dict(stem="straight", base="dome", king_top="knob", mitre="round", knight="slender",
                                points=5, valley=16)),
    "staunty": style("staunton", 2.6, ("#fffaf0", "#e9dcc4"), ("#5a4a3c", "#1e1812"),
                     "#221a12", "#eadfcf",
                     shape=dict(wide=1.12, pawn_head=12.5, ball=4.6, base="round",
                                knight="round", collar_h=6.5)),
    "tovaine": style("facet", 1.6, "#eeece6", "#2f3136", "#202226", "#b9bec8", join="miter",
                     line_w=1.1, shape=dict(wide=0.92, king_top="cross", knight="block")),
    # The same outlines and weights as the diagram font (make_font.py).
    "Paper - chess alpha": style("staunton", 3.0, "#f7f0dd", "#1c1710", "#1c1710", "#f7f0dd",
                                 line_w=1.9, shape=dict(base="slab", ball=4.0)),
}


def fill_of(value, gid, defs):
    if isinstance(value, tuple):
        defs.append(f'<linearGradient id="{gid}" x1="0.2" y1="0" x2="0.8" y2="1">'
                    f'<stop offset="0" stop-color="{value[0]}"/>'
                    f'<stop offset="1" stop-color="{value[1]}"/></linearGradient>')
        return f"url(#{gid})"
    return value


def piece_svg(st, kind, black):
    p = BUILDERS[kind](st["family"])
    sw = st["sw"]
    defs = []
    fill = fill_of(st["black"] if black else st["white"], "g", defs)
    outline = st["black_outline"] if black else st["outline"]
    detail = st["light"] if black else st["outline"]
    join = st["join"]
    parts = []
    parts.append(f'<path d="{polygon_path(p.body)}" fill="{fill}" fill-rule="evenodd" '
                 f'stroke="{outline}" stroke-width="{sw:g}" stroke-linejoin="{join}" '
                 f'stroke-miterlimit="4"/>')
    lw = st["line_w"]
    if black and st["inner"]:
        inset = sw / 2 + max(1.2, lw * 0.9)
        ring = p.body.buffer(-inset, join_style=1 if join == "round" else 2)
        if not ring.is_empty:
            parts.append(f'<path d="{polygon_path(ring)}" fill="none" stroke="{detail}" '
                         f'stroke-width="{lw * 0.8:.2f}" stroke-linejoin="{join}"/>')
    margin = sw / 2 + (lw * 1.3 if black else 0.0)
    lines = p.clipped_lines(margin)
    if lines:
        d = "".join(line_path(ln) for ln in lines)
        parts.append(f'<path d="{d}" fill="none" stroke="{detail}" stroke-width="{lw:.2f}" '
                     f'stroke-linecap="round" stroke-linejoin="round"/>')
    if p.dots:
        parts.append(f'<path d="{polygon_path(union(*p.dots))}" fill="{detail}"/>')
    head = ('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="100" height="100" '
            'viewBox="0 0 100 100">')
    body = "".join(parts)
    defs_txt = f"<defs>{''.join(defs)}</defs>" if defs else ""
    return f"{head}{defs_txt}{body}</svg>\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "pieces")
    for folder, st in SETS.items():
        d = os.path.join(out, folder)
        os.makedirs(d, exist_ok=True)
        for colour in "wb":
            for kind in PIECES:
                svg = piece_svg(st, kind, colour == "b")
                with open(os.path.join(d, f"{colour}{kind}.svg"), "w", encoding="utf-8") as fh:
                    fh.write(svg)


if __name__ == "__main__":
    main()
