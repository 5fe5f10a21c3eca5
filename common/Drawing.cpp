/*
 * Paints frames, builds and recolours small bitmaps, reduces icons to 16 by 16, tints selected
 * icons and shortens text to a pixel width. Work on single pixels copies a bitmap into a 32-bit
 * buffer, changes it there and writes it back; the rest is left to GDI. The tinting keeps a brush
 * and two mask bitmaps between calls, which the exit routine registered by InitDrawing frees.
 */
#include "common/Drawing.h"

#include <memory>
#include <vector>

#include "common/Basics.h"
#include "framework/Handles.h"
#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

bool DarkIconStretch = true;
bool HQIconStretch = false;

namespace {

TGdiObject<HBRUSH> DitherBrush;
TColor DitherColor = clWhite;
TBitmap* BlackMask = nullptr;
TBitmap* WhiteMask = nullptr;

void DoneDrawing() {
    FreeDitherBrush();
    FreeAndNil(BlackMask);
    FreeAndNil(WhiteMask);
}

// The 32-bit pixels of a bitmap (0x00RRGGBB), bottom-up rows as stored.
struct TPixels {
    std::vector<uint32_t> bits;
    BITMAPINFO info{};
};

TPixels ReadPixels(const TBitmap& bmp) {
    TPixels p;
    p.info.bmiHeader.biSize = sizeof p.info.bmiHeader;
    p.info.bmiHeader.biWidth = bmp.Width();
    // The negative height asks GDI for rows from the top down, so the pixel at (x, y) is bits[y *
    // width + x].
    p.info.bmiHeader.biHeight = -bmp.Height();
    p.info.bmiHeader.biPlanes = 1;
    p.info.bmiHeader.biBitCount = 32;
    p.bits.resize(size_t(bmp.Width()) * size_t(bmp.Height()));
    GetDIBits(TWindowDC().Get(), bmp.Handle(), 0, UINT(bmp.Height()), p.bits.data(), &p.info, DIB_RGB_COLORS);
    return p;
}

// The header in p is reused as ReadPixels filled it, so p must come from a bitmap of the same
// size.
void WritePixels(TBitmap& bmp, TPixels& p) {
    SetDIBits(TWindowDC().Get(), bmp.Handle(), 0, UINT(bmp.Height()), p.bits.data(), &p.info, DIB_RGB_COLORS);
}

// A COLORREF holds red in its low byte, a 32-bit pixel holds blue there, so the two are swapped:
// RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
uint32_t ToPixel(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

} // namespace

void InitDrawing() { AddExitProc(DoneDrawing); }

void RaisedFrame(TCanvas& canvas, RECT r) { canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1); }
void LoweredFrame(TCanvas& canvas, RECT r) { canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1); }

void RecessControl(TCanvas& canvas, TControl& control) {
    RECT r = control.BoundsRect();
    // Grown by one pixel on each side so that the frame surrounds the control instead of lying
    // under its edge.
    InflateRect(&r, 1, 1);
    LoweredFrame(canvas, r);
}

TBitmap& PrepareBitmap(TBitmap& bitmap, int w, int h, TColor color) {
    bitmap.SetSize(w, h);
    TBitmapDC bdc(bitmap.Handle());
    RECT r{0, 0, w, h};
    // The temporary brush lives until the end of this statement, so it outlasts the fill and is
    // then deleted.
    FillRect(bdc.Get(), &r, TGdiObject<HBRUSH>(CreateSolidBrush(ColorToRGB(color))).Get());
    return bitmap;
}

// Gives the fore colour to pixels whose x and y are both even or both odd, such as (0, 0) and (1,
// 1), while (1, 0) keeps the back colour. The caller owns the bitmap.
TBitmap* CreateDitherBitmap(TColor back, TColor fore) {
    auto* bmp = new TBitmap();
    PrepareBitmap(*bmp, 8, 8, back);
    TPixels p = ReadPixels(*bmp);
    const uint32_t f = ToPixel(ColorToRGB(fore));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x % 2 == y % 2) p.bits[size_t(y) * 8 + size_t(x)] = f;
    WritePixels(*bmp, p);
    return bmp;
}

void ReplaceBitmapColor(TBitmap& bitmap, TColor oldColor, TColor newColor) {
    if (bitmap.Empty()) return;
    const uint32_t o = ToPixel(ColorToRGB(oldColor)), n = ToPixel(ColorToRGB(newColor));
    if (o == n) return;
    TPixels p = ReadPixels(bitmap);
    bool any = false;
    // The top byte is masked off because it is no part of the colour; the bitmap is written back
    // only when a pixel matched.
    for (uint32_t& px : p.bits)
        if ((px & 0xFFFFFF) == o) {
            px = n;
            any = true;
        }
    if (any) WritePixels(bitmap, p);
}

void MakeSmallIconBitmap(HICON icon, TBitmap& bitmap, TColor back) {
    TBitmap big;
    PrepareBitmap(big, 32, 32, back);
    {
        // This block ends the DC before ReadPixels runs, as GetDIBits requires a bitmap that is
        // not selected into a DC.
        TBitmapDC bdc(big.Handle());
        DrawIconEx(bdc.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    }
    bitmap.SetSize(16, 16);
    if (HQIconStretch) {
        TPixels src = ReadPixels(big);
        // Read only to get a buffer and header of the right size; the loop overwrites all 256
        // pixels.
        TPixels dst = ReadPixels(bitmap);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Target pixel (3, 5) averages source columns 6 and 7 of rows 10 and 11.
                        // Each channel is summed apart so that none spills into its neighbour:
                        // reds of 255, 255, 0, 0 give 510 / 4 = 127.
                        uint32_t px = src.bits[size_t(2 * y + dy) * 32 + size_t(2 * x + dx)];
                        r += (px >> 16) & 0xFF;
                        g += (px >> 8) & 0xFF;
                        b += px & 0xFF;
                    }
                dst.bits[size_t(y) * 16 + size_t(x)] = ((r / 4) << 16) | ((g / 4) << 8) | (b / 4);
            }
        WritePixels(bitmap, dst);
    } else {
        TBitmapDC from(big.Handle());
        TBitmapDC to(bitmap.Handle());
        // BLACKONWHITE combines the dropped pixels with the kept ones by AND, so thin dark lines
        // survive; COLORONCOLOR simply discards them.
        int oldMode = SetStretchBltMode(to.Get(), DarkIconStretch ? BLACKONWHITE : COLORONCOLOR);
        StretchBlt(to.Get(), 0, 0, 16, 16, from.Get(), 0, 0, 32, 32, SRCCOPY);
        SetStretchBltMode(to.Get(), oldMode);
    }
}

void FreeDitherBrush() { DitherBrush.Reset(); }

bool DitherBrushMade() { return DitherBrush.Valid(); }

void DrawHighlightedIcon(TCanvas& canvas, HICON icon, int x, int y, TColor color) {
    // The brush keeps the colour of the call that made it; later calls ignore their colour until
    // FreeDitherBrush is called.
    if (!DitherBrush.Valid()) {
        std::unique_ptr<TBitmap> pattern(CreateDitherBitmap(clWhite, color));
        DitherBrush.Reset(CreatePatternBrush(pattern->Handle()));
        DitherColor = color;
    }
    if (!BlackMask) BlackMask = new TBitmap();
    if (!WhiteMask) WhiteMask = new TBitmap();
    // Both masks still hold the icon of the last call, so they are repainted each time.
    PrepareBitmap(*BlackMask, 32, 32, clBlack);
    PrepareBitmap(*WhiteMask, 32, 32, clWhite);
    TBitmapDC black(BlackMask->Handle());
    TBitmapDC white(WhiteMask->Handle());
    DrawIconEx(black.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DrawIconEx(white.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // Opaque pixels become black, transparent ones white.
    BitBlt(white.Get(), 0, 0, 32, 32, black.Get(), 0, 0, SRCINVERT);
    // Opaque pixels now carry the checkerboard of white and the colour.
    {
        TSelectObject brush(white.Get(), DitherBrush.Get());
        PatBlt(white.Get(), 0, 0, 32, 32, 0x00FA0089);
    }
    // The AND leaves the canvas as it is under white and masks it with the colour elsewhere. It
    // does not draw the icon itself, so the caller must have drawn it at this place already.
    BitBlt(canvas.Handle(), x, y, 32, 32, white.Get(), 0, 0, SRCAND);
}

std::string FitTextWithEllipsis(const std::string& s, TCanvas& canvas, int maxWidth) {
    // Measured on the canvas's own DC (cells call this for every line they
    // draw); a canvas without one borrows a memory DC.
    HDC own = canvas.Handle();
    TDCHandle borrowed(own ? nullptr : CreateCompatibleDC(nullptr));
    HDC dc = own ? own : borrowed.Get();
    HFONT font = canvas.Font ? canvas.Font->Handle() : own ? static_cast<HFONT>(GetCurrentObject(own, OBJ_FONT)) : nullptr;
    TSelectObject selectFont(dc, font);
    auto width = [&](const std::string& t) {
        std::wstring w = Utf8ToWide(t);
        SIZE sz{0, 0};
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &sz);
        return int(sz.cx);
    };
    // Cuts keep whole characters.
    auto cutTo = [](const std::string& t, size_t n) {
        while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
        return t.substr(0, n);
    };
    std::string result = s;
    if (width(s) > maxWidth) {
        // The room left beside the dots; when it is negative, the text shrinks to nothing and the
        // result is empty, without dots.
        const int w = maxWidth - width("...");
        // Halving first saves measurements on long texts: with 100 pixels of room, an evenly
        // spaced text of 1000 goes to 500, 250 and 125, and the loop below then drops single
        // characters.
        std::string t = s;
        while (width(t) > 2 * w && t.size() > 1) t = cutTo(t, t.size() - t.size() / 2);
        while (!t.empty() && width(t) > w) {
            size_t n = t.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
            t.resize(n);
        }
        result = t.empty() ? std::string() : t + "...";
    }
    return result;
}

} // namespace quorvex
