// The application's hints: the hint window, the pause before a hint, what
// OnShowHint and OnHint see, and what takes a hint away; the screen's
// focus events and the application's minimise, restore and help events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/HintWindow.h"
#include "framework/StdCtrls.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::PumpUntil;
using testing_support::PumpFor;
using testing_support::PumpApp;

namespace {

// Yields an empty string if the window has no text or the call fails; text beyond 511 characters
// is cut.
std::string WindowText(HWND h) {
    char b[512] = {};
    GetWindowTextA(h, b, sizeof b);
    return b;
}

// Reads what the display really shows, so the point must not be covered by another window. The
// screen DC is a shared resource and has to be released after each read.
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
    // The rectangle comes back at the origin, so its right and bottom are the hint's width and
    // height. The caller moves it to its place with OffsetRect.
    RECT r = w->CalcHintRect(400, text);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Two lines of the font, with the frame and margins around them.
    EXPECT_GT(r.bottom, 2 * 10);
    EXPECT_GT(r.right, 40);
    RECT narrow = w->CalcHintRect(60, "one two three four five six");
    // The 8 pixels allow for frame and margins, which come on top of the width given for the text.
    EXPECT_LE(narrow.right, 60 + 8) << "lines are broken at the width given";
    EXPECT_GT(narrow.bottom, r.bottom / 2 + 10);

    // The bytes run blue, green, red: C0, FF, FF. On the screen that is RGB(0xFF, 0xFF, 0xC0), the
    // pale yellow expected below.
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
    // A condition that stays false makes PumpApp run for the whole time given, which lets the hint
    // be painted before the screen is read.
    PumpApp([] { return false; }, 100);
    // On the screen: the frame, the pale colour, and dark text inside.
    EXPECT_EQ(ScreenPixel(wr.left, wr.top + 5), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(ScreenPixel(wr.left + 2, wr.bottom - 2), RGB(0xFF, 0xFF, 0xC0));
    // Only pure black counts, so the smoothed edges of letters are left out; the limit of 20 is
    // far below what two lines of text give.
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
    // On a screen 1920 wide, a hint 90 wide would span 1910 to 2000. It must be moved to 1830 to
    // 1920, keeping its size rather than being cut off.
    OffsetRect(&out, sw - 10, sh - 5);
    w->ActivateHint(out, "Near the corner");
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.right, sw);
    EXPECT_EQ(wr.bottom, sh);
    EXPECT_EQ(wr.right - wr.left, ow);
    EXPECT_EQ(wr.bottom - wr.top, oh);
    w->ReleaseHandle();
    EXPECT_FALSE(w->Showing());
    // The old handle is checked on its own, and the test holds whether the window was destroyed or
    // merely hidden.
    EXPECT_FALSE(IsWindowVisible(h));
}

// The first bar splits a hint into a short and a long part. Without a bar both functions return
// the whole text, and a leading bar leaves the short part empty.
TEST(HintWindow, ShortAndLongHints) {
    EXPECT_EQ(GetShortHint("Open|Opens the file"), "Open");
    EXPECT_EQ(GetLongHint("Open|Opens the file"), "Opens the file");
    EXPECT_EQ(GetShortHint("Plain"), "Plain");
    EXPECT_EQ(GetLongHint("Plain"), "Plain");
    EXPECT_EQ(GetShortHint("|Only long"), "");
}


namespace {

// The mouse moved to P (screen) as the user moves it: the system's input.
// The display may still report an older position for a moment after a
// move: the cursor must stay at P for a while.
bool MoveMouse(POINT p) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    auto there = [&] {
        POINT c;
        GetCursorPos(&c);
        // One pixel of difference is accepted, because the trip through the 0..65535 range can
        // round.
        return std::abs(c.x - p.x) <= 1 && std::abs(c.y - p.y) <= 1;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        // Absolute input maps the primary screen onto 0..65535, and adding half the divisor rounds
        // to the nearest step. With w = 1920, x = 960 gives (960 * 65535 + 959) / 1919 = 32785.
        in.mi.dx = LONG((p.x * 65535 + (w - 1) / 2) / (w - 1));
        in.mi.dy = LONG((p.y * 65535 + (h - 1) / 2) / (h - 1));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Refused input ends the attempts at once, whereas a cursor that fails to arrive or is
        // moved away again is tried up to ten times.
        if (SendInput(1, &in, sizeof in) != 1) return false;
        if (!PumpApp(there, 1000)) continue;
        PumpApp([] { return false; }, 60);
        if (there()) return true;
    }
    return false;
}

// The result is in screen coordinates, as MoveMouse expects.
POINT Centre(TControl* c) {
    RECT r;
    GetWindowRect(c->Handle(), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool HintShown() { return Application->HintWindow()->Showing(); }
std::string HintText() { return WindowText(Application->HintWindow()->Handle()); }

// A form with three panels: A shows its hint, C inside A follows A, B does not.
struct THintForm {
    TForm* Form;
    TPanel *A, *B, *C;
    THintForm() {
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(100, 100, 420, 260);
        A = new TPanel(Form);
        A->SetBounds(10, 10, 180, 180);
        A->Hint = "Open|Opens the file";
        A->SetShowHint(true);
        A->SetParent(Form);
        C = new TPanel(Form);
        // C covers 100 to 170 inside A, whose centre is at 90. The centre of A and points up and
        // left of it therefore hit A itself, not C.
        C->SetBounds(100, 100, 70, 70);
        C->SetParent(A);
        B = new TPanel(Form);
        B->SetBounds(210, 10, 180, 180);
        // SetShowHint is not called for B, so this text should reach OnHint but not the hint
        // window.
        B->Hint = "Not shown|Told to OnHint";
        B->SetParent(Form);
        Form->Show();
        // Gives the form time to appear and paint before a test moves the mouse over it.
        PumpApp([] { return false; }, 100);
    }
    ~THintForm() { delete Form; }
};

// Remembers the two pauses when constructed and puts them back when destroyed, also when a failed
// ASSERT leaves the test early. Declared first in a test, it is destroyed last, after the form,
// and clears the handlers that capture the test's locals.
struct TSavedHintSettings {
    int pause = Application->HintPause, hide = Application->HintHidePause;
    ~TSavedHintSettings() {
        Application->HintPause = pause;
        Application->HintHidePause = hide;
        Application->OnShowHint = nullptr;
        Application->OnHint = nullptr;
        Application->CancelHint();
    }
};

} // namespace

TEST(Hints, AControlShowsItsShortHintAfterThePauseUntilTheMouseOrAKeyTakesItAway) {
    TSavedHintSettings saved;
    Application->HintPause = 400;
    Application->HintHidePause = 1500;
    std::vector<std::string> longHints;
    Application->OnHint = [&](TObject*) { longHints.push_back(Application->Hint()); };
    THintForm h;
    EXPECT_TRUE(h.A->ShowHint());
    EXPECT_TRUE(h.C->ShowHint()) << "follows its parent";
    EXPECT_FALSE(h.B->ShowHint());
    // The form starts at 100, 100, so this point lies outside it and the next move enters A
    // afresh.
    ASSERT_TRUE(MoveMouse(POINT{40, 40}));
    Application->CancelHint();

    const POINT a = Centre(h.A);
    ASSERT_TRUE(MoveMouse(a));
    // The clock starts only after MoveMouse returns, and by then part of the pause has passed, at
    // least the wait in which the cursor had to stay put. That is why the lower bound below is 300
    // and not the full 400.
    const ULONGLONG moved = GetTickCount64();
    PumpApp([] { return HintShown(); }, 200);
    // On a slow machine the pump may overrun its 200, and a hint would then be legitimate, so the
    // check is made only while fewer than 350 milliseconds have passed.
    if (GetTickCount64() - moved < 350) EXPECT_FALSE(HintShown()) << "shown before the pause";
    ASSERT_TRUE(PumpApp([] { return HintShown(); }, 3000));
    EXPECT_GE(GetTickCount64() - moved, 300u);
    EXPECT_EQ(HintText(), "Open");
    EXPECT_EQ(Application->Hint(), "Opens the file");
    ASSERT_FALSE(longHints.empty());
    EXPECT_EQ(longHints.back(), "Opens the file");
    RECT r;
    GetWindowRect(Application->HintWindow()->Handle(), &r);
    EXPECT_EQ(r.left, a.x);
    EXPECT_GT(r.top, a.y) << "below the cursor";

    // Moving inside the control keeps it; a child that follows its parent
    // shows the parent's hint at once, a key takes it away.
    ASSERT_TRUE(MoveMouse(POINT{a.x - 20, a.y - 20}));
    PumpApp([] { return false; }, 100);
    EXPECT_TRUE(HintShown());
    ASSERT_TRUE(MoveMouse(Centre(h.C)));
    // C has no hint text of its own, so the text shown must come from A.
    EXPECT_TRUE(PumpApp([] { return HintShown() && HintText() == "Open"; }, 1000));
    PostMessageA(h.C->Handle(), WM_KEYDOWN, VK_SHIFT, 1);
    EXPECT_TRUE(PumpApp([] { return !HintShown(); }, 1000));

    // A control without hints: none, but OnHint still hears its long hint.
    ASSERT_TRUE(MoveMouse(Centre(h.B)));
    // 900 is more than twice the pause of 400, so a hint that was wrongly due would have appeared
    // by now.
    PumpApp([] { return HintShown(); }, 900);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(Application->Hint(), "Told to OnHint");

    // A hint hides by itself after the hide pause.
    ASSERT_TRUE(MoveMouse(a));
    ASSERT_TRUE(PumpApp([] { return HintShown(); }, 3000));
    const ULONGLONG shown = GetTickCount64();
    EXPECT_TRUE(PumpApp([] { return !HintShown(); }, 4000));
    // The bound stays below the hide pause of 1500, because the hint may have been up for a moment
    // before the test noticed it.
    EXPECT_GE(GetTickCount64() - shown, 1000u);

    // Off the program's windows: no hint, no long hint.
    ASSERT_TRUE(MoveMouse(POINT{900, 700}));
    EXPECT_TRUE(PumpApp([] { return Application->Hint().empty(); }, 2000));
}

TEST(Hints, OnShowHintChangesOrRefusesEachHint) {
    TSavedHintSettings saved;
    Application->HintPause = 200;
    THintForm h;
    std::vector<TControl*> asked;
    bool allow = true;
    Application->OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
        asked.push_back(info.HintControl);
        // The text parameter and info.HintStr are the same string, so a handler may change either
        // one.
        EXPECT_EQ(&text, &info.HintStr);
        EXPECT_EQ(info.HintColor, Application->HintColor);
        RECT client;
        GetClientRect(info.HintControl->Handle(), &client);
        EXPECT_TRUE(EqualRect(&info.CursorRect, &client));
        text = "Changed: " + text;
        // This position replaces the place below the cursor, and the window is expected exactly
        // there.
        info.HintPos = POINT{30, 40};
        info.HintColor = clWhite;
        canShow = allow;
    };
    ASSERT_TRUE(MoveMouse(POINT{40, 40}));
    ASSERT_TRUE(MoveMouse(Centre(h.A)));
    ASSERT_TRUE(PumpApp([] { return HintShown(); }, 3000));
    EXPECT_EQ(HintText(), "Changed: Open");
    RECT r;
    GetWindowRect(Application->HintWindow()->Handle(), &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), h.A);
    PumpApp([] { return false; }, 50);
    // Two pixels in from the corner lies inside the frame but clear of the text, so it shows the
    // background colour the handler chose.
    EXPECT_EQ(ScreenPixel(r.left + 2, r.bottom - 2), RGB(255, 255, 255));

    allow = false;
    Application->CancelHint();
    ASSERT_TRUE(MoveMouse(POINT{40, 40}));
    // Counted while the mouse is away, so that growth proves the handler was asked again. Without
    // that proof, a missing hint could just mean that the pause had not run out.
    const size_t before = asked.size();
    ASSERT_TRUE(MoveMouse(Centre(h.A)));
    EXPECT_TRUE(PumpApp([&] { return asked.size() > before; }, 3000));
    PumpApp([] { return HintShown(); }, 300);
    EXPECT_FALSE(HintShown());
}

TEST(Screen, FocusAndActiveFormChangesAreAnnounced) {
    std::vector<TControl*> controls;
    std::vector<TForm*> forms;
    // Each event stores what Screen reports at that moment, so the lists also show whether the new
    // state is already in place when the handler runs.
    Screen->OnActiveControlChange = [&](TObject*) { controls.push_back(Screen->ActiveControl()); };
    Screen->OnActiveFormChange = [&](TObject*) { forms.push_back(Screen->ActiveForm()); };
    TForm* one = CreateForm<TForm>(Application);
    one->SetBounds(100, 100, 300, 200);
    auto* e1 = new TEdit(one);
    e1->SetBounds(10, 10, 120, 22);
    e1->SetParent(one);
    auto* e2 = new TEdit(one);
    e2->SetBounds(10, 40, 120, 22);
    e2->SetParent(one);
    one->Show();
    ::SetFocus(e1->Handle());
    PumpApp([&] { return !forms.empty() && Screen->ActiveControl() == e1; }, 2000);
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.back(), one);
    EXPECT_EQ(Screen->ActiveControl(), e1);
    // Tab moves the focus: the screen tells of it once.
    const size_t n = controls.size();
    // Posted so that the key passes through the message loop, where Tab can be taken as navigation
    // instead of being typed into the edit.
    PostMessageA(e1->Handle(), WM_KEYDOWN, VK_TAB, 1);
    EXPECT_TRUE(PumpApp([&] { return controls.size() > n; }, 2000));
    // Leaving e1 and entering e2 must count as one change, not two.
    EXPECT_EQ(controls.size(), n + 1);
    EXPECT_EQ(controls.back(), e2);
    // Another form activated.
    TForm* two = CreateForm<TForm>(Application);
    two->SetBounds(450, 100, 200, 150);
    two->Show();
    EXPECT_TRUE(PumpApp([&] { return forms.back() == two; }, 2000));
    delete two;
    delete one;
    // The handlers stay on during the deletes, while both vectors still exist. They must be gone
    // before the test returns, because Screen lives on.
    Screen->OnActiveControlChange = nullptr;
    Screen->OnActiveFormChange = nullptr;
}

TEST(Application, MinimiseAndRestoreAreAnnounced) {
    int minimised = 0, restored = 0;
    Application->OnMinimize = [&](TObject*) { ++minimised; };
    Application->OnRestore = [&](TObject*) { ++restored; };
    HWND h = Application->Handle();
    Application->Minimize();
    PumpApp([] { return false; }, 50);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(restored, 0);
    Application->Restore();
    PumpApp([] { return false; }, 50);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(restored, 1);
    // The system's own commands on the window are the same road.
    SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(minimised, 2);
    EXPECT_EQ(restored, 2);
    // Restoring makes the application window visible, yet it is normally hidden and another test
    // expects it so.
    ShowWindow(h, SW_HIDE);
    Application->OnMinimize = nullptr;
    Application->OnRestore = nullptr;
}
