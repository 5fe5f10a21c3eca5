/*
 * Checks colours, fonts, canvas drawing and bitmap loading without any window. Drawing goes to a
 * bitmap selected into a memory DC and is read back pixel by pixel once the DC is gone.
 */
#include <gtest/gtest.h>

#include "framework/Graphics.h"
#include "framework/SysUtils.h"

using namespace vcl;

TEST(Colors, TextFormsRoundTrip) {
    struct Case { TColor c; const char* text; };
    const Case cases[] = {
        {clWindow, "clWindow"}, {clBtnFace, "clBtnFace"}, {clBlack, "clBlack"},
        {clSilver, "clSilver"}, {0x00123456, "$00123456"}, {clHighlight, "clHighlight"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.c), c.text);
        EXPECT_EQ(StringToColor(c.text), c.c) << c.text;
    }
    EXPECT_EQ(StringToColor("CLWINDOW"), clWindow);
    // A TColor keeps red in its lowest byte, so decimal 255, or $0000FF, is pure red.
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("nonsense"), EConvertError);
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
}

TEST(Font, ChangesDropTheHandleAndNotify) {
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    HFONT h1 = f.Handle();
    EXPECT_NE(h1, nullptr);
    f.SetStyle(fsBold | fsItalic);
    f.SetSize(12);
    f.SetSize(12);
    // Three setters ran but only two changed anything: the second SetSize(12) repeats the current
    // size and must not notify.
    EXPECT_EQ(changes, 2);
    LOGFONTA lf{};
    GetObjectA(f.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
}

TEST(Canvas, Frame3DDrawsLightTopLeftAndDarkBottomRight) {
    TBitmap bmp;
    bmp.SetSize(10, 10);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    {
        // The inner scope ends the canvas before its DC is given back the old bitmap and deleted.
        TCanvas c(dc);
        c.BrushColor = clGreen;
        RECT all{0, 0, 10, 10};
        c.FillRect(all);
        RECT r{0, 0, 10, 10};
        c.Frame3D(r, clWhite, clBlack, 1);
        // Frame3D shrinks the rectangle it is given by the frame's width, here from 0..10 to 1..9,
        // so that frames can be nested.
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.right, 9);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);
    EXPECT_EQ(bmp.Pixel(0, 5), clWhite);
    EXPECT_EQ(bmp.Pixel(9, 5), clBlack);
    EXPECT_EQ(bmp.Pixel(5, 9), clBlack);
    EXPECT_EQ(bmp.Pixel(5, 5), clGreen);
}

TEST(Bitmap, MissingResourceAndFileRaise) {
    TBitmap b;
    EXPECT_THROW(b.LoadFromResourceName(GetModuleHandleA(nullptr), "NOSUCHBITMAP"), EResNotFound);
    EXPECT_THROW(b.LoadFromFile("C:\\no\\such\\picture.bmp"), EInOutError);
    EXPECT_TRUE(b.Empty());
}
