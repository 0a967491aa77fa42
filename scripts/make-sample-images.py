#!/usr/bin/env python3
"""Draws the pictures of the sample albums into resources/SampleImages/.

Simple scenes drawn from code, so the samples carry no image from elsewhere. Needs ImageMagick's
"convert" to turn the drawn pixels into JPEG files. Run from the project folder; the results are
checked in.
"""
import math
import os
import random
import subprocess
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "SampleImages")


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) * w for _ in range(h)]

    def put(self, x, y, c, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            row = self.px[y]
            i = x * 3
            for k in range(3):
                row[i + k] = int(row[i + k] * (1 - alpha) + c[k] * alpha)

    def vgradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = [int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)]
            self.px[y] = c * self.w

    def disc(self, cx, cy, r, c, alpha=1.0):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c, alpha)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, c)

    def polygon_below(self, heights, c):
        """Fills below a skyline given as one height per column."""
        for x, top in enumerate(heights):
            for y in range(max(0, int(top)), self.h):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1, alpha=1.0):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n):
            t = i / max(1, n - 1)
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-(width // 2), width // 2 + 1):
                for dx in range(-(width // 2), width // 2 + 1):
                    self.put(int(x) + dx, int(y) + dy, c, alpha)

    def save_jpeg(self, name):
        ppm = os.path.join(OUT, name + ".ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.w, self.h))
            for row in self.px:
                f.write(bytes(row))
        jpg = os.path.join(OUT, name + ".jpg")
        subprocess.run(["convert", ppm, "-strip", "-quality", "85", jpg], check=True)
        os.remove(ppm)


def sakura(rnd):
    c = Canvas(640, 480)
    c.vgradient((70, 140, 230), (190, 225, 250))
    for x0, y0, x1, y1, w in [(0, 420, 260, 300, 14), (260, 300, 520, 150, 9), (200, 330, 330, 420, 6),
                               (380, 230, 640, 260, 7), (120, 370, 90, 250, 5)]:
        c.line(x0, y0, x1, y1, (90, 60, 50), w)
    for _ in range(260):
        x, y = rnd.randint(0, 639), rnd.randint(120, 460)
        c.disc(x, y, rnd.randint(6, 14), (250, rnd.randint(170, 205), rnd.randint(200, 225)), 0.85)
        c.disc(x, y, 2, (235, 120, 150))
    return c


def umi(rnd):
    c = Canvas(640, 480)
    c.vgradient((60, 40, 110), (250, 150, 80), 0, 280)
    c.disc(320, 270, 60, (255, 220, 120))
    c.vgradient((200, 110, 70), (20, 40, 90), 280, 480)
    for y in range(290, 480, 9):
        w = 40 + (y - 280) // 2
        for x in range(rnd.randint(-40, 0), 640, w * 2):
            c.line(x, y, x + w, y, (255, 200, 130), 1, 0.5 if abs(x + w / 2 - 320) < 90 else 0.15)
    return c


def momiji(rnd):
    c = Canvas(640, 480)
    c.vgradient((170, 200, 230), (240, 220, 180))
    c.polygon_below([300 - 60 * math.sin(x / 90) for x in range(640)], (120, 90, 50))
    for _ in range(180):
        x, y = rnd.randint(0, 639), rnd.randint(0, 479)
        col = rnd.choice([(220, 60, 30), (240, 140, 20), (250, 200, 40), (180, 40, 30)])
        r = rnd.randint(6, 13)
        for k in range(5):
            a = k * 2 * math.pi / 5 - math.pi / 2
            c.disc(x + r * math.cos(a) * 0.8, y + r * math.sin(a) * 0.8, r * 0.45, col)
    return c


def yama(rnd):
    c = Canvas(640, 480)
    c.vgradient((40, 70, 150), (250, 190, 170), 0, 480)
    ridge = [110 + abs(x - 320) * 0.85 + 6 * math.sin(x / 13) for x in range(640)]
    c.polygon_below(ridge, (70, 80, 110))
    for x, top in enumerate(ridge):
        for y in range(int(top), min(480, int(top) + max(0, 70 - int(abs(x - 320) * 0.3)))):
            c.put(x, y, (245, 240, 250))
    c.polygon_below([400 + 15 * math.sin(x / 37) for x in range(640)], (40, 80, 60))
    return c


def quilt(rnd):
    c = Canvas(640, 480, (250, 245, 235))
    colours = [(200, 70, 80), (240, 180, 60), (70, 130, 180), (110, 170, 100), (160, 100, 170),
               (240, 140, 120), (90, 180, 190)]
    s = 80
    for j in range(6):
        for i in range(8):
            a, b = rnd.sample(colours, 2)
            for y in range(s):
                for x in range(s):
                    c.put(i * s + x, j * s + y, a if (x > y) else b)
            c.rect(i * s, j * s, i * s + s, j * s + 2, (255, 255, 255))
            c.rect(i * s, j * s, i * s + 2, j * s + s, (255, 255, 255))
            for k in range(4, s, 8):
                c.put(i * s + k, j * s + 6, (80, 60, 50))
                c.put(i * s + 6, j * s + k, (80, 60, 50))
    return c


def hanabi(rnd):
    c = Canvas(480, 640)
    c.vgradient((5, 5, 30), (30, 20, 70))
    for _ in range(120):
        c.put(rnd.randint(0, 479), rnd.randint(0, 639), (230, 230, 255))
    for cx, cy, r, col in [(240, 220, 150, (255, 120, 160)), (120, 380, 90, (120, 220, 255)),
                           (360, 420, 80, (255, 220, 90))]:
        for k in range(48):
            a = k * 2 * math.pi / 48
            for t in range(8, int(r), 6):
                c.disc(cx + t * math.cos(a), cy + t * math.sin(a), 1.6, col, 0.4 + 0.6 * t / r)
    c.polygon_below([600 + 10 * math.sin(x / 20) for x in range(480)], (10, 10, 15))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    rnd = random.Random(20240601)
    for name, draw in [("sakura", sakura), ("umi", umi), ("momiji", momiji), ("yama", yama),
                       ("quilt", quilt), ("hanabi", hanabi)]:
        draw(rnd).save_jpeg(name)
        print(name)


if __name__ == "__main__":
    sys.exit(main())
