#!/usr/bin/env python3
"""Draws the program's artwork and writes it as BMP and ICO files.

Usage: makeart.py OUTDIR

Everything is drawn here from the shapes and the pixel font below:
  logo.bmp     64 x 64, the splash form's emblem (a Q ring around a window)
  title.bmp    192 x 36, the product's name in the pixel font
  quorvex.ico  32 x 32 and 16 x 16, the program icon (the emblem again)
"""
import math
import os
import struct
import sys

WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
SILVER = (192, 192, 192)
GRAY = (128, 128, 128)
BLACK = (0, 0, 0)
YELLOW = (255, 255, 0)

# 5 x 7 glyphs of the letters of the name.
GLYPHS = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg for _ in range(w)] for _ in range(h)]
        self.alpha = [[255 for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c
            self.alpha[y][x] = 255

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, light, dark):
        for x in range(x0, x1):
            self.put(x, y0, light)
            self.put(x, y1 - 1, dark)
        for y in range(y0, y1):
            self.put(x0, y, light)
            self.put(x1 - 1, y, dark)


def emblem(size, transparent):
    """A thick Q ring with a small window inside it, scaled to SIZE."""
    c = Canvas(size, size, WHITE)
    if transparent:
        c.alpha = [[0 for _ in range(size)] for _ in range(size)]
    s = size / 64.0
    cx, cy = 30 * s, 30 * s
    r_out, r_in = 28 * s, 20 * s
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if r_in <= d <= r_out:
                c.put(x, y, NAVY)
    # The tail of the Q, a thick stroke down to the bottom right.
    ax, ay, bx, by = cx + 15 * s, cy + 15 * s, cx + 32 * s, cy + 32 * s
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            t = max(0.0, min(1.0, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
            if math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= 3.6 * s:
                c.put(x, y, TEAL)
    # A window inside the ring: silver body, navy caption, 3-D frame.
    x0, y0, x1, y1 = int(17 * s), int(19 * s), int(44 * s), int(42 * s)
    c.rect(x0, y0, x1, y1, SILVER)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + max(2, int(6 * s)), NAVY)
    c.frame(x0, y0, x1, y1, WHITE, BLACK)
    if size >= 32:
        c.rect(x0 + int(4 * s), y0 + int(10 * s), x0 + int(10 * s), y0 + int(16 * s), YELLOW)
        c.frame(x0 + int(4 * s), y0 + int(10 * s), x0 + int(10 * s), y0 + int(16 * s), WHITE, GRAY)
    return c


def title():
    c = Canvas(192, 36, WHITE)
    text = "Quorvex"
    scale = 4
    x = 12
    for ch in text:
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        # shadow first, then the letter over it
                        c.put(x + gx * scale + dx + 2, 3 + gy * scale + dy + 2, SILVER)
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        c.put(x + gx * scale + dx, 3 + gy * scale + dy, NAVY)
        x += 6 * scale
    return c


def write_bmp(path, c):
    row_bytes = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray()
        for x in range(c.w):
            r, g, b = c.px[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(c):
    xor = bytearray()
    for y in range(c.h - 1, -1, -1):
        for x in range(c.w):
            r, g, b = c.px[y][x]
            xor += bytes((b, g, r, c.alpha[y][x]))
    mask_row = ((c.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(c.h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(c.w):
            if c.alpha[y][x] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(path, canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, "wb") as f:
        f.write(out)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "logo.bmp"), emblem(64, False))
    write_bmp(os.path.join(out, "title.bmp"), title())
    write_ico(os.path.join(out, "quorvex.ico"), [emblem(32, True), emblem(16, True)])


if __name__ == "__main__":
    main()
