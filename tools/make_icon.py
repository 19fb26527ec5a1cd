#!/usr/bin/python3
"""Draws the window icon, assets/icon/talvoric.ico: a white knight on a
corner of a board, one 32 x 32 image with 32 bits per pixel.

Needs python3-shapely.
Usage: make_icon.py [output file]   (default: assets/icon/talvoric.ico)
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from shapely.geometry import Point, box  # noqa: E402
from shapely.prepared import prep  # noqa: E402
from shapely import affinity  # noqa: E402

from make_pieces import SETS  # noqa: E402
from piece_designs import BUILDERS  # noqa: E402
from piece_geometry import rect, union  # noqa: E402

SIZE = 32
SUB = 4  # samples per pixel side for anti-aliasing


def layers():
    tile = rect(2, 2, 98, 98, 16)
    light = tile.intersection(union(box(0, 0, 50, 50), box(50, 50, 100, 100)))
    dark = tile.difference(light)
    p = BUILDERS["N"](SETS["icpieces"]["family"])
    # Fill most of the tile with the knight; the square stays visible around it.
    knight = affinity.scale(p.body, 0.9, 0.9, origin=(50, 50))
    knight = affinity.translate(knight, 2, 1)
    eye = affinity.translate(affinity.scale(union(*p.dots), 0.9, 0.9, origin=(50, 50)), 2, 1)
    return [
        (light, (0xee, 0xee, 0xd2)),
        (dark, (0x76, 0x96, 0x56)),
        (knight.buffer(5.5), (0x1b, 0x1b, 0x1b)),
        (knight.buffer(-0.5), (0xff, 0xff, 0xff)),
        (eye.buffer(1.2), (0x1b, 0x1b, 0x1b)),
    ]


def render():
    shapes = [(prep(g), colour) for g, colour in layers()]
    pixels = []  # rows top to bottom of (b, g, r, a)
    step = 100.0 / SIZE
    for row in range(SIZE):
        line = []
        for col in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied r g b, alpha
            for sy in range(SUB):
                for sx in range(SUB):
                    pt = Point((col + (sx + 0.5) / SUB) * step, (row + (sy + 0.5) / SUB) * step)
                    r = g = b = a = 0.0
                    for shp, (cr, cg, cb) in shapes:
                        if shp.contains(pt):
                            r, g, b, a = cr, cg, cb, 1.0
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUB * SUB
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            line.append((rgb[2], rgb[1], rgb[0], round(alpha * 255)))
        pixels.append(line)
    return pixels


def ico_bytes(pixels):
    xor = b"".join(bytes(px) for row in reversed(pixels) for px in row)  # bottom-up BGRA
    mask = bytearray()
    for row in reversed(pixels):
        bits = 0
        for col, px in enumerate(row):
            if px[3] == 0:
                bits |= 1 << (31 - col)
        mask += struct.pack(">I", bits)  # one 32-bit row, already 4-byte aligned
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + bytes(mask)
    assert len(image) == 4264
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "icon", "talvoric.ico")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    data = ico_bytes(render())
    assert len(data) == 4286
    with open(out, "wb") as fh:
        fh.write(data)


if __name__ == "__main__":
    main()
