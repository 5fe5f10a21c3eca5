// The program body from start to end, twice: as the Windows shell and not.
#include <gtest/gtest.h>

#include "Forms.h"
#include "IniFiles.h"
#include "SettingsGroups.h"
#include "SettingsStore.h"
#include "Splash.h"
#include "Startup.h"
#include "TestSupport.h"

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

BodyRun RunBody(const std::string& shellEntry, const std::string& iniFolder) {
    TIniFile("system.ini").WriteString("boot", "shell", shellEntry);
    BodyRun run;
    auto oldEnd = EndSessionProc;
    EndSessionProc = [&] {
        ++run.sessionEnds;
        run.loopEndedFirst = Application && Application->Terminated();
        return true;
    };
    StartupSteps = TStartupSteps();
    // The logon is where the settings folder may change: here, to a test folder.
    StartupSteps.SelectUser = [&] { IniFolder = iniFolder; };
    // The last start-up step before the loop: see the splash parked, then
    // ask the loop to end.
    StartupSteps.ShowComputerNormal = [&] {
        RECT r;
        GetWindowRect(SplashForm->Handle(), &r);
        run.splashParked = r.bottom == r.top && r.left < 0;
        PostQuitMessage(0);
    };
    TIniFile(iniFolder + "quorvex.ini").WriteString("Preferences", "RestoreSys", "1");
    RestoreSys = true;   // the system group's loader is not part of the program yet
    run.rc = QuorvexMain();
    EndSessionProc = oldEnd;
    StartupSteps = TStartupSteps();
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
