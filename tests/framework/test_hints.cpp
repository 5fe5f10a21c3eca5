// The application's hints: the hint window, the pause before a hint, what
// OnShowHint and OnHint see, and what takes a hint away; the screen's
// focus events and the application's minimise, restore and help events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/HintWindow.h"
#include "framework/StdCtrls.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::PumpUntil;
using testing_support::PumpFor;

namespace {

// The application's loop (hints are seen there) until PRED holds.
bool PumpApp(const std::function<bool()>& pred, int ms = 5000) {
    ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    for (;;) {
        Application->ProcessMessages();
        if (pred()) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string WindowText(HWND h) {
    char b[512] = {};
    GetWindowTextA(h, b, sizeof b);
    return b;
}

COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

} // namespace

TEST(HintWindow, ShowsItsTextOnItsColourInsideTheScreen) {
    THintWindow* w = Application->HintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Application->HintWindow(), w) << "one hint window";
    const std::string text = "A hint of two\nlines";
    RECT r = w->CalcHintRect(400, text);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Two lines of the font, with the frame and margins around them.
    EXPECT_GT(r.bottom, 2 * 10);
    EXPECT_GT(r.right, 40);
    RECT narrow = w->CalcHintRect(60, "one two three four five six");
    EXPECT_LE(narrow.right, 60 + 8) << "lines are broken at the width given";
    EXPECT_GT(narrow.bottom, r.bottom / 2 + 10);

    w->SetColor(0x00C0FFFF);
    OffsetRect(&r, 100, 120);
    w->ActivateHint(r, text);
    ASSERT_TRUE(w->Showing());
    HWND h = w->Handle();
    EXPECT_EQ(WindowText(h), text);
    EXPECT_EQ(GetWindow(h, GW_OWNER), Application->Handle());
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT wr;
    GetWindowRect(h, &wr);
    EXPECT_TRUE(EqualRect(&wr, &r));
    PumpApp([] { return false; }, 100);
    // On the screen: the frame, the pale colour, and dark text inside.
    EXPECT_EQ(ScreenPixel(wr.left, wr.top + 5), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(ScreenPixel(wr.left + 2, wr.bottom - 2), RGB(0xFF, 0xFF, 0xC0));
    int dark = 0;
    for (int y = wr.top + 2; y < wr.bottom - 2; ++y)
        for (int x = wr.left + 2; x < wr.right - 2; ++x)
            if (ScreenPixel(x, y) == RGB(0, 0, 0)) ++dark;
    EXPECT_GT(dark, 20) << "no text drawn";
    // The mouse goes through it.
    POINT mid{(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2};
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(mid.x, mid.y)), HTTRANSPARENT);

    // A hint that would leave the screen is moved back inside it.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT out = w->CalcHintRect(400, "Near the corner");
    const int ow = out.right, oh = out.bottom;
    OffsetRect(&out, sw - 10, sh - 5);
    w->ActivateHint(out, "Near the corner");
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.right, sw);
    EXPECT_EQ(wr.bottom, sh);
    EXPECT_EQ(wr.right - wr.left, ow);
    EXPECT_EQ(wr.bottom - wr.top, oh);
    w->ReleaseHandle();
    EXPECT_FALSE(w->Showing());
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST(HintWindow, ShortAndLongHints) {
    EXPECT_EQ(GetShortHint("Open|Opens the file"), "Open");
    EXPECT_EQ(GetLongHint("Open|Opens the file"), "Opens the file");
    EXPECT_EQ(GetShortHint("Plain"), "Plain");
    EXPECT_EQ(GetLongHint("Plain"), "Plain");
    EXPECT_EQ(GetShortHint("|Only long"), "");
}

