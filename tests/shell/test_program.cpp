// QUORVEX.EXE itself, started as a separate program from a folder of its own.
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "common/SettingsGroups.h"
#include "common/ShellMsg.h"
#include "shell/Startup.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace testing_support;

namespace {

struct FindInProcess {
    DWORD pid;
    const char* cls;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FindInProcess*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (pid == f->pid && lstrcmpA(cls, f->cls) == 0) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND WindowOf(HANDLE process, const char* cls) {
    FindInProcess f{GetProcessId(process), cls, nullptr};
    EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

bool Ended(HANDLE process, int ms) { return WaitForSingleObject(process, DWORD(ms)) == WAIT_OBJECT_0; }

DWORD ExitCode(HANDLE process) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// A program folder with a copy of QUORVEX.EXE; settings from that folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
        TIniFile("system.ini").WriteString("boot", "shell", "progman.exe");
        Exe = Folder / "QUORVEX.EXE";
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "QUORVEX.EXE").c_str(), Exe.c_str(), FALSE));
    }
    void TearDown() override {
        for (HANDLE p : Started) {
            if (!Ended(p, 0)) TerminateProcess(p, 1);
            WaitForSingleObject(p, 5000);
            CloseHandle(p);
        }
    }
    HANDLE Start() {
        HANDLE p = StartProgram(Exe, "", Folder.Path());
        if (p) Started.push_back(p);
        return p;
    }
    WindowsFileBackup Win{"win.ini"};
    WindowsFileBackup System{"system.ini"};
    TempFolder Folder;
    std::string Exe;
    std::vector<HANDLE> Started;
};

} // namespace

TEST_F(ProgramTest, RunsParkedUntilWindowsAsksItToEnd) {
    HANDLE first = Start();
    ASSERT_NE(first, nullptr);
    HWND app = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (app = WindowOf(first, "TApplication")) != nullptr && WindowOf(first, "TSplashForm") && ReadFileText(Folder / "quorvex.ini").find("Quorvex32=0") != std::string::npos; }, 20000));
    char title[32] = {};
    GetWindowTextA(app, title, sizeof title);
    EXPECT_STREQ(title, "Quorvex");
    EXPECT_FALSE(IsWindowVisible(app));

    // After start-up the splash waits off-screen with no height.
    HWND splash = WindowOf(first, "TSplashForm");
    RECT r{};
    ASSERT_TRUE(PumpUntil([&] { GetWindowRect(splash, &r); return r.bottom == r.top; }, 10000));
    EXPECT_EQ(r.left, -304);
    EXPECT_EQ(r.right - r.left, 304);

    // A second copy hands over and ends at once; the first stays.
    HANDLE second = Start();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Ended(second, 15000));
    EXPECT_EQ(ExitCode(second), 0u);
    EXPECT_FALSE(Ended(first, 0));

    // A close from inside the program (posted) is refused...
    PostMessageA(splash, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Ended(first, 1500));
    // ...a close that Windows sends from another task ends the run cleanly.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(splash, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_TRUE(Ended(first, 15000));
    EXPECT_EQ(ExitCode(first), 0u);
}

TEST_F(ProgramTest, SecondCopyPostsShowComputerToTheRunningCopyAndCreatesNoForm) {
    // This test program stands in for a running copy: it holds the instance
    // mutex and a hidden "TApplication" window captioned "Quorvex".
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Quorvex.Shell.Instance");
    ASSERT_NE(mutex, nullptr);
    HWND fake = CreateWindowExA(0, "TApplication", "Quorvex", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(fake, nullptr);
    const UINT shellMessage = RegisterWindowMessageA("Quorvex Registered Message");

    HANDLE copy = Start();
    ASSERT_NE(copy, nullptr);
    MSG got{};
    bool received = false;
    for (ULONGLONG end = GetTickCount64() + 15000; !received && GetTickCount64() < end; Sleep(10))
        received = PeekMessageA(&got, fake, shellMessage, shellMessage, PM_REMOVE) != 0;
    EXPECT_TRUE(received);
    EXPECT_EQ(got.wParam, quorvex::SHM_SHOWCOMPUTER);
    EXPECT_EQ(got.lParam, 0);
    EXPECT_TRUE(Ended(copy, 15000));
    EXPECT_EQ(ExitCode(copy), 0u);
    // It ended before start-up: no settings were loaded, so none written.
    EXPECT_FALSE(FileExists(Folder / "quorvex.ini"));
    DestroyWindow(fake);
    CloseHandle(mutex);
}

TEST_F(ProgramTest, LoadFromWinDirTakesTheSettingsFromTheWindowsFolder) {
    TIniFile("win.ini").WriteString("Quorvex", "LoadFromWinDir", "1");
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    std::string winIni = std::string(win) + "\\quorvex.ini";
    std::string before = ReadFileText(winIni);
    bool existed = FileExists(winIni);
    DeleteFileA(winIni.c_str());
    HANDLE p = Start();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ReadFileText(winIni).find("Quorvex32=0") != std::string::npos; }, 20000));
    EXPECT_FALSE(FileExists(Folder / "quorvex.ini"));
    HWND splash = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (splash = WindowOf(p, "TSplashForm")) != nullptr; }, 10000));
    DWORD_PTR result = 0;
    SendMessageTimeoutA(splash, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_TRUE(Ended(p, 15000));
    if (existed) WriteFileText(winIni, before);
    else DeleteFileA(winIni.c_str());
}

// Step 22 of the start-up in a fresh process: with RestoreSys on the
// Computer window comes up normal, otherwise as the icon its place made it.
TEST_F(ProgramTest, RestoreSysShowsTheComputerWindowNormalAtStart) {
    struct Case {
        const char* restoreSys;
        bool normal;
    } cases[] = {{"1", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("RestoreSys=") + c.restoreSys);
        TIniFile(Folder / "quorvex.ini").WriteString("Preferences", "RestoreSys", c.restoreSys);
        HANDLE p = Start();
        ASSERT_NE(p, nullptr);
        HWND computer = nullptr, splash = nullptr;
        // Start-up is over once the splash is parked.
        ASSERT_TRUE(PumpUntil([&] {
            computer = FindWindowA("TComputer", "Computer");
            splash = WindowOf(p, "TSplashForm");
            RECT r{};
            return computer && splash && GetWindowRect(splash, &r) && r.bottom == r.top;
        }, 20000));
        PumpFor(300);
        EXPECT_EQ(IsWindowVisible(computer) != 0, c.normal);
        if (c.normal) {
            EXPECT_FALSE(IsIconic(computer));
        } else {
            HWND icon = WindowOf(p, "TFormIcon");
            EXPECT_TRUE(icon && IsWindowVisible(icon)) << "the Computer window stays an icon";
        }
        DWORD_PTR result = 0;
        SendMessageTimeoutA(splash, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        EXPECT_TRUE(Ended(p, 15000));
    }
}

// The desktop background is shown by a host process of the shell, which
// ends with the shell: when it closes, and when it is killed.
TEST_F(ProgramTest, TheDesktopBackgroundEndsWithTheShell) {
    if (GetShellWindow()) GTEST_SKIP() << "another program has the shell window";
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        HANDLE p = Start();
        ASSERT_NE(p, nullptr);
        HWND bg = nullptr, splash = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            bg = GetShellWindow();
            splash = WindowOf(p, "TSplashForm");
            RECT r{};
            return bg && splash && GetWindowRect(splash, &r) && r.bottom == r.top;
        }, 20000));
        char cls[64] = {};
        GetClassNameA(bg, cls, sizeof cls);
        EXPECT_STREQ(cls, "TDesktopBackground");
        DWORD hostPid = 0;
        GetWindowThreadProcessId(bg, &hostPid);
        EXPECT_NE(hostPid, GetProcessId(p)) << "the background has a process of its own";
        RECT r{};
        GetWindowRect(bg, &r);
        EXPECT_TRUE(r.left <= 0 && r.top <= 0 && r.right >= GetSystemMetrics(SM_CXSCREEN) &&
                    r.bottom >= GetSystemMetrics(SM_CYSCREEN));
        if (killed) {
            // A killed host comes back while the shell runs.
            HANDLE host = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, hostPid);
            ASSERT_NE(host, nullptr);
            TerminateProcess(host, 9);
            EXPECT_EQ(WaitForSingleObject(host, 5000), WAIT_OBJECT_0);
            CloseHandle(host);
            HWND again = nullptr;
            DWORD newPid = 0;
            EXPECT_TRUE(PumpUntil([&] {
                again = GetShellWindow();
                newPid = 0;
                if (again) GetWindowThreadProcessId(again, &newPid);
                return again && newPid != hostPid && newPid != GetProcessId(p);
            }, 15000)) << "a new host shows the background";
            EXPECT_FALSE(Ended(p, 0));
            // The shell killed: its host ends by itself.
            TerminateProcess(p, 9);
        } else {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(splash, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        }
        EXPECT_TRUE(Ended(p, 15000));
        EXPECT_TRUE(PumpUntil([] { return GetShellWindow() == nullptr; }, 10000)) << "the host is gone";
    }
}
