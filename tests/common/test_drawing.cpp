/*
 * Tests the drawing helpers by measuring text and reading back pixels: shortening captions with an
 * ellipsis, dither patterns, colour replacement, small icons and the highlighted look of an icon.
 * SolidIcon supplies two-coloured icons whose result can be predicted pixel by pixel.
 * HQIconStretch and the dither brush outlive a call, so the bitmap test resets the one and frees
 * the other before it ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Drawing.h"
#include "framework/Handles.h"
#include "framework/SysUtils.h"

using namespace vcl;
using namespace quorvex;

namespace {

HICON SolidIcon(COLORREF left, COLORREF right) {
    TBitmap colour;
    colour.SetSize(32, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colour.Handle());
    RECT l{0, 0, 16, 32}, r{16, 0, 32, 32};
    HBRUSH a = CreateSolidBrush(left), b = CreateSolidBrush(right);
    FillRect(dc, &l, a);
    FillRect(dc, &r, b);
    DeleteObject(a);
    DeleteObject(b);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Zero bits in the mask mark opaque pixels, so the icon hides the ground over its full 32x32
    // square.
    std::vector<BYTE> zeros(32 * 32 / 8, 0);
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, zeros.data());
    ICONINFO ii{TRUE, 0, 0, mask, colour.Handle()};
    HICON icon = CreateIconIndirect(&ii);
    // The icon holds its own copies of both bitmaps. The caller receives it and has to call
    // DestroyIcon.
    DeleteObject(mask);
    return icon;
}

} // namespace

TEST(Texts, FitTextWithEllipsis) {
    TFont font;
    TWindowDC screen;
    TCanvas canvas(screen.Get());
    canvas.Font = &font;
    auto width = [&](const std::string& s) { return int(canvas.TextExtent(s).cx); };
    const std::string text = "A rather long caption of a folder window";
    EXPECT_EQ(FitTextWithEllipsis(text, canvas, width(text)), text);
    EXPECT_EQ(FitTextWithEllipsis("", canvas, 1), "");
    // One pixel less than the dots need yields an empty text.
    EXPECT_EQ(FitTextWithEllipsis(text, canvas, width("...") - 1), "");
    for (int w : {40, 80, 150}) {
        std::string s = FitTextWithEllipsis(text, canvas, w);
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s.substr(s.size() - 3), "...");
        // The width includes the dots, so the text is cut until both fit together.
        EXPECT_LE(width(s), w);
        EXPECT_EQ(text.compare(0, s.size() - 3, s, 0, s.size() - 3), 0);
    }
    // Cuts never split a character.
    std::string s = FitTextWithEllipsis("Grüße aus Köln und überall", canvas, 60);
    EXPECT_EQ(Utf8ToWide(s).find(L'\xFFFD'), std::wstring::npos);
}

TEST(Bitmaps, DitherReplaceAndSmallIcons) {
    std::unique_ptr<TBitmap> d(CreateDitherBitmap(clWhite, clRed));
    ASSERT_EQ(d->Width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(d->Pixel(x, y), x % 2 == y % 2 ? clRed : clWhite) << x << "," << y;

    TBitmap b;
    PrepareBitmap(b, 4, 4, clSilver);
    b.SetPixel(1, 1, clBlack);
    ReplaceBitmapColor(b, clSilver, clSilver);
    EXPECT_EQ(b.Pixel(0, 0), clSilver);
    ReplaceBitmapColor(b, clSilver, clBlue);
    // The two corners show that the whole bitmap is searched, and the black pixel that other
    // colours are left alone.
    EXPECT_EQ(b.Pixel(0, 0), clBlue);
    EXPECT_EQ(b.Pixel(3, 3), clBlue);
    EXPECT_EQ(b.Pixel(1, 1), clBlack);

    HICON icon = SolidIcon(RGB(255, 0, 0), RGB(0, 0, 255));
    for (bool hq : {true, false}) {
        // Both stretch modes must give a 16x16 result with the same colours away from the border
        // between the halves.
        HQIconStretch = hq;
        TBitmap small;
        MakeSmallIconBitmap(icon, small, clWhite);
        ASSERT_EQ(small.Width(), 16);
        ASSERT_EQ(small.Height(), 16);
        EXPECT_EQ(small.Pixel(2, 8), clRed) << hq;
        EXPECT_EQ(small.Pixel(13, 8), clBlue) << hq;
        // The middle column averages red and blue with averaging on.
        if (hq) {
            EXPECT_EQ(small.Pixel(7, 3), clRed);
        }
    }
    HQIconStretch = false;

    // The selected look: a checkerboard of the colour over the opaque pixels.
    TBitmap target;
    PrepareBitmap(target, 32, 32, clWhite);
    HICON white = SolidIcon(RGB(255, 255, 255), RGB(255, 255, 255));
    {
        TBitmapDC dc(target.Handle());
        TCanvas canvas(dc.Get());
        DrawIconEx(dc.Get(), 0, 0, white, 32, 32, 0, nullptr, DI_NORMAL);
        // The icon is drawn plainly first and the highlight laid over it at the same place, so
        // half of its 1024 pixels turn navy and 512 stay white.
        DrawHighlightedIcon(canvas, white, 0, 0, clNavy);
    }
    EXPECT_TRUE(DitherBrushMade());
    int navy = 0, whites = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            TColor c = target.Pixel(x, y);
            if (c == clNavy) ++navy;
            else if (c == clWhite) ++whites;
        }
    EXPECT_EQ(navy, 512);
    EXPECT_EQ(whites, 512);
    // Frees the brush that the highlight call left in place, after which DitherBrushMade must
    // report false.
    FreeDitherBrush();
    EXPECT_FALSE(DitherBrushMade());
    DestroyIcon(icon);
    DestroyIcon(white);
}
