#!/usr/bin/env python3
"""Draws the program's small pictures into resources/: cursors, glyphs and dialog pictures.

Everything is drawn from code (no picture from elsewhere) and written as PNG with zlib alone.
Run from the project folder; the results are checked in.

  rcdata/CURSOR<n>.png     the canvas's own cursors (zoom, pan, point editing, creation)
  rcdata/PANCURSOR<n>.png  the grid's middle-button pan cursors, n = 8000 .. 8008
  rcdata/ASGLEAFCLOSE.png, ASGLEAFOPEN.png, XPNODEC.png, XPNODEO.png  the grid's node glyphs;
                           their top-left colour is the transparent one
  images/importmethod.png  the import-method dialog's picture

The cursors' hot spots are listed in the program beside the names (src/app/ProgramCursors.cpp).
"""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


class Image:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c, closed=True):
        for i in range(len(pts) - (0 if closed else 1)):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
            self.line(x0, y0, x1, y1, c)

    def fill_poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b)) + 1):
                    self.put(x, y, c)
        self.poly(pts, c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        if fill is not None:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    self.put(x, y, fill)
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c)

    def ellipse(self, cx, cy, rx, ry, c, fill=None):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
                if d <= 1.0:
                    inner = ((x - cx) / max(rx - 0.5, 0.5)) ** 2 + ((y - cy) / max(ry - 0.5, 0.5)) ** 2
                    if inner > 1.0:
                        self.put(x, y, c)
                    elif fill is not None:
                        self.put(x, y, fill)

    def halo(self, c=WHITE):
        """Every clear pixel next to a drawn one takes c: the cursor reads on any background."""
        drawn = [(x, y) for y in range(self.h) for x in range(self.w) if self.px[y][x][3]]
        for x, y in drawn:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = self.get(x + dx, y + dy)
                    if p is not None and p[3] == 0:
                        self.put(x + dx, y + dy, c)

    def png(self):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(img.png())


# --- cursors (32 x 32, black strokes with a white halo) ---------------------------------------

def arrow(img, x=1, y=1):
    """The pointer arrow with its tip at (x, y), white inside."""
    pts = [(x, y), (x, y + 15), (x + 4, y + 11), (x + 7, y + 17), (x + 9, y + 16), (x + 6, y + 10), (x + 11, y + 10)]
    img.fill_poly(pts, WHITE)
    img.poly(pts, BLACK)


def cross(img, cx=7, cy=7, r=6):
    img.line(cx - r, cy, cx + r, cy, BLACK)
    img.line(cx, cy - r, cx, cy + r, BLACK)


def plus(img, cx, cy, r=2):
    img.line(cx - r, cy, cx + r, cy, BLACK)
    img.line(cx, cy - r, cx, cy + r, BLACK)


def minus(img, cx, cy, r=2):
    img.line(cx - r, cy, cx + r, cy, BLACK)


def letter_a(img, x, y):
    rows = ["..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"]
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == "#":
                img.put(x + i, y + j, BLACK)


def magnifier(img, sign):
    img.ellipse(10, 10, 8, 8, BLACK, fill=WHITE)
    img.ellipse(10, 10, 7, 7, BLACK)
    for k in range(4):
        img.line(16 + k, 17 + k, 17 + k, 16 + k, BLACK)
        img.line(16 + k, 16 + k, 17 + k, 17 + k, BLACK)
    img.line(20, 21, 24, 25, BLACK)
    img.line(21, 20, 25, 24, BLACK)
    img.line(21, 21, 25, 25, BLACK)
    img.line(10 - 4, 10, 10 + 4, 10, BLACK)
    if sign == "+":
        img.line(10, 10 - 4, 10, 10 + 4, BLACK)


def hand(img, closed):
    """An open hand (fingers spread up) or a closed one (fingers bent)."""
    palm = [(8, 14), (8, 24), (11, 28), (21, 28), (24, 22), (24, 14)]
    img.fill_poly(palm, WHITE)
    img.poly(palm, BLACK)
    fingers = [(9, 4), (13, 2), (17, 3), (21, 6)] if not closed else [(9, 11), (13, 10), (17, 10), (21, 11)]
    for fx, top in fingers:
        img.rect(fx, top, fx + 3, 15, BLACK, fill=WHITE)
    img.line(9, 15, 23, 15, WHITE)
    thumb = [(8, 18), (4, 14), (3, 16), (8, 23)] if not closed else [(8, 18), (6, 16), (5, 18), (8, 22)]
    img.fill_poly(thumb, WHITE)
    img.poly(thumb, BLACK, closed=False)


def cursor(draw, halo=True):
    img = Image(32, 32)
    draw(img)
    if halo:
        img.halo()
    return img


def canvas_cursors():
    def point_edit(img):            # 1: point editing, nothing under the mouse
        arrow(img)
        img.rect(13, 16, 17, 20, BLACK, fill=WHITE)

    def insert_point(img):          # 2: a click inserts a point
        arrow(img)
        img.rect(13, 16, 17, 20, BLACK, fill=WHITE)
        plus(img, 22, 23, 3)

    def delete_point(img):          # 3: a click deletes the point
        arrow(img)
        img.rect(13, 16, 17, 20, BLACK, fill=BLACK)
        minus(img, 22, 23, 3)

    def close_figure(img):          # 4: a click closes the figure
        arrow(img)
        img.ellipse(19, 20, 4, 4, BLACK)

    def over_point(img):            # 5: on a point (moves it)
        arrow(img)
        img.rect(13, 16, 17, 20, BLACK, fill=BLACK)

    def over_curve(img):            # 6: on a curve segment
        arrow(img)
        for x in range(12, 26):
            img.put(x, 22 - int(5 * ((x - 19) / 7.0) ** 2 * -1) - 5, BLACK)

    def create(shape):              # 7 .. 11: creating a control
        def draw(img):
            cross(img)
            shape(img)
        return draw

    def over_line(img):             # 18: on a straight segment
        arrow(img)
        img.line(12, 26, 26, 16, BLACK)

    def curve_continue(img):        # 17: continues the curve from its end
        pts = [(4, 26), (6, 20), (20, 6), (26, 4), (24, 10), (10, 24)]
        img.fill_poly(pts, WHITE)
        img.poly(pts, BLACK)
        img.line(1, 30, 4, 26, BLACK)
        img.line(9, 30, 15, 27, BLACK)
        img.line(15, 27, 20, 28, BLACK)

    shapes = {
        7: lambda img: img.rect(11, 11, 21, 19, BLACK),
        8: lambda img: img.rect(11, 11, 23, 21, BLACK, fill=WHITE),
        9: lambda img: img.ellipse(17, 16, 6, 5, BLACK, fill=WHITE),
        10: lambda img: letter_a(img, 13, 12),
        11: lambda img: (img.rect(11, 11, 23, 21, BLACK, fill=WHITE), img.poly([(12, 20), (16, 15), (19, 18), (21, 16), (22, 20)], BLACK, closed=False), img.ellipse(19, 13, 1, 1, BLACK)),
    }
    table = {1: point_edit, 2: insert_point, 3: delete_point, 4: close_figure, 5: over_point, 6: over_curve,
             13: lambda img: magnifier(img, "+"), 14: lambda img: magnifier(img, "-"),
             15: lambda img: hand(img, False), 16: lambda img: hand(img, True),
             17: curve_continue, 18: over_line}
    for n, shape in shapes.items():
        table[n] = create(shape)
    for n, draw in table.items():
        save(cursor(draw), "rcdata/CURSOR%d.png" % n)


def pan_cursors():
    """8000: the origin with its four arrows; 8001 .. 8008: one arrow from the origin."""
    c = 15

    def head(img, dx, dy):
        # An arrow head pointing (dx, dy): its tip out at 12 (diagonals 9) from the centre.
        out, back = (12, 7) if dx == 0 or dy == 0 else (10, 5)
        px, py = -dy, dx
        bx, by = c + dx * back, c + dy * back
        w = 4 if dx == 0 or dy == 0 else 3
        pts = [(c + dx * out, c + dy * out), (bx + px * w, by + py * w), (bx - px * w, by - py * w)]
        img.fill_poly(pts, BLACK)

    def origin(img):
        img.ellipse(c, c, 3, 3, BLACK, fill=WHITE)

    directions = {8000: None, 8001: (0, 1), 8002: (-1, 0), 8003: (1, 0), 8004: (0, -1),
                  8005: (1, -1), 8006: (-1, -1), 8007: (1, 1), 8008: (-1, 1)}
    for n, d in directions.items():
        def draw(img, d=d):
            origin(img)
            for dx, dy in ([(0, 1), (-1, 0), (1, 0), (0, -1)] if d is None else [d]):
                head(img, dx, dy)
        save(cursor(draw), "rcdata/PANCURSOR%d.png" % n)


# --- node glyphs (opaque; the top-left colour is the transparent one) --------------------------

KEY = (255, 0, 255, 255)


def node_glyphs():
    green, dark = (90, 160, 60, 255), (40, 90, 30, 255)
    for name, closed in (("ASGLEAFCLOSE", True), ("ASGLEAFOPEN", False)):
        img = Image(12, 12, KEY)
        pts = [(3, 1), (9, 6), (3, 10)] if closed else [(1, 3), (10, 3), (6, 9)]
        img.fill_poly(pts, green)
        img.poly(pts, dark)
        save(img, "rcdata/%s.png" % name)
    frame, face = (120, 140, 170, 255), (60, 60, 60, 255)
    for name, closed in (("XPNODEC", True), ("XPNODEO", False)):
        img = Image(9, 9, KEY)
        for y in range(1, 8):
            shade = 255 - (y - 1) * 8
            for x in range(1, 8):
                img.put(x, y, (shade, shade, min(255, shade + 4), 255))
        img.poly([(1, 0), (7, 0), (8, 1), (8, 7), (7, 8), (1, 8), (0, 7), (0, 1)], frame)
        img.line(2, 4, 6, 4, face)
        if closed:
            img.line(4, 2, 4, 6, face)
        save(img, "rcdata/%s.png" % name)


# --- the import-method dialog's picture (48 x 48) ----------------------------------------------

def import_picture():
    img = Image(48, 48)
    folder, folder_dark = (240, 200, 90, 255), (170, 130, 40, 255)
    # A folder at the back.
    img.fill_poly([(2, 10), (14, 10), (17, 14), (34, 14), (34, 36), (2, 36)], folder)
    img.poly([(2, 10), (14, 10), (17, 14), (34, 14), (34, 36), (2, 36)], folder_dark)
    # Two photos coming out of it: sky, sun and a hill.
    for ox, oy in ((8, 4), (16, 8)):
        img.rect(ox, oy, ox + 18, oy + 14, (90, 90, 90, 255), fill=WHITE)
        for y in range(oy + 2, oy + 13):
            for x in range(ox + 2, ox + 17):
                img.put(x, y, (150, 200, 240, 255))
        img.ellipse(ox + 13, oy + 5, 2, 2, (250, 210, 60, 255), fill=(250, 210, 60, 255))
        img.fill_poly([(ox + 2, oy + 12), (ox + 7, oy + 7), (ox + 12, oy + 12)], (70, 150, 70, 255))
    # The album it goes into, with a green arrow.
    img.rect(28, 26, 46, 46, (60, 60, 120, 255), fill=(120, 130, 200, 255))
    img.line(30, 27, 30, 45, (60, 60, 120, 255))
    img.fill_poly([(10, 40), (20, 40), (20, 36), (27, 42), (20, 47), (20, 44), (10, 44)], (40, 160, 60, 255))
    save(img, "images/importmethod.png")


def main():
    canvas_cursors()
    pan_cursors()
    node_glyphs()
    import_picture()
    return 0


if __name__ == "__main__":
    sys.exit(main())
