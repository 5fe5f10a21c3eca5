// The taskbar: its layout and its document-name order as functions; the
// bar in this process with SENTINEL's reports about other programs (the
// tests' peer, Wine's notepad and winemine), driven by the mouse through
// xdotool; and QUORVEX.EXE itself with its taskbar, photographed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/Basics.h"
#include "common/ControlUtils.h"
#include "common/Drawing.h"
#include "common/TextUtils.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/ShellMsg.h"
#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "shell/Compsys.h"
#include "shell/Desktop.h"
#include "shell/FolderModel.h"
#include "shell/IconWin.h"
#include "taskbar/Task.h"
#include "tests/hooks/HookTestProtocol.h"
#include "tests/support/TestSupport.h"
#include "tests/taskbar/TaskPeerProtocol.h"

using namespace vcl;
using namespace quorvex;
using namespace testing_support;

namespace {

// ---- Helpers ---------------------------------------------------------------

void PumpAppFor(int ms) { PumpApp([] { return false; }, ms); }

bool Xdo(const std::string& args) {
    return RunXdotool(args, [](HANDLE p) { PumpApp([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, ProgramWaitMs); });
}

bool MoveTo(int x, int y) { return Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)); }

bool ClickAt(int x, int y) {
    return MoveTo(x, y) && Xdo("click 1");
}

// Moves the real pointer to X, Y and handles messages until PRED holds;
// gives the milliseconds from the pointer's arrival to PRED (or -1 when PRED
// did not hold within MS). The arrival is when the pointer is first seen at
// X, Y, at the latest the start of the round of messages in which PRED came
// to hold: the time xdotool takes to start is not counted.
long long MsFromArrivalUntil(int x, int y, const std::function<bool()>& pred, int ms) {
    ULONGLONG arrived = 0, held = 0;
    auto there = [&] {
        POINT p{};
        return GetCursorPos(&p) && p.x == x && p.y == y;
    };
    auto round = [&] {
        const ULONGLONG t0 = GetTickCount64();
        if (!arrived && there()) arrived = t0;
        Application->ProcessMessages();
        if (!held && pred()) {
            held = GetTickCount64();
            if (!arrived) arrived = t0;
        }
        return held != 0;
    };
    auto pump = [&](const std::function<bool()>& until, int limit) {
        const ULONGLONG end = GetTickCount64() + ULONGLONG(limit);
        for (;;) {
            round();
            if (until() || GetTickCount64() >= end) return;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    };
    const bool moved = RunXdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y), [&](HANDLE p) {
        pump([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, 60000);
    });
    if (!moved) return -1;
    if (!held) pump([&] { return held != 0; }, ms);
    return held ? static_cast<long long>(held - arrived) : -1;
}

POINT CenterOf(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string SystemFolder() {
    char b[MAX_PATH];
    GetSystemDirectoryA(b, MAX_PATH);
    return std::string(b) + "\\";
}

std::string WindowsFolder() {
    char b[MAX_PATH];
    GetWindowsDirectoryA(b, MAX_PATH);
    return std::string(b) + "\\";
}

// The build folder seen from Linux: screenshots go there.
std::string UnixBuildFolder() {
    std::string win = TestProgramFolder();   // ...\build\bin\ on the Z: drive
    std::string s = win;
    if (s.size() > 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') s = s.substr(2);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() > 4 && s.substr(s.size() - 4) == "bin/") s = s.substr(0, s.size() - 4);
    return s;
}

// Saves the whole X screen as a PNG under the build folder (again when a
// window went away while the picture was read).
bool Screenshot(const std::string& name) {
    const std::string file = UnixBuildFolder() + "screenshots/" + name + ".png";
    const std::string winFile = "Z:" + file;
    for (int attempt = 0; attempt < 3; ++attempt) {
        DeleteFileA(winFile.c_str());
        std::string cmd = "\"" + SystemFolder() + "start.exe\" /wait /unix /bin/sh -c \"mkdir -p '" + UnixBuildFolder() +
                          "screenshots' && xwd -root -silent | convert xwd:- '" + file + "'\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
            return false;
        PumpApp([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // start.exe does not wait for a Unix program: the file is awaited.
        ULONGLONG size = 0;
        if (PumpApp([&] {
                WIN32_FILE_ATTRIBUTE_DATA a;
                if (!GetFileAttributesExA(winFile.c_str(), GetFileExInfoStandard, &a)) return false;
                ULONGLONG now = (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
                bool steady = now > 0 && now == size;
                size = now;
                return steady;
            }, 10000))
            return true;
    }
    return false;
}

struct FindTop {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVisibleTop(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FindTop*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == f->pid && IsWindowVisible(h) && !GetWindow(h, GW_OWNER) && HasWindowTitle(h)) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

// A real program nobody here wrote, started and ended by the test.
class Program {
public:
    explicit Program(const std::string& exe) {
        Process = StartProgram(exe, "", "");
        if (Process) Pid = GetProcessId(Process);
        PumpApp([&] { return (Window = TopWindow()) != nullptr; }, ProgramWaitMs);
        ShownAt = GetTickCount64();
    }
    ~Program() { End(); }
    HWND TopWindow() const {
        FindTop f{Pid, nullptr};
        EnumWindows(FindVisibleTop, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    void End() {
        if (!Process) return;
        if (Window && IsWindow(Window)) PostMessageA(Window, WM_CLOSE, 0, 0);
        if (!PumpApp([&] { return WaitForSingleObject(Process, 0) == WAIT_OBJECT_0; }, 3000)) TerminateProcess(Process, 1);
        WaitForSingleObject(Process, 5000);
        CloseHandle(Process);
        Process = nullptr;
    }
    HANDLE Process = nullptr;
    DWORD Pid = 0;
    HWND Window = nullptr;
    ULONGLONG ShownAt = 0;
};

// The tests' own peer program.
class Peer {
public:
    Peer() {
        Process = StartProgram(TestProgramFolder() + "taskpeer.exe", "", "");
        PumpApp([&] { return (Control = FindWindowA(taskpeer::ControlClass, nullptr)) != nullptr; }, ProgramWaitMs);
    }
    ~Peer() {
        if (Control && IsWindow(Control)) PostMessageA(Control, WM_CLOSE, 0, 0);
        if (Process) {
            if (!PumpApp([&] { return WaitForSingleObject(Process, 0) == WAIT_OBJECT_0; }, 3000))
                TerminateProcess(Process, 1);
            CloseHandle(Process);
        }
    }
    bool Ready() const { return Control != nullptr; }
    LRESULT Command(const std::string& cmd) { return hooktest::Command(Control, cmd); }
    HWND Make(const std::string& cmd) { return reinterpret_cast<HWND>(Command(cmd)); }
    LRESULT On(const std::string& cmd, HWND h, const std::string& rest = "") {
        return Command(cmd + " " + hooktest::Hex(h) + (rest.empty() ? "" : " " + rest));
    }
    HANDLE Process = nullptr;
    HWND Control = nullptr;
};

// ---- The layout as a function ----------------------------------------------

TButtonLayoutInput LayoutFor(int screenWidth, int rows, int count, int quickBarWidth = 0, int clockWidth = 56) {
    TButtonLayoutInput in;
    in.ClientWidth = screenWidth;
    in.StartButtonWidth = 54;
    in.QuickBarLeft = 64;
    in.QuickBarWidth = quickBarWidth;
    in.ClockWidth = clockWidth;
    in.ClockLeft = screenWidth - clockWidth - 2;
    in.Top = 4;
    in.Height = 22;
    in.RowHeight = 24;
    in.Rows = rows;
    in.Count = count;
    return in;
}

int BarHeightFor(int rows) { return 30 + 24 * (std::max(1, rows) - 1); }

} // namespace

TEST(TaskButtonLayout, EveryButtonInsideTheBarWithoutOverlapForATableOfScreensRowsAndCounts) {
    struct Case {
        int width, rows, count, quick;
    };
    const Case cases[] = {
        {640, 1, 1, 0},    {640, 1, 3, 60},   {640, 1, 4, 0},    {640, 2, 7, 60},   {640, 1, 30, 0},
        {800, 1, 12, 44},  {800, 3, 25, 0},   {1024, 1, 1, 0},   {1024, 1, 9, 0},   {1024, 2, 20, 66},
        {1024, 4, 100, 0}, {1024, 1, 100, 0}, {1280, 2, 5, 22},  {1600, 3, 41, 0},  {1920, 1, 60, 88},
        {320, 2, 9, 0},    {240, 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " rows " + std::to_string(c.rows) + " buttons " +
                     std::to_string(c.count));
        TButtonLayoutInput in = LayoutFor(c.width, c.rows, c.count, c.quick);
        std::vector<RECT> r = LayOutTaskButtons(in);
        ASSERT_EQ(int(r.size()), c.count);
        const int w = c.width - (54 + c.quick + 56 + 24);
        int step = c.count <= 3 ? w / 3 : w / std::max(c.count / c.rows, 3);
        step = std::clamp(step, MinButtonStep, MaxButtonStep);
        const int clockRight = in.ClockLeft + in.ClockWidth;
        const int firstX = 64 + c.quick + 8;
        for (size_t i = 0; i < r.size(); ++i) {
            const RECT& b = r[i];
            // Inside the bar: its rows, its width, right of the quick bar on
            // the first row, never past the clock's right edge.
            EXPECT_GE(b.left, 2);
            EXPECT_LE(b.right, clockRight);
            EXPECT_GE(b.top, 4);
            EXPECT_LE(b.bottom, BarHeightFor(c.rows) - 2);
            if (b.top == 4) {
                EXPECT_GE(b.left, firstX);
                EXPECT_LE(b.right, in.ClockLeft - 5) << "a first-row button under the clock";
            }
            // As wide as the step gives, except that the last of a row may
            // stop at the clock's edge; never empty, never wider than 193.
            const bool lastOfRow = i + 1 == r.size() || r[i + 1].top != b.top;
            if (!lastOfRow) {
                EXPECT_EQ(b.right - b.left, step - 3);
            }
            EXPECT_GE(b.right - b.left, std::min(step - 3, 1));
            EXPECT_LE(b.right - b.left, 193);
            for (size_t j = 0; j < i; ++j) {
                RECT x;
                EXPECT_FALSE(IntersectRect(&x, &b, &r[j])) << "buttons " << j << " and " << i << " overlap";
            }
        }
    }
}

TEST(TaskButtonLayout, TheEdgeCasesOfOneToThreeButtonsAndOfTwoRows) {
    // 1 to 3 buttons: a third of the room each, never more than 193 wide.
    for (int n = 1; n <= 3; ++n) {
        std::vector<RECT> r = LayOutTaskButtons(LayoutFor(640, 1, n, 60));
        const int w = 640 - (54 + 60 + 56 + 24);
        for (const RECT& b : r) EXPECT_EQ(b.right - b.left, w / 3 - 3);
        std::vector<RECT> wide = LayOutTaskButtons(LayoutFor(1600, 1, n));
        for (const RECT& b : wide) EXPECT_EQ(b.right - b.left, 193);
    }
    // 4 buttons on one row: a quarter each.
    {
        std::vector<RECT> r = LayOutTaskButtons(LayoutFor(640, 1, 4, 60));
        for (const RECT& b : r) EXPECT_EQ(b.right - b.left, (640 - 194) / 4 - 3);
    }
    // 7 buttons on 2 rows, W up to 590: three after the quick bar, four from x = 2.
    std::vector<RECT> r = LayOutTaskButtons(LayoutFor(640, 2, 7, 60));
    const int w = 640 - 194, c = w / 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[size_t(i)].top, 4);
        EXPECT_EQ(r[size_t(i)].left, 64 + 60 + 8 + i * c);
    }
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(r[size_t(i)].top, 28);
        EXPECT_EQ(r[size_t(i)].left, 2 + (i - 3) * c);
    }
}

TEST(TaskButtonLayout, NoRoomAndNoRowsNeverDivideByZero) {
    // A screen too narrow for any room, tray elements wider than the bar,
    // no rows at all: the layout still gives every button a place.
    const TButtonLayoutInput inputs[] = {LayoutFor(100, 1, 5), LayoutFor(200, 0, 12), LayoutFor(640, -3, 4),
                                         LayoutFor(640, 1, 6, 0, 700), LayoutFor(0, 1, 1)};
    for (const TButtonLayoutInput& in : inputs) {
        std::vector<RECT> r = LayOutTaskButtons(in);
        ASSERT_EQ(int(r.size()), in.Count);
        for (const RECT& b : r) EXPECT_GE(b.right - b.left, 1);
    }
    EXPECT_TRUE(LayOutTaskButtons(LayoutFor(1024, 1, 0)).empty());
}

TEST(DocNameFirst, TodaysAndOlderCaptionsKeepAllTheirText) {
    const std::vector<std::string> notepad = {"notepad", "Notepad"};
    struct Case {
        const char* title;
        bool lower;
        const char* shown;
    };
    const Case cases[] = {
        {"Notepad - README.TXT", false, "README.TXT - Notepad"},
        {"Notepad - README.TXT", true, "readme.txt - Notepad"},
        {"README.TXT - Notepad", false, "README.TXT - Notepad"},   // already document first
        {"README.TXT - Notepad", true, "readme.txt - Notepad"},
        {"Untitled - Notepad", false, "Untitled - Notepad"},
        {"Notepad", false, "Notepad"},                             // no dash: as it is
        {"Notepad", true, "Notepad"},
        {"My - Long - Report.txt - Notepad", false, "My - Long - Report.txt - Notepad"},
        {"Notepad - My - Long - Report.txt", false, "My - Long - Report.txt - Notepad"},
        {"a very long document name that goes on for more than seventy-nine characters of text.txt - Notepad", false,
         "a very long document name that goes on for more than seventy-nine characters of text.txt - Notepad"},
        {"Report - Draft", false, "Report - Draft"},              // program unknown: left in today's order
    };
    for (const Case& c : cases) EXPECT_EQ(DocNameFirstTitle(c.title, notepad, c.lower), c.shown) << c.title;
    EXPECT_EQ(DocNameFirstTitle("Wine Notepad - a.txt", notepad, false), "a.txt - Wine Notepad");
}

// ---- The bar in this process ----------------------------------------------

namespace {

class TaskbarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFileUtils();
        InitEnvUtils();
        InitShellMsg();
        InitHooks();
        InitSettingsGroups();
        ReadWindowsSettings();
        InitFolderModel();
        InitIconWin();
        InitTask();
    }
    void SetUp() override {
        ASSERT_TRUE(HooksAvailable) << HooksLoadError;
        SavedDir.resize(MAX_PATH);
        GetCurrentDirectoryA(MAX_PATH, SavedDir.data());
        MoveTo(500, 300);
    }
    // The bar with these [Taskbar] lines (beside the tests' defaults).
    void MakeBar(const std::string& taskbarLines = "", const std::string& more = "") {
        IniFolder = Tmp.Path();
        // The tests' defaults, each replaced by a line of the test's own.
        std::string lines = taskbarLines;
        for (const char* d : {"StayVisible=1", "Animate=0", "HideMinApps=0"}) {
            std::string key = std::string(d).substr(0, std::string(d).find('=') + 1);
            if (("\n" + lines).find("\n" + key) == std::string::npos) lines += std::string(d) + "\r\n";
        }
        WriteFileText(Tmp / "quorvex.ini", "[Taskbar]\r\n" + lines + more);
        OpenMainIni();
        LoadSettings();
        Bar = CreateForm<TTaskbar>(Application);
        delete Tick;
        Tick = new TTimer(nullptr);
        Tick->SetInterval(1000);
        Tick->OnTimer = [this](TObject*) {
            if (Bar) Bar->ClockTick();
        };
        PumpAppFor(100);
    }
    void TearDown() override {
        delete Tick;
        Tick = nullptr;
        delete Bar;
        Bar = nullptr;
        SetCurrentDirectoryA(SavedDir.c_str());
        DeleteFileA((Tmp / "quorvex.ini").c_str());
        OpenMainIni();
        LoadSettings();
    }
    TTaskButton* ButtonOf(HWND w) {
        int i = Bar ? Bar->IndexOfWindow(w) : -1;
        return i >= 0 ? Bar->Buttons[size_t(i)] : nullptr;
    }
    bool HasButton(HWND w) { return ButtonOf(w) != nullptr; }
    // The press that xdotool released has reached the bar.
    bool DragDone() {
        return PumpApp([&] { return Bar->Cursor() == crDefault && !Resizing && GetCapture() != Bar->Handle(); }, 2000);
    }
    bool WaitButton(HWND w, int ms = 1000) { return PumpApp([&] { return HasButton(w) && !Bar->LayoutPending(); }, ms); }
    bool WaitNoButton(HWND w, int ms = 1000) { return PumpApp([&] { return !HasButton(w); }, ms); }
    bool ClickButton(HWND w) {
        TTaskButton* b = ButtonOf(w);
        if (!b) return false;
        POINT c = CenterOf(b->Handle());
        return ClickAt(c.x, c.y);
    }
    // Whether the glyph holds a picture: more than one colour.
    static bool GlyphHasPicture(const TTaskButton* b) {
        if (b->Glyph.Empty()) return false;
        TColor first = b->Glyph.Pixel(0, 0);
        for (int y = 0; y < b->Glyph.Height(); ++y)
            for (int x = 0; x < b->Glyph.Width(); ++x)
                if (b->Glyph.Pixel(x, y) != first) return true;
        return false;
    }

    TempFolder Tmp;
    TTaskbar* Bar = nullptr;
    TTimer* Tick = nullptr;
    std::string SavedDir;
};

} // namespace

TEST_F(TaskbarTest, StaysOnTopIsNeverActivatedAndSpansTheBottomEdge) {
    MakeBar();
    HWND h = Bar->Handle();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, sw);
    EXPECT_EQ(r.top, sh - 30 + 2);
    EXPECT_EQ(r.bottom - r.top, 30);
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_FALSE(IsTaskWindow(h)) << "the bar has no button of its own";
    // The band it leaves free.
    EXPECT_EQ(BandTop, 0);
    EXPECT_EQ(BandBottom, sh - 30 + 2);
    EXPECT_EQ(TaskbarHeight(), 28);
    // A click on the bar keeps the active window active.
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    HWND w = peer.Make("top Active one");
    ASSERT_TRUE(PumpApp([&] { return GetForegroundWindow() == w; }, 3000));
    ASSERT_TRUE(ClickAt(60, sh - 14));
    PumpAppFor(200);
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(SendMessageA(h, WM_MOUSEACTIVATE, WPARAM(h), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    // SC_CLOSE and WM_CLOSE leave it alone.
    SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(h));
    // Disabled by a modal dialog, it stays usable.
    EnableWindow(h, FALSE);
    EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(TaskbarTest, RealProgramsGetOneButtonEachWithTitleAndIconAndClicksSwitchMinimiseAndRestore) {
    MakeBar();
    Program notepad(WindowsFolder() + "notepad.exe");
    ASSERT_NE(notepad.Window, nullptr);
    Program mine(SystemFolder() + "winemine.exe");
    ASSERT_NE(mine.Window, nullptr);
    Program notepad2(WindowsFolder() + "notepad.exe");
    ASSERT_NE(notepad2.Window, nullptr);
    for (Program* p : {&notepad, &mine, &notepad2}) {
        SCOPED_TRACE(WindowTitle(p->Window));
        // Within one tick of the window being shown.
        EXPECT_TRUE(PumpApp([&] { return HasButton(p->Window) && !Bar->LayoutPending(); },
                            int(std::max<LONGLONG>(0, LONGLONG(p->ShownAt + 1000) - LONGLONG(GetTickCount64())))));
        TTaskButton* b = ButtonOf(p->Window);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Kind, tkProgram);
        EXPECT_EQ(b->Hint, WindowTitle(p->Window));
        EXPECT_EQ(b->Caption(), b->FitCaption(WindowTitle(p->Window)));
        EXPECT_FALSE(b->Caption().empty());
        EXPECT_TRUE(GlyphHasPicture(b)) << "no icon";
        RECT r;
        GetWindowRect(b->Handle(), &r);
        RECT bar;
        GetWindowRect(Bar->Handle(), &bar);
        EXPECT_TRUE(r.left >= bar.left && r.right <= bar.right && r.top >= bar.top && r.bottom <= bar.bottom);
    }
    // Exactly one button per window.
    int ours = 0;
    for (TTaskButton* b : Bar->Buttons)
        if (b->Window == notepad.Window || b->Window == mine.Window || b->Window == notepad2.Window) ++ours;
    EXPECT_EQ(ours, 3);
    EXPECT_TRUE(SameText(ExtractFileName(WindowModuleFileName(notepad.Window)), "notepad.exe"));

    // The active one is drawn pressed, the others not.
    auto activeIs = [&](HWND w) {
        return PumpApp([&] {
            if (GetForegroundWindow() != w) return false;
            for (TTaskButton* b : Bar->Buttons)
                if (b->Down() != (b->Window == w)) return false;
            return true;
        }, 3000);
    };
    EXPECT_TRUE(activeIs(notepad2.Window));
    // A click on an inactive button activates its window.
    ASSERT_TRUE(ClickButton(mine.Window));
    EXPECT_TRUE(activeIs(mine.Window));
    ASSERT_TRUE(ClickButton(notepad.Window));
    EXPECT_TRUE(activeIs(notepad.Window));
    // On the active one it minimises it.
    ASSERT_TRUE(ClickButton(notepad.Window));
    EXPECT_TRUE(PumpApp([&] { return IsIconic(notepad.Window) != 0; }, 3000));
    EXPECT_TRUE(PumpApp([&] { return !ButtonOf(notepad.Window)->Down(); }, 2000));
    EXPECT_TRUE(HasButton(notepad.Window)) << "a minimised window keeps its button";
    // On a minimised one it restores it.
    ASSERT_TRUE(ClickButton(notepad.Window));
    EXPECT_TRUE(PumpApp([&] { return !IsIconic(notepad.Window); }, 3000));
    EXPECT_TRUE(activeIs(notepad.Window));

    // Closing the program removes its button.
    HWND gone = mine.Window;
    mine.End();
    EXPECT_TRUE(WaitNoButton(gone, 2000));
    EXPECT_TRUE(HasButton(notepad.Window));
}

TEST_F(TaskbarTest, HiddenToolOwnedAndUntitledWindowsOfAnotherProgram) {
    MakeBar();
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    HWND main = peer.Make("top Main window");
    ASSERT_TRUE(WaitButton(main));
    EXPECT_EQ(ButtonOf(main)->Caption(), "Main window");

    // No button: a tool window, an owned dialog, a frameless popup.
    HWND tool = peer.Make("tool Tool window");
    HWND owned = peer.Make("owned " + hooktest::Hex(main) + " Owned dialog");
    HWND popup = peer.Make("popup Plain popup");
    ASSERT_TRUE(tool && owned && popup);
    PumpAppFor(400);
    Bar->ClockTick();
    EXPECT_FALSE(HasButton(tool));
    EXPECT_FALSE(HasButton(owned));
    EXPECT_FALSE(HasButton(popup));
    // The owned dialog, active, marks its owner's button.
    peer.On("activate", owned);
    EXPECT_TRUE(PumpApp([&] { return ButtonOf(main)->Down(); }, 2000));

    // Created hidden, then shown without being activated: its button all
    // the same, within one tick.
    HWND hidden = peer.Make("hidden Shown quietly");
    PumpAppFor(200);
    EXPECT_FALSE(HasButton(hidden));
    EXPECT_TRUE(std::find(Bar->PendingWindows.begin(), Bar->PendingWindows.end(), hidden) != Bar->PendingWindows.end());
    peer.On("showna", hidden);
    EXPECT_TRUE(WaitButton(hidden, 1000));
    // Destroyed while still hidden: never a button, and out of the list.
    HWND never = peer.Make("hidden Never shown");
    PumpAppFor(200);
    peer.On("destroy", never);
    EXPECT_TRUE(PumpApp([&] {
        return std::find(Bar->PendingWindows.begin(), Bar->PendingWindows.end(), never) == Bar->PendingWindows.end();
    }, 2000));
    EXPECT_FALSE(HasButton(never));

    // Made without a title and named later: a button with the new title.
    HWND untitled = peer.Make("notitle");
    PumpAppFor(300);
    EXPECT_FALSE(HasButton(untitled));
    peer.On("title", untitled, "Named later");
    EXPECT_TRUE(WaitButton(untitled, 1200));
    EXPECT_EQ(ButtonOf(untitled)->Caption(), "Named later");
    // A new title shows by the next tick.
    peer.On("title", untitled, "Renamed");
    EXPECT_TRUE(PumpApp([&] { return ButtonOf(untitled) && ButtonOf(untitled)->Caption() == "Renamed"; }, 1500));

    // Hidden by its program: the button goes, and comes back when shown.
    peer.On("hide", main);
    EXPECT_TRUE(WaitNoButton(main, 1500));
    peer.On("showna", main);
    EXPECT_TRUE(WaitButton(main, 1500));
    // Destroyed: gone.
    peer.On("destroy", hidden);
    EXPECT_TRUE(WaitNoButton(hidden));
}

TEST_F(TaskbarTest, AHungProgramHoldsNothingUp) {
    MakeBar();
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    HWND w = peer.Make("top Busy program");
    ASSERT_TRUE(WaitButton(w));
    PostMessageA(peer.Control, taskpeer::WM_HANG, 4000, 0);
    PumpAppFor(200);
    const ULONGLONG start = GetTickCount64();
    Bar->ClockTick();
    Bar->TaskButtonClick(ButtonOf(w));
    Bar->TaskButtonClick(ButtonOf(w));
    MinimizeAllWindows();
    Bar->RefreshButtons();
    EXPECT_LT(GetTickCount64() - start, 1500u) << "the bar waited on a hung program";
    EXPECT_TRUE(HasButton(w));
}

TEST_F(TaskbarTest, AFloodOfWindowsComesAndGoesWithoutLeftovers) {
    MakeBar();
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    std::vector<HWND> made;
    for (int i = 0; i < 60; ++i) made.push_back(peer.Make("top Flood " + std::to_string(i)));
    for (int i = 0; i < 60; ++i) made.push_back(peer.Make("hidden Flood hidden " + std::to_string(i)));
    EXPECT_TRUE(PumpApp([&] {
        return std::all_of(made.begin(), made.begin() + 60, [&](HWND h) { return HasButton(h); }) && !Bar->LayoutPending();
    }, 5000));
    // Every button in the bar, none overlapping.
    RECT bar;
    GetWindowRect(Bar->Handle(), &bar);
    for (size_t i = 0; i < Bar->Buttons.size(); ++i) {
        RECT r;
        GetWindowRect(Bar->Buttons[i]->Handle(), &r);
        EXPECT_TRUE(r.left >= bar.left && r.right <= bar.right && r.top >= bar.top && r.bottom <= bar.bottom);
        EXPECT_GE(r.right - r.left, 1);
    }
    // The peer is killed midway: every button and pending window goes.
    TerminateProcess(peer.Process, 1);
    WaitForSingleObject(peer.Process, 5000);
    PumpAppFor(300);
    Bar->ClockTick();
    EXPECT_TRUE(PumpApp([&] {
        return std::none_of(made.begin(), made.end(), [&](HWND h) { return HasButton(h); });
    }, 3000));
    Bar->ClockTick();
    for (HWND h : made)
        EXPECT_TRUE(std::find(Bar->PendingWindows.begin(), Bar->PendingWindows.end(), h) == Bar->PendingWindows.end());
}

TEST_F(TaskbarTest, DraggingTheInnerEdgeChangesRowsAndDraggingTheBarMovesItToTheTop) {
    MakeBar();
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    std::vector<HWND> ws;
    for (int i = 0; i < 8; ++i) ws.push_back(peer.Make("top Window " + std::to_string(i)));
    ASSERT_TRUE(PumpApp([&] { return HasButton(ws.back()) && !Bar->LayoutPending(); }, 3000));
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // The inner edge of a bottom bar is its top three pixel rows.
    const int edge = sh - 30 + 2 + 1;
    ASSERT_TRUE(MoveTo(60, edge));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(60, edge - 30));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone());
    EXPECT_EQ(TaskbarRowCount, 2);
    PumpAppFor(100);
    RECT r;
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, 54);
    EXPECT_EQ(r.top, sh - 54 + 2);
    EXPECT_EQ(BandBottom, sh - 54 + 2);
    EXPECT_EQ(MainIni->ReadInteger("Taskbar", "RowCount", 0), 2);
    // The buttons use the second row now.
    bool second = false;
    for (TTaskButton* b : Bar->Buttons) second |= b->Top() == 28;
    EXPECT_TRUE(second);
    Screenshot("taskbar-inprocess-two-rows");
    // Back to one row.
    const int edge2 = sh - 54 + 2 + 1;
    ASSERT_TRUE(MoveTo(60, edge2));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(60, edge2 + 20));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone());
    EXPECT_EQ(TaskbarRowCount, 1);
    EXPECT_EQ(BandBottom, sh - 30 + 2);

    // Dragged by its surface to the top edge: bar, band and setting move.
    ASSERT_TRUE(MoveTo(60, sh - 14));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(60, 300));
    ASSERT_TRUE(MoveTo(60, 10));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone());
    EXPECT_TRUE(TopTaskbar);
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.top, -2);
    EXPECT_EQ(BandTop, 28);
    EXPECT_EQ(BandBottom, sh);
    EXPECT_TRUE(MainIni->ReadBool("Taskbar", "TopTaskbar", false));
    RECT wa = DesktopWorkArea();
    EXPECT_EQ(wa.top, 28);
    // And back down.
    ASSERT_TRUE(MoveTo(60, 14));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(60, 500));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone());
    EXPECT_FALSE(TopTaskbar);
    EXPECT_EQ(BandTop, 0);
}

TEST_F(TaskbarTest, AutoHideSlidesToItsPixelRowAndBackWhenTheCursorReachesTheEdge) {
    MakeBar("StayVisible=0\r\nAnimate=1\r\nAnimatePixels=0\r\nAnimateSlowDown=100000\r\n");
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // Slides of 0 pixels a step or endless waits are clamped: creation ends.
    RECT r;
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.top, sh - 1) << "hidden: one pixel row on the screen";
    EXPECT_FALSE(Bar->Shown);
    EXPECT_EQ(TaskbarHeight(), 0);
    // The bar is up soon after the pointer reaches the edge.
    const long long took = MsFromArrivalUntil(500, sh - 1, [&] { return Bar->Shown; }, 5000);
    EXPECT_GE(took, 0) << "the bar shows when the cursor reaches the edge";
    EXPECT_LT(took, 2500);
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.top, sh - 30 + 2);
    // Leaving it into the free band hides it again.
    ASSERT_TRUE(MoveTo(500, 300));
    EXPECT_TRUE(PumpApp([&] { return !Bar->Shown; }, 3000));
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.top, sh - 1);
    // Hidden, its controls are too: an empty strip.
    EXPECT_FALSE(IsWindowVisible(Bar->StartButton->Handle()));
    // With waits of 100 s a step, a slide still ends (an unclamped one
    // would take hours).
    ULONGLONG start = GetTickCount64();
    Bar->ShowBar();
    Bar->HideBar();
    EXPECT_LT(GetTickCount64() - start, 10000u);
    EXPECT_FALSE(Bar->Shown);
}

TEST_F(TaskbarTest, AMaximisedNotepadFillsExactlyTheFreeBandWhileShrinkMaxIsOn) {
    MakeBar("ShrinkMax=1\r\n");
    Program notepad(WindowsFolder() + "notepad.exe");
    ASSERT_NE(notepad.Window, nullptr);
    ShowWindowAsync(notepad.Window, SW_MAXIMIZE);
    const int frame = GetSystemMetrics(SM_CYFRAME);
    auto fitsBand = [&] {
        RECT r;
        GetWindowRect(notepad.Window, &r);
        return IsZoomed(notepad.Window) && r.top == BandTop - frame && r.bottom == BandBottom + frame;
    };
    EXPECT_TRUE(PumpApp(fitsBand, 3000));
    RECT r;
    GetWindowRect(notepad.Window, &r);
    EXPECT_EQ(r.bottom - frame, GetSystemMetrics(SM_CYSCREEN) - 28) << "its client ends where the bar begins";
    // "Stay visible" off (the bar hides): maximised windows get the whole
    // screen, also the one maximised before.
    Bar->StayVisibleState = false;
    Bar->UpdateMaxEnabled();
    EXPECT_TRUE(PumpApp([&] {
        RECT q;
        GetWindowRect(notepad.Window, &q);
        return q.bottom >= GetSystemMetrics(SM_CYSCREEN);
    }, 3000));
    // And on again: back into the band.
    Bar->StayVisibleState = true;
    Bar->UpdateMaxEnabled();
    EXPECT_TRUE(PumpApp(fitsBand, 3000));
    // Hidden (the bar menu's "Hide taskbar", a screen saver) it leaves the
    // whole screen, and takes its band again when it comes back.
    Bar->HideBar();
    EXPECT_TRUE(PumpApp([&] {
        RECT q;
        GetWindowRect(notepad.Window, &q);
        return q.bottom >= GetSystemMetrics(SM_CYSCREEN);
    }, 3000));
    Bar->ShowBar();
    EXPECT_TRUE(PumpApp(fitsBand, 3000));

}

TEST_F(TaskbarTest, ADisabledBarLeavesMaximisedWindowsTheWholeScreenAndGetsNoButtons) {
    MakeBar("Disable=1\r\nShrinkMax=1\r\n");
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    GetWindowRect(Bar->Handle(), &r);
    EXPECT_EQ(r.top, sh - 1);
    EXPECT_EQ(TaskbarHeight(), 0);
    Program notepad(WindowsFolder() + "notepad.exe");
    ASSERT_NE(notepad.Window, nullptr);
    ShowWindowAsync(notepad.Window, SW_MAXIMIZE);
    EXPECT_TRUE(PumpApp([&] {
        RECT q;
        GetWindowRect(notepad.Window, &q);
        return IsZoomed(notepad.Window) && q.bottom >= sh;
    }, 3000));
    PumpAppFor(300);
    Bar->ClockTick();
    EXPECT_TRUE(Bar->Buttons.empty());
    // Moving onto its pixel row does not show it.
    ASSERT_TRUE(MoveTo(500, sh - 1));
    PumpAppFor(300);
    EXPECT_FALSE(Bar->Shown);
}

TEST_F(TaskbarTest, MinimiseAllAndTheIconsOfMinimisedPrograms) {
    MakeBar("HideMinApps=1\r\n");
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    HWND a = peer.Make("top First");
    HWND b = peer.Make("top Second");
    ASSERT_TRUE(WaitButton(a) && WaitButton(b));
    // As the hub's command calls it.
    TaskbarLinks.MinimizeAllWindows();
    EXPECT_TRUE(PumpApp([&] { return IsIconic(a) && IsIconic(b); }, 3000));
    EXPECT_FALSE(IsIconic(Application->Handle()));
    // HideMinApps: their icons lie below the screen, their buttons stay.
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_TRUE(PumpApp([&] { return MinPositionOf(a).y >= sh && MinPositionOf(b).y >= sh; }, 3000));
    ASSERT_TRUE(HasButton(a) && HasButton(b));
    EXPECT_FALSE(ButtonOf(a)->Down() || ButtonOf(b)->Down());
    // The shell's end brings the icons back onto the screen.
    delete Bar;
    Bar = nullptr;
    EXPECT_TRUE(PumpApp([&] { return MinPositionOf(a).y < sh && MinPositionOf(b).y < sh; }, 3000));

    // ArrangeMin: an icon under the bar is lifted above it.
    MakeBar("HideMinApps=0\r\nArrangeMin=1\r\nMinAppHeight=60\r\n");
    HWND c = peer.Make("top Third");
    ASSERT_TRUE(WaitButton(c));
    // Its icon would go where the system puts the first one, at the
    // bottom of the screen, under the bar.
    peer.On("min", c);
    EXPECT_TRUE(PumpApp([&] { return IsIconic(c) && MinPositionOf(c).y == BandBottom - 60; }, 3000))
        << MinPositionOf(c).x << "," << MinPositionOf(c).y;
}

TEST_F(TaskbarTest, ExcludedProgramsAndClassesGetNoButton) {
    MakeBar("", "[Exclude]\r\nCount=1\r\nS0=TASKPEER.EXE QuorvexTaskPeerWindow\r\n");
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    HWND w = peer.Make("top Excluded by class");
    PumpAppFor(400);
    Bar->ClockTick();
    EXPECT_FALSE(HasButton(w));
    Program notepad(WindowsFolder() + "notepad.exe");
    EXPECT_TRUE(WaitButton(notepad.Window, 1500)) << "another program is not excluded";
    delete Bar;
    Bar = nullptr;
    MakeBar("", "[Exclude]\r\nCount=1\r\nS0=notepad.EXE\r\n");
    EXPECT_FALSE(HasButton(notepad.Window)) << "file name in any letter case";
    EXPECT_TRUE(HasButton(w)) << "found by the start-up scan";
}

// ---- The shell program with its taskbar -------------------------------------

namespace {

struct FindClassOf {
    DWORD pid;
    const char* cls;
    HWND found;
};

BOOL CALLBACK FindWindowOfClass(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FindClassOf*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == f->pid && WindowClassName(h) == f->cls) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectButtons(HWND h, LPARAM lp) {
    if (WindowClassName(h) == "TTaskButton" && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

// QUORVEX.EXE from a program folder of its own, its settings there.
class ShellProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
        TIniFile("system.ini").WriteString("boot", "shell", "progman.exe");
        for (const char* f : {"QUORVEX.EXE", "SENTINEL.DLL"})
            ASSERT_TRUE(CopyFileA((TestProgramFolder() + f).c_str(), (Folder / f).c_str(), FALSE)) << f;
        WriteFileText(Folder / "quorvex.ini",
                      "[Quorvex]\r\nQuorvex32=0\r\n[Preferences]\r\nShowSplash=0\r\n"
                      "[Taskbar]\r\nStayVisible=1\r\nAnimate=0\r\nRowCount=1\r\nTopTaskbar=0\r\n");
        MoveTo(500, 300);
    }
    void TearDown() override {
        if (Shell) {
            // Ended as a session's end would: the taskbar takes its hooks
            // and its band away with it.
            HWND bar = Bar();
            DWORD thread = bar ? GetWindowThreadProcessId(bar, nullptr) : 0;
            if (thread) PostThreadMessageA(thread, WM_QUIT, 0, 0);
            if (!PumpApp([&] { return WaitForSingleObject(Shell, 0) == WAIT_OBJECT_0; }, 10000)) TerminateProcess(Shell, 1);
            WaitForSingleObject(Shell, 5000);
            CloseHandle(Shell);
        }
    }
    HWND Bar() {
        FindClassOf f{GetProcessId(Shell), "TTaskbar", nullptr};
        EnumWindows(FindWindowOfClass, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    std::vector<std::string> ButtonTexts(HWND bar) {
        std::vector<HWND> buttons;
        EnumChildWindows(bar, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
        std::vector<std::string> texts;
        for (HWND b : buttons) texts.push_back(WindowTitle(b));
        return texts;
    }
    bool DragDone(HWND bar, const std::function<bool(const RECT&)>& placed) {
        return PumpApp([&] {
            RECT r;
            return GetWindowRect(bar, &r) && placed(r) && GetCapture() == nullptr;
        }, 3000);
    }
    WindowsFileBackup Win{"win.ini"};
    WindowsFileBackup System{"system.ini"};
    TempFolder Folder;
    HANDLE Shell = nullptr;
};

} // namespace

TEST_F(ShellProgramTest, TheShellsTaskbarWithThreeProgramsAtTheBottomAtTheTopAndOnTwoRows) {
    Shell = StartProgram(Folder / "QUORVEX.EXE", "", Folder.Path());
    ASSERT_NE(Shell, nullptr);
    HWND bar = nullptr;
    ASSERT_TRUE(PumpApp([&] { return (bar = Bar()) != nullptr && IsWindowVisible(bar); }, 15000));
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    ASSERT_TRUE(PumpApp([&] { return GetWindowRect(bar, &r) && r.top == sh - 28; }, 5000)) << r.top;

    Program notepad(WindowsFolder() + "notepad.exe");
    Program mine(SystemFolder() + "winemine.exe");
    Program notepad2(WindowsFolder() + "notepad.exe");
    ASSERT_TRUE(notepad.Window && mine.Window && notepad2.Window);
    const std::vector<std::string> titles = {WindowTitle(notepad.Window), WindowTitle(mine.Window)};
    auto shows = [&] {
        std::vector<std::string> t = ButtonTexts(bar);
        int notepads = 0, mines = 0;
        for (const std::string& s : t) {
            notepads += s == titles[0];
            mines += s == titles[1];
        }
        return notepads == 2 && mines == 1 && t.size() == 3;
    };
    EXPECT_TRUE(PumpApp(shows, 3000)) << "buttons of the shell: " << ButtonTexts(bar).size();
    PumpAppFor(300);
    EXPECT_TRUE(Screenshot("taskbar-bottom"));

    // Dragged to the top by the bar's own surface (left of the buttons).
    ASSERT_TRUE(MoveTo(60, sh - 14));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(60, 400));
    ASSERT_TRUE(MoveTo(60, 10));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone(bar, [](const RECT& q) { return q.top == -2; }));
    MoveTo(500, 300);
    PumpAppFor(300);
    EXPECT_TRUE(shows());
    // Above the program windows it now lies over, on the screen as well.
    HWND at = WindowFromPoint(POINT{100, 10});
    EXPECT_TRUE(at == bar || GetAncestor(at, GA_ROOT) == bar);
    EXPECT_TRUE(Screenshot("taskbar-top"));

    // Its inner edge (the bottom rows of a top bar) dragged down: two rows.
    ASSERT_TRUE(MoveTo(300, 25));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(MoveTo(300, 60));
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(DragDone(bar, [](const RECT& q) { return q.bottom - q.top == 54; }));
    MoveTo(500, 300);
    PumpAppFor(300);
    EXPECT_TRUE(shows());
    EXPECT_TRUE(Screenshot("taskbar-two-rows"));

    // Both are kept in the shell's settings.
    TIniFile ini(Folder / "quorvex.ini");
    EXPECT_TRUE(PumpApp([&] { return ini.ReadInteger("Taskbar", "RowCount", 0) == 2; }, 2000));
    EXPECT_TRUE(ini.ReadBool("Taskbar", "TopTaskbar", false));

    // A program closed: its button goes.
    mine.End();
    EXPECT_TRUE(PumpApp([&] { return ButtonTexts(bar).size() == 2; }, 2000));
}

TEST_F(TaskbarTest, AFolderWindowsButtonShowsItsFolderNameAndPictureAndHintsItsPath) {
    MakeBar();
    const std::string path = Tmp / "Sub Folder";
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    TIconWindow* w = TIconWindow::CreateForFolder(Application, path, "*.*");
    w->Show();
    HWND h = w->Handle();
    ASSERT_TRUE(WaitButton(h));
    TTaskButton* b = ButtonOf(h);
    EXPECT_EQ(b->Kind, tkFolder);
    EXPECT_EQ(b->Form, w);
    EXPECT_TRUE(SameText(b->Hint, path)) << b->Hint;
    EXPECT_EQ(b->Caption(), "Sub Folder");
    // The folder picture, not the program's icon.
    const TBitmap* pic = Bar->KindPicture(tkFolder);
    ASSERT_TRUE(pic && !pic->Empty());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(b->Glyph.Pixel(x, y), pic->Pixel(x, y)) << x << "," << y;
    // Closed: the button goes with it.
    w->Close();
    EXPECT_TRUE(WaitNoButton(h, 2000));
}
