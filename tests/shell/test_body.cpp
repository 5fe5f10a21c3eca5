// The program body from start to end, twice: as the Windows shell and not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "shell/Background.h"
#include "shell/Compsys.h"
#include "shell/Desktop.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "shell/IconWin.h"
#include "framework/IniFiles.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "shell/Splash.h"
#include "shell/Startup.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"
#include "shell/Links.h"

using namespace vcl;
using namespace quorvex;
using namespace testing_support;

namespace {

// What one run of the body left behind. The defaults describe a run that never came to its message
// loop, so a start-up that gives up early fails the checks instead of passing by chance.
struct BodyRun {
    int sessionEnds = 0;
    // Sampled at the moment the session end is asked for, so it stays false when no session end
    // happens.
    bool loopEndedFirst = false;
    // Set together with inTheLoop by the timer, before the test's own part runs, so both hold even
    // when that part returns early.
    bool splashParked = false;
    bool inTheLoop = false;
    // Stays -1 until QuorvexMain has returned.
    int rc = -1;
};

// The body's message loop has begun: start-up pumps messages here and
// there, but only after the splash is parked (step 16) does nothing but
// the loop dispatch them.
bool SplashIsParked() {
    // A splash form that is not there yet, or has no window yet, counts as not parked, and the
    // timer goes on waiting.
    if (!SplashForm || !SplashForm->HandleAllocated()) return false;
    RECT r;
    GetWindowRect(SplashForm->Handle(), &r);
    // Parked means a window of no height whose left edge lies left of the screen's origin. A
    // splash still showing in mid-screen has bottom greater than top and fails the first half.
    return r.bottom == r.top && r.left < 0;
}

// A timer procedure gets no pointer of the caller's, so the run and the test's part reach it
// through these two variables. CurrentRun points at a local of RunBody; null means that the timer
// has nothing left to do.
BodyRun* CurrentRun = nullptr;
std::function<void()> CurrentInTheLoop;

// A thread timer that the loop dispatches: once start-up is over it runs
// the test's part and asks the loop to end.
ULONGLONG LoopDeadline = 0;

// Runs on the test's own thread, from whatever loop dispatches the tick. It acts once: either the
// splash is parked and the test's part runs, or the deadline has passed and the loop is told to
// end.
void CALLBACK InTheLoopTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // KillTimer does not take back a tick that is already in the queue, so a late one can still
    // arrive here and must do nothing.
    if (!CurrentRun) return;
    if (!SplashIsParked()) {
        // A start-up that never ends its steps fails the test, not the suite.
        if (GetTickCount64() > LoopDeadline) {
            // The flags of the run stay false on this path, which is how a test sees that the loop
            // was never reached.
            KillTimer(nullptr, id);
            CurrentRun = nullptr;
            PostQuitMessage(0);
        }
        // The timer is left running and looks again at its next tick.
        return;
    }
    // The timer is stopped and CurrentRun cleared before the test's part is called: that part
    // pumps messages itself, and another tick would otherwise start it a second time inside the
    // first.
    KillTimer(nullptr, id);
    BodyRun* run = CurrentRun;
    CurrentRun = nullptr;
    run->splashParked = true;
    run->inTheLoop = true;
    if (CurrentInTheLoop) CurrentInTheLoop();
    // The quit is posted last, because the test's part may pump messages and should not meet it
    // there.
    PostQuitMessage(0);
}

// The whole program body with SHELLENTRY as system.ini's shell and the
// settings in INIFOLDER (its quorvex.ini as the test left it); INTHELOOP
// runs inside the message loop, then the loop ends.
BodyRun RunBody(const std::string& shellEntry, const std::string& iniFolder,
                const std::function<void()>& inTheLoop = nullptr) {
    // The entry stays in system.ini after the run, so a caller must hold a WindowsFileBackup of
    // that file.
    TIniFile("system.ini").WriteString("boot", "shell", shellEntry);
    BodyRun run;
    // The replacement hook refers to the local run, so the old one has to be back in place before
    // this function returns.
    auto oldEnd = vcl::TestHooks.EndSessionProc;
    // Counts the request instead of letting the session end, and reports success to the body.
    // Application is tested first because it may already be gone when the session end is asked
    // for.
    vcl::TestHooks.EndSessionProc = [&] {
        ++run.sessionEnds;
        run.loopEndedFirst = Application && Application->Terminated();
        return true;
    };
    // Both sets of links start from their defaults, so handlers of an earlier test cannot leak in.
    // For the same reason, handlers that a caller puts into LogonLinks or ComputerLinks before
    // RunBody are lost; they have to be set from inside the loop.
    LogonLinks = TLogonLinks();
    ComputerLinks = TComputerLinks();
    // The logon is where the settings folder may change: here, to a test folder.
    LogonLinks.SelectUser = [&] { IniFolder = iniFolder; };
    // The desktop host is the shell's own program.
    DesktopHostProgram = TestProgramFolder() + "QUORVEX.EXE";
    // The run, the test's part and the deadline must all be in place before the timer starts,
    // since start-up already pumps messages and can dispatch a tick.
    CurrentRun = &run;
    CurrentInTheLoop = inTheLoop;
    LoopDeadline = GetTickCount64() + 60000;
    // A timer without a window sends its ticks to the queue of the thread that made it, so
    // QuorvexMain has to run on this same thread. It ticks about every 50 ms, and start-up has 60
    // seconds to park its splash.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, InTheLoopTimer);
    run.rc = QuorvexMain();
    // Needed when the body returns without the timer having done its work; otherwise the timer
    // would tick on into the next run.
    KillTimer(nullptr, timer);
    CurrentRun = nullptr;
    CurrentInTheLoop = nullptr;
    vcl::TestHooks.EndSessionProc = oldEnd;
    // Drops the SelectUser handler, which refers to this call's iniFolder.
    LogonLinks = TLogonLinks();
    ComputerLinks = TComputerLinks();
    return run;
}

// The file name of the test program itself, so "C:\T\tests.exe" gives "tests.exe". Without a
// backslash find_last_of gives npos, npos + 1 is 0, and the whole text is returned.
std::string ProgramName() {
    char p[MAX_PATH];
    GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s = p;
    return s.substr(s.find_last_of('\\') + 1);
}

} // namespace

// Two runs in one process: the second can only work if the first has cleaned up after itself.
TEST(Body, AsTheShellTheEndOfTheLoopEndsTheSession) {
    // The backups are declared before anything writes to these files, so they are also the last
    // objects of the test to be destroyed.
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;

    // The entry has this program's file name under a different folder, so the name alone must be
    // enough to count as the shell.
    BodyRun shell = RunBody("C:\\SOMEWHERE\\" + ProgramName(), settings.Path());
    EXPECT_EQ(shell.rc, 0);
    EXPECT_TRUE(shell.inTheLoop);
    EXPECT_TRUE(shell.splashParked);
    EXPECT_EQ(shell.sessionEnds, 1);
    EXPECT_TRUE(shell.loopEndedFirst);
    // The test put no settings file in this folder, so finding the line there also shows that the
    // body followed the folder given by SelectUser.
    EXPECT_NE(ReadFileText(settings / "quorvex.ini").find("Quorvex32=0"), std::string::npos);
    // Everything is gone again: the application, the forms, the settings objects.
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(MainIni, nullptr);

    // The shell entry now names another program, so the end of the loop must leave the session
    // alone. The settings are those the first run left.
    BodyRun plain = RunBody("progman.exe", settings.Path());
    EXPECT_EQ(plain.rc, 0);
    EXPECT_TRUE(plain.splashParked);
    EXPECT_EQ(plain.sessionEnds, 0);
}

TEST(Body, TheDesktopComesBackAtStartAndIsSavedWhenTheSessionEnds) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings, files;
    const std::string folder = RemoveSlash(files.Path());
    // Describes one open folder window. The position text is left, top, width and height:
    // 150,120,400,300 is a window from (150,120) to (550,420).
    TIniFile ini(settings / "quorvex.ini");
    ini.WriteString("Preferences", "SaveWindows", "1");
    ini.WriteString("Folders", "Count", "1");
    ini.WriteString("Folders", "S0", folder);
    ini.WriteString("Window positions", FolderKey(folder), "150,120,400,300");

    bool restored = false, asked = false;
    RECT place{};
    BodyRun run = RunBody("progman.exe", settings.Path(), [&] {
        TIconWindow* w = DesktopManager ? DesktopManager->WindowOf(folder) : nullptr;
        // Leaves restored and asked false, so a missing window shows up in the checks after the
        // run.
        if (!w) return;
        // Read before the move below, since the same window then gets a new place to be saved.
        place = w->BoundsRect();
        restored = IsWindowVisible(w->Handle()) != 0;
        // The new place differs from the stored one in all four numbers, so an ini file that
        // nobody rewrote cannot pass the last check.
        w->SetBounds(60, 70, 380, 280);
        // Windows asks from another task whether the session may end.
        HWND app = Application->Handle();
        // A message sent from another thread is delivered only while this thread handles messages,
        // so the question needs a thread of its own while this one pumps.
        std::thread other([app, &asked] {
            DWORD_PTR r = 0;
            SendMessageTimeoutA(app, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &r);
            asked = true;
        });
        // Both waits are limited to 10 seconds, so a shell that does not answer cannot hang the
        // test. The join must come before this block ends, because the thread writes to asked.
        PumpUntil([&] { return asked; }, 10000);
        other.join();
    });
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(restored);
    EXPECT_EQ(place.left, 150);
    EXPECT_EQ(place.top, 120);
    EXPECT_EQ(place.right - place.left, 400);
    EXPECT_TRUE(asked);
    TIniFile after(settings / "quorvex.ini");
    EXPECT_EQ(after.ReadString("Folders", "Count", ""), "1");
    // The moved place is expected, not the 150,120,400,300 the test began with.
    EXPECT_EQ(after.ReadString("Window positions", FolderKey(folder), ""), "60,70,380,280");
}

TEST(Body, TheRunningShellHasItsHiddenProgressBox) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;

    bool there = false, ofTheApplication = false, hidden = false, afterSplash = false, shows = false, hides = false;
    BodyRun run = RunBody("progman.exe", settings.Path(), [&] {
        there = ProgressBox != nullptr;
        if (!there) return;
        ofTheApplication = ProgressBox->Owner() == Application;
        // A form without a window counts as hidden; asking HandleAllocated first keeps the check
        // from depending on one.
        hidden = !ProgressBox->HandleAllocated() || !IsWindowVisible(ProgressBox->Handle());
        int splash = -1, box = -1;
        for (int i = 0; i < Screen->FormCount(); ++i) {
            if (Screen->Forms(i) == SplashForm) splash = i;
            if (Screen->Forms(i) == ProgressBox) box = i;
        }
        // The order in the screen's list stands for the order of making. With the splash at 0 and
        // the box at 3 this holds; a form not found keeps -1 and makes it false.
        afterSplash = splash >= 0 && box > splash;
        // It is the box the file operations use: it shows and hides again.
        ProgressBox->Start(pmCopying, 2);
        shows = IsWindowVisible(ProgressBox->Handle()) != 0;
        ProgressBox->Finish();
        hides = !ProgressBox->HandleAllocated() || !IsWindowVisible(ProgressBox->Handle());
    });
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(there);
    EXPECT_TRUE(ofTheApplication);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(afterSplash);
    EXPECT_TRUE(shows);
    EXPECT_TRUE(hides);
    // Freed with the application's forms: nothing points at it any more.
    EXPECT_EQ(ProgressBox, nullptr);
}

// Runs the body once for each setting and compares the Computer window's state with it: shown
// normally with RestoreSys=1, left as an icon with 0.
TEST(Body, RestoreSysShowsTheComputerWindowNormalAndInFront) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    struct Case {
        const char* restoreSys;
        bool normal;
    } cases[] = {{"1", true}, {"0", false}};
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so nothing the first run saves reaches the second.
        TempFolder settings;
        TIniFile(settings / "quorvex.ini").WriteString("Preferences", "RestoreSys", c.restoreSys);
        bool there = false, visible = false, iconic = true, asIcon = false, inFront = false;
        BodyRun run = RunBody("progman.exe", settings.Path(), [&] {
            there = ComputerForm && ComputerForm->HandleAllocated();
            if (!there) return;
            HWND h = ComputerForm->Handle();
            visible = IsWindowVisible(h) != 0;
            // Either sign is enough: the window itself may be iconic, or only the form's state may
            // say minimized.
            iconic = IsIconic(h) || ComputerForm->WindowState() == wsMinimized;
            asIcon = ComputerForm->IconWindow() != nullptr;
            // Brought forward: no visible window of the shell above it.
            inFront = true;
            // Walks from the window up to the top of the stacking order. Windows of other programs
            // are passed over, as is the parked splash, which is still visible to Windows; another
            // visible window of this process spoils the result.
            for (HWND a = GetWindow(h, GW_HWNDPREV); a; a = GetWindow(a, GW_HWNDPREV)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(a, &pid);
                if (pid == GetCurrentProcessId() && IsWindowVisible(a) && a != SplashForm->Handle()) inFront = false;
            }
        });
        SCOPED_TRACE(std::string("RestoreSys=") + c.restoreSys);
        EXPECT_TRUE(run.inTheLoop);
        ASSERT_TRUE(there);
        EXPECT_EQ(visible, c.normal);
        EXPECT_EQ(!iconic, c.normal);
        EXPECT_EQ(asIcon, !c.normal) << "otherwise it stays the icon its place made it";
        // The stacking order matters only where the window is shown.
        if (c.normal) {
            EXPECT_TRUE(inFront);
        }
    }
}

namespace {
// The clicks are meant for windows of this very thread, so it pumps messages while xdotool runs
// and only polls the process handle. A plain wait would leave those windows unable to answer.
bool Xdo(const std::string& args) {
    return RunXdotool(args, [](HANDLE p) { PumpUntil([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, ProgramWaitMs); });
}
// The pointer first goes 30 pixels right and down, then to the point, so it really moves even when
// it already rests there. For (400,300) it goes by way of (430,330); button 3 is the right one.
bool RightClickAt(POINT p) {
    return Xdo("mousemove --sync " + std::to_string(p.x + 30) + " " + std::to_string(p.y + 30) + " mousemove --sync " +
               std::to_string(p.x) + " " + std::to_string(p.y) + " click 3");
}
// A point of the screen where nothing but the desktop lies.
bool BareDesktopPoint(HWND background, POINT& at) {
    // Probes the middle half of the screen row by row, 41 pixels apart across and 37 down. On a
    // screen of 1024 by 768 that is x from 256 to 748 and y from 192 to 562, at most 143 probes.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    for (int y = h / 4; y < h * 3 / 4; y += 37)
        for (int x = w / 4; x < w * 3 / 4; x += 41)
            if (WindowFromPoint(POINT{x, y}) == background) {
                at = POINT{x, y};
                return true;
            }
    // The point is left untouched here, so the caller must look at the result before using it.
    return false;
}
} // namespace

// The shell owns the desktop: a right click on the bare desktop comes
// through the shell window and SENTINEL's desktop hook to the Computer
// window's desktop menu; one over another program's window does not.
TEST(Body, RightClicksOnTheBareDesktopReachTheDesktopMenu) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;
    TIniFile(settings / "quorvex.ini").WriteString("Preferences", "UncoverMenu", "1");
    // A desktop has one shell window at a time, so the body could not take the role while another
    // program holds it.
    if (GetShellWindow()) GTEST_SKIP() << "another program has the shell window";

    std::vector<POINT> menus;
    bool shellWindow = false, atTheBottom = false, covers = false, iconAbove = false, bare = false;
    bool clicked = false, notepadShown = false, notepadClicked = false, iconDrawn = false;
    bool covered = false, uncovered = false;
    // Zero is the number hoped for, so the count starts at 99 to fail when the step is never
    // reached. The same goes for afterNotepad.
    size_t menusWhileUncovering = 99;
    COLORREF colour = 0;
    POINT at{}, menuAt{-1, -1};
    HWND icon = nullptr;
    size_t afterNotepad = 99;
    // The menu handler is set inside the loop because RunBody resets ComputerLinks before the
    // start. Each early return below leaves its flags false, and the checks after the run report
    // them.
    BodyRun run = RunBody("progman.exe", settings.Path(), [&] {
        // Until the desktop menu exists, its call site is recorded.
        ComputerLinks.PopupDesktopMenu = [&](POINT p) { menus.push_back(p); };
        HWND bg = DesktopBackgroundWindow();
        shellWindow = bg && GetShellWindow() == bg && IsDesktopBackground(bg);
        if (!shellWindow) return;
        RECT r;
        GetWindowRect(bg, &r);
        covers = r.left <= 0 && r.top <= 0 && r.right >= GetSystemMetrics(SM_CXSCREEN) &&
                 r.bottom >= GetSystemMetrics(SM_CYSCREEN);
        // Nothing visible may lie below the background; hidden windows further down do not count.
        atTheBottom = true;
        for (HWND n = GetWindow(bg, GW_HWNDNEXT); n; n = GetWindow(n, GW_HWNDNEXT))
            if (IsWindowVisible(n)) atTheBottom = false;
        // The Computer window is an icon on the desktop, above the background.
        icon = ComputerForm ? ComputerForm->IconWindow() : nullptr;
        // Asks which window a click would hit, at the middle of the icon and 8 pixels below its
        // top edge.
        if (icon) {
            RECT ir;
            GetWindowRect(icon, &ir);
            iconAbove = WindowFromPoint(POINT{(ir.left + ir.right) / 2, ir.top + 8}) == icon;
        }
        // The context of the whole screen gives the pixel as it is really shown, whichever window
        // drew it.
        HDC dc = GetDC(nullptr);
        bare = BareDesktopPoint(bg, at);
        if (bare) colour = GetPixel(dc, at.x, at.y);
        ReleaseDC(nullptr, dc);
        if (!bare) return;
        clicked = RightClickAt(at);
        // The click arrives by way of the message queue, so the recorded call has to be waited
        // for.
        PumpUntil([&] { return !menus.empty(); }, 3000);
        if (!menus.empty()) menuAt = menus[0];
        // The background never comes forward nor takes the focus.
        EXPECT_NE(GetForegroundWindow(), bg);

        // Another program's window over the same point.
        char sys[MAX_PATH];
        GetSystemDirectoryA(sys, MAX_PATH);
        // If the program cannot be started, notepadShown stays false and the test fails there.
        HANDLE notepad = StartProgram(std::string(sys) + "\\notepad.exe", "", "");
        if (!notepad) return;
        HWND np = nullptr;
        notepadShown = PumpUntil([&] {
            np = FindWindowA("Notepad", nullptr);
            return np && IsWindowVisible(np);
        }, 15000);
        if (notepadShown) {
            // Centres the window on the point: for (400,300) it covers 250 to 550 across and 200
            // to 400 down. The window belongs to another process, so the move is only requested,
            // and the next line waits until it has taken effect.
            SetWindowPos(np, HWND_TOP, at.x - 150, at.y - 100, 300, 200, SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS);
            PumpUntil([&] { return WindowFromPoint(at) != bg; }, 3000);
            // Only calls made after this point count, as the first click has already left one in
            // the list.
            const size_t before = menus.size();
            notepadClicked = RightClickAt(at);
            // Closes the menu the click may have opened in notepad, so it does not stay in the way
            // of the next steps.
            Xdo("key Escape");
            // That no call comes cannot be waited for, so a wrong one is given 700 ms to arrive
            // before counting.
            PumpFor(700);
            afterNotepad = menus.size() - before;
            // The shell's own windows stay drawn on the screen while
            // another program's window is shown above the desktop.
            if (icon) {
                RECT ir;
                GetWindowRect(icon, &ir);
                HDC sdc = GetDC(nullptr);
                // Samples every second pixel both ways and stops at the first that is not black,
                // which is taken as proof that something was drawn.
                for (int y = ir.top; y < ir.bottom && !iconDrawn; y += 2)
                    for (int x = ir.left; x < ir.right && !iconDrawn; x += 2)
                        if (GetPixel(sdc, x, y) != RGB(0, 0, 0)) iconDrawn = true;
                ReleaseDC(nullptr, sdc);
            }
            // Notepad over the Computer icon; a right click on the bare
            // desktop with the left button held uncovers the desktop items.
            if (icon) {
                RECT ir;
                GetWindowRect(icon, &ir);
                const POINT mid{(ir.left + ir.right) / 2, ir.top + 8};
                // Starts 20 pixels left of and above the icon, so the probe point falls inside the
                // window. Before going on, the hit test must name notepad there, or the uncovering
                // would prove nothing.
                SetWindowPos(np, HWND_TOP, ir.left - 20, ir.top - 20, 300, 200, SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
                covered = PumpUntil([&] { return WindowFromPoint(mid) == np; }, 3000);
                POINT free{-1, -1};
                // Notepad has moved, so the earlier bare point may no longer be bare and a new one
                // is looked for.
                if (covered && BareDesktopPoint(bg, free)) {
                    const size_t before = menus.size();
                    // One command holds the left button down, clicks the right one and lets go, so
                    // the left button is down during the click.
                    Xdo("mousemove --sync " + std::to_string(free.x) + " " + std::to_string(free.y) +
                        " mousedown 1 click 3 mouseup 1");
                    uncovered = PumpUntil([&] { return WindowFromPoint(mid) == icon; }, 3000);
                    // The same right click must not open the desktop menu as well.
                    menusWhileUncovering = menus.size() - before;
                }
            }
            PostMessageA(np, WM_CLOSE, 0, 0);
        }
        // Also reached when notepad never showed a window. A copy left running could be found by
        // FindWindowA in a later run.
        if (WaitForSingleObject(notepad, 5000) != WAIT_OBJECT_0) TerminateProcess(notepad, 1);
        CloseHandle(notepad);
    });
    EXPECT_TRUE(run.inTheLoop);
    // The ASSERT checks come before those that mean nothing without them, so the first failure
    // points at the cause.
    ASSERT_TRUE(shellWindow) << "the running shell owns the desktop";
    EXPECT_TRUE(covers);
    EXPECT_TRUE(atTheBottom);
    EXPECT_TRUE(iconAbove);
    ASSERT_TRUE(bare);
    EXPECT_EQ(colour, GetSysColor(COLOR_BACKGROUND));
    EXPECT_TRUE(clicked);
    ASSERT_EQ(menus.empty(), false) << "the right click reached the desktop menu";
    EXPECT_EQ(menuAt.x, at.x);
    EXPECT_EQ(menuAt.y, at.y);
    EXPECT_EQ(DesktopMenuPoint.x, at.x);
    EXPECT_EQ(DesktopMenuPoint.y, at.y);
    ASSERT_TRUE(notepadShown);
    EXPECT_TRUE(notepadClicked);
    EXPECT_EQ(afterNotepad, 0u) << "a right click over notepad is notepad's";
    EXPECT_TRUE(iconDrawn) << "the Computer icon is still drawn with notepad on the screen";
    ASSERT_TRUE(covered);
    EXPECT_TRUE(uncovered) << "the left and right buttons on the desktop bring the desktop items forward";
    EXPECT_EQ(menusWhileUncovering, 0u);
    // The shell window goes with the shell.
    EXPECT_EQ(GetShellWindow(), nullptr);
}

TEST(Body, TheStartUpStepsOfLaterUnitsComeInTheirPlaces) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;
    // Each step notes which of the forms made by start-up exist when it runs.
    std::vector<std::string> steps;
    // Makes a handler that records the step's name and the forms present at that moment. A step
    // run with both forms there gives "taskbar computer progress".
    auto note = [&steps](const char* name) {
        return [&steps, name] {
            steps.push_back(std::string(name) + (ComputerForm ? " computer" : "") + (ProgressBox ? " progress" : ""));
        };
    };
    // RunBody does not reset these three sets of links, so they can be filled beforehand. They
    // must be emptied by hand afterwards, since the handlers refer to the local steps.
    StartMenuLinks.CreateStartMenu = note("startmenu");
    BinLinks.CreateBinForm = note("bin");
    TaskbarLinks.CreateTaskbarForm = note("taskbar");
    StartMenuLinks.LoadStartMenu = note("loadmenu");
    BodyRun run = RunBody("progman.exe", settings.Path());
    StartMenuLinks = TStartMenuLinks();
    BinLinks = TBinLinks();
    TaskbarLinks = TTaskbarLinks();
    EXPECT_EQ(run.rc, 0);
    // Read in order, the list places the Computer form between the start menu and the bin, and the
    // progress box between the bin and the taskbar.
    EXPECT_EQ(steps, (std::vector<std::string>{"startmenu", "bin computer", "taskbar computer progress",
                                               "loadmenu computer progress"}));
}

TEST(Body, AFirstRunWithAnUnwritableSettingsFileSaysSoOnceAndRuns) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    WindowsFileBackup control("control.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    struct Case {
        const char* name;
        std::function<bool(const std::string& file)> arrange;   // false: cannot be made here
        std::function<void(const std::string& file)> undo;
        const char* reason;
    };
    // Holds a section of the user's own and a byte outside ASCII, so dropped lines or a change of
    // encoding would show in the final comparison.
    const std::string text = "[Preferences]\r\nRestoreSys=1\r\n[Mine]\r\nName=Ren\xe9\r\n";
    const Case cases[] = {
        {"a folder of that name", [](const std::string& f) { return CreateDirectoryA(f.c_str(), nullptr) != 0; },
         [](const std::string&) {}, "folder"},
        {"a read-only file",
         [&](const std::string& f) {
             WriteFileText(f, text);
             return SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
         },
         [](const std::string& f) { SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL); }, "read-only"},
        {"an immutable file",
         [&](const std::string& f) {
             WriteFileText(f, text);
             return RunUnixProgram("/usr/bin/chattr", "+i \"" + UnixPath(f) + "\"");
         },
         [](const std::string& f) { RunUnixProgram("/usr/bin/chattr", "-i \"" + UnixPath(f) + "\""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder settings;
        const std::string file = settings / "quorvex.ini";
        if (!c.arrange(file)) {
            std::printf("[ SKIPPED  ] %s cannot be made here\n", c.name);
            // Arranging can fail halfway, with the file already written, so the undo runs here
            // too.
            c.undo(file);
            continue;
        }
        std::vector<std::string> shown;
        // Records the message and presses OK, as nobody is there to do it. The click is posted,
        // not sent, so the dialog handles it in its own loop after this hook has returned.
        vcl::TestHooks.OnMessageDialogShow = [&](TMessageForm& d) {
            shown.push_back(d.Message()->Caption());
            // With this variable set, the dialog gets time to draw, the named file is written as a
            // signal, and the dialog stays up 3 seconds longer for a picture.
            if (const char* shot = getenv("QUORVEX_SHOT")) {
                PumpFor(300);
                WriteFileText(shot, "ready");
                PumpFor(3000);
            }
            PostMessageA(d.Button(mbOK)->Handle(), BM_CLICK, 0, 0);
        };
        BodyRun run = RunBody("progman.exe", settings.Path());
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        // The state is taken before the undo, so it is what the run left. A folder has no text to
        // compare.
        const bool wasFolder = (GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string after = wasFolder ? std::string() : ReadFileText(file);
        // Comes before the checks because a failing ASSERT leaves the test at once, and the file
        // would then stay protected in the temporary folder.
        c.undo(file);
        // It ran through its start-up to its message loop and ended as always.
        EXPECT_EQ(run.rc, 0);
        EXPECT_TRUE(run.inTheLoop);
        ASSERT_EQ(shown.size(), 1u) << "one message, naming the file and the reason";
        EXPECT_NE(shown[0].find(file), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
        if (!wasFolder) EXPECT_EQ(after, text);
    }
}
