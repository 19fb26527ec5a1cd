"""The six piece shapes, parameterised by a silhouette family.

A family is a dict of proportions and head variants; the piece sets pick a
family and add colours and outline weights on top (make_pieces.py).
"""

from piece_geometry import (CX, FOOT, Piece, centred, circle, ellipse, flip_x,
                            hline, lathe, polyline, rect, shape, trapezoid,
                            union)


# ---------------------------------------------------------------- parts

def base(f, width):
    kind = f["base"]
    if kind == "stepped":
        return union(centred(width, FOOT - 6, FOOT, 1.6),
                     centred(width - 10, FOOT - 10, FOOT - 5, 1.2)), FOOT - 10, [FOOT - 6]
    if kind == "slab":
        return centred(width, FOOT - 7, FOOT, 1.0), FOOT - 7, []
    if kind == "round":
        return centred(width, FOOT - 10, FOOT, 5.0), FOOT - 10, []
    if kind == "trapezoid":
        return trapezoid(width - 12, width, FOOT - 8, FOOT), FOOT - 8, []
    if kind == "dome":
        return lathe([(width / 2 - 7, FOOT - 11), (width / 2 - 1.5, FOOT - 5),
                      (width / 2, FOOT)], True, (FOOT,)), FOOT - 11, []
    raise ValueError(kind)


def stem(f, top_w, bottom_w, y0, y1):
    """The turned body between collar and base, in the family's manner."""
    h = y1 - y0
    t, b = top_w / 2, bottom_w / 2
    kind = f["stem"]
    if kind == "concave":
        prof = [(t, y0), (t * 1.04, y0 + 0.4 * h), (t + (b - t) * 0.33, y0 + 0.75 * h), (b, y1)]
        return lathe(prof, True, (y0, y1))
    if kind == "convex":
        prof = [(t, y0), (t + (b - t) * 0.72, y0 + 0.45 * h), (b, y1)]
        return lathe(prof, True, (y0, y1))
    if kind == "facet":
        prof = [(t, y0), (t + (b - t) * 0.2, y0 + 0.55 * h), (b, y1)]
        return lathe(prof, False)
    return lathe([(t, y0), (b, y1)], False)


def collar(f, width, y):
    h = f.get("collar_h", 5.0)
    if f["smooth"]:
        return ellipse(CX, y, width / 2, h / 2)
    return centred(width, y - h / 2, y + h / 2, 0.8)


def w(f, v):
    # The drawn shapes are a little narrow; widen every set to fill its square.
    return v * f.get("wide", 1.0) * 1.14


# ---------------------------------------------------------------- pieces

def pawn(f):
    b, top, bands = base(f, w(f, f.get("pawn_base", 50)))
    neck = top - f.get("pawn_h", 31)
    r = f.get("pawn_head", 11.5)
    body = stem(f, w(f, 11), w(f, 34), neck, top + 1)
    col = collar(f, w(f, 28), neck)
    if f.get("pawn_shape") == "octagon":
        head = circle(CX, neck - r + 1, r).simplify(0).convex_hull
        head = shape([(CX + r * c, neck - r + 1 + r * s) for c, s in
                      [(0.41, -1), (1, -0.41), (1, 0.41), (0.41, 1),
                       (-0.41, 1), (-1, 0.41), (-1, -0.41), (-0.41, -1)]], False)
    else:
        head = circle(CX, neck - r + 1.5, r)
    return Piece(union(b, body, col, head), band_ys=bands + [neck + 2.6, top])


def rook(f):
    b, top, bands = base(f, w(f, f.get("big_base", 62)))
    tw = w(f, f.get("rook_top", 44))
    y_ring = f.get("rook_ring", 34)
    body = stem(f, w(f, 30), w(f, 40), y_ring, top + 1) if f["stem"] != "concave" else \
        lathe([(w(f, 15), y_ring), (w(f, 15.5), y_ring + 20), (w(f, 20), top + 1)], True, (y_ring, top + 1))
    ring = centred(tw - 2, y_ring - 1, y_ring + 5, 1.0)
    crown_top = f.get("rook_crown", 14)
    head = centred(tw, crown_top, y_ring, 0.8 if f["smooth"] else 0)
    n = f.get("merlons", 3)
    gap = tw / (2 * n - 1) if n > 1 else 0
    notches = []
    depth = f.get("notch", 7)
    for i in range(n - 1):
        x0 = CX - tw / 2 + gap * (2 * i + 1)
        notches.append(rect(x0, crown_top - 1, x0 + gap, crown_top + depth))
    head = head.difference(union(*notches))
    return Piece(union(b, body, ring, head), band_ys=bands + [y_ring - 0.5, y_ring + 5, top])


def bishop(f):
    b, top, bands = base(f, w(f, f.get("big_base", 60)))
    cy = f.get("bishop_collar", 56)
    body = stem(f, w(f, 12), w(f, 36), cy, top + 1)
    col = collar(f, w(f, 30), cy)
    mw = w(f, f.get("mitre_w", 28)) / 2
    mt = f.get("mitre_top", 18)
    kind = f.get("mitre", "drop")
    if kind == "drop":
        m = shape([(CX, mt), (CX + mw * 0.55, mt + 9), (CX + mw, cy - 16), (CX + mw * 0.8, cy - 4),
                   (CX + mw * 0.4, cy - 1), (CX - mw * 0.4, cy - 1), (CX - mw * 0.8, cy - 4),
                   (CX - mw, cy - 16), (CX - mw * 0.55, mt + 9)], True, (0,))
    elif kind == "cone":
        m = shape([(CX, mt), (CX + mw, cy - 5), (CX + mw * 0.8, cy - 1), (CX - mw * 0.8, cy - 1),
                   (CX - mw, cy - 5)], False)
    else:  # round mitre
        m = ellipse(CX, (mt + cy) / 2 + 1, mw, (cy - mt) / 2)
    ball = circle(CX, mt - 3.2, f.get("ball", 4.0))
    slit = polyline([(CX + mw * 0.45, mt + 11), (CX - mw * 0.15, mt + 22)])
    if f.get("slit_cut"):
        m = m.difference(slit.buffer(1.4))
        slit = None
    lines = [slit] if slit is not None else []
    return Piece(union(b, body, col, m, ball), lines, band_ys=bands + [cy + 2.5, top])


def queen(f):
    b, top, bands = base(f, w(f, f.get("big_base", 64)))
    cy = f.get("royal_collar", 52)
    body = stem(f, w(f, 16), w(f, 42), cy, top + 1)
    col = collar(f, w(f, 34), cy)
    n = f.get("points", 5)
    spread = w(f, f.get("crown_w", 60)) / 2
    py = f.get("point_y", 22)
    pts = [(CX - w(f, 15), cy)]
    xs = [CX - spread + 2 * spread * i / (n - 1) for i in range(n)]
    valley = py + f.get("valley", 12)
    for i, x in enumerate(xs):
        d = abs(x - CX) / spread
        pts.append((x, py + 6 * d * d))
        if i < n - 1:
            pts.append(((x + xs[i + 1]) / 2, valley + 4 * d * d))
    pts.append((CX + w(f, 15), cy))
    cup = shape(pts, False)
    balls = []
    r = f.get("ball", 3.6)
    if f.get("queen_balls", True):
        for x in xs:
            d = abs(x - CX) / spread
            balls.append(circle(x, py + 6 * d * d - r * 0.3, r))
    return Piece(union(b, body, col, cup, *balls), band_ys=bands + [cy + 2.5, top])


def king(f):
    b, top, bands = base(f, w(f, f.get("big_base", 64)))
    cy = f.get("royal_collar", 52)
    body = stem(f, w(f, 16), w(f, 42), cy, top + 1)
    col = collar(f, w(f, 34), cy)
    cw = w(f, f.get("king_crown_w", 46)) / 2
    ct = f.get("king_crown_top", 26)
    if f["smooth"]:
        cup = shape([(CX - w(f, 15), cy), (CX - cw, ct + 6), (CX - cw * 0.7, ct), (CX, ct - 2),
                     (CX + cw * 0.7, ct), (CX + cw, ct + 6), (CX + w(f, 15), cy)], True, (0, 6))
    else:
        cup = shape([(CX - w(f, 15), cy), (CX - cw, ct + 4), (CX - cw * 0.6, ct), (CX + cw * 0.6, ct),
                     (CX + cw, ct + 4), (CX + w(f, 15), cy)], False)
    top_kind = f.get("king_top", "cross")
    arm = f.get("cross_arm", 4.0)
    if top_kind == "cross":
        cross = union(centred(arm * 1.6, 6, ct + 1), centred(arm * 4.2, 10.5, 10.5 + arm * 1.5))
    elif top_kind == "pattee":
        cross = union(trapezoid(arm * 2.4, arm * 1.2, 6, 13), trapezoid(arm * 1.2, arm * 2.4, 13, ct + 1),
                      shape([(CX - arm * 2.6, 9), (CX, 13), (CX - arm * 2.6, 17)], False),
                      shape([(CX + arm * 2.6, 9), (CX, 13), (CX + arm * 2.6, 17)], False))
    else:  # knob with a short finial
        cross = union(circle(CX, 13, arm * 1.6), centred(arm, 13, ct + 1))
    return Piece(union(b, body, col, cup, cross), band_ys=bands + [cy + 2.5, ct + 7, top])


KNIGHTS = {
    # Facing left; (x, y) with the ear tip and the foot corners kept sharp.
    "classic": ([(70, 84), (73, 66), (72, 50), (68, 36), (62, 26), (58, 19), (57, 9), (51, 15),
                 (44, 16), (36, 20), (29, 27), (22, 37), (16, 47), (15, 54), (19, 59), (26, 59),
                 (33, 55), (40, 50), (44, 53), (41, 62), (35, 72), (31, 84)], True, (0, 6, 21),
                (42, 28), [(63, 32), (68, 46), (69, 62), (68, 78)]),
    "angular": ([(70, 84), (72, 58), (67, 36), (59, 23), (59, 9), (49, 17), (38, 19), (27, 30),
                 (16, 45), (18, 56), (30, 57), (40, 50), (43, 57), (35, 70), (32, 84)], False, (),
                (42, 29), [(62, 30), (67, 42), (68, 60)]),
    "round": ([(72, 84), (76, 62), (74, 44), (67, 29), (61, 21), (61, 11), (53, 15), (42, 15),
               (30, 21), (20, 33), (14, 45), (15, 56), (25, 61), (36, 58), (42, 56), (40, 67),
               (34, 84)], True, (0, 5, 16), (41, 29), [(65, 33), (70, 48), (70, 66)]),
    "slender": ([(68, 84), (70, 64), (69, 46), (65, 32), (60, 22), (58, 8), (53, 15), (46, 15),
                 (40, 19), (33, 26), (26, 36), (21, 46), (20, 53), (24, 57), (31, 56), (38, 52),
                 (43, 50), (45, 55), (41, 66), (37, 76), (34, 84)], True, (0, 5, 20),
                (44, 27), [(61, 28), (66, 42), (67, 58), (66, 76)]),
    "maned": ([(70, 84), (74, 68), (70, 64), (74, 56), (69, 52), (72, 44), (66, 40), (68, 32),
               (62, 30), (62, 22), (57, 20), (57, 9), (51, 15), (44, 16), (36, 20), (29, 27),
               (22, 37), (16, 47), (15, 54), (19, 59), (26, 59), (33, 55), (40, 50), (44, 53),
               (41, 62), (35, 72), (31, 84)], True, tuple(range(12)) + (26,), (42, 28), []),
    "block": ([(70, 84), (70, 44), (64, 27), (57, 18), (56, 9), (48, 16), (35, 21), (21, 37),
               (19, 52), (35, 53), (44, 48), (43, 63), (34, 84)], False, (),
              (41, 29), [(62, 30), (66, 44), (66, 62)]),
}


def knight(f):
    b, top, bands = base(f, w(f, f.get("big_base", 62)))
    pts, smooth, corners, eye, mane = KNIGHTS[f.get("knight", "classic")]
    lift = FOOT - 4 - 84
    pts = [(x, y + lift) for x, y in pts]
    head = shape(pts, smooth, corners)
    lines = []
    if mane and f.get("mane", True):
        lines.append(polyline([(x, y + lift) for x, y in mane], smooth))
    dots = [circle(eye[0], eye[1] + lift, f.get("eye", 2.6))]
    p = Piece(union(b, head), lines, dots, band_ys=bands + [top])
    if f.get("knight_right"):
        p = Piece(flip_x(p.body), [flip_x(ln) for ln in p.lines], [flip_x(d) for d in p.dots])
    return p


BUILDERS = {"P": pawn, "R": rook, "N": knight, "B": bishop, "Q": queen, "K": king}

# Silhouette families: each set picks one and may override single values.
FAMILIES = {
    "staunton": dict(smooth=True, base="stepped", stem="concave", knight="classic",
                     mitre="drop", king_top="cross", points=5),
    "modern": dict(smooth=False, base="slab", stem="straight", knight="block", mitre="cone",
                   king_top="cross", points=5, collar_h=4.0, queen_balls=False, slit_cut=True),
    "round": dict(smooth=True, base="round", stem="convex", knight="round", mitre="round",
                  king_top="knob", points=5, pawn_head=13.0, ball=4.6, collar_h=6.0, merlons=3,
                  notch=6, eye=3.2, cross_arm=4.6),
    "facet": dict(smooth=False, base="trapezoid", stem="facet", knight="angular", mitre="cone",
                  king_top="pattee", points=5, pawn_shape="octagon", queen_balls=False),
    "slim": dict(smooth=True, base="dome", stem="concave", mitre="drop",
                 king_top="cross", points=5, wide=0.86, ball=3.2, mitre_top=16, point_y=19,
                 king_crown_top=24, pawn_h=34, knight="slender"),
}
