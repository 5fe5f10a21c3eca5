#!/usr/bin/env python3
"""Draws the start menu's two pictures as 24-bit BMP files.

Usage: makestart.py OUTDIR

  banner.bmp     24 x 256, the vertical banner beside the large top-level
                 items: a dark-to-blue gradient with the product's name
                 written upwards in the pixel font of makeart.py.
  startbmps.bmp  272 x 16, the 17 built-in 16 x 16 cells of the small items,
                 in the order of the built-in image names (<none>,
                 <programs>, <folder>, ...), drawn with the 16 x 16 forms of
                 the shell's own icons. The cells' background is magenta,
                 which the menu replaces with its own colour.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import makeicons  # noqa: E402
from makeart import GLYPHS  # noqa: E402

BACK = (255, 0, 255)


def write_bmp24(path, w, h, px):
    stride = (w * 3 + 3) & ~3
    data = b""
    for y in range(h - 1, -1, -1):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in px[y])
        data += row + b"\0" * (stride - w * 3)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + data)


def banner():
    w, h = 24, 256
    px = [[(0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        t = y / (h - 1)
        c = (0, int(16 + 40 * t), int(48 + 160 * t))
        for x in range(w):
            px[y][x] = c
    # "Quorvex" read from bottom to top, each glyph pixel 2 x 2.
    text = "Quorvex"
    scale = 2
    y0 = h - 8
    for ch in text:
        g = GLYPHS[ch]
        gw = len(g[0])
        # The glyph turned a quarter to the left: its columns run upwards.
        for gy, row in enumerate(g):
            for gx, c in enumerate(row):
                if c != "#":
                    continue
                x = 4 + gy * scale
                y = y0 - gx * scale
                for dy in range(scale):
                    for dx in range(scale):
                        yy, xx = y - dy, x + dx
                        if 0 <= yy < h and 0 <= xx < w:
                            px[yy][xx] = (255, 255, 255)
        y0 -= (gw + 1) * scale
    return w, h, px


def small(routine):
    p = makeicons.Pic(16)
    routine(p)
    return p


def i_desktop(p):
    makeicons.monitor(p, screen="t")


def i_taskbar(p):
    p.bevel(0, 18, 32, 30, face="s")
    p.bevel(2, 20, 10, 28, face="s")
    p.rect(12, 21, 30, 27, "n")


def i_control(p):
    p.bevel(2, 2, 30, 30, face="s")
    for x in (8, 16, 24):
        p.rect(x, 6, x + 2, 26, "d")
    p.rect(6, 18, 12, 22, "n")
    p.rect(14, 8, 20, 12, "n")
    p.rect(22, 14, 28, 18, "n")


CELLS = [
    None,                       # <none>
    makeicons.i_smgroup,        # <programs>
    makeicons.i_folder,         # <folder>
    makeicons.i_smfind,         # <find>
    makeicons.i_smrun,          # <run>
    makeicons.i_explorer,       # <explorer>
    makeicons.i_smshutdown,     # <shutdown>
    makeicons.i_smsettings,     # <settings>
    makeicons.i_smhelp,         # <help>
    makeicons.i_smdoc,          # <documents>
    makeicons.i_smfav,          # <favorites>
    makeicons.i_internet,       # <internet>
    makeicons.i_computer,       # <system>
    makeicons.i_emptybin,       # <bin>
    i_desktop,                  # <desktop>
    i_taskbar,                  # <taskbar>
    i_control,                  # <control>
]


def strip():
    w, h = 16 * len(CELLS), 16
    px = [[BACK] * w for _ in range(h)]
    for i, routine in enumerate(CELLS):
        if routine is None:
            continue
        p = small(routine)
        for y in range(16):
            for x in range(16):
                c = p.px[y][x]
                if c is not None:
                    px[y][16 * i + x] = makeicons.RGB[c]
    return w, h, px


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp24(os.path.join(out, "banner.bmp"), *banner())
    write_bmp24(os.path.join(out, "startbmps.bmp"), *strip())


if __name__ == "__main__":
    main()
