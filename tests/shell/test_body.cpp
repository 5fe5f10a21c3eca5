// The program body from start to end, twice: as the Windows shell and not.
#include <gtest/gtest.h>

#include <thread>

#include "shell/Compsys.h"
#include "shell/Desktop.h"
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

struct BodyRun {
    int sessionEnds = 0;
    bool loopEndedFirst = false;
    bool splashParked = false;
    int rc = -1;
};

BodyRun RunBody(const std::string& shellEntry, const std::string& iniFolder,
                const std::function<void()>& beforeTheLoop = nullptr) {
    TIniFile("system.ini").WriteString("boot", "shell", shellEntry);
    BodyRun run;
    auto oldEnd = vcl::TestHooks.EndSessionProc;
    vcl::TestHooks.EndSessionProc = [&] {
        ++run.sessionEnds;
        run.loopEndedFirst = Application && Application->Terminated();
        return true;
    };
    LogonLinks = TLogonLinks();
    ComputerLinks = TComputerLinks();
    // The logon is where the settings folder may change: here, to a test folder.
    LogonLinks.SelectUser = [&] { IniFolder = iniFolder; };
    // The last start-up step before the loop: see the splash parked, then
    // ask the loop to end.
    ComputerLinks.ShowComputerNormal = [&] {
        RECT r;
        GetWindowRect(SplashForm->Handle(), &r);
        run.splashParked = r.bottom == r.top && r.left < 0;
        if (beforeTheLoop) beforeTheLoop();
        PostQuitMessage(0);
    };
    TIniFile(iniFolder + "quorvex.ini").WriteString("Preferences", "RestoreSys", "1");
    RestoreSys = true;   // the system group's loader is not part of the program yet
    run.rc = QuorvexMain();
    vcl::TestHooks.EndSessionProc = oldEnd;
    LogonLinks = TLogonLinks();
    ComputerLinks = TComputerLinks();
    return run;
}

std::string ProgramName() {
    char p[MAX_PATH];
    GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s = p;
    return s.substr(s.find_last_of('\\') + 1);
}

} // namespace

TEST(Body, AsTheShellTheEndOfTheLoopEndsTheSession) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;

    BodyRun shell = RunBody("C:\\SOMEWHERE\\" + ProgramName(), settings.Path());
    EXPECT_EQ(shell.rc, 0);
    EXPECT_TRUE(shell.splashParked);
    EXPECT_EQ(shell.sessionEnds, 1);
    EXPECT_TRUE(shell.loopEndedFirst);
    EXPECT_NE(ReadFileText(settings / "quorvex.ini").find("Quorvex32=0"), std::string::npos);
    // Everything is gone again: the application, the forms, the settings objects.
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(MainIni, nullptr);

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
    TIniFile ini(settings / "quorvex.ini");
    ini.WriteString("Preferences", "SaveWindows", "1");
    ini.WriteString("Folders", "Count", "1");
    ini.WriteString("Folders", "S0", folder);
    ini.WriteString("Window positions", FolderKey(folder), "150,120,400,300");

    bool restored = false, asked = false;
    RECT place{};
    BodyRun run = RunBody("progman.exe", settings.Path(), [&] {
        TIconWindow* w = DesktopManager ? DesktopManager->WindowOf(folder) : nullptr;
        if (!w) return;
        place = w->BoundsRect();
        restored = IsWindowVisible(w->Handle()) != 0;
        w->SetBounds(60, 70, 380, 280);
        // Windows asks from another task whether the session may end.
        HWND app = Application->Handle();
        std::thread other([app, &asked] {
            DWORD_PTR r = 0;
            SendMessageTimeoutA(app, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &r);
            asked = true;
        });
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
        hidden = !ProgressBox->HandleAllocated() || !IsWindowVisible(ProgressBox->Handle());
        int splash = -1, box = -1;
        for (int i = 0; i < Screen->FormCount(); ++i) {
            if (Screen->Forms(i) == SplashForm) splash = i;
            if (Screen->Forms(i) == ProgressBox) box = i;
        }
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

TEST(Body, TheStartUpStepsOfLaterUnitsComeInTheirPlaces) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    TIniFile("win.ini").DeleteKey("Quorvex", "LoadFromWinDir");
    TempFolder settings;
    // Each step notes which of the forms made by start-up exist when it runs.
    std::vector<std::string> steps;
    auto note = [&steps](const char* name) {
        return [&steps, name] {
            steps.push_back(std::string(name) + (ComputerForm ? " computer" : "") + (ProgressBox ? " progress" : ""));
        };
    };
    StartMenuLinks.CreateStartMenu = note("startmenu");
    BinLinks.CreateBinForm = note("bin");
    TaskbarLinks.CreateTaskbarForm = note("taskbar");
    StartMenuLinks.LoadStartMenu = note("loadmenu");
    BodyRun run = RunBody("progman.exe", settings.Path());
    StartMenuLinks = TStartMenuLinks();
    BinLinks = TBinLinks();
    TaskbarLinks = TTaskbarLinks();
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"startmenu", "bin computer", "taskbar computer progress",
                                               "loadmenu computer progress"}));
}
