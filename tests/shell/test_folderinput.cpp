// Folder windows under the user's hands: real mouse and keys through
// xdotool on windows over a fixture folder, drags between two windows, to
// the desktop, into Wine's notepad and from another program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/Dialogs.h"
#include "framework/DragEngine.h"
#include "framework/TestHooks.h"
#include "shell/FileOps.h"
#include "shell/FolderModel.h"
#include "shell/IconWin.h"
#include "shell/Links.h"
#include "shell/ProgressBox.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// xdotool, while this thread keeps handling its messages (a drag runs in
// this thread's input).
bool Xdo(const std::string& args) {
    // The wait on the xdotool process uses a zero timeout, so each check returns at once and
    // messages are handled between checks. After 15 seconds the pump stops waiting.
    return RunXdotool(args, [](HANDLE p) { PumpApp([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, 15000); });
}

std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The virtual screen can start at a negative coordinate when a monitor stands left of or above the
// primary one, so right and bottom are origin plus size.
RECT ScreenRect() {
    return RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// With no confinement in force GetClipCursor reports the whole screen, so equality with ScreenRect
// means the cursor is free.
bool ClipIsScreen() {
    RECT c{}, s = ScreenRect();
    GetClipCursor(&c);
    return EqualRect(&c, &s) != 0;
}

// Used in failure texts, so a null window gives "(none)" instead of failing. Class names longer
// than 63 characters are cut by the buffer.
std::string ClassOf(HWND h) {
    char b[64] = "";
    if (h) GetClassNameA(h, b, sizeof b);
    return h ? b : "(none)";
}

// Each number is followed by a blank, so {1, 3} prints as "1 3 " and an empty selection prints as
// nothing.
std::string Shown(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += std::to_string(i) + " ";
    return s;
}

// Indexes come out ascending whatever the order of the clicks, so tests can compare the result
// directly with a sorted list.
std::vector<int> SelectedOf(TIconWindow* w) {
    std::vector<int> v;
    for (int i = 0; i < w->Grid->Limit(); ++i)
        if (w->Grid->Selected(i)) v.push_back(i);
    return v;
}

class FolderInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The values are assigned by position: this order must match the fields of S, seven ints
        // and then two bools. CanEditSettings is only saved here; a test that needs it changes it
        // itself, and TearDown puts it back.
        S = {BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount,
             DefDragCopy, CanEditSettings};
        // Cell sizes, columns and view defaults are fixed here because the tests compute mouse
        // points and column counts from the resulting layout.
        BrowseGridX = 75;
        BrowseGridY = 65;
        LineHeight = 16;
        DefaultDisplay = 0;
        DefaultColumns = dcSize | dcDate | dcTime | dcAttr;
        WindowOpen = 0;
        LayoutCount = 0;
        DefDragCopy = true;
        InitResource();
        InitFolderModel();
        InitIconWin();
        InitFileOps();
        // The three lists are global and are created only when absent, so a later test finds the
        // same objects again. TearDown leaves them in place.
        if (!WindowPosList) WindowPosList = new vcl::TStringList;
        if (!CaptionList) CaptionList = new vcl::TStringList;
        if (!EnvList) EnvList = new vcl::TStringList;
        WindowPosList->Clear();
        LoadColumnWidths();
        // The lambdas set below capture this fixture, so the old links are copied first and must
        // be put back before the fixture is gone.
        SavedDesktop = DesktopLinks;
        SavedLauncher = LauncherLinks;
        SavedShortcuts = ShortcutLinks;
        DesktopLinks.SetCursor = [](int) {};
        // Opening a folder only leaves a line in Log. Tests check the request, and no further
        // window appears to take the focus.
        DesktopLinks.OpenFolder = [this](const std::string& p) { Log.push_back("open " + p); };
        DesktopLinks.OpenOrRefreshFolder = [this](const std::string& p) { Log.push_back("open " + p); };
        DesktopLinks.AddWindow = [this](TIconWindow* w) { Windows.push_back(w); };
        DesktopLinks.RemoveWindow = [this](TIconWindow* w) {
            Windows.erase(std::remove(Windows.begin(), Windows.end(), w), Windows.end());
        };
        // Looks only among the windows registered through AddWindow and compares with SamePath. A
        // folder without a window gives nullptr.
        DesktopLinks.WindowOf = [this](const std::string& p) -> TIconWindow* {
            for (TIconWindow* w : Windows)
                if (SamePath(w->Dir->PathNoSlash(), p)) return w;
            return nullptr;
        };
        DesktopLinks.RefreshChangedFolders = [] { ChangedFolders.Clear(); };
        // Every message box is answered Yes (or OK) and its text kept.
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Messages.push_back(d.Message()->Caption());
            d.ModalResult = d.Button(vcl::mbYes) ? vcl::mrYes : vcl::mrOk;
        };
        // CreateDirectory makes only the last level of a path, so tools must exist before
        // tools\sub. Each file gets a different text, which lets a test tell after a rename or
        // copy whose content it is reading.
        CreateDirectoryA((Tmp / "docs").c_str(), nullptr);
        CreateDirectoryA((Tmp / "tools").c_str(), nullptr);
        CreateDirectoryA((Tmp / "tools\\sub").c_str(), nullptr);
        WriteFileText(Tmp / "a.txt", "alpha");
        WriteFileText(Tmp / "b.txt", "bravo");
        WriteFileText(Tmp / "c.doc", "charlie");
        // No click of an earlier test makes the first one here a double click.
        Xdo("mousemove --sync 1010 10");
        // A condition that is always false makes PumpApp run for its full time. With a double
        // click time of 500 ms this waits 550 ms. The same idiom serves below as a pause that
        // still handles messages.
        PumpApp([] { return false; }, int(GetDoubleClickTime()) + 50);
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave the cursor confined to a grid, so it is
        // freed first.
        ClipCursor(nullptr);
        // Windows are deleted while DesktopLinks still points at this fixture; the saved links
        // come back only afterwards. A test that deletes its window itself has to empty Made, or
        // this would delete it twice.
        for (TIconWindow* w : Made) delete w;
        DesktopLinks = SavedDesktop;
        LauncherLinks = SavedLauncher;
        ShortcutLinks = SavedShortcuts;
        BrowseGridX = S.BrowseGridX;
        BrowseGridY = S.BrowseGridY;
        LineHeight = S.LineHeight;
        DefaultDisplay = S.DefaultDisplay;
        DefaultColumns = S.DefaultColumns;
        WindowOpen = S.WindowOpen;
        LayoutCount = S.LayoutCount;
        DefDragCopy = S.DefDragCopy;
        CanEditSettings = S.CanEditSettings;
        vcl::OnDragOutside = nullptr;
    }

    // A window on PATH in VIEW at (X, Y), in front with its grid focused.
    TIconWindow* Show(const std::string& path, int view, int x, int y) {
        // The view is passed one higher than its number, so view 0 goes in as 1, and it has to be
        // set before the window is created.
        NextWindowView = view + 1;
        TIconWindow* w = TIconWindow::CreateForFolder(nullptr, path, "*.*");
        // Recorded at once, so that TearDown deletes the window even when a later step of the test
        // fails.
        Made.push_back(w);
        w->SetBounds(x, y, w->Width(), w->Height());
        w->Show();
        SetForegroundWindow(w->Handle());
        SetFocus(w->Grid->Handle());
        // xdotool's keys go to whatever has the focus, so the window must really be in front
        // before a test types. EXPECT is used because ASSERT cannot return from a function that
        // has a result.
        EXPECT_TRUE(PumpApp([&] { return GetForegroundWindow() == w->Handle() && GetFocus() == w->Grid->Handle(); }));
        return w;
    }
    // Gives -1 for a name that is not listed; the move test relies on this to see that an item has
    // left the window.
    int IndexOf(TIconWindow* w, const std::string& name) {
        int i = -1;
        return w->Dir->FindName(name, i) ? i : -1;
    }
    // The screen point of the drawn part of a cell: the icon in large icons,
    // the start of the name otherwise.
    POINT CellPoint(TIconWindow* w, int index) {
        // For a large icon cell from (0, 0) to (75, 65) the point is (37, 20), and for a row from
        // (0, 0) to (200, 16) it is (14, 8), both then turned into screen coordinates.
        RECT r = w->Grid->CellBounds(index);
        POINT p = w->ViewMode == vmLargeIcons ? POINT{(r.left + r.right) / 2, r.top + 20}
                                              : POINT{r.left + 14, (r.top + r.bottom) / 2};
        ClientToScreen(w->Grid->Handle(), &p);
        return p;
    }
    POINT GridPoint(TIconWindow* w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w->Grid->Handle(), &p);
        return p;
    }
    // Clicks an item, with MOD held when given. Press and release of the modifier go into one
    // xdotool command, so no other input of the test falls between them. The result says only that
    // xdotool ran; callers wait for the selection themselves.
    bool Click(TIconWindow* w, int index, const std::string& mod = "") {
        const std::string press = mod.empty() ? "click 1" : "keydown " + mod + " click 1 keyup " + mod;
        const POINT at = CellPoint(w, index);
        NotADoubleClick(at);
        Xdo("mousemove --sync " + At(at));
        // Gives the grid time to handle the mouse move before the button goes down.
        PumpApp([] { return false; }, 60);
        const bool done = Xdo(press);
        // NotADoubleClick noted a time before the move and the pause. The time is taken again
        // after the press so that the next wait is counted from the real click.
        LastClick = GetTickCount64();
        // The keys are up again before anything else happens.
        PumpApp([] { return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0; }, 2000);
        return done;
    }
    // Waits, when needed, so that a press at AT is no double click with
    // the press before.
    void NotADoubleClick(POINT at) {
        // Only a press less than 8 pixels away in both directions has to wait. After a press at
        // (100, 100) one at (107, 100) waits and one at (108, 100) does not.
        if (std::abs(at.x - LastClickAt.x) < 8 && std::abs(at.y - LastClickAt.y) < 8) {
            // With a double click time of 500 ms the press is held back until 550 ms after the
            // last one. The timeout of 600 ms is longer than that, so it does not cut the wait
            // short.
            const ULONGLONG after = LastClick + GetDoubleClickTime() + 50;
            PumpApp([&] { return GetTickCount64() >= after; }, int(GetDoubleClickTime()) + 100);
        }
        // Place and time are noted before the press happens, so the caller should press soon after
        // this returns.
        LastClickAt = at;
        LastClick = GetTickCount64();
    }
    // The keys go to the focused window. --clearmodifiers lifts modifiers that are held down for
    // the time of the keys and restores them after.
    bool Key(const std::string& keys) { return Xdo("key --clearmodifiers " + keys); }
    // A drag with the mouse from one screen point to another in steps,
    // with MOD held (empty: none).
    bool Drag(POINT from, POINT to, const std::string& mod = "") {
        // The whole drag is built as one xdotool command, from press to release, and Xdo handles
        // this thread's messages while it runs. Callers wait for the effect of the drop
        // themselves.
        NotADoubleClick(from);
        Xdo("mousemove --sync " + At(from));
        PumpApp([] { return false; }, 60);
        // The key goes down once the press has picked the item.
        std::string a = "mousedown 1";
        if (!mod.empty()) a += " sleep 0.1 keydown " + mod;
        // Four moves with pauses give the drag time to start and to follow the mouse. Multiplying
        // before dividing makes the last one land exactly on the target: from x 100 to 110 the
        // steps are 102, 105, 107 and 110.
        for (int s = 1; s <= 4; ++s) {
            POINT p{from.x + (to.x - from.x) * s / 4, from.y + (to.y - from.y) * s / 4};
            a += " mousemove --sync " + At(p) + " sleep 0.05";
        }
        a += " mouseup 1";
        // The modifier is lifted after the button, because it must still be held at the moment of
        // the drop to choose between copy and move.
        if (!mod.empty()) a += " keyup " + mod;
        return Xdo(a);
    }

    // The settings as they were before the test. SetUp fills the fields by position, so a new
    // field needs its value at the same place there.
    struct {
        int BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount;
        bool DefDragCopy, CanEditSettings;
    } S{};
    TempFolder Tmp;
    TDesktopLinks SavedDesktop;
    TLauncherLinks SavedLauncher;
    TShortcutLinks SavedShortcuts;
    std::vector<std::string> Log, Messages;
    // Made holds the windows this fixture has to delete. Windows holds those registered through
    // DesktopLinks, and only WindowOf searches it.
    std::vector<TIconWindow*> Made, Windows;
    // Time and place of the last press, kept for NotADoubleClick. Presses sent directly through
    // Xdo are not noted here, so tests that use it choose their points or pauses themselves.
    ULONGLONG LastClick = 0;
    POINT LastClickAt{-1, -1};
};

// Items in order: docs, tools, a.txt, b.txt, c.doc.
TEST_F(FolderInput, ClicksCtrlAndShiftClicksInEveryView) {
    for (int view : {vmLargeIcons, vmSmallIcons, vmDetails}) {
        SCOPED_TRACE(view);
        TIconWindow* w = Show(RemoveSlash(Tmp.Path()), view, 40, 40);
        ASSERT_TRUE(Click(w, 1));
        ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{1}; }));
        EXPECT_EQ(w->CurrentItem, w->Dir->Item(1));
        // The selection is followed step by step: {1}, with Ctrl on 3 {1, 3}, with Ctrl on 1 {3},
        // then a plain click leaves only {0}.
        ASSERT_TRUE(Click(w, 3, "ctrl"));
        ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{1, 3}; }));
        // Ctrl on a selected item takes it out again.
        ASSERT_TRUE(Click(w, 1, "ctrl"));
        ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{3}; }));
        ASSERT_TRUE(Click(w, 0));
        ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{0}; })) << Shown(SelectedOf(w)) << w->Grid->Focus();
        // The range runs from the item of the last plain click, 0, to 4, so everything between
        // them is selected too.
        ASSERT_TRUE(Click(w, 4, "shift"));
        ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{0, 1, 2, 3, 4}; }));
        // "Selected 5 items" is exactly 16 characters; what the label says after that is not
        // compared.
        EXPECT_EQ(w->SelLabel->Caption().substr(0, 16), "Selected 5 items");
        // A plain click on free space deselects everything.
        const RECT g = w->Grid->ClientRect();
        ASSERT_TRUE(Xdo("mousemove --sync " + At(GridPoint(w, g.right - 30, g.bottom - 8)) + " click 1"));
        ASSERT_TRUE(PumpApp([&] { return w->Grid->SelCount() == 0; }));
        EXPECT_EQ(w->CurrentItem, nullptr);
        EXPECT_TRUE(ClipIsScreen());
        // The next view starts with a new window, and Made is emptied so that TearDown does not
        // delete this one again.
        delete w;
        Made.clear();
    }
}

TEST_F(FolderInput, RubberBandAddsWhatItCoversWithTheCursorConfined) {
    for (int view : {vmLargeIcons, vmSmallIcons, vmDetails}) {
        SCOPED_TRACE(view);
        TIconWindow* w = Show(RemoveSlash(Tmp.Path()), view, 60, 60);
        // Item 0 lies outside the band in each view. It is still expected in the result, which
        // shows that the band adds to the selection instead of replacing it.
        w->Grid->SetSelected(0, true);
        // From free space below the items up across items 1 to 3 (large
        // icons: one row), 1 and 2 (small icons: a row of at least three),
        // 1 to 4 (details: one column).
        const RECT g = w->Grid->ClientRect();
        POINT from, to;
        std::vector<int> want;
        if (view == vmDetails) {
            // c5 is the fifth item, index 4. The band starts 30 pixels below it and ends halfway
            // up item 1, so it touches 1 to 4 and stays clear of 0.
            const RECT c1 = w->Grid->CellBounds(1), c5 = w->Grid->CellBounds(4);
            from = GridPoint(w, c1.left + 60, c5.bottom + 30);
            to = GridPoint(w, c1.left + 64, (c1.top + c1.bottom) / 2);
            want = {0, 1, 2, 3, 4};
        } else {
            // The first row must hold items 1 to lastCovered; with fewer columns the points
            // computed below would span other cells.
            ASSERT_GE(w->Grid->ColCount(), view == vmLargeIcons ? 5 : 3);
            const int lastCovered = view == vmLargeIcons ? 3 : 2;
            const RECT c1 = w->Grid->CellBounds(1), cl = w->Grid->CellBounds(lastCovered);
            from = GridPoint(w, (cl.left + cl.right) / 2, g.bottom - 6);
            to = GridPoint(w, (c1.left + c1.right) / 2, (c1.top + c1.bottom) / 2);
            // Every row below that has a cell in the covered columns too.
            want = {0};
            // The band crosses all rows below the first, so an item is covered when its column is
            // between 1 and lastCovered. Small icons in three columns give {0, 1, 2, 4}, since
            // item 4 sits in column 1 of the second row; in four columns they give {0, 1, 2}.
            for (int i = 1; i < 5; ++i)
                if (i % w->Grid->ColCount() >= 1 && i % w->Grid->ColCount() <= lastCovered) want.push_back(i);
        }
        // The button stays down when xdotool ends, so the state in the middle of the band can be
        // examined.
        ASSERT_TRUE(Xdo("mousemove --sync " + At(from) + " mousedown 1 mousemove --sync " + At(to)));
        // Selecting alone could be true before the move has arrived. A band point above the anchor
        // shows that the move was handled as well.
        ASSERT_TRUE(PumpApp([&] { return w->Selecting && w->BandPoint.y < w->BandAnchor.y; }))
            << w->Selecting << " " << w->BandAnchor.x << "," << w->BandAnchor.y << " " << w->BandPoint.x << ","
            << w->BandPoint.y << " from " << At(from) << " to " << At(to);
        RECT clip{}, grid = g;
        // The rectangle is mapped as two points, from grid to screen coordinates, because
        // GetClipCursor answers in screen coordinates.
        MapWindowPoints(w->Grid->Handle(), nullptr, reinterpret_cast<POINT*>(&grid), 2);
        GetClipCursor(&clip);
        EXPECT_TRUE(EqualRect(&clip, &grid));
        ASSERT_TRUE(Xdo("mouseup 1"));
        ASSERT_TRUE(PumpApp([&] { return !w->Selecting; }));
        EXPECT_EQ(SelectedOf(w), want);
        EXPECT_TRUE(ClipIsScreen());
        // Escape ends a band without selecting, the cursor free again.
        w->Grid->DeselectAll();
        from.x += 12;   // not a double click
        ASSERT_TRUE(Xdo("mousemove --sync " + At(from) + " mousedown 1 mousemove --sync " + At(to)));
        ASSERT_TRUE(PumpApp([&] { return w->Selecting && w->BandPoint.y < w->BandAnchor.y; }));
        // (Without --clearmodifiers: it would lift and press the held button.)
        ASSERT_TRUE(Xdo("key Escape"));
        ASSERT_TRUE(PumpApp([&] { return !w->Selecting; }));
        EXPECT_TRUE(ClipIsScreen());
        // The button is released only after Escape has ended the band. The pause that follows lets
        // a late selection show itself before the count is checked.
        ASSERT_TRUE(Xdo("mouseup 1"));
        PumpApp([] { return false; }, 100);
        EXPECT_EQ(w->Grid->SelCount(), 0);
        delete w;
        Made.clear();
    }
}

TEST_F(FolderInput, BandEndsWhenTheWindowGoes) {
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmDetails, 60, 60);
    const RECT g = w->Grid->ClientRect();
    ASSERT_TRUE(Xdo("mousemove --sync " + At(GridPoint(w, 100, g.bottom - 6)) + " mousedown 1 mousemove --sync " +
                    At(GridPoint(w, 110, 5))));
    ASSERT_TRUE(PumpApp([&] { return w->Selecting; }));
    // The cursor must be confined now, or the check after the window is deleted would prove
    // nothing.
    EXPECT_FALSE(ClipIsScreen());
    // The window goes in the middle of the band, with the button still held, and has to give the
    // cursor free on its way out.
    delete w;
    Made.clear();
    EXPECT_TRUE(ClipIsScreen());
    // Released even though the window is gone, so that the next test does not start with the
    // button down.
    Xdo("mouseup 1");
}

TEST_F(FolderInput, KeysMoveSelectAndSearch) {
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmDetails, 60, 60);
    ASSERT_TRUE(Click(w, 0));
    ASSERT_TRUE(PumpApp([&] { return SelectedOf(w) == std::vector<int>{0}; }));
    // The steps build on each other: each starts from the selection and focus the one before left.
    // "t" with the focus on 3 goes past the end and round to tools at 1. The space takes the
    // focused item out and leaves the focus; the comma selects everything, and pressed again
    // nothing.
    struct Step {
        const char* Keys;
        std::vector<int> Selected;
        int Focus;
    } steps[] = {
        {"Down", {1}, 1},
        {"Down Down", {3}, 3},
        {"Up", {2}, 2},
        {"shift+Down shift+Down", {2, 3, 4}, 4},
        {"Home", {0}, 0},
        {"End", {4}, 4},
        // First letters: the next item after the focused one.
        {"b", {3}, 3},
        {"t", {1}, 1},
        {"c", {4}, 4},
        // The only item starting with c is the focused one: nothing else.
        {"c", {4}, 4},
        {"space", {}, 4},
        {"comma", {0, 1, 2, 3, 4}, 4},
        {"comma", {}, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Keys);
        ASSERT_TRUE(Key(s.Keys));
        // Selection and focus are waited for together, since they may differ: after the space
        // nothing is selected while the focus is still 4.
        EXPECT_TRUE(PumpApp([&] { return SelectedOf(w) == s.Selected && w->Grid->Focus() == s.Focus; }))
            << Shown(SelectedOf(w)) << " focus " << w->Grid->Focus();
    }
    // Capitals sort and change the view.
    ASSERT_TRUE(Key("shift+s"));
    EXPECT_TRUE(PumpApp([&] { return w->Dir->SortOrder == soSize; }));
    ASSERT_TRUE(Key("shift+g"));
    EXPECT_TRUE(PumpApp([&] { return w->ViewMode == vmLargeIcons; }));
    // The window began in details and is in large icons by now, so getting back to details shows
    // that this key had an effect.
    ASSERT_TRUE(Key("shift+e"));
    EXPECT_TRUE(PumpApp([&] { return w->ViewMode == vmDetails; }));
}

TEST_F(FolderInput, IncrementalSearchAndMasks) {
    // Written before the window opens, so that its first listing holds the file. It shifts the
    // later items, which is why this test looks indexes up by name.
    WriteFileText(Tmp / "abacus.txt", "");
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmDetails, 60, 60);
    const int a = IndexOf(w, "a.txt"), abacus = IndexOf(w, "abacus.txt");
    // "ab" fits abacus.txt but not a.txt, although both begin with a.
    w->IncrementalSearch("ab");
    EXPECT_EQ(SelectedOf(w), std::vector<int>{abacus});
    // A trailing blank asks for the whole name.
    w->IncrementalSearch("a.txt ");
    EXPECT_EQ(SelectedOf(w), std::vector<int>{a});
    // A text that fits nothing leaves the selection as it was.
    w->IncrementalSearch("zzz");
    EXPECT_EQ(SelectedOf(w), std::vector<int>{a});
    // Selecting by mask takes in a.txt, abacus.txt and b.txt. The second call, with false, takes
    // out those starting with a, so only b.txt is left.
    w->SelectByMask("*.txt", true);
    EXPECT_EQ(w->Grid->SelCount(), 3);
    w->SelectByMask("a*.*", false);
    EXPECT_EQ(SelectedOf(w), std::vector<int>{IndexOf(w, "b.txt")});
    // The item is called docs, so the name is found regardless of letter case.
    w->SelectItemNamed("DOCS");
    EXPECT_TRUE(w->Grid->Selected(IndexOf(w, "docs")));
}

TEST_F(FolderInput, EnterAndDoubleClickOpenFoldersAndDocuments) {
    std::vector<std::string> launched;
    // Nothing is started: the file and the folder passed with it are kept as "file|folder" for
    // comparison.
    LauncherLinks.LaunchFileProc = [&](const std::string& f, const std::string&, const std::string& d, int) {
        launched.push_back(f + "|" + d);
    };
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 60, 60);
    ASSERT_TRUE(Click(w, IndexOf(w, "docs")));
    ASSERT_TRUE(PumpApp([&] { return w->CurrentItem && w->CurrentItem->Name == "docs"; }));
    ASSERT_EQ(GetFocus(), w->Grid->Handle());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(PumpApp([&] { return !Log.empty(); }));
    // The / binds tighter than the +, so the full path is joined first and then put after "open ".
    EXPECT_EQ(Log.back(), "open " + Tmp / "docs");
    ASSERT_TRUE(Click(w, IndexOf(w, "c.doc")));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(PumpApp([&] { return launched.size() == 1; }));
    // The bar is part of the name joined to the folder, which gives the path of c.doc, the bar and
    // then the folder itself.
    EXPECT_EQ(launched[0], Tmp / "c.doc|" + RemoveSlash(Tmp.Path()));
    // Two clicks 80 ms apart in one command, short enough for a double click at usual settings.
    ASSERT_TRUE(Xdo("mousemove --sync " + At(CellPoint(w, IndexOf(w, "tools"))) + " click --repeat 2 --delay 80 1"));
    // Log already holds the line for docs, so the last entry is compared instead of waiting for
    // the log to fill.
    ASSERT_TRUE(PumpApp([&] { return Log.back() == "open " + Tmp / "tools"; }));
    ASSERT_TRUE(Xdo("mousemove --sync " + At(CellPoint(w, IndexOf(w, "a.txt"))) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(PumpApp([&] { return launched.size() == 2; }));
    EXPECT_EQ(launched[1], Tmp / "a.txt|" + RemoveSlash(Tmp.Path()));
    // Backspace goes to the parent.
    ASSERT_TRUE(Key("BackSpace"));
    ASSERT_TRUE(PumpApp([&] { return Log.back() == "open " + RemoveSlash(ExtractFolder(RemoveSlash(Tmp.Path()))); }));
    EXPECT_TRUE(ClipIsScreen());
}

TEST_F(FolderInput, RenameInPlaceRefusesBadNamesAndKeepsTheOld) {
    // A launch is kept among the messages. If Enter opened the file instead of ending the edit,
    // the checks on Messages would fail.
    LauncherLinks.LaunchFileProc = [&](const std::string& f, const std::string&, const std::string&, int) {
        Messages.push_back("launched " + f);
    };
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 60, 60);
    // Renames ITEM by typing KEYS, given as xdotool key names: "b period t x t" types b.txt. It
    // returns once the edit box is closed, whether the name was taken or refused, and callers then
    // look at Messages and the files.
    auto rename = [&](const std::string& item, const std::string& keys) {
        EXPECT_TRUE(Click(w, IndexOf(w, item)));
        // F2 is sent only when the item is current, no earlier edit box is open, the grid has the
        // focus and no window holds the mouse; otherwise the key could go elsewhere.
        EXPECT_TRUE(PumpApp([&] {
            return w->CurrentItem && w->CurrentItem->Name == item && !w->RenameEdit && GetFocus() == w->Grid->Handle() &&
                   GetCapture() == nullptr;
        }));
        EXPECT_TRUE(Key("F2"));
        EXPECT_TRUE(PumpApp([&] { return w->RenameEdit && GetFocus() == w->RenameEdit->Handle(); }))
            << (w->RenameEdit != nullptr) << " focus " << ClassOf(GetFocus()) << " active " << ClassOf(GetActiveWindow())
            << " capture " << ClassOf(GetCapture()) << " fg " << ClassOf(GetForegroundWindow());
        EXPECT_EQ(w->RenameEdit ? w->RenameEdit->Text() : "", item);
        // The old name is selected and erased first. The blank is added only when keys follow, so
        // an empty KEYS leaves an empty name to be confirmed.
        EXPECT_TRUE(Xdo("key --clearmodifiers ctrl+a BackSpace" + std::string(keys.empty() ? "" : " ") + keys));
        EXPECT_TRUE(Key("Return"));
        EXPECT_TRUE(PumpApp([&] { return !w->RenameEdit && GetFocus() == w->Grid->Handle(); }));
        // Gives a late message box time to appear before the caller counts the messages.
        PumpApp([] { return false; }, 100);
    };
    // The names typed are new:name with a forbidden colon, b.txt and docs which exist as a file
    // and a folder, an empty name, and nul.txt, a reserved device name even with an extension.
    struct Refusal {
        const char* Keys;
        const char* Says;
    } refusals[] = {
        {"n e w colon n a m e", "not a valid filename"},
        {"b period t x t", "already exists"},
        {"d o c s", "already exists"},
        {"", "not a valid filename"},
        {"n u l period t x t", "not a valid filename"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.Keys);
        Messages.clear();
        rename("a.txt", r.Keys);
        // Exactly one message: a refusal must not be reported twice, and a launch would count here
        // too.
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find(r.Says), std::string::npos) << Messages[0];
        EXPECT_EQ(ReadFileText(Tmp / "a.txt"), "alpha");
        EXPECT_EQ(ReadFileText(Tmp / "b.txt"), "bravo");
    }
    // A change of letter case goes through.
    Messages.clear();
    // A.txt and a.txt are the same name to the file system, so the check for an existing name must
    // not stop a file at its own name.
    rename("a.txt", "shift+a period t x t");
    EXPECT_TRUE(Messages.empty()) << (Messages.empty() ? "" : Messages[0]);
    WIN32_FIND_DATAA fd;
    // The search finds the file in either spelling but returns the name as stored, which is the
    // only way here to see the new capital.
    HANDLE h = FindFirstFileA((Tmp / "a.txt").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    EXPECT_STREQ(fd.cFileName, "A.txt");
    // A plain rename, selected after.
    rename("b.txt", "z period t x t");
    EXPECT_TRUE(Messages.empty()) << (Messages.empty() ? "" : Messages[0]);
    EXPECT_EQ(ReadFileText(Tmp / "z.txt"), "bravo");
    // The current item must follow the file to its new name, and possibly to a new place in the
    // order.
    ASSERT_NE(w->CurrentItem, nullptr);
    EXPECT_EQ(w->CurrentItem->Name, "z.txt");
    // Escape and a change of window cancel.
    ASSERT_TRUE(Click(w, IndexOf(w, "c.doc")));
    ASSERT_TRUE(Key("F2"));
    ASSERT_TRUE(PumpApp([&] { return w->RenameEdit != nullptr; }));
    ASSERT_TRUE(Key("x y Escape"));
    ASSERT_TRUE(PumpApp([&] { return !w->RenameEdit; }));
    EXPECT_TRUE(FileExists(Tmp / "c.doc"));
    ASSERT_TRUE(Key("F2"));
    ASSERT_TRUE(PumpApp([&] { return w->RenameEdit != nullptr; }));
    ASSERT_TRUE(Key("x y"));
    // A bare popup of this thread that takes the foreground, so the edit loses its window. The
    // half typed name must then be dropped without a message.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 500, 100, 50, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpApp([&] { return !w->RenameEdit; }));
    DestroyWindow(other);
    EXPECT_TRUE(FileExists(Tmp / "c.doc"));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(FolderInput, DragsBetweenWindowsCopyOrMoveAndNeverIntoThemselves) {
    TIconWindow* a = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 20, 20);
    TIconWindow* b = Show(Tmp / "docs", vmLargeIcons, 20, 380);
    // Opening b brought it to the front, so a is put back before the mouse goes to its items.
    SetForegroundWindow(a->Handle());
    ASSERT_TRUE(PumpApp([&] { return GetForegroundWindow() == a->Handle(); }));
    const RECT bg = b->Grid->ClientRect();
    // The middle of the grid of docs, which is still empty, so the first drop lands on free space
    // and goes into the folder itself.
    const POINT intoB = GridPoint(b, bg.right / 2, bg.bottom / 2);
    // Copy (the default).
    ASSERT_TRUE(Click(a, IndexOf(a, "a.txt")));
    ASSERT_TRUE(Drag(CellPoint(a, IndexOf(a, "a.txt")), intoB));
    ASSERT_TRUE(PumpApp([&] { return FileExists(Tmp / "docs\\a.txt"); }));
    EXPECT_TRUE(FileExists(Tmp / "a.txt"));
    // The file on disk is not enough: the target window's own listing has to show it as well.
    EXPECT_TRUE(PumpApp([&] { int i; return b->Dir->FindName("a.txt", i); }));
    EXPECT_TRUE(ClipIsScreen());
    // Shift moves.
    ASSERT_TRUE(Click(a, IndexOf(a, "b.txt")));
    ASSERT_TRUE(Drag(CellPoint(a, IndexOf(a, "b.txt")), intoB, "shift"));
    ASSERT_TRUE(PumpApp([&] { return FileExists(Tmp / "docs\\b.txt") && !FileExists(Tmp / "b.txt"); }));
    EXPECT_EQ(IndexOf(a, "b.txt"), -1);
    // Onto a folder item of the same window: into that folder.
    ASSERT_TRUE(Click(a, IndexOf(a, "c.doc")));
    // The default copy applies here too; the target is the folder item under the mouse, not the
    // folder of the window.
    ASSERT_TRUE(Drag(CellPoint(a, IndexOf(a, "c.doc")), CellPoint(a, IndexOf(a, "tools"))));
    ASSERT_TRUE(PumpApp([&] { return FileExists(Tmp / "tools\\c.doc"); }));
    // A folder dragged onto itself, onto a window of itself or of its own
    // sub-folder is not taken.
    TIconWindow* sub = Show(Tmp / "tools\\sub", vmLargeIcons, 520, 380);
    SetForegroundWindow(a->Handle());
    ASSERT_TRUE(PumpApp([&] { return GetForegroundWindow() == a->Handle(); }));
    Messages.clear();
    ASSERT_TRUE(Click(a, IndexOf(a, "tools")));
    const RECT sg = sub->Grid->ClientRect();
    // Taking this drop would put tools inside its own sub-folder.
    ASSERT_TRUE(Drag(CellPoint(a, IndexOf(a, "tools")), GridPoint(sub, sg.right / 2, sg.bottom / 2)));
    // A refused drop leaves nothing to wait for, so a fixed pause gives a wrong copy or message
    // time to show up.
    PumpApp([] { return false; }, 300);
    EXPECT_TRUE(FolderExists(Tmp / "tools\\sub"));
    EXPECT_FALSE(FolderExists(Tmp / "tools\\sub\\tools"));
    EXPECT_TRUE(Messages.empty());
    // Its own window's background does not take its own selection.
    const RECT ag = a->Grid->ClientRect();
    ASSERT_TRUE(Drag(CellPoint(a, IndexOf(a, "docs")), GridPoint(a, ag.right - 20, ag.bottom - 10)));
    PumpApp([] { return false; }, 300);
    EXPECT_TRUE(Messages.empty());
    // Escape cancels a drag: nothing copied, the cursor free.
    ASSERT_TRUE(Click(a, IndexOf(a, "a.txt")));
    // The copy from the first drag is removed, so that finding the file again at the end could
    // only mean the cancelled drag copied it.
    DeleteFileA((Tmp / "docs\\a.txt").c_str());
    // (Beside the point of the click: not a double click.)
    POINT start = CellPoint(a, IndexOf(a, "a.txt"));
    // Eight pixels is just enough to count as another place for NotADoubleClick, which tests for
    // less than 8, and the point is still on the icon.
    start.x += 8;
    NotADoubleClick(start);
    ASSERT_TRUE(Xdo("mousemove --sync " + At(start)));
    // No release in this command: the drag has to be running when Escape is sent.
    ASSERT_TRUE(Xdo("mousedown 1 mousemove --sync " + At(POINT{intoB.x, intoB.y - 40}) + " sleep 0.05 mousemove --sync " +
                    At(intoB)));
    ASSERT_TRUE(PumpApp([&] { return vcl::DragActive(); }));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(PumpApp([&] { return !vcl::DragActive(); }));
    // The button comes up over b after the cancel, and that release must not count as a drop.
    ASSERT_TRUE(Xdo("mouseup 1"));
    PumpApp([] { return false; }, 200);
    EXPECT_FALSE(FileExists(Tmp / "docs\\a.txt"));
    EXPECT_TRUE(ClipIsScreen());
}

TEST_F(FolderInput, SelectionHoldsItsFoldersInEverySpelling) {
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmDetails, 60, 60);
    w->Grid->SetSelected(IndexOf(w, "tools"), true);
    char shortName[MAX_PATH] = "";
    // Asks for the 8.3 form of the path. The folder has to exist for this, and a volume without
    // short names gives back the long one.
    GetShortPathNameA((Tmp / "tools\\sub").c_str(), shortName, MAX_PATH);
    std::string upper = Tmp / "TOOLS";
    // The selected folder counts as held with a trailing slash, in other letter case, through a
    // sub-folder, by short name and through a path with "..".
    for (const std::string& p : {Tmp / "tools", Tmp / "tools\\", upper, Tmp / "tools\\sub", std::string(shortName),
                                 Tmp / "docs\\..\\tools\\sub"})
        EXPECT_TRUE(w->SelectionHolds(p)) << p;
    // toolsx begins with the same letters as tools but is another folder, so comparing the start
    // of the text alone would be wrong.
    for (const std::string& p : {Tmp / "docs", RemoveSlash(Tmp.Path()), Tmp / "toolsx"})
        EXPECT_FALSE(w->SelectionHolds(p)) << p;
    // Asked directly, the transfer refuses too and changes nothing.
    TIconWindow* sub = Show(Tmp / "tools\\sub", vmDetails, 300, 300);
    // A folder going into its own sub-folder raises an exception, while a drop into the folder the
    // items are already in, further down, ends with a message box.
    EXPECT_THROW(w->DropSelectionIntoFolder(*sub->Dir), vcl::Exception);
    EXPECT_FALSE(FolderExists(Tmp / "tools\\sub\\tools"));
    // Into its own folder: message 1123, nothing done.
    Messages.clear();
    w->DropSelectionIntoFolder(*w->Dir);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "You cannot copy or move items to themselves.");
}

TEST_F(FolderInput, DragOntoTheDesktopMakesAShortcutOfTheCurrentItem) {
    CanEditSettings = true;
    std::vector<std::string> made;
    // Notes the name of the item and returns no object, so no shortcut is made. The cast holds
    // because the items of a folder window are TDirItem.
    ShortcutLinks.ShortcutMaker = [&](TIconic& item) -> vcl::TObject* {
        made.push_back(static_cast<TDirItem&>(item).Name);
        return nullptr;
    };
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 20, 20);
    ASSERT_TRUE(Click(w, IndexOf(w, "c.doc")));
    // Free desktop far from the window.
    const RECT s = ScreenRect();
    ASSERT_TRUE(Drag(CellPoint(w, IndexOf(w, "c.doc")), POINT{s.right - 60, s.bottom - 60}));
    ASSERT_TRUE(PumpApp([&] { return !made.empty(); }));
    EXPECT_EQ(made, std::vector<std::string>{"c.doc"});
    EXPECT_TRUE(ClipIsScreen());
}

// Drags out of a folder window into other programs, with the mouse. A
// program that takes OLE drops (the tests' own) gets the file's name. Wine's
// notepad takes files only as WM_DROPFILES, and Wine's OLE drag does not
// turn a drag into that message (nor can a drop block cross processes as
// posted): the shell then says that the program did not take them, and
// nothing is lost or hangs.
TEST_F(FolderInput, FilesDraggedIntoOtherPrograms) {
    TempFolder result;
    const std::string got = result / "dropped.txt";
    // The program gets a position and the file to write its result to. The drop below at 700, 490
    // is 100 to the right of and 70 below that position.
    HANDLE taker = StartProgram(TestProgramFolder() + "qvxdroptake.exe", "600 420 \"" + got + "\"", TestProgramFolder());
    ASSERT_NE(taker, nullptr);
    // The ".ready" file is the signal that the other program can take a drop; dragging earlier
    // might find no window there.
    ASSERT_TRUE(PumpApp([&] { return FileExists(got + ".ready"); }, 10000));
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 20, 60);
    ASSERT_TRUE(Drag(CellPoint(w, IndexOf(w, "c.doc")), POINT{700, 490}));
    // EXPECT, not ASSERT, so that the program is still ended and its handle closed when no file
    // arrives.
    EXPECT_TRUE(PumpApp([&] { return FileExists(got); }, 10000));
    if (WaitForSingleObject(taker, 5000) != WAIT_OBJECT_0) TerminateProcess(taker, 1);
    CloseHandle(taker);
    // The path is compared in capitals, the form in which it is expected in the result file, and
    // may stand among other text.
    EXPECT_NE(ReadFileText(got).find(vcl::UpperCase(Tmp / "c.doc")), std::string::npos) << ReadFileText(got);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(ClipIsScreen());

    char sys[MAX_PATH] = "";
    GetSystemDirectoryA(sys, MAX_PATH);
    HANDLE np = StartProgram(std::string(sys) + "\\notepad.exe", "", "");
    ASSERT_NE(np, nullptr);
    HWND pad = nullptr;
    PumpApp([&] { return (pad = FindWindowA("Notepad", nullptr)) != nullptr && IsWindowVisible(pad); }, 15000);
    ASSERT_NE(pad, nullptr);
    // The window belongs to another process, so the change is only posted and this thread does not
    // wait for it. The loop below waits until the new position is real.
    SetWindowPos(pad, HWND_TOP, 560, 60, 400, 300, SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE);
    PumpApp([&] {
        RECT r{};
        GetWindowRect(pad, &r);
        return r.left == 560 && r.top == 60;
    });
    SetForegroundWindow(w->Handle());
    PumpApp([&] { return GetForegroundWindow() == w->Handle(); });
    RECT pr{};
    GetWindowRect(pad, &pr);
    // Twenty pixels below the middle of the window, well inside its text area and away from title
    // and menu.
    ASSERT_TRUE(Drag(CellPoint(w, IndexOf(w, "a.txt")), POINT{(pr.left + pr.right) / 2, (pr.top + pr.bottom) / 2 + 20}));
    char title[256] = "";
    // Either outcome ends the wait: the title names the file, or the shell has shown a message.
    const bool opened = PumpApp([&] {
        GetWindowTextA(pad, title, sizeof title);
        return std::string(title).find("a.txt") != std::string::npos || !Messages.empty();
    }, 10000);
    // Notepad is closed before the results are checked, so that a failed check does not leave it
    // running. It has 5 seconds before it is ended by force.
    PostMessageA(pad, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(np, 5000) != WAIT_OBJECT_0) TerminateProcess(np, 1);
    CloseHandle(np);
    EXPECT_TRUE(opened);
    // Without the file in the title there must be exactly one message, the one saying that the
    // files were not taken. A silent failure does not pass.
    if (std::string(title).find("a.txt") == std::string::npos) {
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0], "The program did not take the dropped files");
    }
    EXPECT_EQ(ReadFileText(Tmp / "a.txt"), "alpha");
    EXPECT_TRUE(ClipIsScreen());
}

// Another program drops with OLE (the tests' own drop source): onto free
// grid space into the window's folder, onto a folder item into that folder.
TEST_F(FolderInput, FilesDroppedByAnotherProgramLandInTheFolder) {
    // The files come from a folder of their own, so each drop really brings something new into the
    // window's folder.
    TempFolder outside;
    WriteFileText(outside / "from other.txt", "other");
    WriteFileText(outside / "second.txt", "second");
    int asked = 0;
    // Counts the boxes shown and answers the drop question with Copy. The click is posted, so it
    // is handled once the box is running its messages, not inside this call.
    vcl::TestHooks.OnFileOpBoxShow = [&](vcl::TForm& box) {
        ++asked;
        if (auto* db = dynamic_cast<TAskDropBox*>(&box)) PostMessageA(db->CopyBtn->Handle(), BM_CLICK, 0, 0);
    };
    TIconWindow* w = Show(RemoveSlash(Tmp.Path()), vmLargeIcons, 20, 60);
    // Runs the sender with a screen point and a file and returns its exit code, with 99 for a
    // sender that did not start or did not end within 20 seconds.
    auto drop = [&](POINT at, const std::string& name) {
        HANDLE p = StartProgram(TestProgramFolder() + "qvxdropsend.exe",
                                std::to_string(at.x) + " " + std::to_string(at.y) + " \"" + name + "\"", "");
        EXPECT_NE(p, nullptr);
        if (!p) return DWORD(99);
        // This thread must keep handling messages while the sender runs, because the drop is
        // received by a window of this thread.
        PumpApp([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, 20000);
        DWORD code = 99;
        if (WaitForSingleObject(p, 0) != WAIT_OBJECT_0) TerminateProcess(p, 99);
        GetExitCodeProcess(p, &code);
        CloseHandle(p);
        return code;
    };
    const RECT g = w->Grid->ClientRect();
    EXPECT_EQ(drop(GridPoint(w, g.right - 30, g.bottom - 20), outside / "from other.txt"), 0u);
    EXPECT_TRUE(PumpApp([&] { return FileExists(Tmp / "from other.txt"); }));
    EXPECT_EQ(ReadFileText(Tmp / "from other.txt"), "other");
    EXPECT_EQ(drop(CellPoint(w, IndexOf(w, "docs")), outside / "second.txt"), 0u);
    EXPECT_TRUE(PumpApp([&] { return FileExists(Tmp / "docs\\second.txt"); }));
    // One question for each of the two drops.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(FileExists(outside / "second.txt"));
    // The hook refers to a local variable of this test and must not outlive it.
    vcl::TestHooks.OnFileOpBoxShow = nullptr;
}

} // namespace
