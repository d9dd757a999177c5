#!/usr/bin/env python3
"""Draws the intro's three letter-coded pictures and writes them as C++ rows.

The pictures are drawn here from simple shapes (quadrilaterals, rectangles and
ellipses tested at each cell's centre), so they are entirely our own:

  logo    174 x 22   "VEMI" in serif capitals, letter F (colour 0) on U
  figure  214 x 105  a V-shaped figure in R, M, J and F with two dotted lines
  emblem   70 x 47   an outer ring round a thick inner ring, letter O on U

U is transparent. Usage: picgen.py > ../picture_rows.inc
"""
import math
import sys


def grid(width, height, letter="U"):
    return [[letter] * width for _ in range(height)]


def inside_polygon(px, py, points):
    """Even-odd test of the point against the polygon's edges."""
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            cross = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross:
                inside = not inside
    return inside


def fill_polygon(cells, points, letter, dx=0.0, dy=0.0):
    pts = [(x + dx, y + dy) for x, y in points]
    for y, row in enumerate(cells):
        for x in range(len(row)):
            if inside_polygon(x + 0.5, y + 0.5, pts):
                row[x] = letter


def fill_rect(cells, x1, y1, x2, y2, letter, dx=0, dy=0):
    """Cells x1..x2-1, y1..y2-1 (picture cells counted from 0)."""
    fill_polygon(cells, [(x1, y1), (x2, y1), (x2, y2), (x1, y2)], letter, dx, dy)


# ---- logo ---------------------------------------------------------------
# Letters on a 22-row body: serifs 3 rows deep, thick stems 8, hairlines 3.

def letter_v(cells, ox):
    fill_polygon(cells, [(3, 0), (13, 0), (26, 22), (19, 22)], "F", ox)   # thick stroke
    fill_polygon(cells, [(33, 0), (37, 0), (25, 22), (22, 22)], "F", ox)  # hairline
    fill_rect(cells, 0, 0, 17, 3, "F", ox)
    fill_rect(cells, 29, 0, 42, 3, "F", ox)
    return 42


def letter_e(cells, ox):
    fill_rect(cells, 5, 0, 13, 22, "F", ox)    # stem
    fill_rect(cells, 0, 0, 36, 4, "F", ox)     # top arm
    fill_rect(cells, 32, 0, 36, 8, "F", ox)    # its serif
    fill_rect(cells, 13, 9, 28, 13, "F", ox)   # middle arm
    fill_rect(cells, 25, 7, 28, 15, "F", ox)   # its serif
    fill_rect(cells, 0, 18, 37, 22, "F", ox)   # bottom arm
    fill_rect(cells, 33, 13, 37, 22, "F", ox)  # its serif
    return 37


def letter_m(cells, ox):
    fill_rect(cells, 5, 0, 9, 22, "F", ox)     # left hairline stem
    fill_rect(cells, 42, 0, 50, 22, "F", ox)   # right thick stem
    fill_polygon(cells, [(5, 0), (13, 0), (31, 22), (23, 22)], "F", ox)   # thick diagonal
    fill_polygon(cells, [(42, 0), (46, 0), (29, 22), (26, 22)], "F", ox)  # hairline diagonal
    fill_rect(cells, 0, 0, 13, 3, "F", ox)
    fill_rect(cells, 0, 19, 14, 22, "F", ox)
    fill_rect(cells, 41, 0, 53, 3, "F", ox)
    fill_rect(cells, 38, 19, 53, 22, "F", ox)
    return 53


def letter_i(cells, ox):
    fill_rect(cells, 6, 0, 14, 22, "F", ox)
    fill_rect(cells, 0, 0, 20, 3, "F", ox)
    fill_rect(cells, 0, 19, 20, 22, "F", ox)
    return 20


def make_logo():
    cells = grid(174, 22)
    x = 2
    for draw in (letter_v, letter_e, letter_m, letter_i):
        x += draw(cells, x) + 6
    return cells


# ---- figure -------------------------------------------------------------

def make_figure():
    w, h = 214, 105
    cells = grid(w, h)
    apex_l, apex_r = 94.0, 120.0        # the V's bottom
    left_arm = [(6, 8), (72, 8), (apex_r, h), (apex_l, h)]
    right_arm = [(142, 8), (208, 8), (apex_r, h), (apex_l, h)]
    fill_polygon(cells, left_arm, "R")
    fill_polygon(cells, right_arm, "R")
    # the grey region inside the right arm
    fill_polygon(cells, [(160, 14), (190, 14), (132, 84), (122, 70)], "M")
    # red edges: the outer sides of both arms, two cells thick
    for y in range(h):
        row = cells[y]
        xs = [x for x in range(w) if row[x] == "R" or row[x] == "M"]
        if not xs:
            continue
        first, last = xs[0], xs[-1]
        for x in (first, first + 1, last - 1, last):
            row[x] = "J"
    # the arms' top edges
    for x in range(w):
        if cells[8][x] != "U":
            cells[8][x] = "J"
    # a few black marks
    for mx, my in ((40, 20), (58, 40), (100, 90), (170, 24), (150, 56)):
        fill_rect(cells, mx, my, mx + 3, my + 2, "F")
    # two dotted diagonal lines of single cells from the upper left
    for start_y in (0, 5):
        x, y = 2, start_y
        while y < h and x < w:
            if cells[y][x] == "U" or cells[y][x] == "R":
                cells[y][x] = "J" if cells[y][x] == "R" else "F"
            x += 2
            y += 1
            if x > 60:
                break
    return cells


# ---- emblem -------------------------------------------------------------

def make_emblem():
    w, h = 70, 47
    cx, cy = w / 2.0, h / 2.0
    rx, ry = 35.0, 23.65         # the outer edge; its top row is 16 cells wide
    cells = grid(w, h)
    for y in range(h):
        for x in range(w):
            d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
            if 0.80 <= d <= 1.0 or 0.22 <= d <= 0.60:
                cells[y][x] = "O"
    top = "".join(cells[0])
    assert top == "U" * 27 + "O" * 16 + "U" * 27, top
    return cells


def emit(name, cells, out):
    drawn = sum(c != "U" for row in cells for c in row)
    total = len(cells) * len(cells[0])
    out.write("// %s: %d x %d, %d of %d cells drawn\n" % (name, len(cells[0]), len(cells), drawn, total))
    for row in cells:
        out.write('"%s",\n' % "".join(row))


def main():
    out = sys.stdout
    out.write("// Made by intro/picgen/picgen.py; edit the generator, not these rows.\n")
    emit("logo", make_logo(), out)
    emit("figure", make_figure(), out)
    emit("emblem", make_emblem(), out)


if __name__ == "__main__":
    main()
