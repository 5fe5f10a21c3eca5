// SENTINEL against the windows of another program: the listener (a program
// of the tests that loads SENTINEL through the shell's binding and logs every
// report) and the probe (a program whose windows are created, activated,
// minimised, maximised and destroyed, and that gets real input from xdotool
// under the X server).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hooks/HookTestProtocol.h"
#include "common/Hooks.h"
#include "common/ShellMsg.h"
#include "shell/Background.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace hooktest;

namespace {

bool Xdo(const std::string& args) { return RunXdotool(args); }

// Moves the real pointer to the screen point X, Y (the virtual desktop
// sits at the X screen's origin).
std::string MoveTo(int x, int y) { return "mousemove --sync " + std::to_string(x) + " " + std::to_string(y); }
// Clicks BUTTON at AT, coming from a little way off, so that the window
// under the pointer is found afresh.
bool ClickAt(POINT at, int button) {
    // For the point (300, 200) the pointer goes to (260, 260) first and then to the target.
    // Buttons are numbered as in X: 1 is left, 3 is right.
    return Xdo(MoveTo(at.x - 40, at.y + 60) + " " + MoveTo(at.x, at.y) + " click " + std::to_string(button));
}

// One listener and one probe for the length of a test, with a log file of their own in a temporary
// folder. Commands go out as messages and come back as results; reports are read from the log. A
// test must check Ready before it sends anything.
class Programs {
public:
    Programs() {
        FLogPath = FFolder / "reports.log";
        std::string dir = TestProgramFolder();
        FListenerProc = StartProgram(dir + "hook_listener.exe", "\"" + FLogPath + "\"", FFolder.Path());
        FProbeProc = StartProgram(dir + "hook_probe.exe", "", FFolder.Path());
        // A started process needs a while to create its window, so both are looked up by class
        // until they appear. After a timeout a handle stays null and Ready says false.
        PumpUntil([&] {
            FListener = FindWindowA(ListenerClass, nullptr);
            FProbe = FindWindowA(ProbeClass, nullptr);
            return FListener && FProbe;
        }, ProgramWaitMs);
    }
    ~Programs() {
        // WM_CLOSE makes the program destroy its window and leave its message loop, which gives
        // the listener the chance to take its hooks out. IsWindow covers a program that the test
        // has already killed.
        if (FListener && IsWindow(FListener)) PostMessageA(FListener, WM_CLOSE, 0, 0);
        if (FProbe && IsWindow(FProbe)) PostMessageA(FProbe, WM_CLOSE, 0, 0);
        for (HANDLE p : {FListenerProc, FProbeProc}) {
            if (!p) continue;
            // A program that does not end within five seconds is terminated. Waiting for the exit
            // also matters for the log: FFolder is destroyed after this body, when the listener no
            // longer holds the file open.
            if (WaitForSingleObject(p, 5000) != WAIT_OBJECT_0) TerminateProcess(p, 1);
            CloseHandle(p);
        }
    }
    bool Ready() const { return FListener && FProbe; }
    LRESULT Listener(const std::string& cmd) { return Command(FListener, cmd); }
    LRESULT Probe(const std::string& cmd) { return Command(FProbe, cmd); }
    // For commands that create a window: the probe answers with the handle itself, null if the
    // creation failed.
    HWND ProbeWindow(const std::string& cmd) { return reinterpret_cast<HWND>(Probe(cmd)); }
    // Asks how often WHAT reached window H. WHAT is a message number or 0x10000 plus a key code.
    int ProbeCount(HWND h, unsigned what) {
        char b[64];
        // Both numbers are written in hex because the probe parses them with base 16.
        snprintf(b, sizeof b, "count %s %x", Hex(h).c_str(), what);
        return int(Probe(b));
    }
    // Reads the whole log anew on each call, so the result is a snapshot that later reports do not
    // change. Lines end in "\r\n"; getline removes the '\n' and the '\r' is cut here.
    std::vector<std::string> Reports() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFileText(FLogPath));
        std::string l;
        while (std::getline(in, l)) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
    // Compares whole lines, unlike HasPrefix, which serves where the rest of a report is unknown
    // or must not matter.
    bool Has(const std::string& line) const {
        auto r = Reports();
        return std::find(r.begin(), r.end(), line) != r.end();
    }
    // Looks through the whole log, so a line written before the call counts as well. Messages of
    // this process are pumped meanwhile.
    bool WaitFor(const std::string& line, int ms = 3000) {
        return PumpUntil([&] { return Has(line); }, ms);
    }
    bool HasPrefix(const std::string& prefix) const {
        for (const auto& l : Reports())
            if (l.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
    HANDLE ListenerProcess() const { return FListenerProc; }
    HWND ListenerWindow() const { return FListener; }

private:
    TempFolder FFolder;
    std::string FLogPath;
    HANDLE FListenerProc = nullptr;
    HANDLE FProbeProc = nullptr;
    HWND FListener = nullptr;
    HWND FProbe = nullptr;
};

std::string W(HWND h) { return Hex(h); }

} // namespace

TEST(HookPrograms, ListenerBindsSentinelAndXdotoolRuns) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    EXPECT_EQ(p.Listener("available"), 1);
    // The shell's command message has one number in every program.
    quorvex::InitShellMsg();
    // Message numbers registered by name lie between 0xC000 and 0xFFFF, and programs that register
    // the same name get the same number, which the next check compares across the two processes.
    EXPECT_GE(quorvex::ShellMessage, 0xC000u);
    EXPECT_EQ(p.Listener("shellmessage"), LRESULT(quorvex::ShellMessage));
    EXPECT_TRUE(Xdo(MoveTo(10, 10)));
    POINT pt{};
    // xdotool moves the X pointer; the position that Windows reports may follow a little later, so
    // it is polled.
    PumpUntil([&] { GetCursorPos(&pt); return pt.x == 10 && pt.y == 10; }, 2000);
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 10);
}

namespace {

// The point on the caption row of H where its hit-test code is HIT, found by
// asking the window itself.
bool FindPart(HWND h, LRESULT hit, POINT& at) {
    RECT r;
    GetWindowRect(h, &r);
    // Half a caption below the top frame. With a top of 100, a frame of 4 and a caption of 18 the
    // row is 100 + 4 + 9 = 113.
    int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    // Walks from the right edge to the left, so the first match is the right end of the part. The
    // inner loop then finds its left end: a button from 465 to 480 gives x = 472, well away from
    // its borders.
    for (int x = r.right - 1; x > r.left; --x) {
        DWORD_PTR got = 0;
        // The window belongs to another process, so the question carries a time limit and cannot
        // hang the test.
        SendMessageTimeoutA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_BLOCK, 1000, &got);
        if (LRESULT(got) == hit) {
            // The middle of the run of that code.
            int x2 = x;
            while (x2 > r.left) {
                SendMessageTimeoutA(h, WM_NCHITTEST, 0, MAKELPARAM(x2 - 1, y), SMTO_BLOCK, 1000, &got);
                if (LRESULT(got) != hit) break;
                --x2;
            }
            at = {(x + x2) / 2, y};
            return true;
        }
    }
    // The part was not found, and AT keeps the value the caller gave it.
    return false;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

} // namespace

TEST(HookReports, ProbeWindowsGiveTheirReports) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    // Names the listener's window as the receiver of the reports, before any hook is started that
    // could send one.
    p.Listener("callback");
    p.Listener("task 1");
    p.Listener("task 1");   // a second start leaves one hook
    p.Listener("wnd 1");

    HWND top = p.ProbeWindow("top");
    ASSERT_TRUE(top);
    // The child and the owned dialog are made while the hooks run, so that their absence from the
    // log means something further down.
    HWND child = p.ProbeWindow("child " + W(top));
    HWND owned = p.ProbeWindow("owned " + W(top));
    HWND other = p.ProbeWindow("top");
    ASSERT_TRUE(child && owned && other);

    // One action and the line it must lead to. The table is worked through in order, since a later
    // step builds on the window state left by an earlier one.
    struct Step {
        std::string action;   // probe command, or "" for none
        std::string report;   // the report that must follow
    };
    const Step steps[] = {
        {"", "CREATED " + W(top)},
        {"", "CREATED " + W(other)},
        {"activate " + W(other), "ACTIVATED " + W(other) + " 1"},
        {"activate " + W(top), "ACTIVATED " + W(top) + " 1"},
        {"min " + W(top), "MINIMIZED " + W(top)},
        {"activate " + W(other), "ACTIVATED " + W(other) + " 1"},
        {"destroy " + W(top), "DESTROYED " + W(top)},
    };
    // The first two rows have no action because the windows exist already; for them the loop just
    // waits for the line.
    for (const Step& s : steps) {
        if (!s.action.empty()) {
            EXPECT_EQ(p.Probe(s.action), 1) << s.action;
        }
        EXPECT_TRUE(p.WaitFor(s.report)) << "after \"" << s.action << "\" expected " << s.report;
    }
    // A restored window that loses activation is not reported as minimised.
    p.Probe("activate " + W(other));
    // Creating and activating a third window takes the activation from OTHER, which was not
    // minimised. The log must hold no MINIMIZED line for it.
    HWND third = p.ProbeWindow("top");
    p.Probe("activate " + W(third));
    EXPECT_TRUE(p.WaitFor("ACTIVATED " + W(third) + " 1"));
    p.Probe("destroy " + W(third));
    EXPECT_TRUE(p.WaitFor("DESTROYED " + W(third)));

    // Taken after the wait for the third window's end, when the reports of the earlier steps have
    // had time to arrive.
    auto r = p.Reports();
    // Exactly one line, although the task monitor was started twice.
    EXPECT_EQ(CountOf(r, "CREATED " + W(top)), 1);
    EXPECT_EQ(CountOf(r, "MINIMIZED " + W(top)), 1);
    EXPECT_EQ(CountOf(r, "MINIMIZED " + W(other)), 0);
    for (HWND h : {child, owned}) {
        EXPECT_FALSE(p.HasPrefix("CREATED " + W(h))) << "child or owned window reported";
        EXPECT_FALSE(p.HasPrefix("DESTROYED " + W(h))) << "child or owned window reported";
    }
    EXPECT_FALSE(p.HasPrefix("ACTIVATED " + W(child)));

    // Stopped twice, nothing more arrives.
    p.Listener("task 0");
    p.Listener("task 0");
    p.Listener("wnd 0");
    p.Listener("wnd 0");
    // A complete life of a window with the hooks off: created, activated and destroyed, each of
    // which gave a report above.
    HWND late = p.ProbeWindow("top");
    p.Probe("activate " + W(late));
    p.Probe("destroy " + W(late));
    p.Probe("destroy " + W(other));
    // The absence of a report cannot be waited for, so stray ones get a fixed 200 ms to show up.
    PumpFor(200);
    EXPECT_FALSE(p.HasPrefix("CREATED " + W(late)));
    EXPECT_FALSE(p.HasPrefix("ACTIVATED " + W(late)));
    EXPECT_FALSE(p.HasPrefix("DESTROYED " + W(other)));
}

TEST(HookReports, MaximisedWindowsFitTheBandWhileFittingIsOn) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    p.Listener("callback");
    p.Listener("wnd 1");
    // The band that maximised windows are to fill: screen rows 0 to 700.
    p.Listener("ylimit 0 700");
    p.Listener("max 1");
    int f = GetSystemMetrics(SM_CYFRAME);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);

    // The frame of a maximised window hangs over the band on both sides. With a sizing frame of 4
    // the top is -4 and the height 700 + 8 = 708; the window without one hangs over by 1, giving
    // -1 and 702.
    struct Case {
        const char* kind;
        int top, height;   // expected when fitted
    };
    for (const Case& c : {Case{"top", -f, 700 + 2 * f}, Case{"fixed", -1, 702}}) {
        HWND h = p.ProbeWindow(c.kind);
        ASSERT_TRUE(h);
        p.Probe("activate " + W(h));
        p.Probe("max " + W(h));
        RECT r{};
        // Ends as soon as the window fits. If it does not within two seconds, the checks below
        // show the numbers that were found.
        PumpUntil([&] { GetWindowRect(h, &r); return r.top == c.top && r.bottom - r.top == c.height; }, 2000);
        EXPECT_EQ(r.top, c.top) << c.kind;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.kind;
        EXPECT_LE(r.left, 0) << c.kind << ": x is not changed";
        EXPECT_GE(r.right, sw) << c.kind << ": cx is not changed";

        // Dragged by its caption with the real mouse: it stays.
        POINT at{};
        ASSERT_TRUE(FindPart(h, HTCAPTION, at));
        // Press, two moves and release are sent in one xdotool run, with enough distance for a
        // caption drag to start.
        ASSERT_TRUE(Xdo(MoveTo(at.x, at.y) + " mousedown 1 " + MoveTo(at.x + 80, at.y + 120) + " " +
                        MoveTo(at.x + 100, at.y + 150) + " mouseup 1"));
        PumpFor(200);
        RECT after{};
        GetWindowRect(h, &after);
        EXPECT_EQ(after.top, r.top) << c.kind;
        EXPECT_EQ(after.left, r.left) << c.kind;
        EXPECT_TRUE(IsZoomed(h)) << c.kind;
        // The position alone would not tell whether a drag began and was then undone; the probe's
        // count of WM_ENTERSIZEMOVE does.
        EXPECT_EQ(p.ProbeCount(h, WM_ENTERSIZEMOVE), 0) << c.kind << ": a drag loop ran";
        p.Probe("destroy " + W(h));
    }

    // Fitting off: a maximised window covers the screen.
    p.Listener("max 0");
    HWND h = p.ProbeWindow("top");
    p.Probe("max " + W(h));
    RECT r{};
    PumpUntil([&] { GetWindowRect(h, &r); return IsZoomed(h); }, 2000);
    // Read once more because the poll takes the rectangle before it asks IsZoomed, so its last
    // value may be older than the maximised state.
    GetWindowRect(h, &r);
    EXPECT_LE(r.top, 0);
    // Compared with >= because the frame of a maximised window may reach beyond the screen edge.
    EXPECT_GE(r.bottom, sh);
    p.Probe("destroy " + W(h));
}

TEST(HookReports, RightClickOnMinimiseOrMaximiseButtonCloses) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    p.Listener("callback");
    p.Listener("mouse 1");
    p.Listener("rclose 1");

    // The parts of the caption row crossed with the two moments of the click: the minimise and
    // maximise buttons close, the close button and the bare caption do not.
    struct Case {
        bool onButtonUp;
        LRESULT part;
        bool closes;
    };
    const Case cases[] = {
        {true, HTMAXBUTTON, true},  {true, HTMINBUTTON, true},   {false, HTMAXBUTTON, true},
        {false, HTMINBUTTON, true}, {true, HTCLOSE, false},      {true, HTCAPTION, false},
        {false, HTCLOSE, false},    {false, HTCAPTION, false},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.onButtonUp ? "up" : "down") + " on part " + std::to_string(c.part);
        // Chooses whether the window closes on the release of the right button (1) or already on
        // the press (0).
        p.Listener(std::string("rbuttonup ") + (c.onButtonUp ? "1" : "0"));
        // A fresh window per case, since the last one may be gone and the click counts are kept
        // per window.
        HWND h = p.ProbeWindow("top");
        ASSERT_TRUE(h);
        p.Probe("activate " + W(h));
        POINT at{};
        ASSERT_TRUE(FindPart(h, c.part, at)) << what;
        ASSERT_TRUE(ClickAt(at, 3)) << what;
        // IsWindow works on handles of other processes, so the closing is seen without asking the
        // probe.
        if (c.closes) {
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 3000)) << what;
        } else {
            // The release is the later of the two messages. Once it has been counted the press
            // must have been too, and the click has run its full course.
            EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(h, WM_NCRBUTTONUP) == 1; }, 3000)) << what;
            EXPECT_TRUE(IsWindow(h)) << what;
            EXPECT_EQ(p.ProbeCount(h, WM_NCRBUTTONDOWN), 1) << what;
            p.Probe("destroy " + W(h));
        }
    }

    // In the client area nothing changes.
    HWND h = p.ProbeWindow("top");
    RECT r;
    GetWindowRect(h, &r);
    ASSERT_TRUE(Xdo(MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2) + " click 3"));
    PumpFor(200);
    EXPECT_TRUE(IsWindow(h));
    // A disabled window (one showing a modal dialog) is not closed.
    p.Probe("disable " + W(h));
    POINT at{};
    // FindPart still works on a disabled window, because it sends WM_NCHITTEST itself and does not
    // depend on mouse input.
    ASSERT_TRUE(FindPart(h, HTMAXBUTTON, at));
    ASSERT_TRUE(ClickAt(at, 3));
    PumpFor(300);
    EXPECT_TRUE(IsWindow(h));
    p.Probe("destroy " + W(h));

    // Off: the buttons behave as usual.
    p.Listener("rclose 0");
    h = p.ProbeWindow("top");
    p.Probe("activate " + W(h));
    ASSERT_TRUE(FindPart(h, HTMAXBUTTON, at));
    ASSERT_TRUE(ClickAt(at, 3));
    // With closing switched off, the release has to come through to the window, though the mouse
    // hook is still in place.
    EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(h, WM_NCRBUTTONUP) == 1; }, 3000))
        << "down " << p.ProbeCount(h, WM_NCRBUTTONDOWN) << " at " << at.x << "," << at.y;
    EXPECT_TRUE(IsWindow(h));
    p.Probe("destroy " + W(h));
    p.Listener("mouse 0");
    p.Listener("mouse 0");
}

TEST(HookReports, TheCursorLeavingTheBandIsReported) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    p.Listener("callback");
    p.Listener("ylimit 0 700");
    p.Listener("mouse 1");
    HWND h = p.ProbeWindow("top");   // under the pointer, so that its thread sees the moves
    // The hook runs when the probe takes the move from its queue: wait for that.
    auto move = [&](int x, int y) {
        // The probe remembers just the last y, so successive moves need different values for this
        // wait to mean anything. The reports carry y alone as well, which makes the distinct
        // values name the move they belong to.
        return Xdo(MoveTo(x, y)) && PumpUntil([&] { return p.Probe("lastmove") == y; }, 3000);
    };
    HWND bar = p.ProbeWindow("fixed");
    // The first window ends at y 400. This one spans 680 to 760 and stays on top, so the move to y
    // 730 reaches a window of the probe, too.
    SetWindowPos(bar, HWND_TOPMOST, 0, 680, 600, 80, SWP_NOACTIVATE);   // its client area holds y 730
    // Brings the pointer onto the window while reporting is off; the next move checks that state.
    ASSERT_TRUE(move(300, 250));

    // Disabled: nothing.
    ASSERT_TRUE(move(310, 260));
    p.Listener("outside 1");
    // Bar at the bottom: a move below the band's bottom is not outside, one above is.
    ASSERT_TRUE(move(320, 730));
    // With limits 0 and 700 a cursor at 270 lies between them and is reported, while 730 lies past
    // the lower limit and is not.
    ASSERT_TRUE(move(330, 270));
    // Waiting for 270 first makes the next two checks meaningful: reports for the earlier moves
    // would be in the log by now.
    EXPECT_TRUE(p.WaitFor("OUTSIDE 270"));
    EXPECT_FALSE(p.HasPrefix("OUTSIDE 730"));
    EXPECT_FALSE(p.HasPrefix("OUTSIDE 260"));
    // Bar at the top: below its band is outside.
    p.Listener("ylimit 40 768");
    // The limits are now 40 and 768, and 280 again lies between them.
    ASSERT_TRUE(move(340, 280));
    EXPECT_TRUE(p.WaitFor("OUTSIDE 280"));
    p.Listener("outside 0");
    ASSERT_TRUE(move(350, 290));
    ASSERT_TRUE(move(360, 300));
    p.Listener("outside 1");
    // Serves as a marker: when 310 has been logged, reports of the two moves made while it was off
    // would have come before it.
    ASSERT_TRUE(move(370, 310));
    EXPECT_TRUE(p.WaitFor("OUTSIDE 310"));
    EXPECT_FALSE(p.HasPrefix("OUTSIDE 290"));
    EXPECT_FALSE(p.HasPrefix("OUTSIDE 300"));
    p.Listener("mouse 0");
    p.Probe("destroy " + W(bar));
    p.Probe("destroy " + W(h));
}

TEST(HookReports, HotKeysAndTheWindowsKeyAreReported) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    p.Listener("keys 1");
    p.Listener("win95 1");
    HWND h = p.ProbeWindow("top");
    p.Probe("activate " + W(h));
    RECT r;
    GetWindowRect(h, &r);
    // Puts the pointer over the window before keys are sent.
    ASSERT_TRUE(Xdo(MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    // The probe counts keys under 0x10000 plus the key code, apart from its message numbers.
    const unsigned key = 0x10000;

    // A key combination, the key it ends in and the report it should cause. Two modifiers make a
    // hot key; one or none does not.
    struct Case {
        const char* keys;
        UINT vk;
        const char* report;   // prefix of the report, or null for none
    };
    const Case cases[] = {
        {"ctrl+alt+x", 'X', "HOTKEY 58 "},
        {"ctrl+shift+d", 'D', "HOTKEY 44 "},
        {"shift+alt+g", 'G', "HOTKEY 47 "},
        {"ctrl+k", 'K', nullptr},
        {"alt+m", 'M', nullptr},
        {"p", 'P', nullptr},
        {"super", VK_LWIN, "WINKEY 5b "},
    };
    for (const Case& c : cases) {
        // Modifiers that happen to be held are lifted first, so that the combination is exactly
        // the one in the table.
        ASSERT_TRUE(Xdo(std::string("key --clearmodifiers ") + c.keys)) << c.keys;
        if (c.vk != VK_LWIN) {
            // The listener still answers 0, so the reported hot keys go on to the probe as well.
            EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(h, key + c.vk) == 1; }, 3000)) << c.keys << " did not reach the probe";
        }
        if (c.report) {
            // The code is in hex, so 'X' is 58. The blank at the end of the prefix closes the
            // number and keeps 58 from matching a longer one.
            EXPECT_TRUE(PumpUntil([&] { return p.HasPrefix(c.report); }, 3000)) << c.keys;
        }
    }
    PumpFor(100);
    auto lines = p.Reports();
    int hot = 0;
    for (const auto& l : lines)
        if (l.compare(0, 7, "HOTKEY ") == 0) ++hot;
    // Matches the three hot key rows of the table; a further line would mean that a release or a
    // lone modifier was reported.
    EXPECT_EQ(hot, 3) << "plain keys, releases and modifiers are not hot keys";

    // A hot key answered as handled does not reach the probe.
    p.Listener("answer 1");
    ASSERT_TRUE(Xdo("key --clearmodifiers ctrl+alt+y"));
    EXPECT_TRUE(PumpUntil([&] { return p.HasPrefix("HOTKEY 59 "); }, 3000));
    // Q is sent after Y and is no hot key. Once it has arrived, Y would have been counted too, so
    // the 0 below is final.
    ASSERT_TRUE(Xdo("key --clearmodifiers q"));
    EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(h, key + 'Q') == 1; }, 3000));
    EXPECT_EQ(p.ProbeCount(h, key + 'Y'), 0);

    // Off: nothing more.
    p.Listener("keys 0");
    p.Listener("keys 0");
    ASSERT_TRUE(Xdo("key --clearmodifiers ctrl+alt+u"));
    // With the hook gone the same kind of combination reaches the probe without a report.
    EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(h, key + 'U') == 1; }, 3000));
    EXPECT_FALSE(p.HasPrefix("HOTKEY 55 "));
    p.Probe("destroy " + W(h));
}

TEST(HookReports, FileChangesInAWatchedFolder) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    TempFolder dir;
    // The folder's path ends in a backslash, which is cut off here. The watch commands are thus
    // given both forms.
    std::string base = dir.Path().substr(0, dir.Path().size() - 1);
    EXPECT_EQ(p.Listener("watch " + base), 0) << "no watches before the monitor runs";
    p.Listener("files 0");   // never started: nothing happens
    ASSERT_EQ(p.Listener("files 1"), 1);
    EXPECT_EQ(p.Listener("watch " + dir.Path()), 1);
    EXPECT_EQ(p.Listener("watch Z:\\tmp"), 0) << "the Unix tree is never watched";
    // The / binds tighter than the +, so the file path is put together first and then appended to
    // the command.
    EXPECT_EQ(p.Listener("watch " + dir / "missing"), 0);

    // The reports carry an action code and the full path: 1 for a new entry, 2 for a deleted one.
    WriteFileText(dir / "new.txt", "x");
    EXPECT_TRUE(p.WaitFor("FILE 1 " + dir / "new.txt"));
    // A rename gives two reports, 4 with the old name and 5 with the new one.
    ASSERT_TRUE(MoveFileA((dir / "new.txt").c_str(), (dir / "renamed.txt").c_str()));
    EXPECT_TRUE(p.WaitFor("FILE 4 " + dir / "new.txt"));
    EXPECT_TRUE(p.WaitFor("FILE 5 " + dir / "renamed.txt"));
    ASSERT_TRUE(DeleteFileA((dir / "renamed.txt").c_str()));
    EXPECT_TRUE(p.WaitFor("FILE 2 " + dir / "renamed.txt"));
    ASSERT_TRUE(CreateDirectoryA((dir / "sub").c_str(), nullptr));
    EXPECT_TRUE(p.WaitFor("FILE 1 " + dir / "sub"));

    // Unwatched, and then stopped twice: nothing more.
    p.Listener("unwatch " + dir.Path());
    // This file is made between the two watches. The next file, made after the folder is watched
    // again, shows when the log has caught up, and then the first must be missing.
    WriteFileText(dir / "after-unwatch.txt", "x");
    p.Listener("watch " + dir.Path());
    WriteFileText(dir / "watched-again.txt", "x");
    EXPECT_TRUE(p.WaitFor("FILE 1 " + dir / "watched-again.txt"));
    EXPECT_FALSE(p.HasPrefix("FILE 1 " + dir / "after-unwatch.txt"));
    p.Listener("files 0");
    p.Listener("files 0");
    WriteFileText(dir / "late.txt", "x");
    PumpFor(200);
    EXPECT_FALSE(p.HasPrefix("FILE 1 " + dir / "late.txt"));
}

TEST(HookReports, AFrozenOrKilledListenerDoesNotSlowTheProbe) {
    Programs p;
    ASSERT_TRUE(p.Ready());
    // Switches on the facilities together, so that a hook that waits for the listener would show
    // in the timing below.
    for (const char* c : {"callback", "task 1", "wnd 1", "mouse 1", "outside 1", "keys 1", "win95 1", "rclose 1", "max 1"})
        p.Listener(c);
    HWND h = p.ProbeWindow("top");
    p.Probe("activate " + W(h));
    RECT r;
    GetWindowRect(h, &r);
    ASSERT_TRUE(Xdo(MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    const unsigned key = 0x10000;

    // The listener stops pumping for four seconds.
    p.Listener("freeze 4000");
    // The freeze is posted, so the listener needs a moment to take it from its queue and fall
    // asleep before the clock starts.
    PumpFor(50);
    ULONGLONG start = GetTickCount64();
    HWND w = p.ProbeWindow("top");
    p.Probe("activate " + W(w));
    // One pointer move, a plain key and a hot key, to send input through the mouse and keyboard
    // hooks while nobody answers.
    ASSERT_TRUE(Xdo(MoveTo(r.left + 150, r.top + 150) + " " + MoveTo(r.left + 160, r.top + 170) + " key a ctrl+alt+b"));
    // The hot key gets no answer from the sleeping listener and must still be passed on to the
    // probe.
    EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(w, key + 'B') == 1; }, 3000));
    EXPECT_EQ(p.ProbeCount(w, key + 'A'), 1);
    p.Probe("min " + W(w));
    p.Probe("max " + W(h));
    p.Probe("destroy " + W(w));
    ULONGLONG took = GetTickCount64() - start;
    // The limit is well below the freeze of 4000 ms, so waiting for the listener to wake up would
    // exceed it.
    EXPECT_LT(took, 2500u) << "the probe waited for the frozen listener";
    // The listener has part of its sleep left; 8 seconds cover that and the writing of the log.
    EXPECT_TRUE(p.WaitFor("THAWED", 8000));
    // What was posted meanwhile arrives once it pumps again.
    EXPECT_TRUE(p.WaitFor("CREATED " + W(w)));
    EXPECT_TRUE(p.WaitFor("DESTROYED " + W(w)));

    // Killed: the probe goes on working.
    TerminateProcess(p.ListenerProcess(), 1);
    // TerminateProcess does not wait for the end, so the process handle is waited on before the
    // second round is timed.
    WaitForSingleObject(p.ListenerProcess(), 5000);
    start = GetTickCount64();
    w = p.ProbeWindow("top");
    p.Probe("activate " + W(w));
    ASSERT_TRUE(Xdo("key c ctrl+alt+d"));
    EXPECT_TRUE(PumpUntil([&] { return p.ProbeCount(w, key + 'D') == 1; }, 3000));
    EXPECT_EQ(p.ProbeCount(w, key + 'C'), 1);
    p.Probe("min " + W(w));
    p.Probe("destroy " + W(w));
    // The destroy command was carried out by the probe itself, which shows that it still works.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_LT(GetTickCount64() - start, 2500u);
    p.Probe("destroy " + W(h));
}

// ---- The binding and the library's own rules, in this process ------------

namespace {

// The hook binding reports through a plain function pointer that carries no context, so text and
// count are kept in globals. Binding clears them when it starts.
std::string ShownMessage;
int ShownCount = 0;
void TakeMessage(const std::string& text) {
    ShownMessage = text;
    ++ShownCount;
}

// Binds SENTINEL from FOLDER with the message going to TakeMessage.
struct Binding {
    // The message function is replaced before the load because a failure is reported during it.
    // The old one is kept for the destructor.
    explicit Binding(const std::string& folder) {
        ShownMessage.clear();
        ShownCount = 0;
        old = quorvex::ShowHooksMessage;
        quorvex::ShowHooksMessage = TakeMessage;
        loaded = quorvex::LoadHookLibrary(folder);
    }
    ~Binding() {
        // The library is let go while TakeMessage is still in place, and then the earlier message
        // function comes back. The tests rely on this at the end of a scope.
        quorvex::DoneHooks();
        quorvex::ShowHooksMessage = old;
    }
    bool loaded;
    void (*old)(const std::string&);
};

} // namespace

TEST(HooksBinding, LoadsFromTheProgramFolderOnly) {
    {
        // The block ends the binding early, so that the checks after it see the state that
        // DoneHooks leaves.
        Binding b(TestProgramFolder());
        EXPECT_TRUE(b.loaded);
        EXPECT_TRUE(quorvex::HooksAvailable);
        EXPECT_EQ(ShownCount, 0);
        char path[MAX_PATH];
        GetModuleFileNameA(quorvex::HookLibrary, path, MAX_PATH);
        // Compares the full path of the loaded module, since the name alone would not show which
        // folder it came from.
        EXPECT_EQ(std::string(path), TestProgramFolder() + "SENTINEL.DLL");
    }
    EXPECT_FALSE(quorvex::HooksAvailable);
    EXPECT_EQ(quorvex::HookLibrary, nullptr);

    // Not there: SENTINEL.DLL in the current folder is not taken instead.
    TempFolder empty;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // The current folder now holds a library that an ordinary search could find, while the binding
    // is given an empty folder.
    SetCurrentDirectoryA(TestProgramFolder().c_str());
    {
        Binding b(empty.Path());
        // Put back right after the load and before the checks, so that later code does not run in
        // the changed folder.
        SetCurrentDirectoryA(cwd);
        EXPECT_FALSE(b.loaded);
        EXPECT_FALSE(quorvex::HooksAvailable);
        EXPECT_EQ(ShownCount, 1);
        // The message must name the full path that was tried.
        EXPECT_NE(ShownMessage.find(empty.Path() + "SENTINEL.DLL"), std::string::npos) << ShownMessage;
        // Every operation can be called and does nothing.
        quorvex::STARTTASKMONITOR();
        quorvex::SETWNDHOOK();
        quorvex::STARTKEYBOARDHOOK(nullptr);
        quorvex::SETYLIMIT(0, 100);
        // The value 1 stands in for a window; with no library bound, the call has to give false
        // whatever it is handed.
        EXPECT_FALSE(quorvex::STARTFILEMONITOR(HWND(1)));
        EXPECT_FALSE(quorvex::ISHOTKEY('X', 1));
        quorvex::STOPTASKMONITOR();
        quorvex::UNHOOKWNDHOOK();
        quorvex::STOPKEYBOARDHOOK();
    }
}

TEST(HooksBinding, ALibraryWithoutOneOperationIsNotUsed) {
    // The library in this folder lacks one operation. Binding is all or nothing: the load fails
    // and the message names what is missing.
    Binding b(TestProgramFolder() + "partial\\");
    EXPECT_FALSE(b.loaded);
    EXPECT_FALSE(quorvex::HooksAvailable);
    EXPECT_EQ(ShownCount, 1);
    EXPECT_NE(ShownMessage.find("SETWIN95KEYENABLED"), std::string::npos) << ShownMessage;
    EXPECT_EQ(quorvex::HookLibrary, nullptr);
    // The module must also be unloaded again, not just forgotten by the binding.
    EXPECT_EQ(GetModuleHandleA((TestProgramFolder() + "partial\\SENTINEL.DLL").c_str()), nullptr);
    // The missing operation can still be called and does nothing, like the others after a failed
    // load.
    quorvex::SETWIN95KEYENABLED(TRUE);
    EXPECT_FALSE(quorvex::STARTFILEMONITOR(HWND(1)));
}

TEST(HooksBinding, HotKeyTest) {
    Binding b(TestProgramFolder());
    ASSERT_TRUE(b.loaded);
    BYTE saved[256];
    // The cases overwrite the keyboard state of this thread, so it is saved here and put back at
    // the end.
    GetKeyboardState(saved);
    // In the data of a key message the low 16 bits are the repeat count and bit 29 says that Alt
    // is held.
    constexpr LPARAM once = 1, alt = 1 << 29;
    // Bits 30 and 31 mark a key that was down and is being released. The way through int extends
    // the sign, so the value is a negative LPARAM in a 64-bit program as well.
    const LPARAM release = LPARAM(LONG_PTR(int(0xC0000001)));
    // Shift and Ctrl come from the key state, Alt from bit 29 of the data. A row is hot when two
    // of them go with a non-modifier key on its first press.
    struct Case {
        bool shift, ctrl;
        WPARAM key;
        LPARAM data;
        bool hot;
    } cases[] = {
        {false, true, 'X', once | alt, true},    // Ctrl+Alt+X
        {true, true, 'X', once, true},           // Ctrl+Shift+X
        {true, false, 'X', once | alt, true},    // Shift+Alt+X
        {false, true, 'X', once, false},         // Ctrl+X
        {false, false, 'X', once | alt, false},  // Alt+X
        {false, true, 'X', 2 | alt, false},      // a repeat
        {false, true, 'X', release | alt, false},  // the release
        {true, true, VK_SHIFT, once | alt, false},    // modifiers alone
        {true, true, VK_CONTROL, once | alt, false},
        {true, true, VK_MENU, once | alt, false},
        {true, true, VK_F5, once, true},
    };
    for (const Case& c : cases) {
        BYTE ks[256] = {};
        // The high bit of an entry means that the key is down; the zeroed rest counts as up.
        if (c.shift) ks[VK_SHIFT] = 0x80;
        if (c.ctrl) ks[VK_CONTROL] = 0x80;
        SetKeyboardState(ks);
        EXPECT_EQ(bool(quorvex::ISHOTKEY(c.key, c.data)), c.hot)
            << "shift " << c.shift << " ctrl " << c.ctrl << " key " << c.key << " data " << std::hex << c.data;
    }
    // Ctrl+Alt gives a plain key-down without the Alt bit: Alt is read from the key state.
    BYTE ks[256] = {};
    ks[VK_CONTROL] = 0x80;
    ks[VK_MENU] = 0x80;
    SetKeyboardState(ks);
    EXPECT_TRUE(quorvex::ISHOTKEY('X', once));
    SetKeyboardState(saved);
}


namespace {
// The last desktop report. A message of 0 means that none has come, so the test clears it before
// each click.
MSG DesktopReport{};
LRESULT CALLBACK ReceiverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == quorvex::WM_HOOKDESKTOPMENU || msg == quorvex::WM_HOOKDESKTOPBOTH) {
        DesktopReport.message = msg;
        DesktopReport.wParam = wp;
        DesktopReport.lParam = lp;
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}
} // namespace

TEST(HooksBinding, DesktopRightClicksGoToTheirReceiver) {
    Binding b(TestProgramFolder());
    ASSERT_TRUE(b.loaded);
    // Windows knows one shell window per desktop, so the test cannot set up its own where another
    // exists.
    if (GetShellWindow()) GTEST_SKIP() << "another shell window exists";
    // The shell's own desktop window, in this process as in the shell's host.
    quorvex::TDesktopBackground background;
    HWND desk = background.Handle();
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(GetShellWindow(), desk);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HookTestReceiver";
    RegisterClassA(&wc);
    HWND receiver = CreateWindowExA(0, "HookTestReceiver", "receiver", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    // Kept to show later that the hook replaces the window procedure and that releasing it
    // restores this very one.
    LONG_PTR original = GetWindowLongPtrA(desk, GWLP_WNDPROC);
    // A point of the bare desktop, where the system finds the shell window.
    POINT at{-1, -1};
    // Tries a grid of points until one belongs to the desktop window and not to some other window
    // on top. If none does, at.x stays -1 and the check below stops the test.
    for (int y = 200; y < 560 && at.x < 0; y += 29)
        for (int x = 200; x < 820 && at.x < 0; x += 31)
            if (WindowFromPoint(POINT{x, y}) == desk) at = POINT{x, y};
    ASSERT_GE(at.x, 0);

    quorvex::SETDESKTOPHOOK(receiver);
    quorvex::SETDESKTOPHOOK(receiver);   // a second start keeps one subclass
    EXPECT_NE(GetWindowLongPtrA(desk, GWLP_WNDPROC), original);
    // A real right click; then one while the left button is held.
    struct Case {
        const char* hold;
        UINT report;
    } cases[] = {{"", quorvex::WM_HOOKDESKTOPMENU}, {"mousedown 1 ", quorvex::WM_HOOKDESKTOPBOTH}};
    for (const Case& c : cases) {
        DesktopReport = {};
        // The left button is released in the same xdotool run, so that it does not stay down for
        // the next case.
        ASSERT_TRUE(Xdo(MoveTo(at.x + 30, at.y + 30) + " " + MoveTo(at.x, at.y) + " " + c.hold + "click 3" +
                        (c.hold[0] ? " mouseup 1" : "")));
        EXPECT_TRUE(PumpUntil([&] { return DesktopReport.message != 0; }, 3000)) << c.hold;
        EXPECT_EQ(DesktopReport.message, c.report) << c.hold;
        // Tested by mask, because the left button's bit may be set as well in the second case.
        EXPECT_EQ(DesktopReport.wParam & MK_RBUTTON, WPARAM(MK_RBUTTON));
        EXPECT_EQ(DesktopReport.lParam, MAKELPARAM(at.x, at.y));
        PumpFor(100);
    }

    quorvex::RELEASEDESKTOPHOOK();
    quorvex::RELEASEDESKTOPHOOK();
    // After two starts and two releases the first procedure is back; a second subclass would have
    // left the hook's own in place.
    EXPECT_EQ(GetWindowLongPtrA(desk, GWLP_WNDPROC), original);
    DesktopReport = {};
    // The same click as before on the released desktop, followed by a fixed wait because no report
    // is expected.
    ASSERT_TRUE(ClickAt(at, 3));
    PumpFor(300);
    EXPECT_EQ(DesktopReport.message, 0u) << "released, the desktop reports nothing";
    DestroyWindow(receiver);
}
