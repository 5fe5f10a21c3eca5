// The desktop manager: its geometry over tables of screens and icon counts,
// the cursor stack, the forms around the progress box, the registry of
// folder windows with the real windows on real folders, refreshes around
// file operations, and saving and restoring the desktop in real INI files,
// also across processes and through a process killed in the middle of a save.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <memory>
#include <set>

#include "shell/Desktop.h"
#include "framework/Dialogs.h"
#include "common/DriveInfo.h"
#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "shell/FolderModel.h"
#include "framework/Forms.h"
#include "shell/IconWin.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/ForeignWindows.h"
#include "common/WaitCursor.h"
#include "tests/support/HangPeer.h"
#include "tests/support/TestSupport.h"
#include "tests/shell/helpers/TestShortcut.h"
#include "framework/TestHooks.h"
#include "shell/Links.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The edges may touch. RECT keeps right and bottom exclusive, so a cell ending at 1024 on a work
// area whose right is 1024 still counts as inside.
bool Inside(const RECT& r, const RECT& work) {
    return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
}

// The cell of a shortcut icon whose picture stands at P on a GX x GY grid.
RECT ShortcutCell(POINT p, int gx, int gy) {
    // The 32 pixel picture is centred in the cell's width and stands 2 pixels below its top. For a
    // 75 x 75 grid the margin is (75 - 32) / 2 = 21, so a picture at 23,2 gives the cell 2,0 to
    // 77,75.
    int left = p.x - (gx - 32) / 2;
    return RECT{left, p.y - 2, left + gx, p.y - 2 + gy};
}

} // namespace

// ---- Geometry

TEST(DesktopGeometry, SnapGoesToTheNearerMultipleAndTheLargerOnATie) {
    // 37 lies exactly halfway on a grid of 74 and goes up to 74, while on 75 it is just below half
    // and goes to 0. Negative input never snaps to a negative multiple: -43 is nearer to -75 than
    // to 0, yet 0 is expected.
    struct Case {
        int a, g, expect;
    } cases[] = {{0, 75, 0},    {17, 75, 0},    {38, 75, 75},  {37, 75, 0},   {75, 75, 75},
                 {37, 74, 74},  {-20, 75, 0},   {-43, 75, 0},  {150, 75, 150}, {112, 75, 75}, {113, 75, 150}};
    for (const Case& c : cases) EXPECT_EQ(SnapToGrid(c.a, c.g), c.expect) << c.a << " on " << c.g;
}

TEST(DesktopGeometry, LineUpSnapsToTheGridAndKeepsTheCellInTheWorkArea) {
    // The grid's origin is the picture place of the first cell: x0 = 2 + 21 = 23 and y0 = 2. For x
    // = 61 the distance is 38, which snaps to 75 and gives 98. For x = 1010 the distance 987 snaps
    // to 975, but a cell at 998 would end at 1052, so the result falls back to 923, whose cell
    // ends at 977.
    const RECT screen{0, 0, 1024, 768};
    struct Case {
        POINT p;
        POINT expect;
    } cases[] = {
        {{40, 10}, {23, 2}},      // x0 = 23 for a grid of 75
        {{61, 10}, {98, 2}},      // the nearer column is the next one
        {{23, 2}, {23, 2}},       // already on the grid
        {{1010, 700}, {923, 677}},   // the last whole cell, not one that leaves the screen
        {{-20, -20}, {23, 2}},
        {{500, 740}, {473, 677}},
    };
    for (const Case& c : cases) {
        POINT q = LineUpPlace(c.p, screen, 75, 75);
        EXPECT_EQ(q.x, c.expect.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(q.y, c.expect.y) << c.p.x << "," << c.p.y;
    }
    // With a taskbar at the top the grid starts below it.
    POINT q = LineUpPlace(POINT{40, 10}, RECT{0, 30, 1024, 768}, 75, 75);
    // The origin moves with the top of the work area: y0 = 30 + 2 = 32. The point's y of 10 lies
    // above that and is raised to it, while x is worked out as before.
    EXPECT_EQ(q.x, 23);
    EXPECT_EQ(q.y, 32);
}

// Sweeps screens, taskbar bands, grids and icon counts, and checks rules instead of fixed places:
// cells stay inside the work area, places are distinct while there is room, and lining up leaves a
// placed icon where it is. LineUpPlace and ShortcutPlaces must therefore share one grid origin, or
// the last rule breaks.
TEST(DesktopGeometry, EveryIconLandsInsideTheWorkArea) {
    const SIZE screens[] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}};
    // Bands the taskbar keeps: none, at the bottom, at the top.
    const int bottoms[] = {0, 28, 60, 0};
    // Read together with bottoms by index, so both arrays need the same length. Index 2, for
    // example, means 60 pixels kept at the bottom and none at the top.
    const int tops[] = {0, 0, 0, 28};
    const SIZE grids[] = {{75, 75}, {64, 80}, {100, 90}};
    const int counts[] = {1, 5, 13, 40, 200};
    for (SIZE s : screens)
        for (size_t b = 0; b < std::size(bottoms); ++b)
            for (SIZE g : grids) {
                const RECT wa{0, tops[b], s.cx, s.cy - bottoms[b]};
                // Two pixels are lost at the left edge but none at the top. A 1024 x 768 area with
                // a 75 grid holds 1022 / 75 = 13 columns and 768 / 75 = 10 rows, 130 icons in all.
                const int capacity = ((s.cx - 2) / g.cx) * ((wa.bottom - wa.top) / g.cy);
                for (int n : counts) {
                    SCOPED_TRACE(testing::Message() << s.cx << "x" << s.cy << " band " << tops[b] << "/"
                                                    << bottoms[b] << " grid " << g.cx << "x" << g.cy << " n " << n);
                    std::vector<POINT> places = ShortcutPlaces(n, wa, g.cx, g.cy);
                    ASSERT_EQ(int(places.size()), n);
                    std::set<std::pair<int, int>> distinct;
                    for (POINT p : places) {
                        EXPECT_TRUE(Inside(ShortcutCell(p, g.cx, g.cy), wa)) << p.x << "," << p.y;
                        distinct.insert({p.x, p.y});
                        // Lining up an icon already on the grid leaves it there.
                        POINT q = LineUpPlace(p, wa, g.cx, g.cy);
                        EXPECT_TRUE(q.x == p.x && q.y == p.y);
                    }
                    // More icons than the grid holds still get a place each, but then places are
                    // shared. With 200 icons and a capacity of 130, 130 different places are
                    // expected.
                    EXPECT_EQ(int(distinct.size()), std::min(n, capacity));

                    std::vector<POINT> tasks = TaskIconPlaces(n, wa, s.cy, g.cx, g.cy, 60);
                    ASSERT_EQ(int(tasks.size()), n);
                    for (POINT p : tasks) {
                        // A task icon's cell begins at the icon's own y, without the 2 pixels that
                        // ShortcutCell takes off, so the two kinds of cell cannot be checked with
                        // the same helper.
                        RECT cell{p.x - (g.cx - 32) / 2, p.y, p.x - (g.cx - 32) / 2 + g.cx, p.y + g.cy};
                        EXPECT_TRUE(Inside(cell, wa)) << p.x << "," << p.y;
                    }
                }
                // Icons anywhere, also off the screen, line up inside.
                for (int x = -100; x < s.cx + 100; x += 37)
                    for (int y = -100; y < s.cy + 100; y += 41) {
                        // The steps of 37 and 41 share no factor with any of the grid sizes, so
                        // the points fall at many different offsets within a cell and not on the
                        // same few.
                        POINT q = LineUpPlace(POINT{x, y}, wa, g.cx, g.cy);
                        EXPECT_TRUE(Inside(ShortcutCell(q, g.cx, g.cy), wa)) << x << "," << y;
                    }
            }
}

TEST(DesktopGeometry, ShortcutsStartANewColumnBeforeTheScreenEnds) {
    // 768 pixels hold ten rows of 75: the eleventh icon opens the next column.
    std::vector<POINT> p = ShortcutPlaces(12, RECT{0, 0, 1024, 768}, 75, 75);
    EXPECT_EQ(p[0].x, 23);
    EXPECT_EQ(p[0].y, 2);
    // Ten rows take 750 of the 768 pixels. The tenth icon stands at 2 + 9 * 75 = 677, and an
    // eleventh row would end at 825, so index 10 begins the column at 23 + 75 = 98.
    EXPECT_EQ(p[9].y, 677);
    EXPECT_EQ(p[10].x, 98);
    EXPECT_EQ(p[10].y, 2);
    // Task icons: rows from the bottom, the first at the screen height less
    // MinAppHeight + 32, higher when the taskbar keeps the bottom band.
    std::vector<POINT> t = TaskIconPlaces(3, RECT{0, 0, 1024, 768}, 768, 75, 75, 60);
    // Task icons have no 2 pixel margin at the left, so x is the bare centring margin of 21. The
    // row is at 768 - (60 + 32) = 676, and its cell ends at 751, still on the screen.
    EXPECT_EQ(t[0].x, 21);
    EXPECT_EQ(t[0].y, 676);
    EXPECT_EQ(t[1].x, 96);
    t = TaskIconPlaces(1, RECT{0, 0, 1024, 700}, 768, 75, 75, 60);
    // The usual row at 676 would end at 751, below the work area's bottom of 700. The row is moved
    // up until its cell ends there: 700 - 75 = 625.
    EXPECT_EQ(t[0].y, 625);
    // A row that is full goes on above it.
    t = TaskIconPlaces(15, RECT{0, 0, 1024, 768}, 768, 75, 75, 60);
    // A row takes 1024 / 75 = 13 icons, so index 13 is the first of the second row, at the left
    // again and one grid step higher: 676 - 75 = 601.
    EXPECT_EQ(t[13].x, 21);
    EXPECT_EQ(t[13].y, 601);
}

TEST(DesktopGeometry, TilesShareTheBandAndTheLastTakesTheRest) {
    std::vector<RECT> r = TileRects(3, RECT{0, 0, 1024, 460}, true);
    ASSERT_EQ(r.size(), 3u);
    // 460 / 3 is 153 with 1 left over, and the last tile takes it to become 154. Without that the
    // tiles would end at 459 and leave a strip of the band uncovered.
    EXPECT_EQ(r[0].bottom - r[0].top, 153);
    EXPECT_EQ(r[1].bottom - r[1].top, 153);
    EXPECT_EQ(r[2].bottom - r[2].top, 154);
    EXPECT_EQ(r[1].top, 153);
    EXPECT_EQ(r[2].bottom, 460);
    for (const RECT& x : r) EXPECT_EQ(x.right - x.left, 1024);
    // A band below a top taskbar.
    r = TileRects(2, RECT{0, 30, 1024, 768}, true);
    EXPECT_EQ(r[0].top, 30);
    EXPECT_EQ(r[1].bottom, 768);
    r = TileRects(3, RECT{0, 0, 1024, 740}, false);
    // With false the width is divided instead: 1024 / 3 = 341, so the last tile starts at 682 and
    // is 342 wide to end exactly at 1024.
    EXPECT_EQ(r[0].right - r[0].left, 341);
    EXPECT_EQ(r[2].left, 682);
    EXPECT_EQ(r[2].right, 1024);
    for (const RECT& x : r) EXPECT_EQ(x.bottom, 740);
    EXPECT_TRUE(TileRects(0, RECT{0, 0, 1024, 768}, true).empty());
}

TEST(DesktopGeometry, CascadeStartsOverBeforeAWindowLeavesTheScreen) {
    // The arguments are the count, the window's width and height, the screen's width and height,
    // and the step. A window 768 wide leaves 256 pixels on a screen of 1024, so offsets 0, 100 and
    // 200 fit, while 300 would end at 1068 and starts over at 0.
    std::vector<int> o = CascadeOffsets(6, 768, 384, 1024, 768, 100);
    EXPECT_EQ(o, (std::vector<int>{0, 100, 200, 0, 100, 200}));
    // Here the height is the limit: 200 + 500 = 700 fits in 768, but 300 + 500 = 800 does not,
    // although there is plenty of width left.
    o = CascadeOffsets(5, 300, 500, 1024, 768, 100);
    EXPECT_EQ(o, (std::vector<int>{0, 100, 200, 0, 100}));
    // A window larger than the screen still goes to 0.
    EXPECT_EQ(CascadeOffsets(2, 2000, 100, 1024, 768, 20), (std::vector<int>{0, 0}));
}

TEST(DesktopGeometry, FolderKeysAreOneSpellingOfAPath) {
    // A key has outer blanks and tabs removed, is in lower case beyond the ASCII letters too, and
    // ends without a backslash. A drive's root is the exception: it keeps its backslash, and a
    // bare "c:" gains one.
    struct Case {
        const char* in;
        const char* key;
    } cases[] = {{"C:\\WINDOWS ", "c:\\windows"}, {"c:\\windows\\", "c:\\windows"}, {" c:\\Windows\\\\", "c:\\windows"},
                 {"C:\\", "c:\\"},                 {"c:", "c:\\"},                    {"\tD:\\Ünïcode\\", "d:\\ünïcode"}};
    for (const Case& c : cases) EXPECT_EQ(FolderKey(c.in), c.key) << c.in;
}

// ---- The desktop object

namespace {

// Windows that are already being destroyed are left out, because they can still be in the screen's
// list of forms while they go. Tests wait on this count after asking windows to close.
int CountFolderWindows() {
    int n = 0;
    for (int i = 0; i < vcl::Screen->FormCount(); ++i)
        if (auto* w = dynamic_cast<TIconWindow*>(vcl::Screen->Forms(i)))
            if (!w->Destroying()) ++n;
    return n;
}

// Gives each test a desktop of its own on a temporary INI file, with the progress box and the
// settings it depends on in a known state. Much of what it touches is program-wide, so SetUp keeps
// the old values and TearDown puts them back. Message boxes are answered automatically and their
// texts collected in Messages.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSavedIni = MainIni;
        // MainIni is exchanged before the desktop is created, so whatever a test loads or saves
        // goes to the file in Temp and not to the profile that was there before.
        MainIni = new TProfile(Temp / "quorvex.ini");
        // The list may already exist from elsewhere in the program. FOwnPosList remembers that it
        // was made here, since only then may TearDown delete it.
        if (!WindowPosList) {
            WindowPosList = new vcl::TStringList();
            FOwnPosList = true;
        }
        // This copies the contents, not the pointer. Windows opened by a test may add entries to
        // the shared list, and the copy lets TearDown undo that.
        FSavedPositions = *WindowPosList;
        FSaved = {BrowseSame, SaveWindows};
        BrowseSame = false;
        SaveWindows = true;
        ChangedFolders.Clear();
        CreateProgressBox();
        Desk = new TDesktop(vcl::Application);
        // The click is posted, not sent, so it waits in the queue until the dialog handles
        // messages and then closes it. Without this hook a test that provokes a message would
        // stand still until somebody pressed OK.
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Messages.push_back(d.Message()->Caption());
            PostMessageA(d.Button(vcl::mbOK)->Handle(), BM_CLICK, 0, 0);
        };
    }
    // The order counts: first the hooks, then the forms and folder windows, then the desktop, and
    // only then the INI file they worked on. Hooks with captured variables must be gone before a
    // later test could call them.
    void TearDown() override {
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        // Puts the real keyboard back in place of a test's fixed answer. The high bit of the
        // result means that the key is down, which makes the SHORT negative.
        vcl::TestHooks.CtrlKeyDownProc = [] { return GetAsyncKeyState(VK_CONTROL) < 0; };
        ShortcutLinks.CreateShortcutForm = nullptr;
        ExplorerLinks.ShowExplorer = nullptr;
        vcl::TestHooks.DesktopSaveStepHook = nullptr;
        ExplorerForm = nullptr;
        // These are deleted through raw pointers, so a test must not itself delete a form that is
        // in Made.
        for (vcl::TForm* f : Made) delete f;
        while (CountFolderWindows() > 0)
            for (int i = vcl::Screen->FormCount() - 1; i >= 0; --i)
                if (auto* w = dynamic_cast<TIconWindow*>(vcl::Screen->Forms(i))) {
                    // Deleting a window changes the list being walked, so the inner loop stops
                    // after one deletion and the outer loop begins again with a fresh FormCount.
                    delete w;
                    break;
                }
        PumpFor(10);
        // A test may have deleted the desktop already. It must then set Desk to null, which makes
        // this delete do nothing.
        delete Desk;
        EXPECT_FALSE(DesktopLinks.OpenFolder.Filled());   // the links go with the desktop
        delete MainIni;
        MainIni = FSavedIni;
        *WindowPosList = FSavedPositions;
        if (FOwnPosList) {
            delete WindowPosList;
            WindowPosList = nullptr;
        }
        // The positions follow the order in which SetUp fills FSaved: first BrowseSame, then
        // SaveWindows.
        BrowseSame = FSaved[0];
        SaveWindows = FSaved[1];
        ChangedFolders.Clear();
    }

    // Returns the path without a trailing backslash. CreateDirectoryA makes one level only and its
    // result is not looked at, so a parent such as "top" has to be made before "top\sub".
    std::string Folder(const std::string& name) {
        std::string p = RemoveSlash(Temp.Path()) + "\\" + name;
        CreateDirectoryA(p.c_str(), nullptr);
        return p;
    }
    // The window comes from the desktop's registry and need not be new: it can be one that was
    // already open or was reused. The result is null when no window shows the folder afterwards,
    // so callers check it first.
    TIconWindow* Open(const std::string& path) {
        Desk->OpenFolder(path);
        return Desk->WindowOf(path);
    }
    // AfterConstruction is called by hand because new runs only the constructor. The form is then
    // listed in Made, and TearDown deletes it.
    template <class T> T* Make() {
        T* f = new T(vcl::Application);
        f->AfterConstruction();
        Made.push_back(f);
        return f;
    }

    TempFolder Temp;
    TDesktop* Desk = nullptr;
    std::vector<std::string> Messages;
    std::vector<vcl::TForm*> Made;

private:
    TProfile* FSavedIni = nullptr;
    bool FOwnPosList = false;
    vcl::TStringList FSavedPositions;
    // Holds the settings as they were before SetUp changed them, by position and not by name; a
    // setting added here needs a matching line in TearDown.
    std::vector<bool> FSaved;
};

// A form that is not a TIconWindow. It stands for other windows of the program, and
// CountFolderWindows does not count it.
class TPlainForm : public vcl::TForm {
public:
    explicit TPlainForm(vcl::TComponent* owner) : vcl::TForm(owner) { SetBounds(10, 10, 200, 150); }
};

} // namespace

TEST_F(DesktopTest, TheDesktopFillsItsLinks) {
    // The constructor alone sets DesktopManager and the links, for no other call has been made on
    // the desktop yet.
    EXPECT_EQ(DesktopManager, Desk);
    for (bool filled : {DesktopLinks.OpenFolder.Filled(), DesktopLinks.RefreshChangedFolders.Filled(),
                        DesktopLinks.RefreshFolder.Filled(), DesktopLinks.EnableFormsProc.Filled(),
                        DesktopLinks.SaveDesktop.Filled()})
        EXPECT_TRUE(filled);
    // The links reach this desktop: its cursor stack.
    vcl::Screen->SetCursor(vcl::crDefault);
    DesktopLinks.SetCursor(vcl::crHourGlass);
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crHourGlass);
    DesktopLinks.ReleaseCursor();
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
    // Other tests expect windows at multiples of this step. Were it 0, a cascade with the windows
    // piled on one spot would pass them.
    EXPECT_GT(Desk->CascadeStep, 0);
}

TEST_F(DesktopTest, CursorStackPopsWhatWasPushed) {
    vcl::Screen->SetCursor(vcl::crDefault);
    // Each call puts the cursor it replaces on the stack. After the three calls the stack holds
    // the default cursor, the hourglass and -26, so the releases bring back -26, then the
    // hourglass, then the default.
    Desk->SetCursor(vcl::crHourGlass);
    Desk->SetCursor(-26);
    Desk->SetCursor(vcl::crDefault);
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
    Desk->ReleaseCursor();
    EXPECT_EQ(vcl::Screen->Cursor(), -26);
    Desk->ReleaseCursor();
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crHourGlass);
    Desk->ReleaseCursor();
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
    // An empty stack changes nothing.
    vcl::Screen->SetCursor(vcl::crIBeam);
    Desk->ReleaseCursor();
    EXPECT_EQ(vcl::Screen->Cursor(), vcl::crIBeam);
    vcl::Screen->SetCursor(vcl::crDefault);
}

TEST_F(DesktopTest, FormsAroundTheProgressBoxComeBackAsTheyWere) {
    auto* a = Make<TPlainForm>();
    auto* b = Make<TPlainForm>();
    a->Show();
    b->Show();
    // Finish must bring back each form's earlier state, not simply enable them all. If it did the
    // latter, a form blocked by an open modal dialog would take input again.
    b->SetEnabled(false);   // as a modal dialog leaves its owner
    ProgressBox->Start(pmCopying, 3);
    EXPECT_TRUE(IsWindowVisible(ProgressBox->Handle()));
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(IsWindowEnabled(a->Handle()));
    EXPECT_TRUE(ProgressBox->Enabled());
    ProgressBox->Finish();
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(IsWindowEnabled(a->Handle()));
    EXPECT_FALSE(b->Enabled());
}

TEST_F(DesktopTest, OpeningTheSameFolderUnderAnotherSpellingBringsItsWindowForward) {
    std::string path = Folder("Windows");
    TIconWindow* w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CountFolderWindows(), 1);
    EXPECT_EQ(Desk->WindowList.Count(), 1);
    // The registry stores the normalised key, not the path as typed, which is why differing
    // spellings lead to the same entry.
    EXPECT_EQ(Desk->WindowList[0], FolderKey(path));
    // Minimising first makes the later check mean something: a normal window state then proves
    // that OpenFolder brought the window back and did not merely find it.
    w->SetWindowState(vcl::wsMinimized);
    std::string upper = vcl::UpperCase(path);
    for (const std::string& spelling : {upper + " ", path + "\\", " " + upper + "\\", vcl::LowerCase(path)}) {
        SCOPED_TRACE(spelling);
        Desk->OpenFolder(spelling);
        EXPECT_EQ(CountFolderWindows(), 1);
        EXPECT_EQ(Desk->WindowOf(spelling), w);
        EXPECT_EQ(w->WindowState(), vcl::wsNormal);
        EXPECT_TRUE(IsWindowVisible(w->Handle()));
        w->SetWindowState(vcl::wsMinimized);
    }
    EXPECT_TRUE(Messages.empty());
    // A folder that is not there: the message, and no window.
    Desk->OpenFolder(path + "\\missing");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("not found"), std::string::npos);
    EXPECT_EQ(CountFolderWindows(), 1);
}

// Every spelling of an open folder finds its window: ".", "..", trailing
// dots and blanks, '/', a trailing backslash and the short name of a long
// folder name are resolved before the lookup.
TEST_F(DesktopTest, EverySpellingOfAnOpenFolderOpensOneWindow) {
    // Each case runs in both directions: the window is opened by its plain path and looked up by
    // the odd spelling, then the reverse. This catches an entry stored under an unresolved
    // spelling, which only the plain path would miss.
    const std::string dir = Folder("dir");
    Folder("dir\\B");
    const std::string longName = Folder("dir\\A folder with a long name");
    const std::string c = Folder("dir\\C");
    char shortBuf[MAX_PATH];
    // On success the result is the length without the closing null. A buffer that is too small
    // gives the size needed instead, and that is why the value must also be below MAX_PATH.
    DWORD n = GetShortPathNameA(longName.c_str(), shortBuf, MAX_PATH);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, DWORD(MAX_PATH));
    const std::string shortName(shortBuf, n);
    // A volume without short names returns the long one. The short name cases would then pass
    // without testing anything, so the test stops here.
    ASSERT_NE(vcl::LowerCase(shortName), vcl::LowerCase(longName));
    struct Case {
        std::string Open, Spelling;
    };
    const Case cases[] = {
        {longName, longName + "\\."},
        {longName, dir + "\\B\\..\\A folder with a long name"},
        {longName, longName + "\\..\\B\\..\\.\\A folder with a long name\\"},
        {longName, shortName},
        {longName, shortName + "\\"},
        {longName, vcl::UpperCase(shortName)},
        {longName, longName + "."},
        {longName, longName + " . "},
        {c, c + "."},
        {c, c + ".\\"},
        {c, dir + "/C"},
        {dir, longName + "\\.."},
        {dir, shortName + "\\..\\"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Spelling);
        TIconWindow* w = Open(k.Open);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(CountFolderWindows(), 1);
        w->SetWindowState(vcl::wsMinimized);
        Desk->OpenFolder(k.Spelling);
        EXPECT_EQ(CountFolderWindows(), 1);
        EXPECT_EQ(Desk->WindowOf(k.Spelling), w);
        EXPECT_EQ(w->WindowState(), vcl::wsNormal);
        EXPECT_EQ(Desk->WindowList.Count(), 1);
        // And the other way round: the window opened by that spelling is
        // the one of the plain path.
        delete w;
        // Handles what the deleted window left in the message queue before the same folder is
        // opened again under its other spelling.
        PumpFor(10);
        ASSERT_EQ(CountFolderWindows(), 0);
        w = Open(k.Spelling);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Desk->WindowOf(k.Open), w);
        Desk->OpenFolder(k.Open);
        EXPECT_EQ(CountFolderWindows(), 1);
        delete w;
        PumpFor(10);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(DesktopTest, CtrlAndTheSettingChooseBetweenReuseAndANewWindow) {
    std::string a = Folder("a"), b = Folder("b"), c = Folder("c");
    struct Case {
        // Ctrl reverses the setting: a window is reused exactly when browseSame and ctrl differ.
        // Both false or both true give a new window.
        bool browseSame, ctrl, reuse;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "BrowseSame " << k.browseSame << " Ctrl " << k.ctrl);
        BrowseSame = k.browseSame;
        vcl::TestHooks.CtrlKeyDownProc = [k] { return k.ctrl; };
        // With no window open every way makes one.
        TIconWindow* wa = Open(a);
        ASSERT_NE(wa, nullptr);
        Desk->OpenFolder(b);
        TIconWindow* wb = Desk->WindowOf(b);
        ASSERT_NE(wb, nullptr);
        if (k.reuse) {
            // Reuse leaves a single window that has moved from a to b, so the registry must drop a
            // as well as learn b.
            EXPECT_EQ(wb, wa);
            EXPECT_EQ(CountFolderWindows(), 1);
            EXPECT_EQ(Desk->WindowOf(a), nullptr);
            EXPECT_EQ(FolderKey(wa->Dir->PathNoSlash()), FolderKey(b));
            // A reused window changes folder only to one that is there.
            Desk->OpenFolder(c + "\\gone");
            EXPECT_EQ(FolderKey(wa->Dir->PathNoSlash()), FolderKey(b));
            EXPECT_EQ(Desk->WindowOf(b), wa);
            EXPECT_EQ(Messages.size(), 1u);
            // Emptied for the next round of the loop, since each reusing case expects to find
            // exactly one message.
            Messages.clear();
        } else {
            EXPECT_NE(wb, wa);
            EXPECT_EQ(CountFolderWindows(), 2);
            EXPECT_EQ(Desk->WindowOf(a), wa);
        }
        Desk->CloseAllFolderWindows();
        // The windows do not have to be gone when CloseAllFolderWindows returns, so messages are
        // handled until the count is 0, for at most three seconds. The next case relies on
        // starting without a window.
        EXPECT_TRUE(PumpUntil([] { return CountFolderWindows() == 0; }, 3000));
        EXPECT_EQ(Desk->WindowList.Count(), 0);
    }
}

TEST_F(DesktopTest, TheExplorersOwnWindowIsNeverReused) {
    std::string a = Folder("a"), b = Folder("b");
    auto* explorer = Make<TPlainForm>();
    ExplorerForm = explorer;
    TIconWindow* own = TIconWindow::CreateForFolder(explorer, a, "*.*");
    ASSERT_TRUE(own->IsExplorerOwned());
    // SetUp leaves BrowseSame false, so holding Ctrl asks for reuse. The only folder window open
    // belongs to the explorer, and a new one must be made all the same.
    vcl::TestHooks.CtrlKeyDownProc = [] { return true; };
    Desk->OpenFolder(b);
    TIconWindow* wb = Desk->WindowOf(b);
    ASSERT_NE(wb, nullptr);
    EXPECT_NE(wb, own);
    EXPECT_EQ(FolderKey(own->Dir->PathNoSlash()), FolderKey(a));
    // This window is not in Made. It is deleted here, before TearDown deletes the explorer form
    // that owns it.
    delete own;
}

TEST_F(DesktopTest, TheRegistryFollowsWindowsThatComeAndGo) {
    std::string a = Folder("a");
    TIconWindow* w1 = TIconWindow::CreateForFolder(vcl::Application, a, "*.*");
    TIconWindow* w2 = TIconWindow::CreateForFolder(vcl::Application, a, "*.*");
    // The newer window of a path is the one found by it; when it goes,
    // the other one showing the folder is found again.
    EXPECT_EQ(Desk->WindowOf(a), w2);
    // Two windows show the folder but the list has one entry, for it holds folders and not
    // windows. Deleting the newer one must hand the entry over to w1 instead of removing it.
    EXPECT_EQ(Desk->WindowList.Count(), 1);
    delete w2;
    EXPECT_EQ(Desk->WindowOf(a), w1);
    delete w1;
    EXPECT_EQ(Desk->WindowOf(a), nullptr);
    EXPECT_EQ(Desk->WindowList.Count(), 0);
}

TEST_F(DesktopTest, ClosingAndRenamingGoByFolder) {
    std::string top = Folder("top"), sub = Folder("top\\sub"), deep = Folder("top\\sub\\deep"), other = Folder("other");
    for (const std::string& p : {top, sub, deep, other}) TIconWindow::CreateForFolder(vcl::Application, p, "*.*");
    EXPECT_EQ(CountFolderWindows(), 4);

    // A rename re-roots the folder and everything below it.
    std::string moved = RemoveSlash(Temp.Path()) + "\\moved";
    ASSERT_TRUE(MoveFileA(top.c_str(), moved.c_str()));
    // The folder is moved on disk first, and the windows are told afterwards. The prefix top is
    // replaced in each path, so top\sub\deep becomes moved\sub\deep, while other keeps its path.
    Desk->RenameFolderPaths(top + "\\", moved + "\\");
    EXPECT_EQ(Desk->WindowOf(top), nullptr);
    EXPECT_EQ(Desk->WindowOf(sub), nullptr);
    ASSERT_NE(Desk->WindowOf(moved + "\\sub\\deep"), nullptr);
    EXPECT_NE(Desk->WindowOf(other), nullptr);

    // Closes the windows above the given folder, moved and moved\sub. The folder's own window and
    // the unrelated one stay, which makes two.
    Desk->CloseParentWindows(moved + "\\sub\\deep");
    EXPECT_TRUE(PumpUntil([] { return CountFolderWindows() == 2; }, 3000));
    EXPECT_NE(Desk->WindowOf(moved + "\\sub\\deep"), nullptr);
    // This works the other way and takes in what lies below: no window shows moved itself any
    // more, but moved\sub\deep goes, and only other is left.
    Desk->CloseFolderWindows(moved);
    EXPECT_TRUE(PumpUntil([] { return CountFolderWindows() == 1; }, 3000));
    EXPECT_NE(Desk->WindowOf(other), nullptr);
    EXPECT_EQ(Desk->WindowList.Count(), 1);
}

TEST_F(DesktopTest, FolderWindowsMinimiseCascadeAndGoWithTheDesktop) {
    std::vector<TIconWindow*> w;
    for (const char* name : {"one", "two", "three"}) {
        w.push_back(TIconWindow::CreateForFolder(vcl::Application, Folder(name), "*.*"));
        w.back()->Show();
    }
    w[1]->SetWindowState(vcl::wsMinimized);
    Desk->CascadeFolderWindows();
    int cw = 0, ch = 0;
    // The cascade also resizes the windows, to the size that each window works out for 5 by 4. The
    // expected size is therefore asked of the window and not written as numbers.
    w[0]->WindowSizeFor(5, 4, cw, ch);
    // From the last window to the first; the minimised one keeps its place.
    const int step = Desk->CascadeStep;
    RECT r0 = w[0]->BoundsRect(), r2 = w[2]->BoundsRect();
    EXPECT_EQ(r2.left, 0);
    EXPECT_EQ(r2.top, 0);
    EXPECT_EQ(r0.left, step);
    EXPECT_EQ(r0.top, step);
    EXPECT_EQ(r0.right - r0.left, cw);
    EXPECT_EQ(r0.bottom - r0.top, ch);
    EXPECT_EQ(w[1]->WindowState(), vcl::wsMinimized);

    Desk->MinimizeFolderWindows();
    for (TIconWindow* x : w) EXPECT_EQ(x->WindowState(), vcl::wsMinimized);

    // The desktop frees every window still registered.
    delete Desk;
    // Keeps TearDown from deleting the desktop a second time. The pointers in w are no longer
    // valid from here on, since the desktop freed the windows.
    Desk = nullptr;
    EXPECT_EQ(CountFolderWindows(), 0);
    EXPECT_EQ(DesktopManager, nullptr);
}

TEST_F(DesktopTest, ChangedFoldersAreRefreshedWhenNoOperationRuns) {
    std::string a = Folder("a"), b = Folder("a\\b");
    TIconWindow* wa = TIconWindow::CreateForFolder(vcl::Application, a, "*.*");
    TIconWindow* wb = TIconWindow::CreateForFolder(vcl::Application, b, "*.*");
    // Counted before the files are written, so that a window which reads its folder again shows
    // exactly one entry more.
    const int aItems = wa->Dir->Count(), bItems = wb->Dir->Count();
    WriteFileText(a + "\\new.txt", "x");
    WriteFileText(b + "\\new.txt", "x");
    {
        TFileOpGuard busy;   // an operation runs
        // Added with a trailing backslash and looked up without one below: the list treats both as
        // the same folder.
        ChangedFolders.Add(a + "\\");
        quorvex::RefreshChangedFolders();
        EXPECT_EQ(wa->Dir->Count(), aItems);
        EXPECT_TRUE(ChangedFolders.Contains(a));
    }
    // When it ends the refresh comes, for that folder only, not its subfolder.
    EXPECT_EQ(wa->Dir->Count(), aItems + 1);
    // The new file in a\b is on disk, but its window still shows the old count. A refresh of a
    // does not reach down into it, and b has to be listed by itself.
    EXPECT_EQ(wb->Dir->Count(), bItems);
    EXPECT_EQ(ChangedFolders.Count(), 0);

    // While the progress box shows, the list stays for the next call.
    ChangedFolders.Add(b);
    ProgressBox->Start(pmCopying, 1);
    Desk->RefreshChangedFolders();
    EXPECT_EQ(wb->Dir->Count(), bItems);
    EXPECT_TRUE(ChangedFolders.Contains(b));
    ProgressBox->Finish();
    Desk->RefreshChangedFolders();
    EXPECT_EQ(wb->Dir->Count(), bItems + 1);
    EXPECT_EQ(ChangedFolders.Count(), 0);

    // One folder's refresh while an operation runs waits for it too.
    WriteFileText(a + "\\two.txt", "x");
    {
        TFileOpGuard busy;
        DesktopLinks.RefreshFolder(a);
        // The request is held back, not dropped. The count rises only after the guard's scope
        // ends, with no further call from here.
        EXPECT_EQ(wa->Dir->Count(), aItems + 1);
    }
    EXPECT_EQ(wa->Dir->Count(), aItems + 2);
}

TEST_F(DesktopTest, AFileEntryIsReadAgainIntoItsWindow) {
    std::string a = Folder("a");
    WriteFileText(a + "\\old.txt", "1");
    TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, a, "*.*");
    int n = w->Dir->Count();
    WriteFileText(a + "\\Alias.txt", "12345");
    // The first call adds an entry that the window did not have. The second finds it and replaces
    // it, so the count stays at n + 1 while the size goes from 5 to 10.
    Desk->UpdateFileEntry(a + "\\Alias.txt");
    ASSERT_EQ(w->Dir->Count(), n + 1);
    WriteFileText(a + "\\Alias.txt", "1234567890");
    Desk->UpdateFileEntry(a + "\\Alias.txt");
    ASSERT_EQ(w->Dir->Count(), n + 1);
    int i;
    // Found although the case differs from the name on disk. The index is used on the next line,
    // so the test stops here if the name is missing.
    ASSERT_TRUE(w->Dir->FindName("alias.txt", i));
    EXPECT_EQ(w->Dir->Item(i)->Size, 10);
}

TEST_F(DesktopTest, LoadSkipsWhatCannotOrMustNotBeOpened) {
    std::string a = Folder("a"), b = Folder("b"), gone = RemoveSlash(Temp.Path()) + "\\gone";
    // Drive Q: of the tests, marked as a drive with removable media.
    std::string onQ = "q:\\desk" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(onQ.c_str(), nullptr);
    ASSERT_TRUE(IsFolder(onQ));
    // The flags are shared by the whole program. They are put back right after Load, before the
    // checks that follow.
    uint8_t savedQ = DriveFlags['q' - 'a'];
    DriveFlags['q' - 'a'] |= dfRemovableMedium;
    std::vector<std::string> explored;
    // Of six entries two become windows. S1 does not exist, S2 is on removable media, S3 starts
    // with a star and is meant for the explorer, and S4 is S0 in another spelling.
    MainIni->WriteInteger("Folders", "Count", 6);
    MainIni->WriteString("Folders", "S0", a);
    MainIni->WriteString("Folders", "S1", gone);
    MainIni->WriteString("Folders", "S2", onQ);
    MainIni->WriteString("Folders", "S3", "*c:\\");
    MainIni->WriteString("Folders", "S4", vcl::UpperCase(a) + "\\");
    MainIni->WriteString("Folders", "S5", b);
    Desk->Load();
    DriveFlags['q' - 'a'] = savedQ;
    RemoveDirectoryA(onQ.c_str());
    // Load passes over what it cannot open in silence, whereas OpenFolder shows a message for a
    // missing folder.
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(CountFolderWindows(), 2);
    EXPECT_NE(Desk->WindowOf(a), nullptr);
    EXPECT_NE(Desk->WindowOf(b), nullptr);
    EXPECT_EQ(Desk->WindowOf(onQ), nullptr);
    // The first entry is made last, so it is in front of the later ones.
    HWND ha = Desk->WindowOf(a)->Handle(), hb = Desk->WindowOf(b)->Handle();
    bool aInFront = false;
    // GW_HWNDNEXT goes towards the back, so meeting b on the walk that starts at a proves that a
    // is in front of it.
    for (HWND h = GetWindow(ha, GW_HWNDNEXT); h && !aInFront; h = GetWindow(h, GW_HWNDNEXT)) aInFront = h == hb;
    EXPECT_TRUE(aInFront);

    // Without the explorer its entry is kept for the next save.
    Desk->Save();
    TProfile ini(MainIni->FileName());
    // The two windows and the starred entry make three. The keys are numbered from S0 again, so
    // the old S3 to S5 must be removed and not only left uncounted.
    EXPECT_EQ(ini.ReadInteger("Folders", "Count", 0), 3);
    std::set<std::string> saved;
    for (int i = 0; i < 3; ++i) saved.insert(ini.ReadString("Folders", "S" + std::to_string(i), ""));
    EXPECT_EQ(saved, (std::set<std::string>{FolderKey(a), FolderKey(b), "*c:\\"}));
    EXPECT_FALSE(ini.ValueExists("Folders", "S3"));
    EXPECT_FALSE(ini.ValueExists("Folders", "S5"));
    EXPECT_FALSE(FileExists(MainIni->FileName() + ".new"));

    // With it, the explorer opens there.
    Desk->CloseAllFolderWindows();
    PumpUntil([] { return CountFolderWindows() == 0; }, 3000);
    // The star is a mark and not part of the path: the explorer is given plain "c:\". The lambda
    // refers to a local variable, so TearDown must clear the link before another test runs.
    ExplorerLinks.ShowExplorer = [&](const std::string& p) { explored.push_back(p); };
    Desk->Load();
    EXPECT_EQ(explored, (std::vector<std::string>{"c:\\"}));
}

TEST_F(DesktopTest, SaveLeavesNoStaleSectionsAndKeepsWhatNoUnitReads) {
    // An old desktop of five shortcuts and three windows.
    MainIni->WriteInteger("Desktop", "NumShorts", 5);
    for (int i = 0; i < 5; ++i) MainIni->WriteString("Shortcut" + std::to_string(i), "Caption", "old" + std::to_string(i));
    // This section lies beyond NumShorts, which is 5. A save that deletes only the counted
    // sections would leave it behind.
    MainIni->WriteString("Shortcut7", "Caption", "left over");
    MainIni->WriteInteger("Folders", "Count", 3);
    for (int i = 0; i < 3; ++i) MainIni->WriteString("Folders", "S" + std::to_string(i), "c:\\old" + std::to_string(i));
    MainIni->WriteString("Other", "Key", "kept");

    // Without the shortcut unit the shortcuts stay as they are.
    std::string a = Folder("a");
    TIconWindow::CreateForFolder(vcl::Application, a, "*.*")->Show();
    Desk->Save();
    {
        // A second profile on the same file shows what was really written to disk, apart from what
        // MainIni holds in memory.
        TProfile ini(MainIni->FileName());
        EXPECT_EQ(ini.ReadInteger("Desktop", "NumShorts", 0), 5);
        EXPECT_EQ(ini.ReadString("Shortcut4", "Caption", ""), "old4");
        EXPECT_EQ(ini.ReadInteger("Folders", "Count", 0), 1);
        EXPECT_EQ(FolderKey(ini.ReadString("Folders", "S0", "")), FolderKey(a));
        EXPECT_FALSE(ini.ValueExists("Folders", "S1"));
        EXPECT_FALSE(ini.ValueExists("Folders", "S2"));
        EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
        EXPECT_TRUE(ini.SectionExists("Window positions"));
    }

    // With it: two shortcuts now, no section of the old ones behind.
    ShortcutLinks.CreateShortcutForm = MakeTestShortcut;
    for (const char* cap : {"first", "second"}) {
        auto* s = static_cast<TTestShortcut*>(MakeTestShortcut(vcl::Application));
        Made.push_back(s);
        s->SetCaption(cap);
        s->SetMinimizedPos(POINT{300, 200});
    }
    SaveWindows = false;
    Desk->Save();
    TProfile ini(MainIni->FileName());
    EXPECT_EQ(ini.ReadInteger("Desktop", "NumShorts", 0), 2);
    EXPECT_EQ(ini.ReadString("Shortcut0", "Caption", ""), "first");
    EXPECT_EQ(ini.ReadString("Shortcut1", "Caption", ""), "second");
    for (const char* s : {"Shortcut2", "Shortcut3", "Shortcut4", "Shortcut7"}) EXPECT_FALSE(ini.SectionExists(s)) << s;
    // Windows not saved: nothing to reopen.
    EXPECT_FALSE(ini.SectionExists("Folders"));
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
}

TEST_F(DesktopTest, IconsAreArrangedInsideTheWorkArea) {
    ShortcutLinks.CreateShortcutForm = MakeTestShortcut;
    std::vector<TTestShortcut*> shorts;
    for (int i = 0; i < 14; ++i) {
        auto* s = static_cast<TTestShortcut*>(MakeTestShortcut(vcl::Application));
        Made.push_back(s);
        s->SetCaption("Icon " + std::to_string(i));
        // The starting points are all different and mostly off the grid, so icons that end up
        // inside their cells were really moved there.
        s->SetMinimizedPos(POINT{400 + 7 * i, 300 + 5 * i});
        shorts.push_back(s);
    }
    const RECT wa = DesktopWorkArea();
    Desk->ArrangeShortcuts();
    std::set<std::pair<int, int>> places;
    for (TTestShortcut* s : shorts) {
        POINT p = s->GetMinimizedPos();
        EXPECT_TRUE(Inside(ShortcutCell(p, DeskGridX, DeskGridY), wa)) << p.x << "," << p.y;
        places.insert({p.x, p.y});
        // The icon window stands there.
        RECT r;
        // Checks the actual window on the screen as well, since the stored position could be right
        // while the icon stands somewhere else.
        ASSERT_NE(s->IconWindow(), nullptr);
        GetWindowRect(s->IconWindow(), &r);
        EXPECT_LE(r.bottom, wa.bottom);
    }
    EXPECT_EQ(places.size(), shorts.size());

    // Icons dragged anywhere line up on the grid, inside the work area.
    shorts[0]->SetIconPosition(POINT{40, 10});
    shorts[1]->SetIconPosition(POINT{61, 10});
    shorts[2]->SetIconPosition(POINT{wa.right - 40, wa.bottom - 40});
    Desk->LineUpIcons();
    // These are the numbers of the geometry test: on a grid 75 wide, 40 is nearest to the column
    // at 23 and 61 to the one at 98.
    EXPECT_EQ(shorts[0]->IconPosition().x, 23);
    EXPECT_EQ(shorts[1]->IconPosition().x, 98);
    POINT p = shorts[2]->IconPosition();
    EXPECT_TRUE(Inside(ShortcutCell(p, DeskGridX, DeskGridY), wa)) << p.x << "," << p.y;

    // Restore puts each back where the program last placed it.
    Desk->RestoreIconPositions();
    POINT back = shorts[0]->GetMinimizedPos();
    EXPECT_EQ(back.x, shorts[0]->MinPosition.x);
    EXPECT_EQ(back.y, shorts[0]->MinPosition.y);
}

TEST_F(DesktopTest, MinimisedWindowsGetTheirIconsInRowsAtTheBottom) {
    class TWindowForm : public TExtForm {
    public:
        explicit TWindowForm(vcl::TComponent* owner) : TExtForm(owner) { SetBounds(200, 200, 300, 200); }
    };
    ShortcutLinks.CreateShortcutForm = MakeTestShortcut;
    auto* shortcut = static_cast<TTestShortcut*>(MakeTestShortcut(vcl::Application));
    Made.push_back(shortcut);
    shortcut->SetMinimizedPos(POINT{300, 300});
    std::vector<TWindowForm*> forms;
    for (int i = 0; i < 3; ++i) {
        auto* f = Make<TWindowForm>();
        f->Show();
        forms.push_back(f);
    }
    forms[0]->SetWindowState(vcl::wsMinimized);
    forms[2]->SetWindowState(vcl::wsMinimized);
    // Both icons start far from the bottom rows, so the test fails if ArrangeTaskIcons leaves them
    // alone.
    forms[0]->SetIconPosition(POINT{500, 100});
    forms[2]->SetIconPosition(POINT{600, 100});
    Desk->ArrangeTaskIcons();
    const RECT wa = DesktopWorkArea();
    // Task icons follow the system's icon spacing, not DeskGridX and DeskGridY, which are for the
    // desktop's own icons.
    const int cx = GetSystemMetrics(SM_CXICONSPACING), cy = GetSystemMetrics(SM_CYICONSPACING);
    // Eight places are worked out for two windows, because other minimised windows may take some
    // of the row. The test asks only that each icon has one of them and that the two differ.
    std::vector<POINT> places = TaskIconPlaces(8, wa, vcl::Screen->Height(), cx, cy, MinAppHeight);
    std::set<std::pair<int, int>> used;
    for (TWindowForm* f : {forms[0], forms[2]}) {
        POINT p = f->IconPosition();
        used.insert({p.x, p.y});
        EXPECT_TRUE(std::any_of(places.begin(), places.end(), [p](POINT q) { return q.x == p.x && q.y == p.y; }))
            << p.x << "," << p.y;
    }
    EXPECT_EQ(used.size(), 2u);
    // Desktop icons stay where they are; a window that is not minimised too.
    EXPECT_EQ(shortcut->GetMinimizedPos().x, 300);
    EXPECT_EQ(shortcut->GetMinimizedPos().y, 300);
    EXPECT_EQ(forms[1]->WindowState(), vcl::wsNormal);
}

TEST_F(DesktopTest, TheTaskbarsBandIsLeftFree) {
    const bool savedStay = StayVisible, savedTop = TopTaskbar;
    const int sh = vcl::Screen->Height();
    StayVisible = true;
    // Stands in for a taskbar 40 pixels high. TearDown does not clear this link or the two saved
    // settings, so the test puts them back at its end.
    TaskbarLinks.TaskbarHeightProc = [] { return 40; };
    auto* f = Make<TPlainForm>();
    f->Show();
    struct Case {
        bool top;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top ? "taskbar at the top" : "taskbar at the bottom");
        TopTaskbar = c.top;
        RECT wa = DesktopWorkArea();
        // The comparison is not an equality because the system's own work area may already leave
        // out more than these 40 pixels.
        if (c.top) EXPECT_GE(wa.top, 40);
        else EXPECT_LE(wa.bottom, sh - 40);
        Desk->TileHorizontally({f->Handle()});
        RECT r;
        GetWindowRect(f->Handle(), &r);
        // A single tile gets the whole band, so its top and bottom must be exactly those of the
        // work area.
        EXPECT_EQ(r.top, wa.top);
        EXPECT_EQ(r.bottom, wa.bottom);
        for (POINT p : ShortcutPlaces(30, wa, DeskGridX, DeskGridY))
            EXPECT_TRUE(Inside(ShortcutCell(p, DeskGridX, DeskGridY), wa));
    }
    // A taskbar that hides keeps no band.
    StayVisible = false;
    RECT wa = DesktopWorkArea();
    RECT sys{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &sys, 0);
    EXPECT_TRUE(EqualRect(&wa, &sys));
    TaskbarLinks.TaskbarHeightProc = nullptr;
    StayVisible = savedStay;
    TopTaskbar = savedTop;
}

TEST_F(DesktopTest, TilingAndCascadingPlaceRealWindows) {
    std::vector<HWND> handles;
    std::vector<TPlainForm*> forms;
    for (int i = 0; i < 3; ++i) {
        auto* f = Make<TPlainForm>();
        f->Show();
        forms.push_back(f);
        handles.push_back(f->Handle());
    }
    // It is in the list of handles but not visible. Had it been counted, the bands below would be
    // quarters and not thirds.
    auto* hidden = Make<TPlainForm>();   // takes no part
    handles.push_back(hidden->Handle());
    ShowWindow(forms[1]->Handle(), SW_MAXIMIZE);
    const RECT wa = DesktopWorkArea();
    const int band = wa.bottom - wa.top;
    Desk->TileHorizontally(handles);
    for (int i = 0; i < 3; ++i) {
        RECT r;
        GetWindowRect(forms[i]->Handle(), &r);
        EXPECT_EQ(r.top, wa.top + i * (band / 3));
        // The last window takes the remainder. With a band of 740 the heights are 246, 246 and
        // 248.
        EXPECT_EQ(r.bottom - r.top, band / 3 + (i == 2 ? band % 3 : 0));
        EXPECT_EQ(r.right - r.left, vcl::Screen->Width());
    }
    // Tiling has to restore a maximised window first, for otherwise it would have the right bounds
    // but still be in the zoomed state.
    EXPECT_FALSE(IsZoomed(forms[1]->Handle()));
    EXPECT_FALSE(IsWindowVisible(hidden->Handle()));
    Desk->TileVertically(handles);
    RECT last;
    GetWindowRect(forms[2]->Handle(), &last);
    EXPECT_EQ(last.right, vcl::Screen->Width());
    EXPECT_EQ(last.left, 2 * (vcl::Screen->Width() / 3));
    Desk->CascadeWindows(handles);
    RECT first;
    GetWindowRect(forms[0]->Handle(), &first);
    // The cascade runs from the last window in the list to the first. The third form is at 0, the
    // second one step in and the first two steps in, while the hidden one uses up no step.
    EXPECT_EQ(first.left, 2 * Desk->CascadeStep);
    EXPECT_EQ(first.right - first.left, vcl::Screen->Width() * 3 / 4);
}

// A program whose windows stop answering cannot hang the shell: with the
// peer hung, cascading, tiling, minimising, arranging icons and restoring
// all windows (the peer's among them) each come back within a second, and
// the peer does what it was asked once it runs again.
TEST_F(DesktopTest, AHungProgramCannotHangTheDesktopManager) {
    THangPeer peer;
    ASSERT_TRUE(peer.Ready());
    const std::string dir = Folder("shown");
    TIconWindow* folder = Open(dir);
    ASSERT_NE(folder, nullptr);
    auto* own = Make<TPlainForm>();
    own->Show();
    // The order decides the places checked at the end. The cascade starts with the last handle, so
    // the peer's second window goes to 0 and our own form to twice the step.
    const std::vector<HWND> all{own->Handle(), peer.Window(0), peer.Window(1)};
    const int savedRepaint = RepaintBeforeHourglass;
    RepaintBeforeHourglass = 2;   // the hourglass repaints every window first
    ASSERT_TRUE(peer.Hang());
    struct Step {
        const char* What;
        std::function<void()> Call;
    };
    // The steps build on each other: restoring needs the minimised windows from before it, and the
    // last cascade sets the places that are checked afterwards.
    const Step steps[] = {
        {"cascade", [&] { Desk->CascadeWindows(all); }},
        {"tile horizontally", [&] { Desk->TileHorizontally(all); }},
        {"tile vertically", [&] { Desk->TileVertically(all); }},
        {"cascade folder windows", [&] { Desk->CascadeFolderWindows(); }},
        {"hourglass", [&] { SetWaitCursor(); }},
        {"minimise all",
         [&] {
             Desk->MinimizeFolderWindows();
             for (HWND h : all) vcl::ShowWindowNoWait(h, SW_MINIMIZE);
         }},
        {"arrange task icons", [&] { Desk->ArrangeTaskIcons(); }},
        {"line up icons", [&] { Desk->LineUpIcons(); }},
        {"restore all",
         [&] {
             Desk->RestoreIconPositions();
             folder->ShowNormal();
             for (HWND h : all) vcl::ShowWindowNoWait(h, SW_RESTORE);
         }},
        {"cascade again", [&] { Desk->CascadeWindows(all); }},
        {"read the captions", [&] {
             // Even the captions must be readable while the peer is hung, so its windows are not
             // asked in a way that waits for an answer.
             for (int i = 0; i < 2; ++i) EXPECT_EQ(vcl::WindowTextBounded(peer.Window(i)), peer.Caption(i));
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        const ULONGLONG t = GetTickCount64();
        s.Call();
        EXPECT_LT(GetTickCount64() - t, 1000u);
    }
    RepaintBeforeHourglass = savedRepaint;
    // Our own windows were placed at once.
    RECT r;
    GetWindowRect(own->Handle(), &r);
    EXPECT_EQ(r.left, 2 * Desk->CascadeStep);
    EXPECT_EQ(r.right - r.left, vcl::Screen->Width() * 3 / 4);
    EXPECT_FALSE(IsIconic(own->Handle()));
    EXPECT_EQ(folder->WindowState(), vcl::wsNormal);
    // The peer catches up when it runs again: its maximised window restored
    // and cascaded, the last placement its own.
    peer.Resume();
    RECT b{};
    // The peer handles what piled up while it was hung, and that takes a while. The test therefore
    // waits for the final state and does not look just once.
    EXPECT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(peer.Window(1), &b);
            return !IsZoomed(peer.Window(1)) && !IsIconic(peer.Window(1)) && b.left == 0 && b.top == 0 &&
                   b.right - b.left == vcl::Screen->Width() * 3 / 4;
        },
        5000))
        << b.left << "," << b.top << "," << b.right << "," << b.bottom << " zoomed " << IsZoomed(peer.Window(1))
        << " iconic " << IsIconic(peer.Window(1));
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(peer.Window(0)); }, 5000));
}

// ---- Across processes

namespace {

// Runs the desktop peer to its end; its exit code, or -1.
int RunPeer(const std::string& args) {
    // The handle belongs to the caller and is closed below. A peer that runs longer than a minute
    // is ended, and rc then still holds -1, as it does when the program cannot be started.
    HANDLE p = StartProgram(TestProgramFolder() + "qvxdesk.exe", args, "");
    if (!p) return -1;
    DWORD rc = DWORD(-1);
    if (WaitForSingleObject(p, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(p, &rc);
    else TerminateProcess(p, 1);
    CloseHandle(p);
    return int(rc);
}

// The trailing backslash has to go: in a command line \" stands for a literal quote, so "C:\dir\"
// would run on into the next argument.
std::string Quoted(const std::string& s) { return "\"" + RemoveSlash(s) + "\""; }

// Has no desktop of its own. The work is done in separate peer processes, and the tests judge them
// by exit codes and by the files they leave.
class DesktopProcessTest : public ::testing::Test {
protected:
    std::string MakeFolder(const std::string& name) {
        std::string p = RemoveSlash(Files.Path()) + "\\" + name;
        CreateDirectoryA(p.c_str(), nullptr);
        return p;
    }
    // What a fresh process makes of the desktop saved in FOLDER.
    std::vector<std::string> LoadIn(const std::string& folder) {
        // The name is simply appended, so FOLDER must end with a backslash. An old report is
        // deleted first, or a peer that wrote nothing would seem to have succeeded.
        std::string report = folder + "report.txt";
        DeleteFileA(report.c_str());
        EXPECT_EQ(RunPeer("load " + Quoted(folder) + " " + Quoted(report)), 0) << ReadFileText(folder + "error.txt");
        return TextLines(ReadFileText(report));
    }
    TempFolder Files;
};

} // namespace

TEST_F(DesktopProcessTest, SaveThenLoadInAFreshProcessRestoresTheDesktop) {
    TempFolder settings;
    std::string a = MakeFolder("Alpha"), b = MakeFolder("Beta"), c = MakeFolder("Gamma");
    WriteFileText(settings / "quorvex.ini", "[Preferences]\r\nSaveWindows=1\r\n");
    // Each line describes one item. A folder has left, top, width and height, a shortcut has its
    // icon's place, and the computer and bin lines have both, so 98;2 at the end of the computer
    // line comes back as MinLeft 98.
    WriteFileText(Files / "desk.txt", "folder " + a + ";120;90;420;300\n" + "folder " + b + ";300;220;380;260\n" +
                                          "folder " + c + ";40;40;300;240\n" + "short Letters;23;2\n" +
                                          "short Games;23;77\n" + "computer 200;150;500;350;98;2\n" +
                                          "bin 250;160;400;300;98;77\n");
    ASSERT_EQ(RunPeer("save " + Quoted(settings.Path()) + " " + Quoted(Files / "desk.txt")), 0)
        << ReadFileText(settings / "error.txt");
    TProfile ini(settings / "quorvex.ini");
    EXPECT_EQ(ini.ReadInteger("Folders", "Count", 0), 3);
    EXPECT_EQ(ini.ReadInteger("Desktop", "NumShorts", 0), 2);
    EXPECT_EQ(ini.ReadInteger("Computer", "MinLeft", 0), 98);
    EXPECT_EQ(ini.ReadInteger("Bin", "MinTop", 0), 77);
    EXPECT_EQ(ini.ReadString("Window positions", RemoveSlash(a), ""), "120,90,420,300");
    EXPECT_FALSE(FileExists(settings / "quorvex.ini.new"));

    // A folder deleted since is left out without a word.
    ASSERT_TRUE(RemoveDirectoryA(c.c_str()));
    std::vector<std::string> made = LoadIn(settings.Path());
    std::vector<std::string> folders, shorts;
    // Sorts the report into two lists by its prefix. They are then put in order because this test
    // is about what is restored and not in which sequence.
    for (const std::string& l : made) (l.rfind("folder ", 0) == 0 ? folders : shorts).push_back(l);
    std::sort(folders.begin(), folders.end());
    std::sort(shorts.begin(), shorts.end());
    const std::string view = std::to_string(std::clamp(DefaultDisplay, 0, 2));
    EXPECT_EQ(folders, (std::vector<std::string>{"folder " + FolderKey(a) + ";120;90;420;300;" + view + ";1",
                                                 "folder " + FolderKey(b) + ";300;220;380;260;" + view + ";1"}));
    EXPECT_EQ(shorts, (std::vector<std::string>{"short Games;23;77", "short Letters;23;2"}));
    EXPECT_FALSE(FileExists(settings / "error.txt"));
}

TEST_F(DesktopProcessTest, AProcessKilledInTheMiddleOfASaveLeavesThePreviousDesktop) {
    std::string a = MakeFolder("one"), b = MakeFolder("two"), c = MakeFolder("three");
    // The previous desktop: three shortcuts, two windows.
    TempFolder first;
    WriteFileText(first / "quorvex.ini", "[Preferences]\r\nSaveWindows=1\r\n");
    WriteFileText(Files / "old.txt", "folder " + a + ";100;100;400;300\nfolder " + b + ";200;150;400;300\n" +
                                         "short One;23;2\nshort Two;23;77\nshort Three;23;152\n");
    ASSERT_EQ(RunPeer("save " + Quoted(first.Path()) + " " + Quoted(Files / "old.txt")), 0);
    const std::string previous = ReadFileText(first / "quorvex.ini");
    // The new one has fewer of each, elsewhere.
    WriteFileText(Files / "new.txt", "folder " + c + ";50;60;350;250\nshort Four;98;2\n");
    // One complete save in a folder of its own, only to learn how many steps it has. The loop
    // below can then end the process after each of them in turn.
    TempFolder probe;
    WriteFileText(probe / "quorvex.ini", previous);
    ASSERT_EQ(RunPeer("save " + Quoted(probe.Path()) + " " + Quoted(Files / "new.txt")), 0);
    const int steps = std::stoi(ReadFileText(probe / "steps.txt"));
    ASSERT_GE(steps, 6);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(testing::Message() << "killed after step " << step << " of " << steps);
        TempFolder run;
        WriteFileText(run / "quorvex.ini", previous);
        // 77 is the exit code of a peer that stopped at the step asked for. Any other value means
        // that it ended differently, and the files would prove nothing.
        ASSERT_EQ(RunPeer("crash " + Quoted(run.Path()) + " " + Quoted(Files / "new.txt") + " " + std::to_string(step)),
                  77);
        const std::string now = ReadFileText(run / "quorvex.ini"), before = ReadFileText(run / "quorvex.ini.before");
        // Two empty strings would compare as equal below, so a missing copy must not pass for an
        // unchanged file.
        ASSERT_FALSE(before.empty());
        TProfile ini(run / "quorvex.ini");
        // Up to the last step the new desktop must not show in the settings file at all. After the
        // last one it holds the single new shortcut, and the sections of the old second and third
        // are gone.
        if (step < steps) {
            // Not a byte of the settings file has changed.
            EXPECT_EQ(now, before);
        } else {
            // The last step comes after the new file is in place.
            EXPECT_EQ(ini.ReadInteger("Desktop", "NumShorts", 0), 1);
            EXPECT_FALSE(ini.SectionExists("Shortcut1"));
        }
        // Starting another process is slow, so the full load is tried for one step only. With six
        // steps that is step 3, well before the new file takes effect.
        if (step == steps / 2) {
            // And a fresh process loads that previous desktop whole.
            std::vector<std::string> made = LoadIn(run.Path());
            int windows = 0, shorts = 0;
            // The conditional yields one of the two variables itself, so the increment counts
            // either windows or shorts.
            for (const std::string& l : made) ++(l.rfind("folder ", 0) == 0 ? windows : shorts);
            EXPECT_EQ(windows, 2);
            EXPECT_EQ(shorts, 3);
        }
    }
}

namespace {
// The place of H in the stacking order, counted from the front.
int StackingPlace(HWND h) {
    // A smaller number means nearer to the front. Only top-level windows are walked, and one that
    // is not among them gives -1.
    int i = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++i)
        if (w == h) return i;
    return -1;
}
} // namespace

TEST_F(DesktopTest, TheStackingOrderOfFolderWindowsSurvivesRestarts) {
    const std::vector<std::string> folders = {Folder("Front"), Folder("Middle"), Folder("Back")};
    MainIni->WriteInteger("Folders", "Count", 3);
    for (int i = 0; i < 3; ++i) MainIni->WriteString("Folders", "S" + std::to_string(i), folders[size_t(i)]);
    // ASSERT_EQ leaves only this lambda when it fails, not the test around it. Deleting the result
    // of WindowOf is harmless for a folder without a window.
    auto closeAll = [&] {
        for (const std::string& f : folders) delete Desk->WindowOf(f);
        PumpFor(10);
        ASSERT_EQ(CountFolderWindows(), 0);
    };
    std::vector<std::string> expected = folders;
    // The first two starts change nothing and would expose a save that turns the order round. The
    // third moves one window to the front after its check, and the fourth confirms that the new
    // order was kept.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(testing::Message() << "start " << run + 1);
        Desk->Load();
        std::vector<int> places;
        for (const std::string& f : expected) {
            TIconWindow* w = Desk->WindowOf(f);
            ASSERT_TRUE(w) << f;
            places.push_back(StackingPlace(w->Handle()));
        }
        EXPECT_LT(places[0], places[1]);
        EXPECT_LT(places[1], places[2]);
        if (run == 2) {
            // The user brings the back one to the front before this session ends.
            TIconWindow* back = Desk->WindowOf(expected[2]);
            SetWindowPos(back->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // The order to expect from here on: Back, Front, Middle. The same list serves to check
            // this save and the next start.
            expected = {expected[2], expected[0], expected[1]};
        }
        Desk->Save();
        // S0 is the frontmost window. Letter case is ignored, because the saved spelling may
        // differ from the one the folders were made with.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(vcl::SameText(MainIni->ReadString("Folders", "S" + std::to_string(i), ""), expected[size_t(i)]))
                << "S" << i << " " << MainIni->ReadString("Folders", "S" + std::to_string(i), "");
        closeAll();
    }
}

TEST_F(DesktopTest, MinimiseAllGivesEachFolderWindowItsOwnIconPlace) {
    std::vector<TIconWindow*> windows;
    for (int i = 0; i < 10; ++i) {
        TIconWindow* w = Open(Folder("w" + std::to_string(i)));
        ASSERT_TRUE(w);
        windows.push_back(w);
    }
    Desk->MinimizeFolderWindows();
    PumpFor(10);
    const RECT work = DesktopWorkArea();
    std::vector<RECT> icons;
    for (TIconWindow* w : windows) {
        ASSERT_EQ(w->WindowState(), vcl::wsMinimized);
        HWND icon = w->IconWindow();
        ASSERT_TRUE(icon);
        RECT r;
        GetWindowRect(icon, &r);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        for (const RECT& o : icons) {
            RECT both;
            // Icons that merely touch are fine, since IntersectRect reports an overlap only when
            // the common area is not empty.
            EXPECT_FALSE(IntersectRect(&both, &r, &o)) << "icons at " << r.left << "," << r.top << " and " << o.left
                                                        << "," << o.top << " overlap";
        }
        icons.push_back(r);
    }
    // Restored and minimised again, a window goes back to its own place.
    const POINT first = windows[3]->IconPosition();
    windows[3]->SetWindowState(vcl::wsNormal);
    windows[3]->SetWindowState(vcl::wsMinimized);
    EXPECT_EQ(windows[3]->IconPosition().x, first.x);
    EXPECT_EQ(windows[3]->IconPosition().y, first.y);
    // Only runs when the variable is set. Its value is the path of a file written once the icons
    // are drawn, and the windows then stay on the screen for three seconds.
    if (const char* shot = getenv("QUORVEX_SHOT")) {
        PumpFor(300);
        WriteFileText(shot, "ready");
        PumpFor(3000);
    }
}

// ---- Settings files that cannot take a write

namespace {

// A settings file of some size with a long value and sections no unit of
// the desktop reads, as a user's file has after a while.
std::string LargeSettings(size_t sections) {
    // The name is written with the single byte \xe9 and not as UTF-8, which lets a test see that a
    // save keeps the file's encoding. The blank after it also ends the hex escape. A section takes
    // 68 bytes plus two for each digit of its number, so Other5999 takes 76.
    std::string text = "[Quorvex]\r\nQuorvex32=0\r\n[Computer]\r\nCaption=" + std::string(287, 'c') +
                       "\r\nLeft=10\r\nTop=20\r\n[Preferences]\r\nSaveWindows=1\r\n";
    for (size_t i = 0; i < sections; ++i)
        text += "[Other" + std::to_string(i) + "]\r\nName=Ren\xe9 " + std::to_string(i) + "\r\nList=" +
                std::string(40, char('a' + i % 26)) + "\r\n";
    return text;
}

} // namespace

TEST_F(DesktopTest, AWriteTheFileCannotTakeKeepsTheFileAndSaysWhy) {
    struct Case {
        const char* name;
        std::string folder;
        const char* reason;
    };
    // Empty when there is no such drive. The folder then stays empty too, and the loop reports the
    // full drive case as skipped instead of failing it.
    const std::string small = SmallDrive();
    std::string onSmall;
    if (!small.empty()) {
        onSmall = small + "full" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(onSmall.c_str(), nullptr);
    }
    const Case cases[] = {{"read-only file", Temp.Path(), "read-only"},
                          {"full drive", onSmall, "disk is full"}};
    const std::string text = LargeSettings(6000);   // about 400 kB
    std::string w = Folder("w");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.empty()) {
            std::printf("[ SKIPPED  ] %s: no small drive R: (scripts/test.sh mounts it)\n", c.name);
            continue;
        }
        const std::string file = c.folder + "quorvex.ini";
        WriteFileText(file, text);
        delete MainIni;
        // The fixture's profile is replaced by one on the case's own file. TearDown deletes
        // whichever one MainIni points to at the end.
        MainIni = new TProfile(file);
        if (std::string(c.reason) == "read-only") SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
        else ASSERT_TRUE(FillDrive(small, onSmall + "filler.bin", 64 * 1024));
        // Gives the save a folder window to record, so that a Count of 1 can later tell a
        // completed save from a failed one.
        ASSERT_NE(Open(w), nullptr);

        // The desktop save, and a single key.
        for (int road = 0; road < 2; ++road) {
            // The failure must arrive as an exception that names the file and the reason. Coming
            // back normally is an error here, since the user would believe the desktop had been
            // saved.
            try {
                if (road == 0) Desk->Save();
                else MainIni->WriteString("Computer", "Caption", std::string(300, 'n'));
                ADD_FAILURE() << "the write was reported as done (road " << road << ")";
            } catch (const vcl::EIniWriteError& e) {
                EXPECT_NE(e.Message.find(file), std::string::npos) << e.Message;
                EXPECT_NE(vcl::LowerCase(e.Message).find(c.reason), std::string::npos) << e.Message;
            }
            EXPECT_EQ(ReadFileText(file), text) << "road " << road;
            // The values in memory must go back as well. If the 300 characters of the second road
            // stayed there, a later successful write would bring in a change that had been
            // reported as failed.
            EXPECT_EQ(MainIni->ReadString("Computer", "Caption", "").size(), 287u);
        }
        // The failed desktop save must not leave its new section in memory either, so the key
        // still gives the default.
        EXPECT_EQ(MainIni->ReadString("Folders", "Count", "none"), "none");
        WIN32_FIND_DATAA fd;
        HANDLE f = FindFirstFileA((c.folder + "~qi*").c_str(), &fd);
        EXPECT_EQ(f, INVALID_HANDLE_VALUE) << "a temporary file is left behind";
        if (f != INVALID_HANDLE_VALUE) FindClose(f);

        // Once the file can be written, the same save goes through.
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((onSmall + "filler.bin").c_str());
        Desk->Save();
        EXPECT_EQ(MainIni->ReadInteger("Folders", "Count", 0), 1);
        // The last of the 6000 sections shows that the file was written to its end. Read through
        // the profile the name is UTF-8, while the line after this finds the original single byte
        // on disk.
        EXPECT_EQ(MainIni->ReadString("Other5999", "Name", ""), "Ren\xc3\xa9 5999");
        EXPECT_NE(ReadFileText(file).find("[Other17]\r\nName=Ren\xe9 17\r\n"), std::string::npos);
        // The next case opens the same folder and expects a save with one window, so this window
        // has to be gone by then.
        Desk->CloseFolderWindows(w);
        PumpFor(10);
    }
    if (!onSmall.empty()) {
        DeleteFileA((onSmall + "quorvex.ini").c_str());
        DeleteFileA((onSmall + "filler.bin").c_str());
        RemoveDirectoryA(onSmall.c_str());
    }
}

TEST_F(DesktopProcessTest, KillsRightAfterFolderWindowsCloseLeaveTheSettingsWhole) {
    // A settings file of 2 MB; the widths come first, so that every whole
    // file has one size, whatever widths it holds.
    TempFolder settings;
    const std::string head = "[File system]\r\nNameColWidth=100\r\nSizeColWidth=100\r\nTypeColWidth=100\r\n"
                             "DateColWidth=100\r\nAttrColWidth=100\r\n";
    std::string rest = LargeSettings(26000);
    const std::string text = head + rest;
    // 26000 sections come to 2,005,780 bytes, which is only just above this limit. Fewer sections
    // or shorter lines would fail here.
    ASSERT_GT(text.size(), 2000000u);
    const std::string file = settings / "quorvex.ini";
    std::string dir = MakeFolder("listed");
    // The fixed seed gives the same delays in each run, though where a kill lands still depends on
    // the machine's speed.
    std::mt19937 random(12345);
    int kills = 0, changed = 0, midWrite = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        WriteFileText(file, text);
        DeleteFileA((settings / "ready.txt").c_str());
        HANDLE p = StartProgram(TestProgramFolder() + "qvxdesk.exe", "columns " + Quoted(settings.Path()) + " " +
                                                                         Quoted(dir), "");
        ASSERT_NE(p, nullptr);
        // Waits up to about 30 seconds for the peer to say that it is ready, 10 ms at a time, and
        // gives up early if the process has already ended.
        for (int i = 0; i < 3000 && !FileExists(settings / "ready.txt"); ++i) {
            if (WaitForSingleObject(p, 10) == WAIT_OBJECT_0) break;
        }
        ASSERT_TRUE(FileExists(settings / "ready.txt"));
        // Somewhere in the windows' closing and the writes that follow.
        Sleep(30 + random() % 91);
        ASSERT_TRUE(TerminateProcess(p, 9));
        // TerminateProcess only starts the ending. The file is read after the process is really
        // gone, when it can no longer write to it.
        WaitForSingleObject(p, 10000);
        CloseHandle(p);
        ++kills;

        const std::string now = ReadFileText(file);
        // A cut file would be shorter. The check also depends on the widths keeping three digits,
        // as a fourth one would change the size of a whole file.
        ASSERT_EQ(now.size(), text.size());
        ASSERT_EQ(now.compare(head.size(), std::string::npos, rest), 0) << "the rest of the file changed";
        TProfile ini(file);
        // The default of -1 makes a lost key fail the check after this. The other four widths must
        // equal this one, for a mixture would mean that a kill had come between separate writes.
        const int name = ini.ReadInteger("File system", "NameColWidth", -1);
        ASSERT_GE(name, 100);
        for (const char* key : {"SizeColWidth", "TypeColWidth", "DateColWidth", "AttrColWidth"})
            EXPECT_EQ(ini.ReadInteger("File system", key, -1), name) << key << ": the five widths are one write";
        // The file starts with 100 for the widths, so another value shows that a write was
        // completed before the kill.
        if (name != 100) ++changed;
        // A kill in the middle of a write leaves its temporary file, never a cut settings file.
        WIN32_FIND_DATAA fd;
        HANDLE f = FindFirstFileA((settings / "~qi*.tmp").c_str(), &fd);
        if (f != INVALID_HANDLE_VALUE) {
            ++midWrite;
            // Removed so that the next round counts only the files its own kill leaves behind.
            do DeleteFileA((settings / fd.cFileName).c_str());
            while (FindNextFileA(f, &fd));
            FindClose(f);
        }
    }
    // This number is printed and not checked, because whether a kill hits the middle of a write is
    // a matter of timing.
    std::printf("%d of %d kills came in the middle of a write\n", midWrite, kills);
    EXPECT_GE(kills, 30);
    // If the file had been the same in all rounds, the kills would have come too early and the
    // checks above would say nothing about writing.
    EXPECT_GT(changed, 0) << "no kill came after a write";
}
