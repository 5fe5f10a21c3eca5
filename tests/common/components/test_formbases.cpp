/*
 * Tests the form base classes and the application holder with real windows. The largest part
 * covers sizing from the client area, the smallest size, saved positions and the icon window that
 * stands for a minimised form; the rest covers settings announcements, the desktop parent switch
 * and the holder's exchange with the application. TSizingForm records sizing commands and settings
 * changes so that tests can compare them in order. Some effects arrive through the message queue
 * and need PumpUntil, while those caused by a sent message can be checked at once. Tests that
 * alter application-wide state put it back themselves.
 */
#include <gtest/gtest.h>

#include "common/components/ApHolder.h"
#include "framework/Dialogs.h"
#include "common/components/ExtForm.h"
#include "common/components/QuoForm.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "framework/StdCtrls.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TempFolder;

namespace {

// A form whose sizing commands are recorded instead of starting the
// system's sizing loop.
class TSizingForm : public TQuoForm {
public:
    // The 300 x 200 set here becomes the designed size, which the tests below expect as the
    // smallest width and height.
    explicit TSizingForm(TComponent* owner) : TQuoForm(owner) {
        SetBounds(100, 100, 300, 200);
        SetCaption("Sizing form");
    }
    std::vector<int> Commands;
    std::vector<TSettingsChanges> Changes;
    // Keeps one entry for each call, so a test can tell one announcement with two groups from two
    // announcements.
    void SettingsChanged(TSettingsChanges c) override { Changes.push_back(c); }
    void WndProc(TMessage& m) override {
        // The low four bits of the command name the edge or corner: SC_SIZE + 8 masked with 0xFFF0
        // is SC_SIZE. The unmasked value is recorded so the edge can be checked. Returning here
        // keeps the message from the system, whose sizing loop would hold the test until the mouse
        // is released.
        if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_SIZE) {
            Commands.push_back(int(m.WParam));
            m.Result = 0;
            return;
        }
        TQuoForm::WndProc(m);
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

RECT WindowRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

} // namespace

TEST(ExtForm, SizingZonesOfTheClientArea) {
    const int W = 300, H = 200;
    // Corners reach 16 pixels along both axes, edges only 4, and corners come first. So 16, 16 is
    // still a corner, 150, 4 is the top edge and 150, 5 is nothing; 10, 100 is too far from the
    // left edge and too far down for a corner. On the far sides the edge zones begin at 300 - 4 =
    // 296 and 200 - 4 = 196. Command 0 goes with the default cursor.
    struct { int X, Y, Command; TCursor Cursor; } table[] = {
        {10, 10, SC_SIZE + 4, crSizeNWSE},      {290, 190, SC_SIZE + 8, crSizeNWSE},
        {290, 10, SC_SIZE + 5, crSizeNESW},     {10, 190, SC_SIZE + 7, crSizeNESW},
        {16, 16, SC_SIZE + 4, crSizeNWSE},      {17, 100, 0, crDefault},
        {10, 100, 0, crDefault},                {4, 100, SC_SIZE + 1, crSizeWE},
        {296, 100, SC_SIZE + 2, crSizeWE},      {150, 4, SC_SIZE + 3, crSizeNS},
        {150, 196, SC_SIZE + 6, crSizeNS},      {150, 100, 0, crDefault},
        {150, 5, 0, crDefault},
    };
    for (auto& t : table) {
        EXPECT_EQ(TExtForm::SizingCommand(t.X, t.Y, W, H), t.Command) << t.X << "," << t.Y;
        EXPECT_EQ(TExtForm::SizingCursor(t.X, t.Y, W, H), t.Cursor) << t.X << "," << t.Y;
    }
}

TEST(ExtForm, PressingNearACornerStartsSizingFromIt) {
    auto* f = CreateForm<TSizingForm>(Application);
    f->Show();
    // The zones are measured in the client area, which is smaller than the 300 x 200 window, so
    // the points are taken from its actual size.
    const int w = f->ClientWidth(), h = f->ClientHeight();
    SendMessageA(f->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(w - 10, h - 10));
    SendMessageA(f->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(10, h / 2));   // edge zone is 4 pixels
    SendMessageA(f->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, At(2, h / 2));    // never the right button
    SendMessageA(f->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(2, h / 2));
    // Two of the four presses count: the bottom right corner, then the left edge.
    EXPECT_EQ(f->Commands, (std::vector<int>{SC_SIZE + 8, SC_SIZE + 1}));
    delete f;
}

TEST(ExtForm, CannotBeSizedBelowItsDesignedSize) {
    auto* f = CreateForm<TSizingForm>(Application);
    EXPECT_EQ(f->MinTrackWidth, 300);
    EXPECT_EQ(f->MinTrackHeight, 200);
    f->Show();
    MINMAXINFO mmi{};
    SendMessageA(f->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 300);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 200);
    // A real resize through the system's window manager obeys it.
    WINDOWPOS pos{f->Handle(), nullptr, 100, 100, 50, 40, SWP_NOZORDER};
    (void)pos;
    // Asks for far less than the minimum; the form must still answer with its designed width
    // afterwards.
    SetWindowPos(f->Handle(), nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(f->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 300);
    delete f;

    auto* single = CreateForm<TSizingForm>(Application);
    single->BorderStyle = bsSingle;
    single->Show();
    SendMessageA(single->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // A fixed-border form may be 2 pixels larger than the screen both ways: 1026 x 770 on a screen
    // of 1024 x 768.
    EXPECT_EQ(mmi.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN) + 2);
    EXPECT_EQ(mmi.ptMaxSize.y, GetSystemMetrics(SM_CYSCREEN) + 2);
    delete single;
}

TEST(ExtForm, DeltasSurviveMinimiseAndRestore) {
    auto* f = CreateForm<TSizingForm>(Application);
    // Leaves minimising to the system instead of the form's own icon window, so that ShowWindow
    // takes the plain path here.
    f->IconWhenMinimized = false;
    f->Show();
    const int w0 = f->ClientWidth(), h0 = f->ClientHeight();
    auto* edit = new TEdit(f);
    edit->SetBounds(10, 10, 100, 20);
    edit->SetParent(f);
    // The deltas say how far the client area has moved from its earlier size. scWidth adds the
    // width delta to the control's width and scTop adds the height delta to its top, so growing
    // the form by 40 x 30 takes the edit from width 100 to 140 and from top 10 to 40.
    f->OnResize = [&](TObject*) { f->StretchControls({edit}, scWidth | scTop); };
    f->SetBounds(f->Left(), f->Top(), f->Width() + 40, f->Height() + 30);
    EXPECT_EQ(f->DeltaWidth, f->ClientWidth() - w0);
    EXPECT_EQ(f->DeltaHeight, f->ClientHeight() - h0);
    EXPECT_EQ(edit->Width(), 100 + f->DeltaWidth);
    EXPECT_EQ(edit->Top(), 10 + f->DeltaHeight);
    const int dw = f->DeltaWidth, dh = f->DeltaHeight;
    ShowWindow(f->Handle(), SW_MINIMIZE);
    // A minimised window must not count as a resize, or its tiny size would be passed on to the
    // stretched controls.
    EXPECT_EQ(f->DeltaWidth, dw);
    EXPECT_EQ(f->DeltaHeight, dh);
    ShowWindow(f->Handle(), SW_RESTORE);
    // The form comes back at the size it had before, so there is nothing left to stretch by.
    EXPECT_EQ(f->DeltaWidth, 0);
    EXPECT_EQ(f->DeltaHeight, 0);
    delete f;
}

TEST(ExtForm, PositionSavedWhileMinimisedOrMaximisedIsTheNormalOne) {
    TempFolder tmp;
    TProfile ini(tmp / "pos.ini");
    for (int state : {SW_MINIMIZE, SW_MAXIMIZE}) {
        auto* f = CreateForm<TSizingForm>(Application);
        f->IconWhenMinimized = false;
        f->Show();
        // These normal bounds must be the ones stored, although the window has another rectangle,
        // minimised or maximised, at the moment of saving.
        f->SetBounds(120, 90, 350, 260);
        ShowWindow(f->Handle(), state);
        f->SavePosition(ini, "Pos");
        delete f;
        EXPECT_EQ(ini.ReadInteger("Pos", "Left", 0), 120);
        EXPECT_EQ(ini.ReadInteger("Pos", "Top", 0), 90);
        EXPECT_EQ(ini.ReadInteger("Pos", "Width", 0), 350);
        EXPECT_EQ(ini.ReadInteger("Pos", "Height", 0), 260);
        auto* g = CreateForm<TSizingForm>(Application);
        g->LoadPosition(ini, "Pos");
        g->Show();
        // Read from the system and not from the form's properties, to show that the loaded place
        // reached the real window.
        RECT r = WindowRect(g->Handle());
        EXPECT_EQ(r.left, 120);
        EXPECT_EQ(r.right - r.left, 350);
        delete g;
    }
}

TEST(ExtForm, LoadedSizesBelowTheMinimumOrOffTheScreenAreMendedAtLoad) {
    TempFolder tmp;
    TProfile ini(tmp / "pos.ini");
    // Each value is wrong in its own way: beyond the right edge, above the top, narrower than the
    // minimum, and no height at all.
    ini.WriteInteger("Pos", "Left", 30000);
    ini.WriteInteger("Pos", "Top", -500);
    ini.WriteInteger("Pos", "Width", 10);
    ini.WriteInteger("Pos", "Height", 0);
    auto* f = CreateForm<TSizingForm>(Application);
    f->LoadPosition(ini, "Pos");
    // Checked before the form is shown, since the values are put right while loading and not when
    // the window appears.
    EXPECT_EQ(f->Width(), 300);
    EXPECT_EQ(f->Height(), 200);
    EXPECT_LT(f->Left(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(f->Top(), 0);
    delete f;
}

TEST(ExtForm, AMinimisedFormIsAnIconWithItsCaptionAtItsMinimisedPosition) {
    auto* f = CreateForm<TSizingForm>(Application);
    f->SetMinimizedPos(POINT{200, 150});
    // The icon window does not have to exist when SetMinimizedPos returns, so messages are pumped
    // until it does.
    ASSERT_TRUE(PumpUntil([&] { return f->IconWindow() != nullptr; }));
    EXPECT_FALSE(IsWindowVisible(f->Handle()));   // no caption strip of the system
    EXPECT_EQ(f->WindowState(), wsMinimized);
    HWND icon = f->IconWindow();
    RECT r = WindowRect(icon);
    // The minimised position is that of the 32-pixel picture, which is centred in a window that
    // may be wider for the caption. If the window were 76 wide it would start at 178, as 178 + (76
    // - 32) / 2 = 200.
    EXPECT_EQ(r.left + (r.right - r.left - 32) / 2, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_GT(r.bottom - r.top, 32 + 8);   // the caption below the picture
    // 16 pixels into the picture both ways, its centre.
    EXPECT_EQ(WindowFromPoint(POINT{216, 166}), icon);

    // Dragged by the mouse to a new place, which the placement keeps.
    SendMessageA(icon, WM_LBUTTONDOWN, MK_LBUTTON, At(38, 10));
    // Mouse points are relative to the icon window. The shift of 60, 40 takes the icon from 200,
    // 150 to 260, 190; the release repeats the same point and must not add the shift again.
    SendMessageA(icon, WM_MOUSEMOVE, MK_LBUTTON, At(38 + 60, 10 + 40));
    SendMessageA(icon, WM_LBUTTONUP, 0, At(38 + 60, 10 + 40));
    POINT p = f->GetMinimizedPos();
    EXPECT_EQ(p.x, 260);
    EXPECT_EQ(p.y, 190);
    EXPECT_EQ(f->WindowState(), wsMinimized);
    // Dragging moves the same window and does not make a new one.
    EXPECT_EQ(f->IconWindow(), icon);

    // The place survives saving and loading into a new form.
    TempFolder tmp;
    TProfile ini(tmp / "pos.ini");
    f->SavePosition(ini, "Icon");
    EXPECT_EQ(ini.ReadInteger("Icon", "MinLeft", 0), 260);
    EXPECT_EQ(ini.ReadInteger("Icon", "MinTop", 0), 190);
    delete f;
    // The icon goes with its form, so a kept handle is dead from here on.
    EXPECT_FALSE(IsWindow(icon));
    auto* g = CreateForm<TSizingForm>(Application);
    // Loading a minimised position also minimises the form: its icon appears although the form was
    // not shown.
    g->LoadMinPosition(ini, "Icon");
    ASSERT_TRUE(PumpUntil([&] { return g->IconWindow() != nullptr; }));
    r = WindowRect(g->IconWindow());
    EXPECT_EQ(r.left + (r.right - r.left - 32) / 2, 260);
    EXPECT_EQ(r.top, 190);

    // A double click restores the form.
    SendMessageA(g->IconWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(38, 10));
    ASSERT_TRUE(PumpUntil([&] { return g->IconWindow() == nullptr; }));
    EXPECT_FALSE(IsIconic(g->Handle()));
    EXPECT_TRUE(IsWindowVisible(g->Handle()));
    EXPECT_EQ(g->WindowState(), wsNormal);
    delete g;
}

TEST(ExtForm, MinimisingAndHidingAFormMovesItsIcon) {
    auto* f = CreateForm<TSizingForm>(Application);
    f->Show();
    ShowWindow(f->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return f->IconWindow() != nullptr; }));
    HWND icon = f->IconWindow();
    // Renamed while minimised, to check below that the form's own window has the new caption after
    // it returns.
    f->SetCaption("Renamed");
    char text[32] = "";
    f->Hide();
    // This is false for a hidden window and for a destroyed one, so the check holds whichever way
    // the icon is taken away.
    EXPECT_FALSE(IsWindowVisible(icon));
    f->ShowNormal();
    PumpFor(50);
    EXPECT_FALSE(IsIconic(f->Handle()));
    EXPECT_FALSE(IsWindowVisible(icon));
    GetWindowTextA(f->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
    delete f;
}

TEST(ExtForm, SetMinimizedPosKeepsTheIconOnTheScreen) {
    auto* f = CreateForm<TSizingForm>(Application);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Held back so that 48 x 48 pixels stay on the screen: with 1024 x 768 the position becomes
    // 976, 720. Negative values become 0.
    f->SetMinimizedPos(POINT{sw + 100, sh});
    EXPECT_EQ(f->MinPosition.x, sw - 48);
    EXPECT_EQ(f->MinPosition.y, sh - 48);
    EXPECT_EQ(f->GetMinimizedPos().x, sw - 48);
    f->SetMinimizedPos(POINT{-500, -20});
    EXPECT_EQ(f->GetMinimizedPos().x, 0);
    EXPECT_EQ(f->GetMinimizedPos().y, 0);
    delete f;
}

TEST(ExtForm, ManyIconsAreMadeAndShownQuickly) {
    std::vector<TSizingForm*> forms;
    const uint64_t start = GetTickCount64();
    for (int i = 0; i < 200; ++i) {
        auto* f = CreateForm<TSizingForm>(Application);
        f->SetCaption("Shortcut " + std::to_string(i));
        // Thirteen to a row, 76 apart, rows 48 apart. The last one, 199, is in column 4 of row 15,
        // at 304, 720.
        f->SetMinimizedPos(POINT{(i % 13) * 76, (i / 13) * 48});
        forms.push_back(f);
    }
    // Waits for the form made last; the count below then checks that the other icons are there
    // too.
    ASSERT_TRUE(PumpUntil([&] { return forms.back()->IconWindow() != nullptr; }));
    int shown = 0;
    for (auto* f : forms) shown += f->IconWindow() ? 1 : 0;
    EXPECT_EQ(shown, 200);
    for (auto* f : forms) delete f;
    // Not a timing test: only a sanity bound against a pathological slowdown.
    EXPECT_LT(GetTickCount64() - start, 30000u);
}

TEST(QuoForm, SettingsChangedReachesEveryQuoForm) {
    auto* a = CreateForm<TSizingForm>(Application);
    auto* b = CreateForm<TSizingForm>(Application);
    // Two groups in one announcement. Their bits together make the 0x50 expected below, and the
    // one-element lists show that a form is told once, not once for each group.
    AnnounceSettingsChanged(Changes(sgBin) | Changes(sgColors));
    ASSERT_TRUE(PumpUntil([&] { return !a->Changes.empty() && !b->Changes.empty(); }));
    EXPECT_EQ(a->Changes, (std::vector<TSettingsChanges>{TSettingsChanges(0x50)}));
    EXPECT_EQ(b->Changes, (std::vector<TSettingsChanges>{TSettingsChanges(0x50)}));
    delete a;
    delete b;
}

TEST(QuoForm, DesktopParentAppliesToWindowsMadeAfterIt) {
    auto* before = CreateForm<TSizingForm>(Application);
    // The window has to be made now, while the switch is still off; a form without a handle would
    // pick up the later value.
    before->HandleNeeded();
    DesktopParent = true;
    auto* after = CreateForm<TSizingForm>(Application);
    after->HandleNeeded();
    // Switched off as soon as the second window exists, because the switch is global and affects
    // whichever windows are made next.
    DesktopParent = false;
    EXPECT_EQ(GetWindow(before->Handle(), GW_OWNER), Application->Handle());
    EXPECT_NE(GetWindow(after->Handle(), GW_OWNER), Application->Handle());
    EXPECT_EQ(GetAncestor(after->Handle(), GA_PARENT), GetDesktopWindow());
    delete before;
    delete after;
}

TEST(AppHolder, HandsItsPropertiesAndEventsToTheApplicationAndTakesThemBack) {
    // The title belongs to the application and outlives this test, so it is kept for the end.
    const std::string oldTitle = Application->Title();
    auto* form = CreateForm<TForm>(Application);
    auto* holder = new TAppHolder(form);
    EXPECT_EQ(holder->HintColor, TColor(0x00C0FFFF));
    EXPECT_EQ(holder->HintPause, 800);
    holder->Title = "Quorvex Holder";
    holder->HelpFile = "QUORVEX.HLP";
    holder->HintPause = 500;
    int posted = 0, hooked = 0;
    holder->OnMessage = [&](MSG& m, bool& handled) {
        if (m.message == WM_APP + 7) { ++posted; handled = true; }
    };
    holder->OnWndProc = [&](TMessage& m) {
        // Returning false lets the message go on to its normal handling; returning true ends it
        // there, and Result is what SendMessage gives back.
        if (m.Msg != WM_APP + 8) return false;
        ++hooked;
        m.Result = 99;
        return true;
    };
    // The properties and handlers set above are expected in the application after this call, so
    // they have to be set first.
    holder->Loaded();
    char caption[64] = "";
    GetWindowTextA(Application->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Quorvex Holder");
    // Searched for and not compared, which allows for a folder in front of the name.
    EXPECT_NE(Application->HelpFile.find("QUORVEX.HLP"), std::string::npos);
    EXPECT_EQ(Application->HintPause, 500);
    PostMessageA(form->Handle(), WM_APP + 7, 0, 0);
    // OnMessage sees messages as the application's loop takes them from the queue, so the loop has
    // to run. It gives up after 500 rounds of at least a millisecond or so.
    for (int i = 0; i < 500 && posted == 0; ++i) {
        Application->ProcessMessages();
        Sleep(1);
    }
    ASSERT_EQ(posted, 1);
    EXPECT_EQ(SendMessageA(Application->Handle(), WM_APP + 8, 0, 0), 99);
    EXPECT_EQ(hooked, 1);

    delete form;   // frees the holder
    // Both handlers refer to local variables of this test, so none may stay behind in the
    // application once the holder is gone.
    EXPECT_FALSE(Application->OnMessage);
    EXPECT_EQ(SendMessageA(Application->Handle(), WM_APP + 8, 0, 0), 0);
    EXPECT_EQ(hooked, 1);
    Application->SetTitle(oldTitle);
    Application->HelpFile.clear();
}

// Not run in the suite: shows a desktop of icons and a message dialog for a
// screenshot (QVX_SHOT_MS milliseconds).
TEST(ExtForm, DISABLED_Screenshot) {
    std::vector<TSizingForm*> forms;
    const char* names[] = {"Computer", "Bin", "Letters to the editor", "Notepad", "Games", "Accessories",
                           "A very long shortcut caption that wraps", "Tools"};
    int i = 0;
    for (const char* n : names) {
        auto* f = CreateForm<TSizingForm>(Application);
        f->SetCaption(n);
        // Four to a row: number 5 stands at 24 + 90, 24 + 80, that is 114, 104.
        f->SetMinimizedPos(POINT{24 + (i % 4) * 90, 24 + (i / 4) * 80});
        forms.push_back(f);
        ++i;
    }
    // Moves the dialog clear of the icons. It must be set before MessageDlg, which does not return
    // until the dialog closes.
    vcl::TestHooks.OnMessageDialogShow = [](TMessageForm& d) { SetWindowPos(d.Handle(), nullptr, 420, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
    // 4000 holds when the variable is not set.
    char ms[16] = "4000";
    GetEnvironmentVariableA("QVX_SHOT_MS", ms, sizeof ms);
    // The dialog's own loop delivers this timer. The callback stops the timer, so that it fires
    // once, and closes the dialog by setting a modal result on the active form.
    SetTimer(nullptr, 0, UINT(atoi(ms)), [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (TForm* f = Screen->ActiveForm()) f->ModalResult = mrCancel;
    });
    MessageDlg("Do you want to empty the bin?\nAll 12 files will be gone for good.", mtConfirmation, mbYesNoCancel);
    vcl::TestHooks.OnMessageDialogShow = nullptr;
    for (auto* f : forms) delete f;
}

namespace {
// Counts requests for the icon's menu in place of showing one, so that a test can tell how many
// clicks got through and when.
class TClickForm : public TExtForm {
public:
    explicit TClickForm(TComponent* owner) : TExtForm(owner) { SetCaption("Clicks"); }
    int Clicks = 0;
    void IconClick() override { ++Clicks; }
};
} // namespace

TEST(ExtForm, AClickOnTheIconAsksForItsMenuOnceTheDoubleClickTimeHasPassed) {
    auto* f = CreateForm<TClickForm>(Application);
    f->SetMinimizedPos(POINT{300, 300});
    ASSERT_TRUE(PumpUntil([&] { return f->IconWindow() != nullptr; }));
    HWND icon = f->IconWindow();
    SendMessageA(icon, WM_LBUTTONDOWN, MK_LBUTTON, At(38, 10));
    SendMessageA(icon, WM_LBUTTONUP, 0, At(38, 10));
    EXPECT_EQ(f->Clicks, 0);   // it may still become a double click
    // A single click is reported after the double click time, usually 500 ms, so the wait is made
    // longer than that.
    ASSERT_TRUE(PumpUntil([&] { return f->Clicks == 1; }, 3000));
    EXPECT_EQ(f->GetMinimizedPos().x, 300);   // a click moves nothing
    SendMessageA(icon, WM_RBUTTONUP, 0, At(38, 10));
    // The right button has no double click to wait for, so its request is counted without pumping.
    EXPECT_EQ(f->Clicks, 2);
    // A click that turns into a double click restores instead.
    SendMessageA(icon, WM_LBUTTONDOWN, MK_LBUTTON, At(38, 10));
    SendMessageA(icon, WM_LBUTTONUP, 0, At(38, 10));
    // The press and release above have started another wait for a single click; the double click
    // has to cancel it.
    SendMessageA(icon, WM_LBUTTONDBLCLK, MK_LBUTTON, At(38, 10));
    ASSERT_TRUE(PumpUntil([&] { return f->IconWindow() == nullptr; }));
    // Runs past the double click time, so a click still pending would have been counted by now.
    PumpFor(int(GetDoubleClickTime()) + 100);
    EXPECT_EQ(f->Clicks, 2);
    EXPECT_FALSE(IsIconic(f->Handle()));
    delete f;
}

TEST(ExtForm, TheMinimiseCommandGoesStraightToTheIconAndRestoreComesBack) {
    auto* f = CreateForm<TSizingForm>(Application);
    f->Show();
    SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Checked without pumping: the command makes the icon before it returns, unlike
    // SetMinimizedPos, after which the other tests wait.
    EXPECT_NE(f->IconWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    EXPECT_EQ(f->WindowState(), wsMinimized);
    SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->IconWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    EXPECT_EQ(f->WindowState(), wsNormal);
    f->SetWindowState(wsMinimized);
    EXPECT_NE(f->IconWindow(), nullptr);
    // Goes from the icon to full size with no normal state between; the icon has to vanish on this
    // path as well.
    f->SetWindowState(wsMaximized);
    EXPECT_EQ(f->IconWindow(), nullptr);
    EXPECT_TRUE(IsZoomed(f->Handle()));
    delete f;
}
