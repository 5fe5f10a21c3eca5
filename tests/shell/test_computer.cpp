// The Computer window as the hub: the registered message posted by another
// program, the Program Manager DDE server against a client program, hot keys
// pressed in another program's window, and SENTINEL's file-change reports.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/Compsys.h"
#include "shell/Desktop.h"
#include "shell/FolderModel.h"
#include "shell/IconWin.h"
#include "common/EnvUtils.h"
#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "shell/Links.h"
#include "framework/Dialogs.h"
#include "framework/TestHooks.h"
#include "framework/Forms.h"
#include "tests/hooks/HookTestProtocol.h"
#include "common/Hooks.h"
#include "framework/Menus.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/ShellMsg.h"
#include "shell/Startup.h"
#include "common/Strings.h"
#include "shell/Strtprop.h"
#include "tests/support/TestSupport.h"
#include "framework/Dialogs.h"
#include "framework/TestHooks.h"
#include "framework/ExtCtrls.h"
#include "common/components/MultiGrid.h"

using namespace vcl;
using namespace quorvex;
using namespace testing_support;

namespace {

// Runs a peer program of the tests to its end while this thread keeps
// handling messages (the DDE server and the shell message live here).
DWORD RunPeer(const std::string& exe, const std::string& args, const std::string& folder) {
    // A peer that cannot be started gives DWORD(-1), and one that runs too long gives a nonzero
    // code as well. The callers compare with 0, so 0 can only mean that the peer ran to its own
    // end and was content.
    HANDLE p = StartProgram(TestProgramFolder() + exe, args, folder);
    if (!p) return DWORD(-1);
    // The wait asks with a zero timeout between messages. A blocking wait here would leave the
    // peer's DDE requests and sent messages without an answer, and both sides would stand still
    // until the time ran out.
    PumpApp([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, ProgramWaitMs);
    DWORD code = DWORD(-1);
    // The pump also returns when its time is up, so the handle is asked once more. A peer still
    // running is ended with code 99. The end is asynchronous, so the code read next may still be
    // STILL_ACTIVE, which is nonzero too.
    if (WaitForSingleObject(p, 0) != WAIT_OBJECT_0) TerminateProcess(p, 99);
    GetExitCodeProcess(p, &code);
    CloseHandle(p);
    // What the peer posted is handled before the caller looks.
    PumpApp([] { return false; }, 50);
    return code;
}

// One argument of a command line, inner quotes escaped.
std::string Quote(const std::string& s) {
    // The DDE macros carry quotes of their own: [ShowGroup("Main",1)] becomes
    // "[ShowGroup(\"Main\",1)]" and reaches the peer as one argument. Backslashes pass through as
    // they are.
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
}

// Runs xdotool while this thread keeps answering: SENTINEL's keyboard hook
// asks this process about each key.
bool Xdo(const std::string& args) {
    // RunXdotool gets the way to wait as a callback, so the plain wait for the process is replaced
    // by one that pumps messages. With a plain wait the hook's question about a key would find
    // this thread asleep.
    return RunXdotool(args, [](HANDLE p) { PumpApp([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, ProgramWaitMs); });
}

// The hook tests' probe: a program whose windows count the keys that reach them.
class Probe {
public:
    // Starting the process is not enough: commands go to its control window, so the constructor
    // pumps until a window of the probe's class turns up. When none comes in time FControl stays
    // null, and tests must ask Ready() before the first command.
    Probe() {
        FProcess = StartProgram(TestProgramFolder() + "hook_probe.exe", "", "");
        PumpApp([&] { return (FControl = FindWindowA(hooktest::ProbeClass, nullptr)) != nullptr; }, ProgramWaitMs);
    }
    ~Probe() {
        // The close is posted, so a probe that hangs cannot hang the test with it. It then has
        // five seconds to end before it is terminated, and the process handle is closed in both
        // cases.
        if (FControl && IsWindow(FControl)) PostMessageA(FControl, WM_CLOSE, 0, 0);
        if (FProcess) {
            if (WaitForSingleObject(FProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(FProcess, 1);
            CloseHandle(FProcess);
        }
    }
    bool Ready() const { return FControl != nullptr; }
    // Commands are text, and the answer comes back as the message result. What it means depends on
    // the command: NewWindow reads it as a window handle, Keys as a number of key presses.
    LRESULT Command(const std::string& cmd) { return hooktest::Command(FControl, cmd); }
    HWND NewWindow() { return reinterpret_cast<HWND>(Command("top")); }
    // Asks how often the key VK has reached window H so far. The key goes out in hexadecimal with
    // 0x10000 added: 'N' is 0x4E and is sent as 1004e. The count is a running total, so callers
    // compare it with an earlier reading or use a new window.
    int Keys(HWND h, UINT vk) {
        char b[64];
        snprintf(b, sizeof b, "count %s %x", hooktest::Hex(h).c_str(), 0x10000u + vk);
        return int(Command(b));
    }

private:
    HANDLE FProcess = nullptr;
    HWND FControl = nullptr;
};

// Puts the pointer on the middle of the window: one that spans 200 to 500 across gets x = 350. The
// --sync option makes xdotool wait for the move to take effect, so what follows finds the pointer
// in place.
bool PointAt(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return Xdo("mousemove --sync " + std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2));
}

// The --clearmodifiers option lifts modifier keys that happen to be held, so the window gets just
// the combination named in KEYS.
bool Press(const std::string& keys) { return Xdo("key --clearmodifiers " + keys); }

// The desktop manager's side, as far as the Computer window uses it.
// (Its other links do nothing.)
class RecordingDesktop {
public:
    // Both OpenFolder and OpenOrRefreshFolder write here, so a test sees which folder was asked
    // for but not by which of the two links.
    std::vector<std::string> Opened;
    int Minimised = 0, Refreshes = 0, Saves = 0;
    std::vector<std::string> RefreshedFolders;
    // The links capture this object, so they may stay in DesktopLinks only while it lives. The
    // fixture puts the saved links back in TearDown, before its members are destroyed.
    void Fill(TDesktopLinks& l) {
        l = TDesktopLinks();
        l.SetCursor = [](int) {};
        l.OpenFolder = [this](const std::string& path) { Opened.push_back(path); };
        l.OpenOrRefreshFolder = [this](const std::string& path) { Opened.push_back(path); };
        // Takes over the part of emptying the shared ChangedFolders list. The names are copied out
        // first, because the tests look at RefreshedFolders long after the list has been cleared.
        l.RefreshChangedFolders = [this] {
            ++Refreshes;
            for (int i = 0; i < ChangedFolders.Count(); ++i) RefreshedFolders.push_back(ChangedFolders.Get(i));
            ChangedFolders.Clear();
        };
        l.MinimizeFolderWindows = [this] { ++Minimised; };
        l.SaveDesktop = [this] { ++Saves; };
    }
};

// The links of the later units that the Computer window calls, unfilled
// as the program starts them.
void ResetLaterLinks() {
    // Each group is replaced by a freshly made one, which also drops the lambdas a test has put
    // in. Those capture the fixture or a test's local variables and must not be called once these
    // are gone, so both SetUp and TearDown run this.
    ComputerLinks = TComputerLinks();
    ExplorerLinks = TExplorerLinks();
    TaskManagerLinks = TTaskManagerLinks();
    MacroLinks = TMacroLinks();
    TaskbarLinks = TTaskbarLinks();
    StartMenuLinks = TStartMenuLinks();
    StartMenuEditorLinks = TStartMenuEditorLinks();
    ShortcutLinks = TShortcutLinks();
    ShutDownLinks = TShutDownLinks();
}

// Gives each test a Computer window of its own, with an ini file in a temporary folder and with
// links that only record what the window asks for. Settings, links, macro queue and changed
// folders are globals shared by all tests, so SetUp fills them and TearDown puts them back. Tests
// that change further globals restore those themselves.
class ComputerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFileUtils();
        InitEnvUtils();
        InitShellMsg();
        InitHooks();
        InitStrtprop();
        InitSettingsGroups();
        ReadWindowsSettings();
    }
    void SetUp() override {
        // Must come before OpenMainIni, so that the file written below is the one opened and no
        // test touches the user's own settings.
        IniFolder = Tmp.Path();
        // Global hot keys and the file monitor start switched off; the tests that need them switch
        // them on. The [Keyboard] entries are the targets the hot-key tests expect: Ctrl+Alt+N,
        // Ctrl+Shift+F7 and F9.
        WriteFileText(Tmp / "quorvex.ini",
                      "[Preferences]\r\nGlobalHotKeys=0\r\nUncoverMenu=0\r\n"
                      "[File system]\r\nFileSysChange=0\r\n"
                      "[Keyboard]\r\nNotepad=Ctrl+Alt+N\r\nCalculator=Ctrl+Shift+F7\r\nClock=F9\r\n");
        OpenMainIni();
        LoadSettings();
        // Saved before Fill overwrites it, since TearDown hands this copy back.
        SavedDesktop = DesktopLinks;
        Desktop.Fill(DesktopLinks);
        ResetLaterLinks();
        ExplorerLinks.ShowExplorer = [this](const std::string& f) { Explored.push_back(f); };
        TaskManagerLinks.ShowTaskManager = [this] { ++TaskManagers; };
        TaskbarLinks.MinimizeAllWindows = [this] { ++AllMinimised; };
        MacroLinks.ActivateByName = [this](const std::string& n) { Activated.push_back(n); };
        vcl::TestHooks.ShowDdeMessage = [this](const std::string& m) { DdeMessages.push_back(m); };
        ProgmanMacros->Clear();
        // Some tests change the current folder of the whole process, because relative folder names
        // are resolved against it.
        GetCurrentDirectoryA(MAX_PATH, SavedDir);
        // Comes last, when settings and recording links are in place, so that whatever the window
        // does while it is being created already meets the test's surroundings.
        Form = CreateForm<TComputer>(Application);
    }
    void TearDown() override {
        // The window goes first, while the links it may call still point at live recorders.
        delete Form;
        // Leaves the temporary folder before Tmp is destroyed: Windows does not remove a folder
        // that is the current folder of a process.
        SetCurrentDirectoryA(SavedDir);
        Application->SetTitle("Quorvex Test");
        DesktopLinks = SavedDesktop;
        ResetLaterLinks();
        ProgmanMacros->Clear();
        ChangedFolders.Clear();
        IsShell = false;
        // With the file gone, opening and loading again keeps the values a test wrote from staying
        // in the global settings for the next one.
        DeleteFileA((Tmp / "quorvex.ini").c_str());
        OpenMainIni();
        LoadSettings();
        // Needed only after a test that ended while the shell was serving another name such as
        // PROGMAN. Later DDE tests connect to QUORVEX.
        if (DdeMgr().AppName() != "QUORVEX") DdeMgr().SetAppName("QUORVEX");
    }

    // Runs the message sender to its end in the temporary folder. As RunPeer pumps a little longer
    // afterwards, what the sender posted has normally been handled when this returns.
    DWORD Send(const std::string& args) { return RunPeer("qvxshellsend.exe", args, Tmp.Path()); }

    TempFolder Tmp;
    RecordingDesktop Desktop;
    TDesktopLinks SavedDesktop;
    TComputer* Form = nullptr;
    std::vector<std::string> Explored, Activated, DdeMessages;
    int TaskManagers = 0, AllMinimised = 0;
    char SavedDir[MAX_PATH] = {};
};

} // namespace

// The table holds full paths, names relative to the current folder or to its drive, steps with "."
// and "..", and names that are refused. Surplus ".." steps stop at the root: four of them from
// C:\windows\system give C:\. A name on another drive, like e:games, starts at that drive's root.
TEST(FolderNames, ResolvedAgainstTheCurrentFolder) {
    struct Case {
        const char* name;
        const char* current;
        const char* want;   // empty: refused
    } cases[] = {
        {"c:\\dos", "C:\\windows", "c:\\dos"},
        {"system", "C:\\windows", "C:\\windows\\system"},
        {"sys\\drivers", "C:\\windows", "C:\\windows\\sys\\drivers"},
        {"..\\temp", "C:\\windows\\system", "C:\\windows\\temp"},
        {"..\\..\\..\\..", "C:\\windows\\system", "C:\\"},
        {"..", "C:\\", "C:\\"},
        {"a\\..\\b\\.\\c\\", "C:\\x", "C:\\x\\b\\c"},
        {"c:\\one\\..\\two", "D:\\", "c:\\two"},
        {"\\dos", "D:\\work", "D:\\dos"},
        {"e:games", "C:\\", "e:\\games"},
        {"c:\\win*", "C:\\", ""},
        {"what?", "C:\\", ""},
        {"a\"b", "C:\\", ""},
        {"\\\\server\\share", "C:\\", ""},
        {"...", "C:\\", ""},
        {"", "C:\\", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveFolderName(c.name, c.current), c.want) << c.name << " in " << c.current;
    EXPECT_EQ(ResolveFolderName(std::string(300, 'a'), "C:\\"), "");
    // The full path would be 3 + 258 = 261 characters, while MAX_PATH allows 260 with the closing
    // zero. The name alone would still fit, so this case shows that the length of the joined path
    // is what counts.
    EXPECT_EQ(ResolveFolderName(std::string(258, 'a'), "C:\\"), "") << "a path too long for the system";
}

TEST_F(ComputerTest, ShellMessagesFromAnotherProgram) {
    ASSERT_EQ(FindShellWindow(), Application->Handle()) << "the Computer window gives the application its title";
    CreateDirectoryA((Tmp / "a").c_str(), nullptr);
    CreateDirectoryA((Tmp / "a\\b").c_str(), nullptr);
    CreateDirectoryA((Tmp / "a\\c").c_str(), nullptr);
    WriteFileText(Tmp / "a\\file.txt", "x");
    const std::string base = RemoveSlash(Tmp.Path());
    // The sender runs in Tmp while this process stands in a\b. A request for ..\c can therefore
    // lead to a\c only if the name is resolved against the shell's own current folder and not the
    // sender's.
    ASSERT_TRUE(SetCurrentDirectoryA((Tmp / "a\\b").c_str()));

    struct Case {
        std::string args;     // for the sender
        std::string atom;     // text of the atom the sender makes, or empty
        std::string opened;   // folder opened, or empty for none
        std::string explored; // "-" for none, else the explorer's folder
    };
    // All rows use command 3. A plain folder name opens a folder window, and a leading "*" asks
    // for the explorer instead. Without an atom, or with "*" alone, the explorer is shown with an
    // empty folder name, which is why "" and "-" differ in the last column. A missing folder, an
    // existing file, a wildcard and a network path lead to nothing.
    const std::vector<Case> cases = {
        {"shell 3 0", "", "", ""},
        {"shell 3 -5", "", "", ""},
        {"", "*" + base + "\\a\\c", "", base + "\\a\\c"},
        {"", "*", "", ""},
        {"", "*" + base + "\\nothere", "", "-"},
        {"", base + "\\a", base + "\\a", "-"},
        {"", "..\\c", base + "\\a\\c", "-"},
        {"", "..\\..\\a\\.\\b\\..\\c", base + "\\a\\c", "-"},
        {"", "..", base + "\\a", "-"},
        {"", "nothere", "", "-"},
        {"", "..\\file.txt", "", "-"},
        {"", base + "\\a*", "", "-"},
        {"", "\\\\server\\share", "", "-"},
    };
    for (const Case& c : cases) {
        Desktop.Opened.clear();
        Explored.clear();
        // A row with an atom text uses the sender's "atom" form, which makes the atom and posts it
        // with command 3. The other rows give the whole command line.
        std::string args = c.atom.empty() ? c.args : "atom 3 " + Quote(c.atom);
        ASSERT_EQ(Send(args), 0u) << args;
        if (!c.opened.empty()) {
            ASSERT_EQ(Desktop.Opened.size(), 1u) << c.atom;
            EXPECT_TRUE(SameText(Desktop.Opened[0], c.opened)) << c.atom << " opened " << Desktop.Opened[0];
        } else {
            // The text after << is evaluated only when the check fails, so Opened[0] is never read
            // from an empty list.
            EXPECT_TRUE(Desktop.Opened.empty()) << c.atom << " opened " << Desktop.Opened[0];
        }
        if (c.explored == "-") {
            EXPECT_TRUE(Explored.empty()) << c.atom;
        } else {
            ASSERT_EQ(Explored.size(), 1u) << args;
            EXPECT_TRUE(SameText(Explored[0], c.explored)) << args << " explored " << Explored[0];
        }
        if (!c.atom.empty()) {
            // A request that was taken gives its atom back; any other atom
            // is not the shell's to delete.
            const bool taken = !c.opened.empty() || c.explored != "-";
            // The lookup gives 0 when no atom has this text. For the row with "\nothere" nothing
            // is opened or explored, so the request counts as not taken and its atom must still be
            // found.
            ATOM left = GlobalFindAtomA(c.atom.c_str());
            if (taken) EXPECT_EQ(left, 0) << "the atom of " << c.atom << " stays";
            else EXPECT_NE(left, 0) << "the atom of " << c.atom << " was deleted";
            // Atoms that were left alone are removed by the test itself, as they would otherwise
            // stay in the system's global table after it.
            if (left) GlobalDeleteAtom(left);
        }
    }

    // The other commands; an unknown code does nothing.
    ASSERT_EQ(Send("shell 4"), 0u);
    EXPECT_EQ(TaskManagers, 1);
    ASSERT_EQ(Send("shell 6"), 0u);
    EXPECT_EQ(Desktop.Minimised, 1);
    EXPECT_EQ(AllMinimised, 1);
    Explored.clear();
    Desktop.Opened.clear();
    // The lists were emptied just before, and the counters must keep the values from commands 4
    // and 6. One stray action by any of these codes would show in the next check.
    for (const char* code : {"0", "2", "7", "14", "16", "255"}) ASSERT_EQ(Send(std::string("shell ") + code + " 5"), 0u);
    EXPECT_TRUE(Explored.empty() && Desktop.Opened.empty() && TaskManagers == 1 && AllMinimised == 1);
    // The window has been minimised through all the commands so far. This makes the next step
    // meaningful, where command 1 brings it to its normal state.
    EXPECT_EQ(Form->WindowState(), wsMinimized);
    ASSERT_EQ(Send("shell 1"), 0u);
    EXPECT_TRUE(PumpApp([&] { return Form->WindowState() == wsNormal; }, 2000)) << "SHM_SHOWCOMPUTER restores the window";
}

TEST_F(ComputerTest, ReloadSettingsReadsTheFileAgain) {
    EXPECT_EQ(Form->Caption(), "Computer");
    // Writing to the ini changes nothing in the running window. It is command 15 that makes the
    // shell read the file again, so the new caption and interval below prove that the reload
    // happened.
    MainIni->WriteString("Computer", "Caption", "My Machine");
    MainIni->WriteInteger("Quorvex", "TimerInterval", 250);
    ASSERT_EQ(Send("shell 15"), 0u);
    EXPECT_TRUE(PumpApp([&] { return Form->Caption() == "My Machine"; }, 3000));
    EXPECT_EQ(ComputerCaption, "My Machine");
    EXPECT_EQ(Form->Timer->Interval(), 250u);

    // An empty caption hides the window with its icon.
    MainIni->WriteString("Computer", "Caption", "");
    ASSERT_EQ(Send("shell 15"), 0u);
    EXPECT_TRUE(PumpApp([&] { return !Form->Visible(); }, 3000));
    // The window may have no icon window at all, so the handle is tested before it is asked for
    // its visibility.
    EXPECT_FALSE(Form->IconWindow() && IsWindowVisible(Form->IconWindow()));
}

TEST_F(ComputerTest, FileMonitorReportsAreOnlyTakenFromThisProcess) {
    HWND h = Form->Handle();
    // A pointer that another program posts is not read.
    for (const char* lp : {"0x12345678", "0x10000", "0x7fff0000", "1"})
        ASSERT_EQ(Send("post " + hooktest::Hex(h) + " 52 1 " + lp), 0u);
    EXPECT_EQ(ChangedFolders.Count(), 0);

    // Blocks of this process that are not a monitor's copy stay untouched.
    char* wrongSize = static_cast<char*>(LocalAlloc(LMEM_FIXED, 64));
    // The text with its closing zero takes 17 bytes but the block has 64. A monitor's copy is
    // exactly as long as its text, so this block is told apart by its size.
    strcpy(wrongSize, "C:\\windows\\x.txt");
    char* notAPath = static_cast<char*>(LocalAlloc(LMEM_FIXED, 6));
    // Here the size does match, 5 characters and the zero in 6 bytes, but the content is not a
    // path.
    strcpy(notAPath, "hello");
    char stackText[] = "C:\\windows\\y.txt";
    // Four pointers of this process that must be refused for different reasons: a block of the
    // wrong size, a block that holds no path, memory on the stack, and an address inside a block
    // instead of at its start.
    PostMessageA(h, WM_FILESYSCHANGE, FSC_ADDED, LPARAM(wrongSize));
    PostMessageA(h, WM_FILESYSCHANGE, FSC_ADDED, LPARAM(notAPath));
    PostMessageA(h, WM_FILESYSCHANGE, FSC_ADDED, LPARAM(stackText));
    PostMessageA(h, WM_FILESYSCHANGE, FSC_ADDED, LPARAM(wrongSize + 8));
    PumpApp([] { return false; }, 50);
    EXPECT_EQ(ChangedFolders.Count(), 0);
    EXPECT_EQ(strcmp(wrongSize, "C:\\windows\\x.txt"), 0);
    // The test still owns both blocks, because a refused report must not free them. If the window
    // had released one, this would free it a second time.
    LocalFree(wrongSize);
    LocalFree(notAPath);

    // A copy as the monitor makes it: its folder is noted, the copy freed.
    auto post = [&](WPARAM code, const std::string& path) {
        // The block has the exact length of the text plus its zero. Once posted it belongs to the
        // window, which frees it, so the test must not touch it again.
        char* c = static_cast<char*>(LocalAlloc(LMEM_FIXED, path.size() + 1));
        memcpy(c, path.c_str(), path.size() + 1);
        PostMessageA(h, WM_FILESYSCHANGE, code, LPARAM(c));
    };
    post(FSC_ADDED, "C:\\one\\new.txt");
    post(FSC_RENAMEDOLD, "C:\\two\\old.txt");
    post(FSC_RENAMEDNEW, "C:\\two\\new.txt");
    post(FSC_RESCAN, "C:\\three");
    PumpApp([] { return false; }, 50);
    // Four reports leave three folders. Both halves of the rename name C:\two, which is listed
    // once, and the rescan report carries the folder itself instead of a file in it.
    ASSERT_EQ(ChangedFolders.Count(), 3);
    EXPECT_TRUE(ChangedFolders.Contains("C:\\one"));
    EXPECT_TRUE(ChangedFolders.Contains("C:\\two"));
    EXPECT_TRUE(ChangedFolders.Contains("C:\\three"));
}

TEST_F(ComputerTest, ChangesInAWatchedFolderAreRefreshedByTheTimer) {
    if (!HooksAvailable) GTEST_SKIP() << HooksLoadError;
    // Three steps are needed, in this order: the value goes into the ini, LoadSettings brings it
    // into the global settings, and Configure makes the window act on them. The same order is used
    // below to switch the monitor off.
    MainIni->WriteBool("File system", "FileSysChange", true);
    MainIni->WriteInteger("Quorvex", "TimerInterval", 200);
    LoadSettings();
    Form->Configure();
    ASSERT_TRUE(FileMonitorOn);
    TempFolder watched;
    ASSERT_TRUE(WATCHFOLDER(RemoveSlash(watched.Path()).c_str()));
    // A second settings change keeps the monitor and its watches.
    Form->SettingsChanged(Changes(sgFileSystem));
    EXPECT_TRUE(FileMonitorOn);

    int before = Desktop.Refreshes;
    WriteFileText(watched / "made.txt", "x");
    ASSERT_TRUE(MoveFileA((watched / "made.txt").c_str(), (watched / "renamed.txt").c_str()));
    // The clock starts after the second change, so the limit below measures the delay from the
    // rename to the refresh and not the time taken to write files.
    ULONGLONG start = GetTickCount64();
    auto refreshed = [&] {
        // The reported folder has no closing backslash while the temporary folder's path has one,
        // so a slash is added before the two are compared without regard to case.
        return std::any_of(Desktop.RefreshedFolders.begin(), Desktop.RefreshedFolders.end(),
                           [&](const std::string& f) { return SameText(AddSlash(f), watched.Path()); });
    };
    EXPECT_TRUE(PumpApp(refreshed, 2000));
    // Two ticks of 200 ms plus 150 ms of slack make 550 ms. The pump above waits longer than that,
    // so a late refresh is told apart from one that never comes.
    EXPECT_LE(GetTickCount64() - start, 2 * 200u + 150u) << "within two ticks";
    EXPECT_GT(Desktop.Refreshes, before);

    // Off: the monitor stops and the timer refreshes nothing more.
    MainIni->WriteBool("File system", "FileSysChange", false);
    LoadSettings();
    Form->Configure();
    EXPECT_FALSE(FileMonitorOn);
    // Read after Configure, so that refreshes made while the monitor was still on do not count.
    // The 500 ms that follow hold at least two ticks of 200 ms, in which the number must not move.
    int now = Desktop.Refreshes;
    PumpApp([] { return false; }, 500);
    EXPECT_EQ(Desktop.Refreshes, now);
}

TEST_F(ComputerTest, NewAndRenamedFilesAppearInTheFolderWindowWithinTwoTicks) {
    if (!HooksAvailable) GTEST_SKIP() << HooksLoadError;
    const int tick = 200;
    MainIni->WriteBool("File system", "FileSysChange", true);
    MainIni->WriteInteger("Quorvex", "TimerInterval", tick);
    LoadSettings();
    TempFolder shown;
    WriteFileText(shown / "old.txt", "x");
    // A real desktop manager is made here because the test looks at the listing of a real folder
    // window and not at recorded requests. It is deleted at the end of the test, before TearDown
    // deletes the Computer window.
    CreateDesktopManager();
    DesktopManager->ReleaseCursor();
    const std::string path = RemoveSlash(shown.Path());
    DesktopManager->OpenFolder(path);
    TIconWindow* w = DesktopManager->WindowOf(path);
    ASSERT_TRUE(w);
    // The folder window is already open when the monitor is switched on, so its folder has to be
    // picked up from the open windows. The second window further down covers the opposite order.
    Form->Configure();
    ASSERT_TRUE(FileMonitorOn);
    // FindName also hands back the position of the item, which is of no interest here. Only
    // whether the name is in the window's listing counts.
    auto has = [&](const char* name) {
        int i = 0;
        return w->Dir->FindName(name, i);
    };
    EXPECT_TRUE(has("old.txt"));

    WriteFileText(shown / "made.txt", "made");
    ASSERT_TRUE(MoveFileA((shown / "old.txt").c_str(), (shown / "renamed.txt").c_str()));
    ULONGLONG start = GetTickCount64();
    // All three must hold at once: the new file is listed, the renamed one appears under its new
    // name and the old name is gone. A listing that only gained entries would not pass.
    EXPECT_TRUE(PumpApp([&] { return has("made.txt") && has("renamed.txt") && !has("old.txt"); }, 3000));
    EXPECT_LE(GetTickCount64() - start, ULONGLONG(2 * tick + 100)) << "within two ticks";

    // A window opened later is watched from the next tick on.
    TempFolder second;
    const std::string path2 = RemoveSlash(second.Path());
    DesktopManager->OpenFolder(path2);
    TIconWindow* w2 = DesktopManager->WindowOf(path2);
    ASSERT_TRUE(w2);
    // Waits 250 ms with a tick of 200 ms, so that one tick falls between opening the window and
    // writing the file. A file written earlier could come before the watch.
    PumpApp([] { return false; }, tick + 50);
    WriteFileText(second / "late.txt", "x");
    int i = 0;
    EXPECT_TRUE(PumpApp([&] { return w2->Dir->FindName("late.txt", i); }, 2 * tick + 100));
    delete DesktopManager;
}

TEST_F(ComputerTest, ProgramManagerMacrosOverDde) {
    EXPECT_EQ(DdeMgr().AppName(), "QUORVEX");
    EXPECT_TRUE(DdeMessages.empty()) << DdeMessages[0];
    const std::string out = Tmp / "dde.txt";
    const std::string both = "[CreateGroup(Test)][AddItem(notepad.exe,Notepad)]";
    int opened = 0;
    // Captures a local variable by reference, so the link must be taken out again before the test
    // returns. This is done near the end, when the links are reset.
    StartMenuEditorLinks.Create = [&] { ++opened; };

    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Progman " + Quote(both), Tmp.Path()), 0u);
    // The client writes its log to this file: a line telling whether the connection was made, then
    // "ack" or "nack" for each request in the order sent. Its exit code only says that it ran, so
    // the outcome has to be read from here.
    EXPECT_EQ(ReadFileText(out), "connect 1\nack\n");
    ASSERT_EQ(ProgmanMacros->Count(), 1);
    EXPECT_EQ(ProgmanMacros->Get(0), both) << "both macros, as received";
    EXPECT_EQ(opened, 1) << "the open makes the start-menu editor";

    // Malformed requests are refused and leave the queue as it is.
    ASSERT_EQ(RunPeer("qvxddeclient.exe",
                      Quote(out) + " QUORVEX Progman " + Quote("[CreateGroup(Open") + " " + Quote("hello") + " " +
                          Quote("[AddItem(a,b)] trailing") + " " + Quote("[(x)]") + " @big " +
                          Quote("[ShowGroup(\"Main\",1)]"),
                      Tmp.Path()),
              0u);
    // Five refusals and one acceptance, in the order of the arguments: a macro without its end,
    // plain text, text after the closing bracket, a macro without a name, the @big request, and at
    // last a well-formed ShowGroup.
    EXPECT_EQ(ReadFileText(out), "connect 1\nnack\nnack\nnack\nnack\nnack\nack\n");
    // The entry from the first conversation is still at index 0, and of the six requests only the
    // last was added behind it.
    ASSERT_EQ(ProgmanMacros->Count(), 2);
    EXPECT_EQ(ProgmanMacros->Get(1), "[ShowGroup(\"Main\",1)]");

    // An editor takes the queue when it exists.
    int applied = 0;
    StartMenuEditorLinks.Exists = [] { return true; };
    StartMenuEditorLinks.RunProgmanMacros = [&] {
        ++applied;
        ProgmanMacros->Clear();
    };
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Progman " + Quote("[DeleteGroup(Old)]"), Tmp.Path()), 0u);
    EXPECT_EQ(ReadFileText(out), "connect 1\nack\n");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(ProgmanMacros->Count(), 0);
    StartMenuEditorLinks = TStartMenuEditorLinks();

    // Another topic is not served.
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Other", Tmp.Path()), 0u);
    EXPECT_EQ(ReadFileText(out), "connect 0\n");
}

TEST_F(ComputerTest, RequestsTakenOnlyInPartOrWithUnknownCommandsAreRefused) {
    const std::string out = Tmp / "dde.txt";
    ASSERT_EQ(RunPeer("qvxddeclient.exe",
                      Quote(out) + " QUORVEX Progman @nul " + Quote("[Frobnicate(x)]") + " " +
                          Quote("[ShowGroup(A)][FormatDisk(c)]") + " " + Quote("[exitprogman(1)]") + " " +
                          Quote("[showgroup(A)]"),
                      Tmp.Path()),
              0u);
    // The third refusal matters most: the request holds a known ShowGroup followed by an unknown
    // command, and it is refused as a whole. Had the known half been kept, the count below would
    // be 2.
    EXPECT_EQ(ReadFileText(out), "connect 1\nnack\nnack\nnack\nnack\nack\n");
    ASSERT_EQ(ProgmanMacros->Count(), 1) << "only the known command, in any case";
    EXPECT_EQ(ProgmanMacros->Get(0), "[showgroup(A)]");
}

TEST_F(ComputerTest, AFullMacroQueueRefusesOnlyWhatDoesNotFit) {
    const std::string out = Tmp / "dde.txt";
    // Fills the queue directly, up to one entry short of MaxProgmanMacros. The loop starts at 1,
    // so it adds MaxProgmanMacros - 1 entries.
    for (int i = 1; i < MaxProgmanMacros; ++i) ProgmanMacros->Add("[ShowGroup(G" + std::to_string(i) + ")]");
    // One place is left: two lines do not fit, one does, then nothing does.
    ASSERT_EQ(RunPeer("qvxddeclient.exe",
                      Quote(out) + " QUORVEX Progman @two " + Quote("[ShowGroup(Last)]") + " " +
                          Quote("[ShowGroup(More)]"),
                      Tmp.Path()),
              0u);
    // The two-line request comes first and is refused without taking the free place. That is why
    // the single macro after it still fits, and the queue is full only for the third request.
    EXPECT_EQ(ReadFileText(out), "connect 1\nnack\nack\nnack\n");
    ASSERT_EQ(ProgmanMacros->Count(), MaxProgmanMacros);
    EXPECT_EQ(ProgmanMacros->Get(MaxProgmanMacros - 1), "[ShowGroup(Last)]");

    // Once an editor takes the queue there is room again: the same
    // conversation's next requests are taken.
    int applied = 0;
    StartMenuEditorLinks.Exists = [] { return true; };
    StartMenuEditorLinks.RunProgmanMacros = [&] {
        ++applied;
        ProgmanMacros->Clear();
    };
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Progman @two " + Quote("[ShowGroup(C)]"), Tmp.Path()),
              0u);
    // The queue was still full when this conversation began, so the two-line request can be
    // accepted only if the editor has taken the waiting macros. How often it takes them is left
    // open, and so the count is checked only as at least one.
    EXPECT_EQ(ReadFileText(out), "connect 1\nack\nack\n");
    EXPECT_GE(applied, 1);
    StartMenuEditorLinks = TStartMenuEditorLinks();
}

namespace {
// The flood's box is closed only once the sender has ended and every post
// has been handled (in the box's own loop).
HANDLE FloodPeer = nullptr;
// A timer callback has no parameter for data of the caller's own, so the peer's handle and the
// button to press are passed to CloseWhenDry through these two variables.
HWND FloodBoxButton = nullptr;
// The low word of GetQueueStatus names the kinds of messages that have come in since the queue was
// last looked at and are still waiting. An empty queue alone does not mean the flood is over, so
// the callers also ask whether the sender has ended.
bool PostsPending() { return LOWORD(GetQueueStatus(QS_POSTMESSAGE)) != 0; }
void CALLBACK CloseWhenDry(HWND, UINT, UINT_PTR id, DWORD) {
    // Until both conditions hold the timer simply fires again. Closing the box earlier would let
    // the rest of the flood arrive with no box up, and a second one could then appear.
    if (WaitForSingleObject(FloodPeer, 0) != WAIT_OBJECT_0 || PostsPending()) return;
    // The timer belongs to no window, so it is known only by the id given to the callback. It is
    // stopped before the click, so the button is pressed once.
    KillTimer(nullptr, id);
    // Posted and not sent, so the timer callback returns first and the box's own message loop
    // handles the click.
    PostMessageA(FloodBoxButton, BM_CLICK, 0, 0);
}
} // namespace

TEST_F(ComputerTest, AFloodOfCommandsWithoutTargetsShowsOneBoxAndTheShellAnswersAfter) {
    // Takes away the targets of commands 4 and 5, so that each of these commands can only be
    // answered with a message box.
    TaskManagerLinks = TTaskManagerLinks();
    StartMenuEditorLinks = TStartMenuEditorLinks();
    int shown = 0, deepest = 0;
    std::vector<std::string> texts;
    // The message boxes up at a moment: this thread's shown windows of the
    // message dialog's class.
    auto boxesUp = [] {
        int n = 0;
        // The callback must be a plain function, so the lambda captures nothing and reaches the
        // counter through the LPARAM.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM lp) -> BOOL {
                char cls[32] = "";
                GetClassNameA(h, cls, sizeof cls);
                if (IsWindowVisible(h) && lstrcmpA(cls, "TMessageForm") == 0) ++*reinterpret_cast<int*>(lp);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&n));
        return n;
    };
    // Runs each time a message box is about to be up. It counts the box, notes how many are
    // visible together and starts the timer that will close it. The box then stays open while the
    // flood goes on, so further commands arrive during its loop.
    vcl::TestHooks.OnMessageDialogShow = [&](vcl::TMessageForm& d) {
        ++shown;
        deepest = std::max(deepest, boxesUp());
        texts.push_back(d.Message()->Caption());
        FloodBoxButton = d.Button(vcl::mbOK)->Handle();
        // With a null window each call creates a new timer. It fires in whatever loop of this
        // thread is running, which here is the box's own.
        SetTimer(nullptr, 0, 50, CloseWhenDry);
    };
    for (const char* code : {"4", "5"}) {
        SCOPED_TRACE(code);
        shown = 0;
        deepest = 0;
        texts.clear();
        FloodPeer = StartProgram(TestProgramFolder() + "qvxshellsend.exe", std::string("flood ") + code + " 5000",
                                 Tmp.Path());
        ASSERT_TRUE(FloodPeer);
        // The end is reached when the sender has finished, no post is waiting and the last box has
        // gone. Only then are the counters final and the next code may start.
        EXPECT_TRUE(PumpApp([&] {
            return WaitForSingleObject(FloodPeer, 0) == WAIT_OBJECT_0 && !PostsPending() && boxesUp() == 0;
        }, 30000));
        DWORD rc = 1;
        GetExitCodeProcess(FloodPeer, &rc);
        CloseHandle(FloodPeer);
        FloodPeer = nullptr;
        EXPECT_EQ(rc, 0u) << "every post was delivered";
        EXPECT_EQ(shown, 1) << "one box for the whole flood";
        EXPECT_LE(deepest, 1) << "no box over another";
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0].find("not available yet"), std::string::npos) << texts[0];
        // The shell still answers: a command now runs at once.
        TaskManagerLinks.ShowTaskManager = [this] { ++TaskManagers; };
        const int before = TaskManagers;
        ASSERT_EQ(Send("shell 4"), 0u);
        EXPECT_EQ(TaskManagers, before + 1);
        TaskManagerLinks = TTaskManagerLinks();
    }
    // The hook captures local variables of this test by reference and would outlive them if it
    // stayed in place.
    vcl::TestHooks.OnMessageDialogShow = nullptr;
}

TEST_F(ComputerTest, AnAtomSweepDeletesOnlyFolderRequestsAndTheDdeServiceStillAnswers) {
    CreateDirectoryA((Tmp / "swept").c_str(), nullptr);
    // The atom "swept" is a relative name. It counts as a folder request only because a folder of
    // that name lies in the shell's current folder.
    ASSERT_TRUE(SetCurrentDirectoryA(Tmp.Path().c_str()));
    // Atoms of other programs, one that names a folder here, and the
    // names the shell itself serves.
    const ATOM foreign = GlobalAddAtomA("Some other program's atom");
    const ATOM folder = GlobalAddAtomA("swept");
    ASSERT_TRUE(foreign && folder);
    std::vector<std::pair<ATOM, std::string>> before;
    char buf[300];
    // String atoms lie between 0xC000 and 0xFFFF. The counter is a plain unsigned, because a
    // 16-bit ATOM would wrap to 0 after 0xFFFF and the loop would never end.
    for (unsigned a = 0xC000; a <= 0xFFFF; ++a) {
        // The length is 0 for a number that is not in use. The list therefore holds just the atoms
        // that existed before the sweep, and later ones cannot disturb the comparison.
        UINT n = GlobalGetAtomNameA(ATOM(a), buf, sizeof buf);
        if (n) before.push_back({ATOM(a), std::string(buf, n)});
    }
    // More than the two atoms made above must be there, or the sweep would have nothing of other
    // owners to spare.
    ASSERT_GT(before.size(), 2u);

    ASSERT_EQ(Send("sweep 3"), 0u);
    // Here the whole status is used, so the wait ends only when no posted message is left in the
    // queue. The short pump after it gives time for what those messages set off.
    PumpApp([] { return !GetQueueStatus(QS_POSTMESSAGE); }, 20000);
    PumpApp([] { return false; }, 100);

    size_t gone = 0;
    for (const auto& [atom, text] : before) {
        UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
        // The folder's atom is the only one that may have gone. Each other loss is counted and
        // reported with its number and text, so the message shows whose name was deleted.
        if (atom == folder) EXPECT_EQ(n, 0u) << "the folder request gives its atom back";
        else if (n == 0) ++gone, ADD_FAILURE() << "atom " << std::hex << atom << " \"" << text << "\" was deleted";
    }
    EXPECT_EQ(gone, 0u);
    EXPECT_NE(GlobalGetAtomNameA(foreign, buf, sizeof buf), 0u);
    GlobalDeleteAtom(foreign);
    // One opened folder for the whole sweep: no other atom text was taken for a folder request.
    ASSERT_EQ(Desktop.Opened.size(), 1u);
    EXPECT_TRUE(SameText(Desktop.Opened[0], RemoveSlash(Tmp.Path()) + "\\swept")) << Desktop.Opened[0];

    // A DDE client still connects and is served.
    const std::string out = Tmp / "dde.txt";
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Progman " + Quote("[ShowGroup(Main)]"), Tmp.Path()),
              0u);
    EXPECT_EQ(ReadFileText(out), "connect 1\nack\n");
}

TEST_F(ComputerTest, ProgmanNameWhenTheShellServesProgramManager) {
    const std::string out = Tmp / "dde.txt";
    // Serving as PROGMAN needs both this flag and the ShellDDE setting. The end of the test clears
    // only the flag, leaves the setting on, and the name still goes back to QUORVEX.
    IsShell = true;
    MainIni->WriteBool("Start menu", "ShellDDE", true);
    LoadSettings();
    ASSERT_TRUE(ShellDDE);
    // The desktop properties change: the name is set again by the same rule.
    Form->SettingsChanged(Changes(sgDesktop));
    EXPECT_EQ(DdeMgr().AppName(), "PROGMAN");
    EXPECT_TRUE(DdeMessages.empty()) << DdeMessages[0];

    const std::string both = "[CreateGroup(Test)][AddItem(notepad.exe,Notepad)]";
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " PROGMAN Progman " + Quote(both), Tmp.Path()), 0u);
    EXPECT_EQ(ReadFileText(out), "connect 1\nack\n");
    ASSERT_EQ(ProgmanMacros->Count(), 1);
    EXPECT_EQ(ProgmanMacros->Get(0), both);
    ASSERT_EQ(RunPeer("qvxddeclient.exe", Quote(out) + " QUORVEX Progman " + Quote(both), Tmp.Path()), 0u);
    EXPECT_EQ(ReadFileText(out), "connect 0\n") << "the old name is given up";

    IsShell = false;
    Form->SettingsChanged(Changes(sgSystem));
    EXPECT_EQ(DdeMgr().AppName(), "QUORVEX");
}

TEST_F(ComputerTest, AnotherProgramAnsweringProgmanIsReported) {
    IsShell = true;
    MainIni->WriteBool("Start menu", "ShellDDE", true);
    LoadSettings();
    Form->SettingsChanged(Changes(sgDesktop));
    ASSERT_EQ(DdeMgr().AppName(), "PROGMAN");
    // Asks which process answers a conversation under this name. It is this one for now, which
    // gives the starting point for the check after the second server has registered.
    EXPECT_EQ(DdeMgr().ServingProcess("PROGMAN", ProgmanTopic), GetCurrentProcessId());
    EXPECT_TRUE(DdeMessages.empty()) << DdeMessages[0];
    // A program that registers the name after the shell takes its
    // conversations; the next settings change tells the user, once.
    const std::string ready = Tmp / "ready.txt";
    // In its "serve" form the client program acts as a server. The file is its sign that it has
    // registered the name. Asking before that would still find the shell.
    HANDLE server = StartProgram(TestProgramFolder() + "qvxddeclient.exe",
                                 "serve PROGMAN Progman " + Quote(ready), Tmp.Path());
    ASSERT_TRUE(server);
    ASSERT_TRUE(PumpApp([&] { return FileExists(ready); }, 10000));
    // The answer is taken while the other server runs but checked only after it has been ended, so
    // a failed check cannot leave the program behind with the name in its hands.
    DWORD other = DdeMgr().ServingProcess("PROGMAN", ProgmanTopic);
    // Two settings changes in a row must lead to a single report, which the count below confirms.
    Form->SettingsChanged(Changes(sgDesktop));
    Form->SettingsChanged(Changes(sgDesktop));
    TerminateProcess(server, 0);
    WaitForSingleObject(server, 5000);
    // Under Wine the newest server of a name gets the conversations.
    EXPECT_EQ(other, GetProcessId(server));
    ASSERT_EQ(DdeMessages.size(), 1u);
    EXPECT_NE(DdeMessages[0].find("Another program answers the DDE name \"PROGMAN\""), std::string::npos)
        << DdeMessages[0];
    CloseHandle(server);
    // With the other program gone the shell answers again.
    Form->SettingsChanged(Changes(sgDesktop));
    EXPECT_EQ(DdeMgr().ServingProcess("PROGMAN", ProgmanTopic), GetCurrentProcessId());
    EXPECT_EQ(DdeMessages.size(), 1u);
}

TEST_F(ComputerTest, AHeldHotKeyRunsOnce) {
    // Bit 30 of a key message's LPARAM says that the key was already down, which marks the
    // automatic repeats of a held key.
    const LPARAM first = 1, repeat = 1 | (1 << 30);
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F9, first), 1);
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F9, repeat), 1) << "a repeat is taken too";
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F9, repeat), 1);
    // F8 has no entry in the [Keyboard] group, so the result is 0 and the key is left to its
    // window.
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F8, first), 0);
    PumpApp([] { return false; }, 150);
    // Three presses were answered with 1, yet one run is recorded. Taking a key and running its
    // target are separate: a repeat is kept from the window without starting the target again.
    ASSERT_EQ(Activated.size(), 1u);
    EXPECT_EQ(Activated[0], "Clock");
    // Pressed again: runs again.
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F9, first), 1);
    PumpApp([] { return false; }, 100);
    EXPECT_EQ(Activated.size(), 2u);
}

TEST_F(ComputerTest, AHotKeyWithoutTheMacrosUnitSaysWhichKeyFailed) {
    MacroLinks = TMacroLinks();
    std::vector<std::string> shown;
    vcl::TestHooks.OnMessageDialogShow = [&](vcl::TMessageForm& d) {
        shown.push_back(d.Message()->Caption());
        // The hook runs while the box is being shown, so the click is posted and waits for the
        // box's own loop. Without it the box would stay up with nobody to close it.
        PostMessageA(d.Button(vcl::mbOK)->Handle(), BM_CLICK, 0, 0);
    };
    // The key counts as taken although its target cannot be started. The failure is told to the
    // user in the box and not by letting the key through.
    EXPECT_EQ(Form->Perform(WM_HOOKHOTKEY, VK_F9, 1), 1);
    PumpApp([&] { return !shown.empty(); }, 2000);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Hot key \"Clock\": Activating by name is not available yet.");
    EXPECT_TRUE(Activated.empty());
}

TEST_F(ComputerTest, HotKeysPressedInAnotherProgramsWindow) {
    if (!HooksAvailable) GTEST_SKIP() << HooksLoadError;
    MainIni->WriteBool("Preferences", "GlobalHotKeys", true);
    LoadSettings();
    Form->Configure();
    Probe probe;
    ASSERT_TRUE(probe.Ready());
    HWND h = probe.NewWindow();
    ASSERT_TRUE(h);
    probe.Command("activate " + hooktest::Hex(h));
    // xdotool's keys go to the X side's focus: the window has it first.
    PumpApp([&] { return GetForegroundWindow() == h; }, 10000);
    // The pointer is put over the window as well, so the keys from the X side go to the same
    // window that Windows holds as the foreground one.
    ASSERT_TRUE(PointAt(h));

    // The letter N appears with two sets of modifiers: Ctrl+Alt+N is a hot key and Ctrl+Shift+N is
    // not. The whole combination has to match, not just the key.
    struct Case {
        const char* keys;
        UINT vk;
        const char* target;   // the [Keyboard] entry run, or null: the key reaches the window
    } cases[] = {
        {"ctrl+alt+n", 'N', "Notepad"},
        {"ctrl+alt+j", 'J', nullptr},
        {"ctrl+shift+F7", VK_F7, "Calculator"},
        {"ctrl+shift+n", 'N', nullptr},
        {"p", 'P', nullptr},
    };
    size_t runs = 0;
    for (const Case& c : cases) {
        // Read before each press because the probe's counts add up over the test, and N occurs in
        // two rows.
        int before = probe.Keys(h, c.vk);
        ASSERT_TRUE(Press(c.keys)) << c.keys;
        if (c.target) {
            ++runs;
            EXPECT_TRUE(PumpApp([&] { return Activated.size() >= runs; }, 15000)) << c.keys;
            // The first run ends the wait above at once. The extra time gives a second run the
            // chance to appear, so that the exact count after it means something.
            PumpApp([] { return false; }, 150);
            ASSERT_EQ(Activated.size(), runs) << c.keys << " runs its target once";
            EXPECT_EQ(Activated.back(), c.target);
            EXPECT_EQ(probe.Keys(h, c.vk), before) << c.keys << " is taken by the shell";
        } else {
            EXPECT_TRUE(PumpApp([&] { return probe.Keys(h, c.vk) == before + 1; }, 15000)) << c.keys << " reaches the window";
            EXPECT_EQ(Activated.size(), runs) << c.keys;
        }
    }

    // Without the global hook a hot key works only in the shell's own windows.
    MainIni->WriteBool("Preferences", "GlobalHotKeys", false);
    LoadSettings();
    Form->Configure();
    HWND h2 = probe.NewWindow();
    ASSERT_TRUE(h2);
    probe.Command("activate " + hooktest::Hex(h2));
    PumpApp([&] { return GetForegroundWindow() == h2; }, 10000);
    ASSERT_TRUE(PointAt(h2));
    ASSERT_TRUE(Press("ctrl+shift+F7"));
    // The window is new, so its count for F7 starts at nothing and one press makes 1. The same
    // keys ran Calculator above, and now they reach the window and run nothing.
    EXPECT_TRUE(PumpApp([&] { return probe.Keys(h2, VK_F7) == 1; }, 15000));
    EXPECT_EQ(Activated.size(), runs);
    probe.Command("destroy " + hooktest::Hex(h2));

    TForm* own = CreateForm<TForm>(Application);
    own->SetBounds(200, 150, 300, 200);
    own->Show();
    SetForegroundWindow(own->Handle());
    ASSERT_TRUE(PumpApp([&] { return GetForegroundWindow() == own->Handle(); }, 15000));
    // The keys go in as the system's input of the foreground window.
    INPUT in[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_MENU, 'N'};
    // Each round fills one press from the front and the matching release from the back. The result
    // is Ctrl down, Alt down, N down, N up, Alt up, Ctrl up, so the modifiers are held around the
    // letter and none stays down.
    for (int i = 0; i < 3; ++i) {
        in[i].type = in[5 - i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = in[5 - i].ki.wVk = keys[i];
        in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(6, in, sizeof(INPUT)), 6u);
    EXPECT_TRUE(PumpApp([&] { return Activated.size() == runs + 1; }, 15000));
    EXPECT_EQ(Activated.back(), "Notepad");
    delete own;
    probe.Command("destroy " + hooktest::Hex(h));
}

namespace {

bool MoveMouse(POINT p) { return Xdo("mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y)); }

// The application's hint window while it shows, else null.
HWND ShownHint() {
    // A hint window may exist while hidden, so finding it is not enough. Only a visible one counts
    // as shown.
    HWND h = FindWindowA("THintWindow", nullptr);
    return h && IsWindowVisible(h) ? h : nullptr;
}

std::string WindowText(HWND h) {
    char b[512] = {};
    GetWindowTextA(h, b, sizeof b);
    return b;
}

// A screen point on the icon of cell INDEX of a folder window's grid.
POINT OnIcon(TIconWindow* w, int index) {
    // Takes the middle of the cell across and a point 16 pixels below its top, where the icon
    // lies. The middle of the cell's height could be on the caption instead. The grid's
    // coordinates are then turned into screen ones for the mouse.
    RECT cell = w->Grid->CellBounds(index);
    POINT p{(cell.left + cell.right) / 2, cell.top + 16};
    ClientToScreen(w->Grid->Handle(), &p);
    return p;
}

} // namespace

TEST_F(ComputerTest, AFolderItemShowsItsHintAfterTheFileHintDelay) {
    TempFolder f;
    WriteFileText(f / "a.txt", "hello");
    WriteFileText(f / "b.txt", std::string(1234, 'x'));
    // These settings are globals that the test changes directly, without the ini, so they are kept
    // here and put back at the end.
    const bool savedHints = FileHints, savedBytes = HintBytes;
    const int savedDelay = HintDelay, savedNormal = NormalHintPause;
    FileHints = true;
    HintBytes = true;
    HintDelay = 700;
    // Were the switch on activation missing, no hint would come in time.
    NormalHintPause = 20000;
    Application->HintPause = NormalHintPause;
    TIconWindow* w = TIconWindow::CreateForFolder(nullptr, RemoveSlash(f.Path()), "*.*");
    w->SetBounds(120, 80, 560, 320);
    w->Show();
    SetForegroundWindow(w->Handle());
    ASSERT_TRUE(PumpApp([&] { return GetForegroundWindow() == w->Handle(); }, 3000));
    ASSERT_EQ(w->Dir->Count(), 2);
    ASSERT_EQ(w->Dir->Item(0)->Name, "a.txt");
    EXPECT_EQ(Application->HintPause, 700) << "the folder window's activation sets the file-hint delay";

    // Away from the items first, then onto the first icon.
    RECT wr;
    GetWindowRect(w->Handle(), &wr);
    ASSERT_TRUE(MoveMouse(POINT{wr.left + 20, wr.top + 10}));
    PumpApp([] { return false; }, 200);
    ASSERT_EQ(ShownHint(), nullptr);
    const POINT a = OnIcon(w, 0);
    ASSERT_TRUE(MoveMouse(a));
    const ULONGLONG moved = GetTickCount64();
    // Waits a quarter of a second for a hint that should not come yet. On a slow machine much more
    // time may have passed by now, so the check after it counts only if less than 600 of the 700
    // ms have gone.
    PumpApp([] { return ShownHint() != nullptr; }, 250);
    if (GetTickCount64() - moved < 600) EXPECT_EQ(ShownHint(), nullptr) << "shown before the delay";
    ASSERT_TRUE(PumpApp([] { return ShownHint() != nullptr; }, 4000)) << "no hint over the item";
    EXPECT_GE(GetTickCount64() - moved, 400u);
    HWND hint = ShownHint();
    EXPECT_EQ(WindowText(hint), "5 bytes");
    EXPECT_EQ(WindowText(hint), w->Dir->Item(0)->GetHint());
    RECT hr;
    GetWindowRect(hint, &hr);
    EXPECT_EQ(hr.left, a.x);
    EXPECT_EQ(hr.top, a.y + 16) << "16 pixels below the cursor";
    EXPECT_EQ(GetForegroundWindow(), w->Handle()) << "the hint takes no activation";
    {
        // Drawn on the screen in the application's hint colour.
        HDC dc = GetDC(nullptr);
        // The point lies two pixels in from the lower left corner, inside the border and away from
        // the text. The hint colour may be a system colour number, so it is turned into a real RGB
        // value before it is compared.
        EXPECT_EQ(GetPixel(dc, hr.left + 2, hr.bottom - 2), ColorToRGB(Application->HintColor))
            << std::hex << Application->HintColor;
        ReleaseDC(nullptr, dc);
    }

    // Off the icon but in its cell the hint stays: the cell is its place.
    RECT cell = w->Grid->CellBounds(0);
    // A point in the lower left corner of the same cell, one pixel from its left edge and two from
    // its bottom. It belongs to the item's cell but is not on the icon.
    POINT beside{cell.left + 1, cell.bottom - 2};
    ClientToScreen(w->Grid->Handle(), &beside);
    ASSERT_TRUE(MoveMouse(beside));
    PumpApp([] { return ShownHint() == nullptr; }, 300);
    EXPECT_EQ(ShownHint(), hint);
    // Where there is no item the hint goes and none comes, also when the
    // mouse then rests beside an icon.
    RECT client;
    GetClientRect(w->Grid->Handle(), &client);
    POINT empty{client.right - 30, client.bottom - 10};
    ClientToScreen(w->Grid->Handle(), &empty);
    // The order matters. On the empty spot the hint disappears, and then the mouse goes to the
    // very point where a shown hint stayed a moment ago. None may come there now: starting a hint
    // needs the icon, while keeping one needs only the cell.
    for (POINT p : {empty, beside}) {
        ASSERT_TRUE(MoveMouse(p));
        EXPECT_TRUE(PumpApp([] { return ShownHint() == nullptr; }, 2000));
        PumpApp([] { return ShownHint() != nullptr; }, 1200);
        EXPECT_EQ(ShownHint(), nullptr) << "a hint without an item at " << p.x << "," << p.y;
    }

    // The next item: its own text.
    ASSERT_TRUE(MoveMouse(OnIcon(w, 1)));
    ASSERT_TRUE(PumpApp([] { return ShownHint() != nullptr; }, 4000));
    EXPECT_EQ(WindowText(ShownHint()), "1,234 bytes");

    // A key takes the hint away.
    ASSERT_TRUE(Press("shift"));
    EXPECT_TRUE(PumpApp([] { return ShownHint() == nullptr; }, 2000));

    // The status line's hint is its folder's path, through the same window.
    POINT total{w->TotalLabel->Left() + 4, w->TotalLabel->Top() + w->TotalLabel->Height() / 2};
    ClientToScreen(w->Handle(), &total);
    ASSERT_TRUE(MoveMouse(total));
    ASSERT_TRUE(PumpApp([] { return ShownHint() != nullptr; }, 4000));
    EXPECT_EQ(WindowText(ShownHint()), RemoveSlash(f.Path()));

    // No file hints with the setting off, nor in the details view.
    struct Case { bool hints; int view; };
    for (Case c : {Case{false, vmLargeIcons}, Case{true, vmDetails}}) {
        FileHints = c.hints;
        w->SetViewMode(c.view);
        PumpApp([] { return false; }, 100);
        ASSERT_TRUE(MoveMouse(POINT{wr.left + 20, wr.top + 10}));
        PumpApp([] { return ShownHint() == nullptr; }, 1000);
        POINT on = OnIcon(w, 0);
        ASSERT_TRUE(MoveMouse(on));
        // The wait is 1500 ms, more than twice the delay of 700 ms, so a hint that was merely late
        // would still be seen.
        PumpApp([] { return ShownHint() != nullptr; }, 1500);
        EXPECT_EQ(ShownHint(), nullptr) << "hints " << c.hints << " view " << c.view;
    }
    FileHints = true;
    w->SetViewMode(vmLargeIcons);

    // Another window active: the normal pause again.
    TForm* other = CreateForm<TForm>(Application);
    other->SetBounds(700, 500, 200, 150);
    other->Show();
    SetForegroundWindow(other->Handle());
    EXPECT_TRUE(PumpApp([&] { return Application->HintPause == NormalHintPause; }, 3000));
    delete other;
    delete w;
    PumpApp([] { return ShownHint() == nullptr; }, 1000);
    EXPECT_EQ(ShownHint(), nullptr);
    // Puts the globals back, and the application's pause with them, because later tests share the
    // same application object.
    FileHints = savedHints;
    HintBytes = savedBytes;
    HintDelay = savedDelay;
    NormalHintPause = savedNormal;
    Application->HintPause = savedNormal;
}

TEST_F(ComputerTest, ADescriptionTypedIntoTheInputQueryIsWrittenToTheFolder) {
    TempFolder f;
    WriteFileText(f / "readme.txt", "x");
    WriteFileText(f / "descript.ion", "README.TXT Release notes\r\n");
    const bool savedUse = UseDescriptions;
    UseDescriptions = true;
    TDirectory dir(f.Path());
    // The filter leaves only readme.txt in the listing and keeps descript.ion out, so item 0 is
    // the file to describe. Its entry is written in capitals there, which also shows that names
    // are matched without regard to case.
    dir.SetFilter("readme.txt");
    dir.Scan();
    ASSERT_EQ(dir.Count(), 1);
    TDirItem* item = dir.Item(0);
    struct Case {
        const char* keys;   // typed over the selected text
        const char* end;    // the key that ends the dialog
        bool ok;
        const char* file;   // descript.ion afterwards
    };
    // The rows build on each other: the second one starts with the description the first has
    // written. Escape must leave the file exactly as it was.
    const Case cases[] = {
        {"Read me first", "Return", true, "readme.txt Read me first\r\n"},
        {"Wrong", "Escape", false, "readme.txt Read me first\r\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // EditDescription does not return before the dialog is closed, so the typing has to happen
        // in this hook, which runs as the dialog is shown. Caption, prompt and initial text are
        // noted before the first key changes them.
        TestHooks.OnInputQueryShow = [&](TInputQueryForm& d) {
            shown = d.Caption() + "|" + d.Prompt()->Caption() + "|" + d.Edit()->Text();
            EXPECT_TRUE(PumpApp([&] { return GetForegroundWindow() == d.Handle(); }, 3000));
            // The user's keys, on the X side.
            EXPECT_TRUE(Xdo(std::string("type --delay 40 \"") + c.keys + "\""));
            // What the user sees typed before pressing the last key.
            EXPECT_TRUE(PumpApp([&] { return d.Edit()->Text() == c.keys; }, 3000)) << d.Edit()->Text();
            EXPECT_TRUE(Xdo(std::string("key ") + c.end));
        };
        const std::string before = item->GetDescription();
        EXPECT_EQ(item->EditDescription(), c.ok) << c.keys;
        TestHooks.OnInputQueryShow = nullptr;
        EXPECT_EQ(shown, "Change description|Describe \"readme.txt\":|" + before);
        // The file is looked at only after Update, so changes the directory object still holds
        // would be written by then.
        dir.Update();
        EXPECT_EQ(ReadFileText(f / "descript.ion"), c.file) << c.keys;
    }
    EXPECT_EQ(item->GetDescription(), "Read me first");
    UseDescriptions = savedUse;
}

// The icon for a started program waits in three globals until the program with the matching
// instance asks for it. A request by another instance gets nothing and leaves them alone; the
// right one empties them, so a second request gets nothing either.
TEST(LaunchedIcon, IsHandedOverOnceToItsOwnInstance) {
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    LaunchedInstance = 1234;
    LaunchedIconFile = std::string(sys) + "\\shell32.dll";
    LaunchedIconIndex = 3;
    EXPECT_EQ(GetLaunchedIcon(99), nullptr);
    EXPECT_EQ(LaunchedInstance, 1234u) << "another program's start leaves the hand-over";
    HICON icon = GetLaunchedIcon(1234);
    EXPECT_NE(icon, nullptr);
    // The caller owns the icon it has been given and has to destroy it.
    if (icon) DestroyIcon(icon);
    EXPECT_EQ(LaunchedInstance, 0u);
    EXPECT_TRUE(LaunchedIconFile.empty());
    EXPECT_EQ(GetLaunchedIcon(1234), nullptr);

    LaunchedInstance = 55;
    LaunchedIconFile.clear();
    // A hand-over without an icon file gives no icon but is still used up, so it cannot be
    // mistaken for one that belongs to a later start.
    EXPECT_EQ(GetLaunchedIcon(55), nullptr);
    EXPECT_EQ(LaunchedInstance, 0u);
}

TEST_F(ComputerTest, ADosScriptRunsOnceItsWriterHasClosedIt) {
    const std::string script = Tmp / "dos.scr";
    EnableDosScripts = true;
    DosScriptFilename = script;
    std::vector<std::string> ran;
    // Deletes the file when asked to, as the real link is expected to. That is why the third tick
    // finds no script and the count stays at 1.
    MacroLinks.RunScriptFile = [&](const std::string& file, bool deleteAfter) {
        ran.push_back(file);
        if (deleteAfter) DeleteFileA(file.c_str());
    };
    // The writer lets others read the file but not write to it. While this handle is open the
    // script is unfinished, and the shell must leave it alone although the file exists and already
    // has content.
    HANDLE writer = CreateFileA(script.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(writer, "Open\r\n", 6, &n, nullptr);
    // The timer's handler is called directly, so each call is one tick and the test does not
    // depend on real time.
    Form->TimerTimer(Form);
    EXPECT_TRUE(ran.empty()) << "still open for writing";
    CloseHandle(writer);
    Form->TimerTimer(Form);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], script);
    Form->TimerTimer(Form);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ComputerTest, ClosingMinimisesAndClosingTheIconAsksToShutDown) {
    int asked = 0;
    auto saved = ShutDownLinks.ShowShutDownDialog;
    ShutDownLinks.ShowShutDownDialog = [&] { ++asked; };
    Form->ShowNormal();
    ASSERT_TRUE(PumpApp([&] { return Form->WindowState() == wsNormal; }, 2000));
    // The same call is made twice with different results. On a window of normal size it only
    // minimises, and on the minimised window it asks for the shut-down dialog.
    Form->Close();
    EXPECT_TRUE(PumpApp([&] { return Form->WindowState() == wsMinimized; }, 2000));
    EXPECT_EQ(asked, 0);
    Form->Close();
    PumpApp([] { return false; }, 50);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Form->WindowState(), wsMinimized);
    // Neither close destroyed the window: the global still points at the same form.
    EXPECT_EQ(ComputerForm, Form);
    ShutDownLinks.ShowShutDownDialog = saved;
}

namespace {
// The index in W of the item named NAME (lower case), or -1.
int ItemIndex(TIconWindow* w, const std::string& name) {
    // The comparison is exact, so NAME has to be written just as the listing holds it.
    for (int i = 0; i < w->Dir->Count(); ++i)
        if (w->Dir->Item(i)->Name == name) return i;
    return -1;
}
// For the failure messages. Gives an empty text when the list does not exist.
std::string PendingLines() { return PendingStartItems ? PendingStartItems->Text() : std::string(); }
} // namespace

// A folder item dragged with the mouse from a folder window onto the
// Computer window becomes a pending start-menu item.
TEST_F(ComputerTest, AFolderItemDraggedOntoTheWindowBecomesAPendingStartItem) {
    TempFolder f;
    WriteFileText(f / "tool.exe", "MZ");
    PendingStartItems->Clear();
    TIconWindow* w = TIconWindow::CreateForFolder(nullptr, RemoveSlash(f.Path()), "*.*");
    // The folder window's grid starts its drags on a press (as its mouse
    // handling does).
    w->Grid->DragMode = dmAutomatic;
    // The two windows stand side by side: this one covers 520 to 820 across and the Computer
    // window 120 to 420. Neither hides the other, so the press and the drop both land where they
    // should.
    w->SetBounds(520, 120, 300, 240);
    w->Show();
    Form->SetBounds(120, 120, 300, 240);
    Form->ShowNormal();
    PumpApp([] { return false; }, 200);
    const int i = ItemIndex(w, "tool.exe");
    ASSERT_GE(i, 0);
    RECT cell = w->Grid->CellBounds(i);
    POINT from{(cell.left + cell.right) / 2, cell.top + 16};
    ClientToScreen(w->Grid->Handle(), &from);
    RECT fr;
    GetWindowRect(Form->Handle(), &fr);
    POINT to{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2};
    auto at = [](POINT p) { return " mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2"; };
    // The whole drag is one xdotool call, with a pause after each step. The short move of 20
    // pixels after the press gets the drag going, the halfway point gives it a path, and the
    // button is released over the middle of the Computer window.
    ASSERT_TRUE(Xdo(at(from) + " mousedown 1 sleep 0.2" + at(POINT{from.x - 20, from.y + 5}) +
                    at(POINT{(from.x + to.x) / 2, to.y}) + at(to) + " mouseup 1 sleep 0.2"));
    PumpApp([] { return PendingStartItems->Count() > 0; }, 3000);
    ASSERT_EQ(PendingStartItems->Count(), 1) << PendingLines();
    const std::string folder = RemoveSlash(f.Path());
    // The entry is the item's caption, "=", and the packed fields: the program, its folder, icon
    // index 0, no icon file and a last 0.
    EXPECT_EQ(PendingStartItems->Get(0), w->Dir->Item(i)->GetCaption() + "=" + folder + "\\tool.exe;" + folder + ";0;;0");
    delete w;
    PendingStartItems->Clear();
}

// Which drags the window takes, and what each drop leaves in the list.
TEST_F(ComputerTest, DropsForTheStartMenu) {
    // Both folders hold an a.txt, which serves at the end to show what happens to two items with
    // the same caption.
    TempFolder one, two;
    for (const char* n : {"a.txt", "b.txt", "x=y.txt", "semi;colon.txt"}) WriteFileText(one / n, "1");
    CreateDirectoryA((one / "sub").c_str(), nullptr);
    WriteFileText(two / "a.txt", "2");
    PendingStartItems->Clear();
    TIconWindow* w1 = TIconWindow::CreateForFolder(nullptr, RemoveSlash(one.Path()), "*.*");
    TIconWindow* w2 = TIconWindow::CreateForFolder(nullptr, RemoveSlash(two.Path()), "*.*");
    w1->Show();
    w2->Show();
    PumpApp([] { return false; }, 50);

    // Only the grid of a folder window is accepted.
    TPanel other(nullptr);
    TMultiGrid looseGrid(nullptr);
    struct Source {
        TObject* source;
        bool accepted;
    } sources[] = {{w1->Grid, true}, {w2->Grid, true}, {w1, false}, {&other, false}, {&looseGrid, false}, {nullptr, false}};
    for (const Source& s : sources) {
        // Starts with the opposite of the expected answer, so the handler has to set the value
        // itself and cannot pass by leaving it as it was.
        bool accept = !s.accepted;
        Form->FormDragOver(Form, s.source, 10, 10, dsDragMove, accept);
        EXPECT_EQ(accept, s.accepted);
        // A refused source is dropped anyway, to show that the drop checks its source again and
        // does not rely on the drag-over answer.
        if (!s.accepted) Form->FormDragDrop(Form, s.source, 10, 10);
    }
    EXPECT_EQ(PendingStartItems->Count(), 0) << "nothing but a folder window's items is taken";

    // The selected items, in the window's order; a name with "=" keeps its
    // entry readable; one with ";" cannot be read back and is refused after
    // the others are in.
    const std::string p1 = RemoveSlash(one.Path()), p2 = RemoveSlash(two.Path());
    for (const char* n : {"a.txt", "sub", "x=y.txt", "semi;colon.txt"}) {
        int i = ItemIndex(w1, n);
        ASSERT_GE(i, 0) << n;
        w1->Grid->SetSelected(i, true);
    }
    // The exception does not undo the drop: the three items that could be packed are in the list,
    // as the count of 3 below confirms.
    EXPECT_THROW(Form->FormDragDrop(Form, w1->Grid, 10, 10), EStartInfoError);
    auto value = [](const std::string& caption) {
        int i = PendingStartItems->IndexOfName(caption);
        return i < 0 ? std::string("(none)") : PendingStartItems->ValueFromIndex(i);
    };
    const std::string a = w1->Dir->Item(ItemIndex(w1, "a.txt"))->GetCaption();
    const std::string sub = w1->Dir->Item(ItemIndex(w1, "sub"))->GetCaption();
    EXPECT_EQ(value(a), p1 + "\\a.txt;" + p1 + ";0;;0");
    // A folder is stored with the mark "$Folder " before its path, and its working folder stays
    // empty.
    EXPECT_EQ(value(sub), "$Folder " + w1->Dir->Item(ItemIndex(w1, "sub"))->FullName() + ";;0;;0");
    // The list splits an entry at its first "=", so the one in the caption is turned into "-"
    // while the path keeps its own. The rfind call with position 0 asks whether the value begins
    // with that path.
    EXPECT_EQ(value("x-y.txt").rfind(p1 + "\\x=y.txt;", 0), 0u) << PendingLines();
    EXPECT_EQ(PendingStartItems->Count(), 3) << PendingLines();

    // A later item of the same caption replaces the earlier one.
    w2->Grid->SetSelected(ItemIndex(w2, "a.txt"), true);
    Form->FormDragDrop(Form, w2->Grid, 10, 10);
    EXPECT_EQ(value(a), p2 + "\\a.txt;" + p2 + ";0;;0");
    // The count stays at 3 although another item was dropped: the entry was replaced and not added
    // next to the old one.
    EXPECT_EQ(PendingStartItems->Count(), 3) << PendingLines();
    delete w1;
    delete w2;
    PendingStartItems->Clear();
}

TEST(StartInfo, PackedFieldsReadBackAsTheyWere) {
    // The order changes on the way: the icon file is passed before its index but stored after it,
    // so 3 stands before c:\icons\a.ico in the packed text.
    EXPECT_EQ(PackStartInfo("c:\\apps\\tool.exe", "c:\\apps", "c:\\icons\\a.ico", 3, 7),
              "c:\\apps\\tool.exe;c:\\apps;3;c:\\icons\\a.ico;7");
    // Paths are whole, however long.
    const std::string longFolder = "c:\\" + std::string(200, 'f');
    EXPECT_EQ(PackStartInfo("x", longFolder, "", 0, 0), "x;" + longFolder + ";0;;0");
    // A ";" would be read as the end of a field and a line break as the end of an entry, so such
    // text is refused instead of altered. Each bad text is tried as program, as folder and as icon
    // file, which makes nine checks.
    for (const char* bad : {"a;b", "tab\there", "line\nbreak"}) {
        EXPECT_THROW(PackStartInfo(bad, "", "", 0, 0), EStartInfoError) << bad;
        EXPECT_THROW(PackStartInfo("x", bad, "", 0, 0), EStartInfoError) << bad;
        EXPECT_THROW(PackStartInfo("x", "", bad, 0, 0), EStartInfoError) << bad;
    }
}
