"""Shared building blocks for the piece sets and the diagram font.

Every piece is built in a 100 x 100 box (y grows downwards) as a silhouette
polygon plus detail lines. The SVG writer strokes and fills them; the font
writer turns the same geometry into filled ink outlines.
"""

import math

from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import unary_union
from shapely import affinity

CX = 50.0   # centre line of every symmetric piece
FOOT = 90.0  # bottom of every piece


# ---------------------------------------------------------------- curves

def spline(points, closed=True, corners=(), steps=10):
    """Catmull-Rom curve through points; indices in corners stay sharp."""
    n = len(points)
    corners = set(i % n for i in corners)
    out = []
    last = n if closed else n - 1
    for i in range(last):
        p1 = points[i]
        p2 = points[(i + 1) % n]
        if i in corners or (not closed and i == 0):
            p0 = p1
        else:
            p0 = points[(i - 1) % n]
        j = (i + 1) % n
        if j in corners or (not closed and i + 1 == n - 1):
            p3 = p2
        else:
            p3 = points[(i + 2) % n]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t
                       + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                       + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                for k in range(2)))
    if not closed:
        out.append(points[-1])
    return out


def shape(points, smooth=True, corners=()):
    """A closed outline, smooth through its points or straight between them."""
    pts = spline(points, True, corners) if smooth else list(points)
    poly = Polygon(pts)
    if not poly.is_valid:
        poly = poly.buffer(0)
    return poly


def mirrored(right_side, smooth=True, corner_ys=()):
    """Symmetric outline from its right half, listed top to bottom as (dx, y)."""
    pts = [(CX + dx, y) for dx, y in right_side]
    pts += [(CX - dx, y) for dx, y in reversed(right_side)]
    n = len(right_side)
    corners = []
    for i, (dx, y) in enumerate(right_side):
        if y in corner_ys:
            corners += [i, 2 * n - 1 - i]
    return shape(pts, smooth, corners)


def lathe(profile, smooth=True, sharp=()):
    """Turned body from (half width, y) pairs; y values in sharp stay corners."""
    return mirrored(profile, smooth, sharp)


# ---------------------------------------------------------------- primitives

def circle(cx, cy, r):
    return Point(cx, cy).buffer(r, 48)


def ellipse(cx, cy, rx, ry):
    return affinity.translate(affinity.scale(Point(0, 0).buffer(1, 48), rx, ry), cx, cy)


def rect(x0, y0, x1, y1, r=0.0):
    b = box(x0, y0, x1, y1)
    if r <= 0:
        return b
    r = min(r, (x1 - x0) / 2 - 0.01, (y1 - y0) / 2 - 0.01)
    return b.buffer(-r, join_style=1).buffer(r, 24)


def centred(w, y0, y1, r=0.0):
    return rect(CX - w / 2, y0, CX + w / 2, y1, r)


def trapezoid(top_w, bottom_w, y0, y1):
    return Polygon([(CX - top_w / 2, y0), (CX + top_w / 2, y0),
                    (CX + bottom_w / 2, y1), (CX - bottom_w / 2, y1)])


def union(*parts):
    return unary_union([p for p in parts if p is not None])


def hline(y, x0=0.0, x1=100.0):
    return LineString([(x0, y), (x1, y)])


def polyline(points, smooth=False):
    return LineString(spline(points, False) if smooth else points)


def flip_x(geom):
    return affinity.scale(geom, -1, 1, origin=(CX, 50))


# ---------------------------------------------------------------- piece record

class Piece:
    """Silhouette, detail lines (drawn in the outline colour on white pieces,
    in the light colour on black ones) and small solid dots (eyes)."""

    def __init__(self, body, lines=(), dots=(), band_ys=()):
        self.body = body
        self.lines = list(lines)
        self.dots = list(dots)
        # Horizontal bands: lines across the body at these heights.
        for y in band_ys:
            self.lines.append(hline(y))

    def clipped_lines(self, margin):
        inner = self.body.buffer(-margin)
        out = []
        for ln in self.lines:
            part = ln.intersection(inner)
            if not part.is_empty:
                out.append(part)
        return out


def geoms(g):
    """The simple parts of any shapely geometry."""
    if g.is_empty:
        return []
    if hasattr(g, "geoms"):
        res = []
        for sub in g.geoms:
            res += geoms(sub)
        return res
    return [g]


# ---------------------------------------------------------------- SVG paths

def _fmt(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def ring_path(coords):
    pts = list(coords)
    if len(pts) > 1 and pts[0] == pts[-1]:
        pts = pts[:-1]
    d = "M" + " ".join(f"{_fmt(x)} {_fmt(y)}" for x, y in pts[:1])
    d += "L" + " ".join(f"{_fmt(x)} {_fmt(y)}" for x, y in pts[1:])
    return d + "Z"


def polygon_path(g, tolerance=0.08):
    g = g.simplify(tolerance, preserve_topology=True)
    d = ""
    for poly in geoms(g):
        if poly.geom_type != "Polygon":
            continue
        d += ring_path(poly.exterior.coords)
        for hole in poly.interiors:
            d += ring_path(hole.coords)
    return d


def line_path(g, tolerance=0.08):
    d = ""
    for ln in geoms(g.simplify(tolerance)):
        if ln.geom_type == "LineString":
            pts = list(ln.coords)
            d += "M" + f"{_fmt(pts[0][0])} {_fmt(pts[0][1])}"
            d += "L" + " ".join(f"{_fmt(x)} {_fmt(y)}" for x, y in pts[1:])
        elif ln.geom_type == "Polygon":
            d += ring_path(ln.exterior.coords)
    return d


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))
