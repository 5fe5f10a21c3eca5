#!/usr/bin/env python3
"""Draws the shell's built-in icons, bitmaps and cursors.

Usage: makeicons.py OUTDIR [SHEET.png]

Every picture is drawn here, in the 16 colours of the standard palette:
the icons by the drawing routines below (on a 32 x 32 grid; the 16 x 16
image of each icon is drawn from the same routine at half scale, and the
tiny icons are pixel maps of their own), the cursors and the two small
bitmaps as text pixel maps (cursors.txt, bitmaps.txt beside this script).
Writes one .ico per icon, one .cur per cursor, sizebox.bmp and arrow.bmp
(16-colour BMP files) to OUTDIR, and with SHEET.png a contact sheet of all
of them (written without any imaging library).
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours, by the letters the pixel maps use ('.' is transparent).
PALETTE = [
    ("k", (0, 0, 0)), ("r", (128, 0, 0)), ("g", (0, 128, 0)), ("y", (128, 128, 0)),
    ("n", (0, 0, 128)), ("p", (128, 0, 128)), ("t", (0, 128, 128)), ("s", (192, 192, 192)),
    ("d", (128, 128, 128)), ("R", (255, 0, 0)), ("G", (0, 255, 0)), ("Y", (255, 255, 0)),
    ("B", (0, 0, 255)), ("M", (255, 0, 255)), ("C", (0, 255, 255)), ("w", (255, 255, 255)),
]
INDEX = {k: i for i, (k, _) in enumerate(PALETTE)}
RGB = {k: c for k, c in PALETTE}


class Pic:
    """A grid of palette letters; None is transparent. Drawing coordinates
    are on a 32 x 32 grid and scaled to the picture's size."""

    def __init__(self, size):
        self.size = size
        self.s = size / 32.0
        self.px = [[None] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def sc(self, v):
        return int(v * self.s)

    def rect(self, x0, y0, x1, y1, c):
        """Fills [x0,x1) x [y0,y1) in grid units."""
        for y in range(self.sc(y0), max(self.sc(y1), self.sc(y0) + 1)):
            for x in range(self.sc(x0), max(self.sc(x1), self.sc(x0) + 1)):
                self.dot(x, y, c)

    def box(self, x0, y0, x1, y1, fill, edge="k"):
        self.rect(x0, y0, x1, y1, edge)
        a, b, c, d = self.sc(x0) + 1, self.sc(y0) + 1, max(self.sc(x1), self.sc(x0) + 1) - 1, max(self.sc(y1), self.sc(y0) + 1) - 1
        for y in range(b, d):
            for x in range(a, c):
                self.dot(x, y, fill)

    def bevel(self, x0, y0, x1, y1, face="s", light="w", dark="d", edge="k"):
        """A raised slab: black outline, light top-left, dark bottom-right."""
        self.box(x0, y0, x1, y1, face, edge)
        a, b = self.sc(x0) + 1, self.sc(y0) + 1
        c, d = max(self.sc(x1), self.sc(x0) + 1) - 2, max(self.sc(y1), self.sc(y0) + 1) - 2
        for x in range(a, c + 1):
            self.dot(x, b, light)
            self.dot(x, d, dark)
        for y in range(b, d + 1):
            self.dot(a, y, light)
            self.dot(c, y, dark)

    def line(self, x0, y0, x1, y1, c):
        x0, y0, x1, y1 = self.sc(x0), self.sc(y0), self.sc(x1), self.sc(y1)
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, fill, edge="k"):
        """A filled polygon with an outline."""
        p = [(x * self.s, y * self.s) for x, y in pts]
        for yi in range(self.size):
            yc = yi + 0.5
            xs = []
            for i in range(len(p)):
                (xa, ya), (xb, yb) = p[i], p[(i + 1) % len(p)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for xi in range(int(xs[i] + 0.5), int(xs[i + 1] + 0.5)):
                    self.dot(xi, yi, fill)
        if edge:
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                self.line(min(xa, 31.9), min(ya, 31.9), min(xb, 31.9), min(yb, 31.9), edge)

    def disc(self, cx, cy, r, fill, edge="k"):
        cx, cy, r = cx * self.s, cy * self.s, r * self.s
        for y in range(self.size):
            for x in range(self.size):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if d <= r:
                    self.dot(x, y, edge if (edge and d > r - 1.0) else fill)

    def ring(self, cx, cy, r, width, c):
        cx, cy, r = cx * self.s, cy * self.s, r * self.s
        for y in range(self.size):
            for x in range(self.size):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if r - width <= d <= r:
                    self.dot(x, y, c)

    def stamp(self, x, y, rows):
        """A small pixel map at grid position x, y, not scaled."""
        x, y = self.sc(x), self.sc(y)
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != ".":
                    self.dot(x + i, y + j, ch)


# The shapes the icons share -------------------------------------------------

def folder(p, x=2, y=6, w=28, h=21, face="Y", shade="y"):
    p.poly([(x, y + 2), (x + 2, y), (x + 10, y), (x + 12, y + 2), (x + w - 1, y + 2),
            (x + w - 1, y + h - 1), (x, y + h - 1)], face)
    p.line(x + 1, y + 4, x + w - 2, y + 4, "w")
    p.line(x + 1, y + 5, x + 1, y + h - 2, "w")
    p.line(x + 1, y + h - 2, x + w - 2, y + h - 2, shade)
    p.line(x + w - 2, y + 5, x + w - 2, y + h - 2, shade)


def page(p, x=6, y=2, w=20, h=28, lines=True):
    f = 7 if w > 12 else 4
    p.poly([(x, y), (x + w - f, y), (x + w - 1, y + f), (x + w - 1, y + h - 1), (x, y + h - 1)], "w")
    p.poly([(x + w - f, y), (x + w - f, y + f), (x + w - 1, y + f)], "s")
    if lines and p.size >= 32:
        for ly in range(y + f + 3, y + h - 3, 3):
            p.line(x + 3, ly, x + w - 5, ly, "d")


def window(p, x=2, y=4, w=28, h=24, title="n", client="w"):
    p.box(x, y, x + w, y + h, client)
    p.rect(x + 1, y + 1, x + w - 1, y + 6, title)
    p.rect(x + 1, y + 1, x + 5, y + 6, "s")
    p.line(x, y + 6, x + w - 1, y + 6, "k")


def drive(p, y=12, h=12):
    p.bevel(1, y, 31, y + h, "s")
    p.rect(23, y + h - 5, 26, y + h - 3, "G")
    p.line(5, y + h - 4, 18, y + h - 4, "d")


def magnifier(p, cx=13, cy=13, r=9):
    p.line(cx + r - 2, cy + r - 2, 29, 29, "k")
    p.line(cx + r - 1, cy + r - 2, 29, 28, "k")
    p.line(cx + r - 2, cy + r - 1, 28, 29, "k")
    p.line(cx + r, cy + r - 2, 30, 28, "y")
    p.disc(cx, cy, r, "C")
    p.ring(cx, cy, r, 2.2, "k")
    p.line(cx - r / 2, cy - r / 2 + 1, cx - r / 2 + 3, cy - r / 2 - 2, "w")


def green_arrow(p, x, y, size=12):
    s = size
    p.poly([(x, y + s * 0.3), (x + s * 0.55, y + s * 0.3), (x + s * 0.55, y), (x + s, y + s * 0.5),
            (x + s * 0.55, y + s), (x + s * 0.55, y + s * 0.7), (x, y + s * 0.7)], "G", "g")


def power(p, cx=16, cy=16, r=12):
    p.disc(cx, cy, r, "R", "r")
    p.ring(cx, cy, r * 0.62, 2.5 if p.size >= 32 else 1.2, "w")
    p.rect(cx - 1.5, cy - r + 3, cx + 1.5, cy + 1, "R")
    p.rect(cx - 1, cy - r + 4, cx + 1, cy, "w")


def globe(p, cx=16, cy=16, r=14):
    p.disc(cx, cy, r, "B", "n")
    land = [(9, 7), (15, 5), (17, 9), (13, 12), (14, 17), (10, 20), (7, 15), (5, 11)]
    p.poly([(cx - 16 + x, cy - 16 + y) for x, y in land], "G", "g")
    land2 = [(19, 13), (25, 11), (27, 17), (23, 25), (19, 22), (21, 18)]
    p.poly([(cx - 16 + x, cy - 16 + y) for x, y in land2], "G", "g")
    p.ring(cx, cy, r, 1.0, "k")


def monitor(p, screen="t"):
    p.bevel(3, 2, 29, 22, "s")
    p.box(6, 5, 26, 19, screen)
    p.line(7, 6, 12, 6, "C" if screen == "t" else "d")
    p.poly([(11, 22), (21, 22), (23, 25), (9, 25)], "s")
    p.bevel(2, 25, 30, 30, "s")
    p.rect(24, 27, 27, 28, "G")


def basket(p, full=False):
    p.poly([(6, 9), (26, 9), (24, 30), (8, 30)], "s")
    for x in (10, 14, 18, 22):
        p.line(x, 11, x - (x - 16) * 0.15 , 28, "d")
    for y in (14, 19, 24):
        p.line(8, y, 24, y, "d")
    p.box(5, 7, 27, 10, "w")
    p.line(6, 9, 26, 9, "d")
    if full:
        p.poly([(8, 7), (11, 1), (17, 4), (15, 7)], "w")
        p.poly([(15, 7), (19, 2), (26, 5), (24, 7)], "Y", "k")
        p.line(11, 3, 14, 5, "d")


def star(p, cx, cy, r, fill="Y"):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.poly(pts, fill, "k")


# The icons ---------------------------------------------------------------------

def i_folder(p):
    folder(p)


def i_file(p):
    page(p)


def i_prog(p):
    window(p, 2, 5, 28, 22)
    p.rect(6, 15, 14, 17, "d")
    p.rect(6, 19, 20, 21, "d")
    p.rect(6, 23, 17, 24, "d")


def i_multi(p):
    page(p, 2, 1, 18, 22, lines=False)
    page(p, 7, 5, 18, 22, lines=False)
    page(p, 12, 9, 18, 22)


def i_hard(p):
    drive(p)


def i_floppy(p):
    p.box(5, 3, 27, 29, "n")
    p.rect(10, 4, 22, 12, "s")
    p.rect(18, 5, 20, 11, "n")
    p.box(8, 16, 24, 28, "w")
    p.line(10, 20, 22, 20, "d")
    p.line(10, 23, 22, 23, "d")
    p.dot(p.sc(6), p.sc(27), "k")


def i_cdrom(p):
    drive(p, 16, 11)
    p.disc(16, 11, 10, "s", "k")
    p.ring(16, 11, 8, 1.5, "C")
    p.ring(16, 11, 5, 1.2, "M")
    p.disc(16, 11, 2.5, "w", "k")


def i_network(p):
    drive(p, 5, 12)
    p.rect(15, 17, 17, 25, "k")
    p.rect(4, 24, 28, 26, "k")
    p.box(2, 26, 8, 30, "g")
    p.box(24, 26, 30, 30, "g")


def i_ramdisk(p):
    p.box(2, 10, 30, 24, "g")
    for x in (5, 13, 21):
        p.box(x, 12, x + 6, 20, "k")
        p.line(x + 1, 13, x + 4, 13, "d")
    for x in range(4, 29, 3):
        p.rect(x, 22, x + 2, 26, "Y")


def i_emptybin(p):
    basket(p)


def i_fullbin(p):
    basket(p, True)


def i_computer(p):
    monitor(p)


def i_explorer(p):
    folder(p, 2, 3, 16, 12)
    p.line(7, 15, 7, 27, "k")
    p.line(7, 21, 14, 21, "k")
    p.line(7, 27, 14, 27, "k")
    folder(p, 14, 17, 14, 8)
    folder(p, 14, 24, 14, 8)


def i_finddlg(p):
    page(p, 2, 1, 20, 26)
    magnifier(p, 17, 17, 8)


def i_rundlg(p):
    window(p, 8, 2, 22, 20)
    green_arrow(p, 1, 17, 14)


def i_internet(p):
    globe(p)


def i_shutdown(p):
    monitor(p, "k")
    power(p, 16, 12, 6)


def i_progress(p):
    folder(p, 0, 18, 13, 11)
    folder(p, 19, 18, 13, 11)
    page(p, 11, 2, 10, 13, lines=False)
    p.line(6, 16, 11, 9, "n")
    p.line(21, 9, 26, 16, "n")


def i_goto(p):
    folder(p, 2, 10, 28, 19)
    green_arrow(p, 14, 1, 14)


def i_taskman(p):
    window(p, 1, 1, 22, 16, "d")
    window(p, 5, 7, 22, 16, "d")
    window(p, 9, 13, 22, 17, "n")
    p.rect(12, 22, 28, 24, "d")
    p.rect(12, 26, 24, 28, "d")


def i_smgroup(p):
    window(p, 2, 4, 28, 24, "n", "w")
    for x, c in ((6, "R"), (14, "G"), (22, "B")):
        p.box(x, 14, x + 5, 19, c)
        p.line(x - 1, 22, x + 5, 22, "d")


def i_smfind(p):
    magnifier(p, 13, 13, 10)


def i_smrun(p):
    i_rundlg(p)


def i_smshutdown(p):
    power(p)


def i_smsettings(p):
    p.bevel(2, 3, 30, 29, "s")
    for x, knob in ((8, 18), (16, 10), (24, 21)):
        p.rect(x - 0.5, 6, x + 1.5, 26, "k")
        p.bevel(x - 3, knob, x + 5, knob + 4, "s")


def i_smhelp(p):
    p.poly([(6, 4), (24, 4), (27, 7), (27, 29), (9, 29), (6, 26)], "n")
    p.rect(9, 26, 26, 28, "w")
    p.line(9, 26, 26, 26, "k")
    p.stamp(12 if p.size >= 32 else 10, 7 if p.size >= 32 else 6, QUESTION if p.size >= 32 else QUESTION_SMALL)


def i_smdoc(p):
    folder(p, 2, 10, 28, 19)
    page(p, 8, 1, 16, 16, lines=False)
    p.line(11, 7, 19, 7, "d")
    p.line(11, 10, 19, 10, "d")


def i_smfav(p):
    folder(p, 2, 8, 28, 21)
    star(p, 16, 19, 9)


QUESTION = [
    ".YYYYYY.",
    "YY....YY",
    "......YY",
    ".....YY.",
    "....YY..",
    "...YY...",
    "...YY...",
    "........",
    "...YY...",
    "...YY...",
]
QUESTION_SMALL = ["YYY.", "...Y", "..Y.", ".Y..", "....", ".Y.."]


def tiny_map(name):
    return TINY[name]


# The tiny icons: 16 x 16 pixel maps of their own.
TINY = {
    "TINYFOLDERICON": [
        "................",
        "................",
        "..kkkk..........",
        ".kYYYYk.........",
        "kYYYYYYkkkkkkk..",
        "kwwwwwwwwwwwwYk.",
        "kwYYYYYYYYYYYyk.",
        "kwYYYYYYYYYYYyk.",
        "kwYYYYYYYYYYYyk.",
        "kwYYYYYYYYYYYyk.",
        "kwYYYYYYYYYYYyk.",
        "kwYYYYYYYYYYYyk.",
        "kYyyyyyyyyyyyyk.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    "TINYFILEICON": [
        "...kkkkkkk......",
        "...kwwwwwkk.....",
        "...kwwwwwksk....",
        "...kwwwwwkssk...",
        "...kwwwwwkkkkk..",
        "...kwdddddwwwk..",
        "...kwwwwwwwwwk..",
        "...kwddddddwwk..",
        "...kwwwwwwwwwk..",
        "...kwdddddddwk..",
        "...kwwwwwwwwwk..",
        "...kwddddwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    "TINYPROGICON": [
        "................",
        "................",
        "kkkkkkkkkkkkkkkk",
        "ksssnnnnnnnnnnnk",
        "ksssnnnnnnnnnnnk",
        "kkkkkkkkkkkkkkkk",
        "kwwwwwwwwwwwwwwk",
        "kwddddwwwwwwwwwk",
        "kwwwwwwwwwwwwwwk",
        "kwddddddddwwwwwk",
        "kwwwwwwwwwwwwwwk",
        "kwdddddddwwwwwwk",
        "kwwwwwwwwwwwwwwk",
        "kkkkkkkkkkkkkkkk",
        "................",
        "................",
    ],
}

# Icon resources in the order of the shell's table: resource name, routine.
ICONS = [
    ("FOLDERICON", i_folder), ("FILEICON", i_file), ("PROGICON", i_prog),
    ("TINYFOLDERICON", None), ("TINYFILEICON", None), ("TINYPROGICON", None),
    ("MULTIFILEICON", i_multi), ("HARDICON", i_hard), ("FLOPPYICON", i_floppy),
    ("CDROMICON", i_cdrom), ("NETWORKICON", i_network), ("RAMDISKICON", i_ramdisk),
    ("BINICON", i_emptybin), ("FULLBINICON", i_fullbin), ("COMPUTERICON", i_computer),
    ("EXPLORERICON", i_explorer), ("FINDDLGICON", i_finddlg), ("RUNDLGICON", i_rundlg),
    ("INTERNETICON", i_internet), ("SHUTDOWNICON", i_shutdown), ("PROGRESSICON", i_progress),
    ("GOTODLGICON", i_goto), ("TASKMANICON", i_taskman), ("SMGROUPICON", i_smgroup),
    ("SMFINDICON", i_smfind), ("SMRUNICON", i_smrun), ("SMSHUTDOWNICON", i_smshutdown),
    ("SMSETTINGSICON", i_smsettings), ("SMHELPICON", i_smhelp), ("SMDOCICON", i_smdoc),
    ("SMFAVICON", i_smfav),
]


def icon_images(name, routine):
    if routine is None:
        rows = TINY[name]
        p = Pic(16)
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                p.px[y][x] = None if ch == "." else ch
        return [p]
    images = []
    for size in (32, 16):
        p = Pic(size)
        routine(p)
        images.append(p)
    return images


# Pixel-map files ---------------------------------------------------------------

def read_maps(path):
    """Blocks of "name WIDTH HEIGHT [HOTX HOTY]" followed by HEIGHT rows."""
    maps = {}
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        head = line.split()
        name, w, h = head[0], int(head[1]), int(head[2])
        hot = (int(head[3]), int(head[4])) if len(head) > 4 else (0, 0)
        rows = []
        while len(rows) < h and i < len(lines) and lines[i].strip():
            rows.append(lines[i][:w].ljust(w, "."))
            i += 1
        rows += ["." * w] * (h - len(rows))
        maps[name] = (w, h, hot, rows)
    return maps


# The cursors: 32 x 32, each a hot spot and the parts laid over each other.
CURSORS = [
    ("DROPFILE", (0, 0), [("ARROW", 0, 0), ("PAGE", 9, 14)]),
    ("DROPFILECOPY", (0, 0), [("ARROW", 0, 0), ("PAGE", 9, 14), ("PLUS", 19, 22)]),
    ("DROPMULTIFILE", (0, 0), [("ARROW", 0, 0), ("PAGES", 9, 13)]),
    ("DROPMULTIFILECOPY", (0, 0), [("ARROW", 0, 0), ("PAGES", 9, 13), ("PLUS", 20, 22)]),
    ("DROPFILEALIAS", (0, 0), [("ARROW", 0, 0), ("PAGE", 9, 14), ("ALIAS", 19, 22)]),
    ("FINGER", (5, 0), [("HAND", 0, 0)]),
    ("BUSYPOINTER", (0, 0), [("ARROW", 0, 0), ("HOURGLASS", 12, 10)]),
    ("TERMINATE", (10, 10), [("TERMINATE", 0, 0)]),
    ("DROPFOLDER", (0, 0), [("ARROW", 0, 0), ("FOLDER", 9, 16)]),
    ("DROPFOLDERCOPY", (0, 0), [("ARROW", 0, 0), ("FOLDER", 9, 16), ("PLUS", 20, 22)]),
    ("DRAGFILE", (8, 8), [("NODROP", 0, 0), ("PAGE", 16, 16)]),
]


def make_cursors(parts):
    out = {}
    for name, hot, layers in CURSORS:
        grid = [["."] * 32 for _ in range(32)]
        for part, ox, oy in layers:
            w, h, _, rows = parts[part]
            for y, row in enumerate(rows):
                for x, c in enumerate(row):
                    if c != "." and 0 <= ox + x < 32 and 0 <= oy + y < 32:
                        grid[oy + y][ox + x] = c
        out[name] = (32, 32, hot, ["".join(r) for r in grid])
    return out


# File writers -------------------------------------------------------------------

def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)


def pack4(rows, w):
    """Bottom-up 4-bit rows padded to 32 bits; transparent pixels as black."""
    out = b""
    for row in reversed(rows):
        idx = [INDEX[c] if c else 0 for c in row]
        if len(idx) % 2:
            idx.append(0)
        data = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, len(idx), 2))
        out += data + b"\0" * ((-len(data)) % 4)
    return out


def pack1(rows, on):
    out = b""
    for row in reversed(rows):
        bits = 0
        data = b""
        for x, c in enumerate(row):
            bits = (bits << 1) | (1 if on(c) else 0)
            if x % 8 == 7:
                data += bytes([bits])
                bits = 0
        if len(row) % 8:
            data += bytes([bits << (8 - len(row) % 8)])
        out += data + b"\0" * ((-len(data)) % 4)
    return out


def icon_image(p):
    rows = p.px
    xor = pack4(rows, p.size)
    mask = pack1(rows, lambda c: c is None)
    info = struct.pack("<IiiHHIIiiII", 40, p.size, p.size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    return info + palette_bytes() + xor + mask


def write_ico(path, pics):
    data = [icon_image(p) for p in pics]
    out = struct.pack("<HHH", 0, 1, len(pics))
    offset = 6 + 16 * len(pics)
    for p, d in zip(pics, data):
        out += struct.pack("<BBBBHHII", p.size % 256, p.size % 256, 16, 0, 1, 4, len(d), offset)
        offset += len(d)
    with open(path, "wb") as f:
        f.write(out + b"".join(data))


def write_cur(path, w, h, hot, rows):
    """A monochrome cursor: k black, w white, '.' transparent, i inverted."""
    xor = pack1(rows, lambda c: c in ("w", "i"))
    mask = pack1(rows, lambda c: c in (".", "i"))
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    img = info + struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0) + xor + mask
    out = struct.pack("<HHH", 0, 2, 1)
    out += struct.pack("<BBBBHHII", w, h, 0, 0, hot[0], hot[1], len(img), 22)
    with open(path, "wb") as f:
        f.write(out + img)


def write_bmp4(path, w, h, rows):
    data = pack4([[None if c == "." else c for c in row] for row in rows], w)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    pal = palette_bytes()
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pal) + len(data), 0, 0, 14 + len(info) + len(pal))
    with open(path, "wb") as f:
        f.write(header + info + pal + data)


def write_png(path, w, h, pixels):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# The contact sheet: every picture at twice its size on a teal desktop
# background, with checks where it is transparent.

GLYPH3 = {}


def contact_sheet(path, icons, cursors, bitmaps):
    cw, ch = 108, 72
    cols = 8
    items = []
    for name, pics in icons:
        items.append((name, [(p.size, p.px) for p in pics]))
    for name, (w, h, hot, rows) in cursors.items():
        items.append((name, [(w, [[None if c == "." else ("d" if c == "i" else c) for c in row] for row in rows])]))
    for name, (w, h, hot, rows) in bitmaps.items():
        items.append((name, [(w, [[None if c == "." else c for c in row] for row in rows])]))
    nrows = (len(items) + cols - 1) // cols
    W, H = cols * cw, nrows * ch
    img = [[(0, 128, 128)] * W for _ in range(H)]
    for n, (name, pics) in enumerate(items):
        ox, oy = (n % cols) * cw, (n // cols) * ch
        x = ox + 4
        for size, px in pics:
            scale = 2
            for y in range(len(px)):
                for xx in range(len(px[y])):
                    c = px[y][xx]
                    col = RGB[c] if c else ((200, 200, 200) if (xx + y) % 2 else (160, 160, 160))
                    for dy in range(scale):
                        for dx in range(scale):
                            img[oy + 4 + y * scale + dy][x + xx * scale + dx] = col
            x += len(px[0]) * scale + 4
        # a frame under each cell keeps the grid readable
        for xx in range(ox, ox + cw):
            img[oy + ch - 1][xx] = (0, 96, 96)
        for yy in range(oy, oy + ch):
            img[yy][ox + cw - 1] = (0, 96, 96)
    write_png(path, W, H, img)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    icons = []
    for name, routine in ICONS:
        pics = icon_images(name, routine)
        write_ico(os.path.join(out, name.lower() + ".ico"), pics)
        icons.append((name, pics))
    cursors = make_cursors(read_maps(os.path.join(HERE, "cursors.txt")))
    for name, (w, h, hot, rows) in cursors.items():
        write_cur(os.path.join(out, name.lower() + ".cur"), w, h, hot, rows)
    bitmaps = read_maps(os.path.join(HERE, "bitmaps.txt"))
    for name, (w, h, hot, rows) in bitmaps.items():
        write_bmp4(os.path.join(out, name.lower() + ".bmp"), w, h, rows)
    if len(sys.argv) > 2:
        contact_sheet(sys.argv[2], icons, cursors, bitmaps)


if __name__ == "__main__":
    main()
