#!/usr/bin/env python3
"""Draws the 101 icons of EMBLEMS.DLL and writes one .ico file per icon group.

Usage: drawemblems.py OUTDIR [--sheet FILE.bmp]

Every icon is 32 x 32 pixels in the 16 colours of the standard palette,
outlined in black. The pictures are drawn below from a few shapes (boxes,
ellipses, polygons, lines, small pixel patterns) and shared motifs (monitor,
document, folder, drive). Each .ico holds one image in the library's layout:
a 40-byte bitmap header, the 16-entry palette, 4 bits per pixel bottom-up,
then the 1-bit mask (744 bytes). The file eNNN.ico belongs to icon group NNN.

--sheet also writes a contact sheet of all icons (for a quick look while
drawing; the tests make the real one from the built library).
"""
import math
import os
import struct
import sys

# The standard 16-colour palette, in the order of its indexes.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
K, MA, GR, OL, NV, PU, TE, SI, GY, RE, LI, YE, BL, FU, AQ, WH = range(16)
N = 32

# A 3 x 5 pixel font for the few letters and digits the icons show.
FONT = {
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"], "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "##."],
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"], "Z": ["###", "..#", ".#.", "#..", "###"],
    ":": ["...", ".#.", "...", ".#.", "..."], "\\": ["#..", "#..", ".#.", "..#", "..#"],
    ">": ["#..", ".#.", "..#", ".#.", "#.."], "_": ["...", "...", "...", "...", "###"],
    "+": ["...", ".#.", "###", ".#.", "..."], "-": ["...", "...", "###", "...", "..."],
    "=": ["...", "###", "...", "###", "..."], "?": ["##.", "..#", ".#.", "...", ".#."],
    "S": [".##", "#..", ".#.", "..#", "##."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."], "P": ["##.", "#.#", "##.", "#..", "#.."],
    "x": ["...", "#.#", ".#.", "#.#", "..."], "$": [".##", "##.", ".#.", ".##", "##."],
}


class Icon:
    """A 32 x 32 picture of palette indexes; None is transparent."""

    def __init__(self):
        self.p = [[None] * N for _ in range(N)]

    def px(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < N and 0 <= y < N:
            self.p[y][x] = c

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < N and 0 <= y < N else None

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)

    def frame(self, x0, y0, x1, y1, c=K):
        for x in range(x0, x1 + 1):
            self.px(x, y0, c)
            self.px(x, y1, c)
        for y in range(y0, y1 + 1):
            self.px(x0, y, c)
            self.px(x1, y, c)

    def box(self, x0, y0, x1, y1, c, o=K):
        self.fill(x0, y0, x1, y1, c)
        self.frame(x0, y0, x1, y1, o)

    def bevel(self, x0, y0, x1, y1, face=SI, o=K, lt=WH, dk=GY):
        """A raised 3-D box: light top and left, dark bottom and right."""
        self.box(x0, y0, x1, y1, face, o)
        for x in range(x0 + 1, x1):
            self.px(x, y0 + 1, lt)
            self.px(x, y1 - 1, dk)
        for y in range(y0 + 1, y1):
            self.px(x0 + 1, y, lt)
            self.px(x1 - 1, y, dk)

    def sunken(self, x0, y0, x1, y1, face=WH):
        self.fill(x0, y0, x1, y1, face)
        for x in range(x0, x1 + 1):
            self.px(x, y0, GY)
            self.px(x, y1, WH)
        for y in range(y0, y1 + 1):
            self.px(x0, y, GY)
            self.px(x1, y, WH)

    def line(self, x0, y0, x1, y1, c=K):
        x0, y0, x1, y1 = int(x0), int(y0), int(x1), int(y1)
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.px(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def shape(self, inside, c, o=K):
        """Fills the pixels whose centres lie inside, and outlines them."""
        mask = [[inside(x + 0.5, y + 0.5) for x in range(N)] for y in range(N)]
        for y in range(N):
            for x in range(N):
                if not mask[y][x]:
                    continue
                edge = False
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if not (0 <= nx < N and 0 <= ny < N) or not mask[ny][nx]:
                        edge = True
                self.px(x, y, o if (edge and o is not None) else c)
        return mask

    def ellipse(self, cx, cy, rx, ry, c, o=K):
        return self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, c, o)

    def ring(self, cx, cy, r_out, r_in, c, o=K):
        return self.shape(lambda x, y: r_in ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out ** 2, c, o)

    def poly(self, pts, c, o=K):
        return self.shape(inside_polygon(pts), c, o)

    def stroke(self, x0, y0, x1, y1, w, c, o=K):
        """A thick straight bar from (x0, y0) to (x1, y1), W pixels wide."""
        def inside(x, y):
            vx, vy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
            return math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= w / 2.0
        return self.shape(inside, c, o)

    def text(self, x, y, s, c=K):
        for ch in s:
            for gy, row in enumerate(FONT[ch]):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        self.px(x + gx, y + gy, c)
            x += 4

    def art(self, x, y, rows, key):
        """Pixels from text rows: each character maps through KEY ('.' is left alone)."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != "." and ch != " ":
                    self.px(x + dx, y + dy, key[ch])


def inside_polygon(pts):
    """A test of whether a point lies inside the polygon PTS (even-odd rule)."""
    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


# ---------------------------------------------------------------- motifs

def monitor(ic, x0, y0, x1, y1, screen=TE):
    ic.bevel(x0, y0, x1, y1)
    ic.box(x0 + 3, y0 + 3, x1 - 3, y1 - 4, screen)
    ic.px(x1 - 3, y1 - 2, LI)


def document(ic, x0, y0, x1, y1, paper=WH, ear=6):
    ic.poly([(x0, y0), (x1 - ear, y0), (x1 + 1, y0 + ear + 1), (x1 + 1, y1 + 1), (x0, y1 + 1)], paper)
    ic.poly([(x1 - ear, y0), (x1 + 1, y0 + ear + 1), (x1 - ear, y0 + ear + 1)], SI)
    ic.line(x1 - ear, y0, x1 - ear, y0 + ear)
    ic.line(x1 - ear, y0 + ear, x1, y0 + ear)


def text_lines(ic, x0, x1, y0, y1, step=2, c=NV):
    for i, y in enumerate(range(y0, y1 + 1, step)):
        ic.line(x0, y, x1 - (i * 3) % 5, y, c)


def folder(ic, x0, y0, x1, y1, c=YE, shade=OL):
    ic.poly([(x0, y0 + 2), (x0 + 2, y0), (x0 + 9, y0), (x0 + 11, y0 + 2), (x1 + 1, y0 + 2),
             (x1 + 1, y1 + 1), (x0, y1 + 1)], c)
    ic.line(x0 + 1, y0 + 4, x1 - 1, y0 + 4, WH)
    ic.line(x0 + 1, y0 + 3, x1 - 1, y0 + 3, K)
    ic.line(x1 - 1, y0 + 5, x1 - 1, y1 - 1, shade)
    ic.line(x0 + 1, y1 - 1, x1 - 1, y1 - 1, shade)


def drive_box(ic, x0, y0, x1, y1):
    ic.bevel(x0, y0, x1, y1)
    ic.px(x1 - 4, y1 - 3, LI)
    ic.px(x1 - 6, y1 - 3, GR)


def globe(ic, cx, cy, r):
    ic.ellipse(cx, cy, r, r, BL)
    land = ["..gg....", ".gggg..g", "gggg...g", ".ggg..gg", "..g...gg", "..gg..g.", "...g...."]
    sx, sy = r / 4.0, r / 3.5
    for gy, row in enumerate(land):
        for gx, ch in enumerate(row):
            if ch == "g":
                for yy in range(int(cy - r + gy * sy), int(cy - r + (gy + 1) * sy)):
                    for xx in range(int(cx - r + gx * sx), int(cx - r + (gx + 1) * sx)):
                        if ic.get(xx, yy) == BL and (xx - cx + .5) ** 2 + (yy - cy + .5) ** 2 < (r - 1.2) ** 2:
                            ic.px(xx, yy, LI)
    ic.px(int(cx - r / 2), int(cy - r / 2), WH)


def person(ic, cx, top, shirt=BL, skin=YE, hair=MA, s=1.0):
    """Head and shoulders of a person; S scales the figure."""
    ic.poly([(cx - 8 * s, top + 21 * s), (cx - 7.5 * s, top + 14 * s), (cx - 3.5 * s, top + 11 * s),
             (cx + 3.5 * s, top + 11 * s), (cx + 7.5 * s, top + 14 * s), (cx + 8 * s, top + 21 * s)], shirt)
    ic.ellipse(cx, top + 5.5 * s, 4.5 * s, 5.5 * s, skin)
    ic.shape(lambda x, y: ((x - cx) / (4.5 * s)) ** 2 + ((y - top - 5.5 * s) / (5.5 * s)) ** 2 <= 1 and
             y < top + 3.2 * s, hair)
    ic.px(cx - 2 * s, top + 6 * s, K)
    ic.px(cx + 1.5 * s, top + 6 * s, K)
    ic.line(cx - 1 * s, top + 8.5 * s, cx + 1 * s, top + 8.5 * s, MA)


# ---------------------------------------------------------------- the icons

ICONS = []


def icon(group, name):
    def register(fn):
        ICONS.append((group, name, fn))
        return fn
    return register


# Programs and system

@icon(1, "computer")
def computer(ic):
    monitor(ic, 4, 1, 27, 20)
    ic.line(9, 7, 12, 7, WH)
    ic.line(9, 9, 15, 9, WH)
    ic.fill(13, 21, 18, 22, GY)
    ic.frame(12, 20, 19, 23)
    ic.bevel(1, 23, 30, 30)
    ic.box(4, 26, 13, 27, GY)
    ic.px(26, 26, LI)


@icon(2, "application window")
def app_window(ic):
    ic.box(1, 3, 30, 28, WH)
    ic.fill(2, 4, 29, 8, NV)
    ic.line(1, 9, 30, 9)
    ic.bevel(2, 4, 6, 8)
    ic.line(3, 6, 5, 6)
    ic.bevel(20, 4, 24, 8)
    ic.bevel(25, 4, 29, 8)
    ic.px(22, 6, K)
    ic.fill(26, 5, 28, 6, K)
    ic.line(2, 10, 29, 10, SI)
    for x in (3, 9, 15):
        ic.line(x, 11, x + 3, 11, K)
    ic.bevel(5, 15, 12, 22, TE)
    ic.bevel(17, 15, 26, 22, YE)
    ic.px(13, 6, WH)
    ic.line(9, 6, 16, 6, WH)


@icon(3, "DOS prompt")
def dos_prompt(ic):
    ic.box(1, 3, 30, 28, K)
    ic.fill(2, 4, 29, 8, NV)
    ic.line(1, 9, 30, 9, SI)
    ic.bevel(2, 4, 6, 8)
    ic.line(3, 6, 5, 6)
    ic.line(9, 6, 18, 6, WH)
    ic.text(3, 12, "C:\\>", SI)
    ic.fill(19, 16, 21, 16, WH)
    ic.text(3, 19, "A:", GY)


@icon(4, "calculator")
def calculator(ic):
    ic.bevel(6, 1, 25, 30, GY, lt=SI, dk=K)
    ic.box(9, 4, 22, 9, GR)
    ic.text(14, 5, "12", LI)
    for r in range(4):
        for col in range(3):
            x, y = 9 + col * 5, 12 + r * 4
            ic.bevel(x, y, x + 3, y + 2, SI if col < 2 else WH)
    ic.bevel(9 + 15 - 1, 12, 22, 26, RE)


@icon(5, "clock")
def clock(ic):
    ic.ellipse(16, 16, 14.5, 14.5, MA)
    ic.ellipse(16, 16, 11.5, 11.5, WH)
    for i in range(12):
        a = i * math.pi / 6
        ic.px(int(16 + 9.5 * math.sin(a)), int(16 - 9.5 * math.cos(a)), K if i % 3 else RE)
    ic.line(16, 16, 16, 8)
    ic.line(16, 16, 21, 19)
    ic.px(15, 15, K)
    ic.fill(15, 15, 16, 16, K)
    ic.px(9, 5, RE)


@icon(6, "calendar")
def calendar(ic):
    ic.box(3, 4, 28, 29, WH)
    ic.fill(4, 5, 27, 10, RE)
    ic.line(3, 11, 28, 11)
    for x in (8, 15, 22):
        ic.box(x, 2, x + 2, 6, SI)
    ic.text(11, 14, "31", K)
    for x in range(5, 27, 4):
        ic.px(x, 23, GY)
        ic.px(x, 26, GY)


@icon(7, "notepad")
def notepad(ic):
    ic.box(4, 4, 24, 30, WH)
    for x in range(6, 24, 3):
        ic.line(x, 2, x, 5, K)
        ic.px(x, 2, GY)
    ic.line(4, 6, 24, 6, BL)
    text_lines(ic, 7, 21, 10, 26, 3, BL)
    ic.stroke(28.5, 9, 17.5, 26, 3.5, YE)
    ic.poly([(16, 25), (19, 27), (15, 29)], WH)
    ic.px(15, 29, K)
    ic.stroke(29.5, 7.5, 28, 10, 3.5, RE)


@icon(8, "paint program")
def paint_program(ic):
    ic.shape(lambda x, y: ((x - 15) / 14) ** 2 + ((y - 17) / 11) ** 2 <= 1 and
             (x - 20) ** 2 + (y - 22) ** 2 > 9, WH)
    for (x, y, c) in ((8, 12, RE), (13, 10, YE), (19, 11, LI), (24, 15, BL), (8, 19, FU)):
        ic.ellipse(x, y, 2.6, 2.3, c)
    ic.stroke(29, 2, 19, 15, 2.5, MA)
    ic.poly([(18, 14), (21, 16), (17, 21), (15, 20)], GY)
    ic.px(16, 20, K)


@icon(9, "control panel")
def control_panel(ic):
    ic.bevel(1, 3, 30, 28)
    for i, (x, pos, c) in enumerate(((6, 9, RE), (13, 17, LI), (20, 12, YE), (26, 20, BL))):
        ic.line(x, 7, x, 24, K)
        ic.line(x + 1, 7, x + 1, 24, WH)
        ic.bevel(x - 2, pos, x + 3, pos + 3, c)


@icon(10, "gear")
def gear(ic):
    def inside(x, y):
        a = math.atan2(y - 16, x - 16)
        r = math.hypot(x - 16, y - 16)
        tooth = 14.5 if math.cos(8 * a) > 0.2 else 10.5
        return 4.5 < r <= tooth
    ic.shape(inside, SI)
    ic.ring(16, 16, 9.5, 8.5, GY, GY)
    ic.ring(16, 16, 5.5, 4.5, K, K)


# Documents

@icon(12, "text document")
def text_document(ic):
    document(ic, 5, 1, 25, 29)
    text_lines(ic, 8, 23, 11, 26, 3, K)
    ic.line(8, 5, 15, 5, NV)
    ic.line(8, 7, 13, 7, NV)


@icon(13, "spreadsheet")
def spreadsheet(ic):
    document(ic, 5, 1, 25, 29)
    ic.fill(8, 10, 23, 12, SI)
    for y in range(10, 28, 3):
        ic.line(8, y, 23, y, GY)
    for x in (8, 13, 18, 23):
        ic.line(x, 10, x, 25, GY)
    ic.fill(14, 17, 17, 18, GR)
    ic.fill(19, 20, 22, 21, GR)
    ic.fill(9, 14, 12, 15, BL)
    ic.line(8, 5, 15, 5, GR)


@icon(14, "picture")
def picture(ic):
    document(ic, 5, 1, 25, 29)
    ic.box(8, 10, 23, 26, AQ)
    ic.ellipse(19, 14.5, 2.6, 2.6, YE, OL)
    ic.poly([(9, 26), (14, 16), (19, 26)], GR)
    ic.poly([(15, 26), (19, 20), (23, 26)], OL)
    ic.line(8, 26, 23, 26, K)


@icon(15, "sound file")
def sound_file(ic):
    document(ic, 5, 1, 25, 29)
    ic.ellipse(11.5, 23, 3, 2.3, K)
    ic.ellipse(19.5, 21, 3, 2.3, K)
    ic.fill(14, 11, 14, 22, K)
    ic.fill(22, 9, 22, 20, K)
    ic.fill(14, 9, 22, 11, K)
    ic.line(15, 12, 21, 10, PU)


@icon(16, "book")
def book(ic):
    ic.poly([(6, 2), (26, 2), (26, 25), (6, 25)], RE)
    ic.poly([(6, 25), (26, 25), (26, 30), (6, 30)], WH)
    ic.line(9, 27, 25, 27, SI)
    ic.line(9, 28, 25, 28, GY)
    ic.fill(5, 2, 8, 30, MA)
    ic.frame(4, 2, 9, 30)
    ic.box(12, 6, 23, 12, YE)
    ic.line(14, 9, 21, 9, OL)
    ic.line(26, 2, 26, 30)
    ic.line(4, 30, 26, 30)


@icon(17, "open book")
def open_book(ic):
    ic.poly([(1, 8), (9, 6), (16, 9), (23, 6), (31, 8), (31, 27), (23, 25), (16, 28), (9, 25), (1, 27)], NV)
    ic.poly([(3, 7), (9, 5), (16, 8), (16, 25), (9, 22), (3, 24)], WH)
    ic.poly([(16, 8), (23, 5), (29, 7), (29, 24), (23, 22), (16, 25)], WH)
    for i in range(5):
        ic.line(5, 10 + i * 3, 13, 10 + i * 3 - 1 + (1 if i % 2 else 0), GY)
        ic.line(19, 9 + i * 3 + 1, 27, 10 + i * 3 - 1, GY)


@icon(18, "scroll")
def scroll(ic):
    ic.box(7, 5, 24, 26, YE)
    ic.line(23, 6, 23, 25, OL)
    text_lines(ic, 10, 21, 10, 22, 3, MA)
    ic.ellipse(16, 4.5, 12, 3, WH)
    ic.ellipse(5, 4.5, 2, 3, SI)
    ic.ellipse(16, 27, 12, 3, WH)
    ic.ellipse(27, 27, 2, 3, SI)
    ic.ellipse(20, 25, 3, 3, RE)


@icon(19, "address card")
def address_card(ic):
    ic.box(2, 6, 29, 26, WH)
    ic.fill(3, 7, 28, 10, BL)
    ic.box(5, 13, 12, 22, AQ)
    ic.ellipse(8.5, 16, 2, 2, YE)
    ic.poly([(5.5, 23), (6, 19), (11, 19), (11.5, 23)], RE, None)
    ic.frame(5, 13, 12, 23)
    for y in (14, 17, 20):
        ic.line(15, y, 26, y, GY)
    ic.box(13, 2, 18, 7, SI)


@icon(20, "clipboard")
def clipboard(ic):
    ic.box(4, 3, 27, 30, OL)
    ic.box(7, 6, 24, 28, WH)
    ic.bevel(11, 1, 20, 6)
    for i, y in enumerate(range(11, 27, 4)):
        ic.box(9, y, 11, y + 2, WH)
        if i < 2:
            ic.line(9, y + 1, 10, y + 2, GR)
            ic.line(10, y + 2, 12, y - 1, GR)
        ic.line(14, y + 1, 22, y + 1, GY)


# Folders and storage

@icon(22, "folder")
def folder_closed(ic):
    folder(ic, 2, 5, 29, 27)


@icon(23, "open folder")
def folder_open(ic):
    ic.poly([(2, 7), (4, 5), (11, 5), (13, 7), (27, 7), (27, 27), (2, 27)], OL)
    ic.poly([(7, 13), (31, 13), (27, 27), (2, 27)], YE)
    ic.line(7, 14, 29, 14, WH)


@icon(24, "folder with documents")
def folder_docs(ic):
    ic.poly([(2, 8), (4, 6), (11, 6), (13, 8), (29, 8), (29, 28), (2, 28)], OL)
    document(ic, 8, 2, 22, 20, WH, 4)
    text_lines(ic, 10, 19, 8, 16, 2, BL)
    folder_front = [(2, 14), (30, 14), (30, 28), (2, 28)]
    ic.poly(folder_front, YE)
    ic.line(3, 15, 29, 15, WH)
    ic.line(3, 26, 29, 26, OL)


@icon(25, "filing cabinet")
def filing_cabinet(ic):
    ic.bevel(6, 1, 25, 30, SI)
    for y in (3, 12, 21):
        ic.bevel(8, y, 23, y + 7, SI)
        ic.box(13, y + 2, 18, y + 3, WH)
        ic.fill(14, y + 5, 17, y + 5, K)


@icon(26, "briefcase")
def briefcase(ic):
    ic.box(11, 5, 20, 10, MA)
    ic.fill(13, 7, 18, 10, None)
    ic.frame(13, 7, 18, 10)
    ic.fill(14, 8, 17, 10, None)
    ic.box(1, 9, 30, 28, MA)
    ic.line(2, 10, 29, 10, RE)
    ic.line(2, 16, 29, 16, K)
    ic.box(13, 14, 18, 18, YE)
    ic.fill(14, 10, 17, 10, RE)


@icon(27, "archive box")
def archive_box(ic):
    ic.poly([(2, 9), (8, 4), (30, 4), (24, 9)], YE)
    ic.poly([(24, 9), (30, 4), (30, 25), (24, 30)], OL)
    ic.box(2, 9, 24, 30, YE)
    ic.box(9, 13, 17, 17, WH)
    ic.line(11, 15, 15, 15, K)
    ic.line(3, 28, 23, 28, OL)


@icon(28, "wastebasket")
def wastebasket(ic):
    ic.poly([(5, 7), (27, 7), (24, 30), (8, 30)], SI)
    for x in (10, 14, 18, 22):
        ic.line(x, 10, x - (x - 16) // 5, 27, GY)
    ic.ellipse(16, 7, 11.5, 2.5, GY)


@icon(29, "full wastebasket")
def wastebasket_full(ic):
    ic.poly([(9, 6), (15, 1), (21, 5), (19, 9)], WH)
    ic.line(12, 5, 17, 4, GY)
    ic.poly([(18, 7), (27, 3), (26, 9)], YE)
    ic.poly([(5, 8), (27, 8), (24, 30), (8, 30)], SI)
    for x in (10, 14, 18, 22):
        ic.line(x, 11, x - (x - 16) // 5, 27, GY)
    ic.ellipse(16, 8, 11.5, 2.5, WH)
    ic.line(10, 8, 22, 8, SI)


# Drives and devices

@icon(30, "floppy disk")
def floppy35(ic):
    ic.poly([(2, 2), (28, 2), (30, 4), (30, 30), (2, 30)], NV)
    ic.box(8, 2, 23, 11, SI)
    ic.box(17, 4, 20, 9, NV)
    ic.box(6, 15, 26, 30, WH)
    text_lines(ic, 8, 24, 18, 26, 3, BL)
    ic.px(4, 27, K)


@icon(31, "diskette")
def floppy525(ic):
    ic.box(1, 1, 30, 30, K, K)
    ic.fill(2, 2, 29, 29, GY)
    ic.fill(2, 2, 29, 2, SI)
    ic.ellipse(16, 16, 5, 5, K)
    ic.ellipse(16, 16, 2.5, 2.5, SI)
    ic.box(14, 22, 17, 29, K)
    ic.fill(15, 23, 16, 29, TE)
    ic.box(5, 4, 16, 9, WH)
    ic.line(7, 6, 14, 6, BL)
    ic.fill(29, 6, 30, 8, None)
    ic.px(28, 6, K)
    ic.px(28, 8, K)
    ic.px(28, 7, K)


@icon(32, "hard disk")
def hard_disk(ic):
    ic.poly([(2, 13), (8, 7), (30, 7), (24, 13)], SI)
    ic.poly([(24, 13), (30, 7), (30, 18), (24, 24)], GY)
    drive_box(ic, 2, 13, 24, 24)
    ic.line(4, 18, 14, 18, GY)
    ic.line(5, 10, 25, 10, WH)


@icon(33, "compact disc")
def compact_disc(ic):
    ic.ellipse(16, 16, 14.5, 14.5, SI)
    ic.shape(lambda x, y: 6 < math.hypot(x - 16, y - 16) < 13.5 and
             0.3 < math.atan2(y - 16, x - 16) < 1.2, AQ, None)
    ic.shape(lambda x, y: 6 < math.hypot(x - 16, y - 16) < 13.5 and
             -2.8 < math.atan2(y - 16, x - 16) < -2.0, FU, None)
    ic.shape(lambda x, y: 6 < math.hypot(x - 16, y - 16) < 13.5 and
             -1.9 < math.atan2(y - 16, x - 16) < -1.5, WH, None)
    ic.ellipse(16, 16, 5.5, 5.5, WH)
    ic.ellipse(16, 16, 2.5, 2.5, None)
    ic.ring(16, 16, 3.5, 2.2, K, K)


@icon(34, "network drive")
def network_drive(ic):
    ic.poly([(2, 9), (8, 3), (30, 3), (24, 9)], SI)
    ic.poly([(24, 9), (30, 3), (30, 14), (24, 20)], GY)
    drive_box(ic, 2, 9, 24, 20)
    ic.line(4, 14, 14, 14, GY)
    ic.box(12, 21, 14, 25, GY)
    ic.box(2, 25, 29, 27, RE)
    ic.line(3, 26, 28, 26, YE)


@icon(35, "printer")
def printer(ic):
    ic.box(8, 2, 23, 12, WH)
    text_lines(ic, 10, 21, 5, 10, 2, GY)
    ic.poly([(4, 12), (27, 12), (30, 17), (1, 17)], SI)
    ic.bevel(1, 17, 30, 27)
    ic.box(6, 21, 25, 23, K)
    ic.box(7, 24, 24, 30, WH)
    ic.px(26, 19, LI)
    ic.px(24, 19, YE)


@icon(36, "keyboard")
def keyboard(ic):
    ic.poly([(4, 10), (27, 10), (31, 26), (0, 26)], SI)
    for r, (y, indent) in enumerate(((12, 5), (15, 4), (18, 3), (21, 2))):
        x = indent + 1
        while x + 2 < 31 - indent:
            ic.fill(x, y, x + 1, y + 1, WH)
            ic.px(x + 1, y + 1, GY)
            x += 3
    ic.fill(8, 24, 22, 24, WH)
    ic.line(1, 27, 30, 27, GY)
    ic.line(16, 9, 16, 3)
    ic.line(16, 3, 22, 1)


@icon(37, "mouse")
def mouse(ic):
    ic.ellipse(16, 19, 9.5, 11.5, SI)
    ic.line(7, 14, 25, 14)
    ic.line(16, 8, 16, 14)
    ic.fill(10, 10, 14, 13, WH)
    ic.px(10, 9, WH)
    ic.line(16, 7, 16, 1)
    ic.line(16, 1, 24, 1)
    ic.px(12, 22, WH)
    ic.px(11, 21, WH)


@icon(38, "modem")
def modem(ic):
    ic.poly([(1, 15), (6, 11), (31, 11), (26, 15)], SI)
    ic.bevel(1, 15, 26, 25)
    ic.poly([(26, 15), (31, 11), (31, 21), (26, 25)], GY)
    for i, c in enumerate((RE, LI, LI, YE, RE)):
        ic.px(5 + i * 3, 20, c)
        ic.px(6 + i * 3, 20, c)
    ic.line(5, 5, 8, 8, K)
    ic.line(9, 3, 13, 8, K)
    ic.line(16, 2, 17, 8, K)


@icon(39, "joystick")
def joystick(ic):
    ic.poly([(3, 22), (8, 18), (24, 18), (29, 22), (29, 28), (3, 28)], GY)
    ic.line(4, 23, 28, 23, K)
    ic.stroke(16, 20, 13, 8, 3, K, K)
    ic.ellipse(12.5, 6, 4.5, 4.5, RE)
    ic.px(11, 4, WH)
    ic.px(10, 5, WH)
    ic.ellipse(23, 20.5, 2.5, 1.5, RE)


@icon(40, "loudspeaker")
def speaker(ic):
    ic.bevel(5, 1, 24, 30, GY, lt=SI, dk=K)
    ic.ellipse(14.5, 9, 4.5, 4.5, K)
    ic.ellipse(14.5, 9, 2, 2, SI)
    ic.ellipse(14.5, 21, 7.5, 7.5, K)
    ic.ellipse(14.5, 21, 4.5, 4.5, GY)
    ic.ellipse(14.5, 21, 1.8, 1.8, SI)
    ic.px(12, 19, WH)


@icon(41, "microphone")
def microphone(ic):
    ic.ellipse(16, 9, 6.5, 8.5, GY)
    for y in range(4, 16, 2):
        ic.line(11, y, 21, y, K)
    ic.px(13, 3, WH)
    ic.box(14, 17, 17, 25, SI)
    ic.line(10, 13, 10, 17, K)
    ic.line(22, 13, 22, 17, K)
    ic.line(10, 17, 13, 20, K)
    ic.line(22, 17, 19, 20, K)
    ic.box(8, 26, 23, 29, GY)


@icon(42, "headphones")
def headphones(ic):
    ic.ring(16, 17, 13.5, 11, GY)
    ic.fill(0, 18, 31, 31, None)
    ic.box(1, 16, 7, 28, BL)
    ic.box(24, 16, 30, 28, BL)
    ic.box(6, 18, 9, 26, K)
    ic.box(22, 18, 25, 26, K)
    ic.line(2, 17, 2, 27, AQ)
    ic.line(25, 17, 25, 27, AQ)


@icon(43, "camera")
def camera(ic):
    ic.box(4, 4, 11, 8, GY)
    ic.bevel(1, 7, 30, 27, GY, lt=SI, dk=K)
    ic.box(21, 3, 27, 7, WH)
    ic.ellipse(16, 17, 8.5, 8.5, SI)
    ic.ellipse(16, 17, 5.5, 5.5, K)
    ic.ellipse(16, 17, 3.5, 3.5, NV)
    ic.px(14, 15, WH)
    ic.px(15, 14, WH)
    ic.box(4, 10, 7, 12, YE)


@icon(44, "television")
def television(ic):
    ic.line(11, 1, 16, 6)
    ic.line(22, 1, 16, 6)
    ic.bevel(1, 6, 30, 27, MA, lt=RE, dk=K)
    ic.box(4, 9, 22, 24, TE)
    ic.line(6, 11, 9, 11, WH)
    ic.ellipse(26.5, 12, 1.8, 1.8, SI)
    ic.ellipse(26.5, 17, 1.8, 1.8, SI)
    ic.fill(24, 21, 28, 21, K)
    ic.fill(24, 23, 28, 23, K)
    ic.box(5, 28, 8, 30, K)
    ic.box(23, 28, 26, 30, K)


@icon(45, "radio")
def radio(ic):
    ic.line(6, 10, 25, 1)
    ic.bevel(1, 10, 30, 28, OL, lt=YE, dk=K)
    ic.ellipse(9.5, 19.5, 6, 6, K)
    for y in range(15, 25, 2):
        ic.line(5, y, 14, y, GY)
    ic.box(18, 13, 28, 17, WH)
    ic.line(21, 14, 21, 16, RE)
    ic.ellipse(20.5, 22.5, 2, 2, SI)
    ic.ellipse(26, 22.5, 2, 2, SI)


# Tools

@icon(46, "hammer")
def hammer(ic):
    ic.stroke(5, 29, 18, 11, 4, OL)
    ic.line(6, 26, 16, 12, YE)
    ic.poly([(13.9, 1.8), (28.3, 12.6), (24.1, 18.2), (9.7, 7.4)], GY)
    ic.line(14, 4, 26, 13, SI)
    ic.line(12, 6, 13, 7, WH)


@icon(47, "wrench")
def wrench(ic):
    ic.stroke(6, 26, 19, 13, 5, SI)
    ic.shape(lambda x, y: math.hypot(x - 22, y - 10) < 8 and
             not (abs((x - 22) + (y - 10)) < 2.8 and (x - 22) - (y - 10) > -1), SI)
    ic.ellipse(6, 26, 2, 2, WH)
    ic.line(9, 21, 18, 12, WH)


@icon(48, "screwdriver")
def screwdriver(ic):
    ic.stroke(17, 15, 28, 4, 2.5, SI)
    ic.line(27, 3, 29, 5, K)
    ic.stroke(4, 28, 14, 18, 6.5, RE)
    ic.line(6, 23, 12, 17, WH)
    ic.stroke(13, 19, 16, 16, 4, K, K)


@icon(49, "paintbrush")
def paintbrush(ic):
    ic.stroke(29, 2, 16, 15, 3, OL)
    ic.poly([(14, 13), (19, 18), (16, 21), (11, 16)], SI)
    ic.poly([(11, 16), (16, 21), (9, 28), (3, 30), (5, 23)], BL)
    ic.line(6, 24, 10, 20, AQ)


@icon(50, "pencil")
def pencil(ic):
    ic.stroke(27, 4, 10, 21, 6, YE)
    ic.line(12, 17, 25, 4, OL)
    ic.poly([(7, 19), (13, 25), (2, 30)], WH)
    ic.poly([(3.5, 26.5), (5.5, 28.5), (2, 30)], K, K)
    ic.stroke(28.5, 3.5, 26, 6, 6, FU)
    ic.line(22, 4, 28, 10, SI)


@icon(51, "scissors")
def scissors(ic):
    ic.stroke(6, 2, 20, 20, 3, SI)
    ic.stroke(26, 2, 12, 20, 3, SI)
    ic.px(16, 15, K)
    ic.ring(9, 24, 5.5, 3, RE)
    ic.ring(23, 24, 5.5, 3, RE)


@icon(52, "magnifier")
def magnifier(ic):
    ic.stroke(19, 19, 28, 28, 5.5, MA)
    ic.ring(12, 12, 10.5, 7.5, GY)
    ic.ellipse(12, 12, 8, 8, AQ, None)
    ic.ring(12, 12, 10.5, 7.5, GY)
    ic.line(8, 8, 10, 6, WH)
    ic.px(7, 10, WH)


@icon(53, "key")
def key(ic):
    ic.ring(9, 16, 7.5, 3.5, YE)
    ic.box(15, 14, 30, 18, YE)
    ic.box(21, 18, 23, 23, YE)
    ic.box(26, 18, 28, 21, YE)
    ic.fill(22, 17, 22, 18, YE)
    ic.fill(27, 17, 27, 18, YE)
    ic.px(6, 11, WH)
    ic.px(5, 12, WH)
    ic.line(16, 15, 28, 15, WH)


@icon(54, "padlock")
def padlock(ic):
    ic.ring(16, 12, 9.5, 6, SI)
    ic.fill(0, 13, 31, 31, None)
    ic.box(6, 12, 9, 14, SI)
    ic.box(22, 12, 25, 14, SI)
    ic.bevel(4, 14, 27, 30, YE, lt=WH, dk=OL)
    ic.ellipse(16, 20.5, 2.2, 2.2, K)
    ic.box(15, 21, 16, 26, K)


@icon(55, "ruler and set square")
def ruler(ic):
    ic.poly([(3, 2), (3, 28), (29, 28)], AQ)
    ic.poly([(8, 14), (8, 24), (18, 24)], None, K)
    ic.box(0, 23, 31, 29, YE)
    for x in range(2, 31, 3):
        ic.line(x, 24, x, 25 + (1 if x % 2 else 0), K)


@icon(56, "toolbox")
def toolbox(ic):
    ic.box(10, 6, 21, 9, SI)
    ic.fill(12, 8, 19, 9, None)
    ic.frame(12, 8, 19, 10)
    ic.fill(13, 9, 18, 10, None)
    ic.poly([(1, 13), (5, 9), (27, 9), (31, 13)], RE)
    ic.box(1, 13, 30, 29, RE)
    ic.line(1, 17, 30, 17, K)
    ic.line(2, 14, 29, 14, WH)
    ic.box(13, 15, 18, 19, SI)


@icon(57, "light bulb")
def light_bulb(ic):
    ic.ellipse(16, 11, 9.5, 9.5, YE)
    ic.fill(12, 16, 20, 21, YE)
    ic.line(12, 22, 20, 22)
    ic.line(11, 18, 11, 21)
    ic.line(21, 18, 21, 21)
    ic.box(12, 22, 20, 27, SI)
    ic.line(12, 24, 20, 24)
    ic.box(14, 27, 18, 30, K)
    ic.line(13, 13, 15, 16, OL)
    ic.line(19, 13, 17, 16, OL)
    ic.px(11, 6, WH)
    ic.px(10, 8, WH)
    ic.px(12, 5, WH)


@icon(58, "battery")
def battery(ic):
    ic.box(13, 2, 18, 5, SI)
    ic.box(8, 5, 23, 30, K)
    ic.fill(9, 6, 22, 14, SI)
    ic.fill(9, 15, 22, 29, RE)
    ic.line(8, 14, 23, 14, K)
    ic.line(10, 6, 10, 13, WH)
    ic.line(10, 16, 10, 28, YE)
    ic.text(14, 19, "+", WH)


@icon(59, "plug")
def plug(ic):
    ic.box(10, 2, 12, 9, YE)
    ic.box(19, 2, 21, 9, YE)
    ic.poly([(6, 9), (26, 9), (26, 16), (21, 22), (11, 22), (6, 16)], GY)
    ic.line(7, 10, 25, 10, SI)
    ic.box(14, 22, 17, 25, K)
    ic.line(16, 25, 16, 28)
    ic.line(16, 28, 24, 30)
    ic.line(17, 28, 25, 30)


@icon(60, "paint bucket")
def paint_bucket(ic):
    ic.shape(lambda x, y: 7 < math.hypot(x - 20, y - 9) < 8.6 and y < 9.5 - (x - 20) * 0.6, K, K)
    ic.poly([(8, 11), (20, 4), (28, 16), (17, 24)], SI)
    ic.line(19, 7, 26, 16, WH)
    ic.poly([(8, 11), (17, 24), (11, 25), (8, 28), (7, 22), (4, 17)], BL)
    ic.ellipse(7, 28, 3, 2.5, BL)
    ic.line(10, 14, 13, 20, AQ)


@icon(61, "stopwatch")
def stopwatch(ic):
    ic.box(13, 1, 18, 4, SI)
    ic.box(15, 4, 16, 6, GY)
    ic.stroke(25, 6, 27, 8, 3, SI)
    ic.ellipse(16, 18, 12.5, 12.5, SI)
    ic.ellipse(16, 18, 9.5, 9.5, WH)
    for i in range(0, 12, 3):
        a = i * math.pi / 6
        ic.px(int(16 + 8 * math.sin(a)), int(18 - 8 * math.cos(a)), K)
    ic.shape(lambda x, y: math.hypot(x - 16, y - 18) < 8.5 and 0 < math.atan2(x - 16, -(y - 18)) < 1.6, YE, None)
    ic.line(16, 18, 16, 11, K)
    ic.line(16, 18, 22, 18, RE)


# Games and leisure

@icon(63, "playing cards")
def playing_cards(ic):
    ic.poly([(2, 9), (13, 4), (20, 25), (9, 30)], WH)
    ic.text(6, 10, "A", K)
    ic.box(11, 2, 27, 26, WH)
    ic.text(13, 4, "A", RE)
    ic.shape(lambda x, y: ((x - 17) ** 2 + (y - 13) ** 2 < 7.5 or (x - 22) ** 2 + (y - 13) ** 2 < 7.5 or
                           (y >= 13 and abs(x - 19.5) < (21 - y) * 0.75)), RE, None)


@icon(64, "dice")
def dice(ic):
    ic.poly([(2, 9), (8, 3), (21, 3), (15, 9)], WH)
    ic.poly([(15, 9), (21, 3), (21, 16), (15, 22)], SI)
    ic.box(2, 9, 15, 22, WH)
    for (x, y) in ((4, 11), (12, 11), (4, 19), (12, 19), (8, 15)):
        ic.fill(x, y, x + 1, y + 1, K)
    ic.fill(10, 5, 12, 6, K)
    ic.fill(18, 8, 18, 9, K)
    ic.fill(17, 17, 17, 18, K)
    ic.poly([(13, 19), (17, 15), (30, 15), (26, 19)], RE)
    ic.poly([(26, 19), (30, 15), (30, 27), (26, 31)], MA)
    ic.box(13, 19, 26, 31, RE)
    for (x, y) in ((15, 21), (19, 24), (23, 28)):
        ic.fill(x, y, x + 1, y + 1, WH)
    ic.fill(21, 16, 22, 17, WH)


@icon(65, "chess knight")
def chess_knight(ic):
    ic.poly([(9, 29), (10, 20), (13, 15), (7, 17), (4, 14), (10, 6), (12, 2), (15, 5), (20, 6),
             (25, 13), (24, 22), (24, 29)], GY)
    ic.box(6, 26, 27, 30, GY)
    ic.px(14, 9, WH)
    ic.px(15, 9, K)
    ic.line(16, 6, 22, 12, SI)
    ic.line(21, 13, 21, 24, SI)


@icon(66, "puzzle piece")
def puzzle(ic):
    def inside(x, y):
        body = 5 <= x <= 24 and 9 <= y <= 28
        knob_top = math.hypot(x - 14.5, y - 7) < 4
        knob_right = math.hypot(x - 26.5, y - 18.5) < 4
        hole_left = math.hypot(x - 5, y - 18.5) < 3.3
        return (body or knob_top or knob_right) and not hole_left
    ic.shape(inside, LI)
    ic.line(7, 11, 11, 11, WH)
    ic.line(7, 11, 7, 14, WH)
    ic.line(8, 27, 23, 27, GR)


@icon(67, "trophy")
def trophy(ic):
    ic.ring(6, 11, 5.5, 3, YE)
    ic.ring(26, 11, 5.5, 3, YE)
    ic.poly([(6, 3), (26, 3), (25, 12), (20, 19), (12, 19), (7, 12)], YE)
    ic.line(10, 5, 11, 13, WH)
    ic.box(14, 19, 17, 24, OL)
    ic.box(9, 24, 22, 30, MA)
    ic.box(12, 26, 19, 28, YE)


@icon(68, "target")
def target(ic):
    ic.ellipse(14, 17, 13.5, 13.5, WH)
    ic.ring(14, 17, 11, 8, RE, None)
    ic.ellipse(14, 17, 4.5, 4.5, RE, None)
    ic.stroke(14, 17, 26, 5, 2, OL)
    ic.poly([(24, 2), (31, 0), (29, 7), (27, 4)], LI)
    ic.poly([(11.5, 19.5), (15.5, 16.5), (16, 17)], K, K)


@icon(70, "beach ball")
def beach_ball(ic):
    ic.ellipse(16, 16, 14.5, 14.5, WH)
    ic.shape(lambda x, y: math.hypot(x - 16, y - 16) < 13.5 and -0.5 < math.atan2(y - 16, x - 16) < 0.6, RE, None)
    ic.shape(lambda x, y: math.hypot(x - 16, y - 16) < 13.5 and 1.6 < math.atan2(y - 16, x - 16) < 2.7, BL, None)
    ic.shape(lambda x, y: math.hypot(x - 16, y - 16) < 13.5 and -2.6 < math.atan2(y - 16, x - 16) < -1.5, YE, None)
    ic.ellipse(16, 16, 2.5, 2.5, WH)
    ic.px(9, 8, WH)


@icon(71, "music")
def music(ic):
    ic.ellipse(8, 25, 4.5, 3.5, BL)
    ic.ellipse(23, 22, 4.5, 3.5, BL)
    ic.fill(11, 6, 12, 25, K)
    ic.fill(26, 3, 27, 22, K)
    ic.poly([(11, 6), (27, 2), (27, 8), (11, 12)], K, K)
    ic.px(7, 24, WH)
    ic.px(22, 21, WH)


@icon(72, "clapperboard")
def clapperboard(ic):
    ic.poly([(1, 9), (28, 2), (30, 7), (3, 14)], WH)
    for i in range(4):
        x = 5 + i * 6
        ic.poly([(x, 8 - i * 1.5), (x + 3, 7 - i * 1.5), (x + 5, 12 - i * 1.5), (x + 2, 13 - i * 1.5)], K, K)
    ic.box(2, 14, 29, 29, K)
    ic.line(5, 18, 26, 18, WH)
    ic.line(5, 22, 16, 22, WH)
    ic.line(5, 25, 20, 25, WH)


@icon(73, "film")
def film(ic):
    ic.ellipse(16, 16, 14.5, 14.5, GY)
    for a in range(0, 360, 72):
        r = math.radians(a + 20)
        ic.ellipse(16 + 7.5 * math.cos(r), 16 + 7.5 * math.sin(r), 3.3, 3.3, K)
    ic.ellipse(16, 16, 2.5, 2.5, WH)
    ic.px(7, 8, SI)
    ic.px(8, 7, SI)


@icon(74, "video cassette")
def video_cassette(ic):
    ic.box(1, 7, 30, 25, K)
    ic.fill(2, 8, 29, 10, GY)
    ic.box(7, 12, 24, 20, WH)
    ic.ellipse(11, 16, 3.5, 3.5, K)
    ic.ellipse(20.5, 16, 3.5, 3.5, K)
    ic.ellipse(11, 16, 1.5, 1.5, WH)
    ic.ellipse(20.5, 16, 1.5, 1.5, WH)
    ic.fill(14, 15, 17, 17, MA)
    ic.box(4, 22, 27, 25, GY)


# Communication

@icon(75, "telephone")
def telephone(ic):
    ic.poly([(3, 19), (8, 13), (24, 13), (29, 19), (29, 29), (3, 29)], RE)
    ic.ellipse(16, 22, 5, 5, WH)
    ic.ellipse(16, 22, 2, 2, RE)
    for a in range(0, 300, 45):
        r = math.radians(a - 60)
        ic.px(int(16.5 + 3.5 * math.cos(r)), int(22.5 + 3.5 * math.sin(r)), K)
    ic.poly([(2, 9), (5, 4), (27, 4), (30, 9), (30, 12), (24, 12), (23, 9), (9, 9), (8, 12), (2, 12)], RE)
    ic.line(6, 5, 26, 5, WH)


@icon(76, "letter")
def letter(ic):
    ic.box(1, 6, 30, 26, WH)
    ic.line(1, 6, 16, 18)
    ic.line(30, 6, 16, 18)
    ic.line(1, 26, 12, 16, SI)
    ic.line(30, 26, 20, 16, SI)
    ic.box(24, 8, 28, 12, RE)


@icon(77, "mailbox")
def mailbox(ic):
    ic.box(13, 19, 17, 31, OL)
    ic.shape(lambda x, y: (2 <= x <= 28 and 10 <= y <= 20) or
             (2 <= x <= 28 and ((x - 15) / 13) ** 2 + ((y - 10) / 6.5) ** 2 <= 1), BL)
    ic.line(7, 5, 7, 20)
    ic.line(3, 10, 6, 10, AQ)
    ic.box(4, 13, 5, 14, SI)
    ic.line(9, 11, 26, 11, AQ)
    ic.box(22, 1, 23, 14, K)
    ic.box(23, 1, 29, 5, RE)


@icon(78, "globe")
def globe_icon(ic):
    globe(ic, 15.5, 15.5, 14.5)


@icon(79, "satellite dish")
def satellite_dish(ic):
    ic.poly([(13, 16), (17, 16), (21, 29), (9, 29)], GY)
    ic.line(6, 29, 24, 29)
    def dish(cx, cy, a, b):
        def inside(x, y):
            u = ((x - cx) + (y - cy)) / math.sqrt(2)
            v = ((x - cx) - (y - cy)) / math.sqrt(2)
            return (u / a) ** 2 + (v / b) ** 2 <= 1
        return inside
    ic.shape(dish(13, 15, 12.5, 5), SI)
    ic.shape(dish(14, 14, 10, 3.2), WH, None)
    ic.line(14, 14, 23, 5)
    ic.ellipse(24, 4.5, 2.5, 2.5, RE)
    for r in (4.5, 7):
        for a in range(-35, 40, 10):
            t = math.radians(a - 45)
            ic.px(24 + r * math.cos(t), 4.5 + r * math.sin(t) + 0.5, BL)


@icon(80, "network")
def network(ic):
    monitor(ic, 0, 0, 14, 11)
    monitor(ic, 17, 14, 31, 25)
    ic.box(3, 12, 11, 14, SI)
    ic.box(20, 26, 28, 28, SI)
    ic.line(7, 15, 7, 30, RE)
    ic.line(7, 30, 31, 30, RE)
    ic.line(24, 29, 24, 30, RE)
    ic.line(7, 20, 16, 20, RE)


@icon(81, "fax machine")
def fax(ic):
    ic.box(9, 1, 24, 12, WH)
    text_lines(ic, 11, 22, 4, 10, 2, K)
    ic.poly([(1, 14), (5, 10), (27, 10), (31, 14)], SI)
    ic.bevel(1, 14, 30, 29)
    ic.box(4, 16, 9, 26, GY)
    ic.box(13, 16, 27, 19, GR)
    for r in range(2):
        for col in range(4):
            ic.fill(14 + col * 4, 22 + r * 3, 15 + col * 4, 23 + r * 3, K)


@icon(82, "speech bubble")
def speech_bubble(ic):
    tail = inside_polygon([(7, 17), (15, 20), (3, 30)])
    ic.shape(lambda x, y: ((x - 16) / 14.5) ** 2 + ((y - 12) / 10.5) ** 2 <= 1 or tail(x, y), WH)
    for y, w in ((8, 8), (12, 11), (16, 6)):
        ic.line(16 - w, y, 16 + w, y, GY)


@icon(83, "radio tower")
def radio_tower(ic):
    ic.line(16, 6, 8, 30, K)
    ic.line(16, 6, 24, 30, K)
    for y in (12, 18, 24):
        half = (y - 6) / 3
        ic.line(int(16 - half), y, int(16 + half), y, K)
    ic.line(13, 14, 19, 22, K)
    ic.line(19, 14, 12, 24, K)
    ic.ellipse(16, 5, 2.5, 2.5, RE)
    for side in (-1, 1):
        for r in (6.5, 10.5):
            for a in range(-40, 41, 8):
                t = math.radians(a)
                ic.px(int(16 + side * r * math.cos(t)), int(5 + r * math.sin(t)), BL)


# Places, signs and symbols

@icon(84, "house")
def house(ic):
    ic.box(20, 3, 23, 10, MA)
    ic.box(4, 15, 27, 30, YE)
    ic.poly([(0, 16), (16, 2), (32, 16)], RE)
    ic.box(7, 19, 13, 30, MA)
    ic.px(12, 25, YE)
    ic.box(17, 19, 24, 25, AQ)
    ic.line(20, 19, 20, 25)
    ic.line(17, 22, 24, 22)


@icon(85, "star")
def star(ic):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = 15.5 if i % 2 == 0 else 6.5
        pts.append((16 + r * math.cos(a), 17 - r * math.sin(a)))
    ic.poly(pts, YE)
    ic.line(16, 5, 14, 12, WH)


@icon(86, "heart")
def heart(ic):
    ic.shape(lambda x, y: math.hypot(x - 10, y - 11) < 7.5 or math.hypot(x - 22, y - 11) < 7.5 or
             (y >= 11 and abs(x - 16) < (29.5 - y) * 0.82), RE)
    ic.line(7, 8, 9, 7, WH)
    ic.px(6, 9, WH)


@icon(87, "help")
def help_icon(ic):
    ic.ellipse(16, 16, 14.5, 14.5, YE)
    ic.art(10, 5, ["...####...", "..######..", ".###..###.", ".###..###.", "......###.", ".....###..",
                   "....###...", "....###...", "....###...", "..........", "....###...", "....###..."],
           {"#": BL})


@icon(88, "warning")
def warning(ic):
    ic.poly([(16, 1), (31, 29), (1, 29)], YE)
    ic.poly([(14, 10), (18, 10), (17, 21), (15, 21)], K, K)
    ic.fill(15, 23, 17, 25, K)


@icon(89, "information")
def information(ic):
    ic.ellipse(16, 16, 14.5, 14.5, WH)
    ic.fill(14, 6, 17, 9, BL)
    ic.fill(12, 12, 17, 14, BL)
    ic.fill(14, 14, 17, 24, BL)
    ic.fill(12, 24, 19, 25, BL)


@icon(90, "stop")
def stop(ic):
    def octagon(r):
        return [(16 + r * math.cos(math.pi / 8 + i * math.pi / 4), 16 + r * math.sin(math.pi / 8 + i * math.pi / 4))
                for i in range(8)]
    ic.poly(octagon(15.5), RE)
    ic.poly(octagon(13.2), RE, WH)
    ic.text(9, 14, "STOP", WH)
    ic.line(9, 19, 23, 19, MA)


@icon(91, "check mark")
def check_mark(ic):
    ic.bevel(3, 3, 28, 28, WH, lt=WH, dk=SI)
    ic.poly([(6, 16), (10, 12), (14, 17), (25, 5), (29, 9), (14, 25)], GR)
    ic.line(11, 13, 14, 16, LI)
    ic.line(15, 16, 25, 6, LI)


@icon(92, "power switch")
def power_switch(ic):
    ic.ellipse(16, 16, 14.5, 14.5, GY)
    ic.ellipse(16, 16, 11.5, 11.5, SI)
    ic.ring(16, 17, 7.5, 5, RE, RE)
    ic.fill(14, 5, 18, 12, SI)
    ic.fill(15, 6, 17, 16, RE)
    ic.px(10, 9, WH)


@icon(93, "sun")
def sun(ic):
    for i in range(12):
        a = i * math.pi / 6
        ic.stroke(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 16 + 14.5 * math.cos(a),
                  16 + 14.5 * math.sin(a), 2.5, RE if i % 2 else YE)
    ic.ellipse(16, 16, 8.5, 8.5, YE)
    ic.px(12, 11, WH)
    ic.px(11, 12, WH)


@icon(94, "moon")
def moon(ic):
    ic.fill(0, 0, 31, 31, NV)
    ic.frame(0, 0, 31, 31)
    ic.shape(lambda x, y: math.hypot(x - 14, y - 16) < 11.5 and math.hypot(x - 20, y - 12) > 9.5, YE)
    for (x, y) in ((24, 5), (27, 22), (20, 27), (6, 4)):
        ic.px(x, y, WH)
    ic.line(25, 21, 29, 21, WH)
    ic.line(27, 20, 27, 24, WH)


@icon(95, "rain cloud")
def rain_cloud(ic):
    ic.shape(lambda x, y: math.hypot(x - 10, y - 14) < 6.5 or math.hypot(x - 18, y - 10) < 8.5 or
             math.hypot(x - 25, y - 15) < 5.5 or (10 <= x <= 25 and 14 <= y <= 20.5), WH)
    ic.line(6, 19, 26, 19, SI)
    for x in (9, 15, 21, 27):
        ic.line(x, 23, x - 2, 27, BL)
        ic.line(x - 3, 29, x - 4, 31, BL)


@icon(96, "tree")
def tree(ic):
    ic.box(13, 21, 18, 30, MA)
    ic.shape(lambda x, y: math.hypot(x - 16, y - 9) < 8.5 or math.hypot(x - 9, y - 15) < 7 or
             math.hypot(x - 23, y - 15) < 7 or math.hypot(x - 16, y - 18) < 6, GR)
    ic.px(12, 6, LI)
    ic.px(11, 7, LI)
    ic.px(8, 12, LI)
    ic.px(20, 8, LI)


@icon(97, "flower")
def flower(ic):
    ic.stroke(16, 14, 16, 30, 2.5, GR)
    ic.poly([(16, 25), (22, 18), (27, 18), (22, 24)], GR)
    ic.poly([(16, 27), (10, 21), (5, 21), (10, 27)], GR)
    for a in range(0, 360, 60):
        r = math.radians(a)
        ic.ellipse(16 + 6 * math.cos(r), 10 + 6 * math.sin(r), 3.7, 3.7, FU)
    ic.ellipse(16, 10, 3.5, 3.5, YE)


@icon(98, "coffee cup")
def coffee_cup(ic):
    ic.ring(24, 18, 5.5, 2.5, WH)
    ic.ellipse(15, 29, 13.5, 2, SI)
    ic.shape(lambda x, y: 4 <= x <= 24 and 11 <= y <= 26 or math.hypot(x - 14, y - 24) < 9 and y > 20 and y < 28, WH)
    ic.ellipse(14, 11.5, 10, 2.5, MA)
    for x in (10, 15, 20):
        ic.line(x, 7, x + 1, 5, GY)
        ic.line(x + 1, 5, x, 3, GY)
        ic.line(x, 3, x + 1, 1, GY)


@icon(99, "hourglass")
def hourglass(ic):
    ic.box(5, 1, 26, 4, MA)
    ic.box(5, 27, 26, 30, MA)
    ic.poly([(8, 4), (24, 4), (24, 8), (17, 16), (24, 24), (24, 27), (8, 27), (8, 24), (15, 16), (8, 8)], WH)
    ic.poly([(10, 8), (22, 8), (16, 15)], YE, None)
    ic.poly([(16, 19), (23, 26), (9, 26)], YE, None)
    ic.line(16, 16, 16, 20, OL)
    ic.line(7, 2, 24, 2, RE)


@icon(100, "coins")
def coins(ic):
    for i, y in enumerate((25, 21, 17)):
        ic.ellipse(11, y, 9.5, 4, YE)
        ic.line(3, y + 1, 19, y + 1, OL)
    ic.ellipse(11, 14, 9.5, 4, YE)
    ic.ellipse(11, 14, 6, 2.2, YE, OL)
    ic.ellipse(22, 16, 8.5, 8.5, YE)
    ic.ellipse(22, 16, 6, 6, YE, OL)
    ic.text(21, 14, "1", OL)


@icon(101, "gift")
def gift(ic):
    ic.shape(lambda x, y: math.hypot(x - 11, y - 6) < 5 and math.hypot(x - 11, y - 6) > 2, RE)
    ic.shape(lambda x, y: math.hypot(x - 21, y - 6) < 5 and math.hypot(x - 21, y - 6) > 2, RE)
    ic.box(3, 10, 28, 16, BL)
    ic.box(5, 16, 26, 30, BL)
    ic.fill(14, 10, 17, 30, RE)
    ic.frame(14, 10, 17, 30)
    ic.line(4, 11, 27, 11, AQ)
    ic.frame(3, 10, 28, 16)


@icon(102, "user")
def user(ic):
    person(ic, 16, 1, s=1.45)


@icon(103, "users")
def users(ic):
    person(ic, 21, 1, GR, hair=K, s=1.1)
    person(ic, 11, 8, RE, s=1.1)


@icon(104, "exit door")
def exit_door(ic):
    ic.box(5, 1, 22, 30, GY)
    ic.poly([(7, 3), (20, 1), (20, 30), (7, 28)], MA)
    ic.box(16, 15, 18, 17, YE)
    ic.stroke(20, 16, 29, 16, 3, LI)
    ic.poly([(26, 11), (31, 16), (26, 21)], LI)


@icon(105, "flag")
def flag(ic):
    ic.box(3, 1, 5, 31, GY)
    ic.poly([(6, 3), (14, 1), (21, 4), (29, 2), (29, 16), (21, 18), (14, 15), (6, 17)], RE)
    ic.line(7, 5, 13, 3, WH)


# ---------------------------------------------------------------- output

GROUPS = [g for g in range(1, 106) if g not in (11, 21, 62, 69)]


def image_bytes(ic):
    """The icon image: 40-byte header, palette, 4-bit pixels, 1-bit mask."""
    header = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 4, 0, N * N // 2 + N * 4, 0, 0, 0, 0)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    xor = bytearray()
    mask = bytearray()
    for y in range(N - 1, -1, -1):
        row = [ic.p[y][x] for x in range(N)]
        for x in range(0, N, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        for x in range(0, N, 8):
            bits = 0
            for i in range(8):
                if row[x + i] is None:
                    bits |= 0x80 >> i
            mask.append(bits)
    data = header + pal + bytes(xor) + bytes(mask)
    assert len(data) == 744
    return data


def write_ico(path, ic):
    img = image_bytes(ic)
    out = struct.pack("<HHH", 0, 1, 1)
    out += struct.pack("<BBBBHHII", N, N, 16, 0, 1, 4, len(img), 6 + 16)
    with open(path, "wb") as f:
        f.write(out + img)


def write_sheet(path, icons, cols=11, cell=40):
    rows = (len(icons) + cols - 1) // cols
    w, h = cols * cell, rows * cell
    pix = [[(0, 128, 128)] * w for _ in range(h)]
    for i, ic in enumerate(icons):
        ox, oy = (i % cols) * cell + 4, (i // cols) * cell + 4
        for y in range(N):
            for x in range(N):
                if ic.p[y][x] is not None:
                    pix[oy + y][ox + x] = PALETTE[ic.p[y][x]]
    row_bytes = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for (r, g, b) in pix[y]:
            row += bytes((b, g, r))
        data += row + b"\0" * (row_bytes - len(row))
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0))
        f.write(data)


def draw_all():
    by_group = {g: (name, fn) for g, name, fn in ICONS}
    assert sorted(by_group) == GROUPS, "every icon group needs exactly one picture"
    pictures = []
    for g in GROUPS:
        ic = Icon()
        by_group[g][1](ic)
        pictures.append((g, ic))
    return pictures


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = draw_all()
    for g, ic in pictures:
        write_ico(os.path.join(out, "e%03d.ico" % g), ic)
    if "--sheet" in sys.argv:
        write_sheet(sys.argv[sys.argv.index("--sheet") + 1], [ic for _, ic in pictures])


if __name__ == "__main__":
    main()
