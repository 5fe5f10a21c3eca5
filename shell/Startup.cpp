#include "shell/Startup.h"

#include <windows.h>
#include <shellapi.h>

#include "common/components/ChkList.h"
#include "common/Drawing.h"
#include "shell/Background.h"
#include "shell/Desktop.h"
#include "shell/Compsys.h"
#include "common/DriveInfo.h"
#include "common/components/DropClnt.h"
#include "common/EnvUtils.h"
#include "framework/ExtCtrls.h"
#include "common/FileUtils.h"
#include "shell/FolderModel.h"
#include "framework/ForeignWindows.h"
#include "framework/Trace.h"
#include "framework/Forms.h"
#include "shell/FileOps.h"
#include "shell/FourDOS.h"
#include "common/Resource.h"
#include "common/Hooks.h"
#include "shell/IconWin.h"
#include "common/components/NetDlgs.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/ShellMsg.h"
#include "common/components/SortHdr.h"
#include "shell/Splash.h"
#include "framework/StdCtrls.h"
#include "shell/Strtprop.h"
#include "shell/Links.h"

using namespace vcl;

namespace quorvex {

unsigned SavedErrorMode = 0;

namespace {

const char* const kInstanceMutex = "Quorvex.Shell.Instance";
HANDLE InstanceMutex = nullptr;

struct FindCopy {
    DWORD self;
    HWND found;
};

BOOL CALLBACK FindRunningCopy(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FindCopy*>(lp);
    char cls[32];
    if (!GetClassNameA(h, cls, sizeof cls) || lstrcmpA(cls, "TApplication") != 0) return TRUE;
    // The other copy may be hung: its caption is read without waiting on it.
    if (lstrcmpiA(WindowTextBounded(h, kForeignTimeout, 31).c_str(), "Quorvex") != 0) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == f->self) return TRUE;
    f->found = h;
    return FALSE;
}

std::vector<std::string> ProgramArguments() {
    std::vector<std::string> args;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return args;
    for (int i = 1; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
    LocalFree(argv);
    return args;
}

// Each blank-separated word of TEXT, runs of blanks skipped.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

void Launch(const std::string& file, const std::string& params, int show) {
    // Before the launcher exists the programs named at start-up are left
    // alone rather than reported one by one.
    if (!LauncherLinks.LaunchFileProc.Filled()) return;
    try {
        LauncherLinks.LaunchFileProc(file, params, "", show);
    } catch (...) {
        // A program that cannot be started has been reported; the next goes on.
        Application->HandleException(Application);
    }
}

} // namespace

void InitUnits() {
    InitDrawing();
    InitFileUtils();
    InitDriveInfo();
    InitDropClnt();
    InitShellMsg();
    InitEnvUtils();
    InitResource();
    InitNetDlgs();
    InitSortHdr();
    InitHooks();
    InitChkList();
    InitStrtprop();
    InitIconWin();
    InitFolderModel();
    InitFourDOS();
    InitFileOps();
    InitSettingsGroups();
    // Last: the Windows-file settings and the settings folder.
    InitSettingsStore();
}

bool HandOverToRunningCopy() {
    InstanceMutex = CreateMutexA(nullptr, FALSE, kInstanceMutex);
    if (!InstanceMutex || GetLastError() != ERROR_ALREADY_EXISTS) return false;
    FindCopy f{GetCurrentProcessId(), nullptr};
    EnumWindows(FindRunningCopy, reinterpret_cast<LPARAM>(&f));
    if (f.found) PostMessageA(f.found, ShellMessage, SHM_SHOWCOMPUTER, 0);
    return true;
}

void RunLoadAndRunEntries() {
    TIniFile win("win.ini");
    for (const std::string& w : Words(win.ReadString("windows", "Load", ""))) Launch(w, "", SW_SHOWMINNOACTIVE);
    for (const std::string& w : Words(win.ReadString("windows", "Run", ""))) Launch(w, "", SW_SHOWNORMAL);
}

void RunCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return;
    // A folder opens in a folder window: the desktop's, or one of its own
    // while there is no desktop.
    if (IsFolder(args[0])) {
        try {
            if (DesktopLinks.OpenFolder.Filled()) {
                DesktopLinks.OpenFolder(args[0]);
            } else {
                TIconWindow* w = TIconWindow::CreateForFolder(Application, args[0], DefaultFilter);
                w->Show();
            }
        } catch (...) {
            Application->HandleException(Application);
        }
        return;
    }
    std::string params;
    for (size_t i = 1; i < args.size(); ++i) params += args[i] + " ";
    Launch(args[0], params, SW_SHOW);
}

namespace {

void EndOfRun() {
    DoneApplication();
    SplashForm = nullptr;
    RunExitProcs();
    if (InstanceMutex) {
        CloseHandle(InstanceMutex);
        InstanceMutex = nullptr;
    }
}

int RunShell() {

    LogonLinks.SelectUser();
    OpenMainIni();
    // The debug trace (see framework/Trace.h), also without the variable.
    if (MainIni->ReadBool("Quorvex", "DebugTrace", false)) SetTraceEnabled(true);
    QV_TRACE("settings folder " << IniFolder << ", shell " << (IsShell ? "yes" : "no"));
    SavedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    Screen->SetCursor(crHourGlass);
    LoadSettings();
    LoadIconResources();

    SplashForm = Application->CreateForm<TSplashForm>();
    if (ShowSplash) {
        SplashForm->Show();
        SplashForm->Update();
    }
    Screen->SetCursor(crDefault);

    // The desktop background first: the Computer window hooks its clicks
    // while it is made, and the icons lie on it.
    CreateDesktopBackground();
    CreateDesktopManager();   // the hourglass stays pushed until the desktop is loaded
    SaveDesktopWhenSessionEnds();
    StartMenuLinks.CreateStartMenu();
    // The forms in their fixed order: Computer window, bin, progress box, taskbar.
    CreateComputerForm();
    BinLinks.CreateBinForm();
    CreateProgressBox();
    TaskbarLinks.CreateTaskbarForm();
    LoadColumnWidths();
    try {
        DesktopManager->Load();
    } catch (...) {
        // What could not be restored has been said; start-up goes on.
        Application->HandleException(Application);
    }
    StartMenuLinks.LoadStartMenu();
    SetErrorMode(SavedErrorMode);
    ParkSplash();
    DesktopManager->ReleaseCursor();

    if (IsShell) RunLoadAndRunEntries();
    if ((IsShell || !ShellStartup) && GetAsyncKeyState(VK_SHIFT) >= 0) StartMenuLinks.RunStartupGroup();
    RunCommandLine(ProgramArguments());
    if (FirstRun) AboutLinks.ShowAboutBox();
    if (ShowDailyTips && DateToStr() != MainIni->ReadString("Quorvex", "DateLastRun", "")) AboutLinks.ShowTipDialog();
    if (RestoreSys && ComputerForm) ComputerForm->ShowNormal();   // shown normal and brought forward

    Application->Run();

    if (IsShell) EndWindowsSession();   // a refusal by some program does not keep the shell
    EndOfRun();
    return 0;
}

} // namespace

int QuorvexMain() {
    InitApplication("Quorvex");
    RegisterStdControls();
    RegisterExtControls();
    try {
        InitUnits();
        if (HandOverToRunningCopy()) {
            RunExitProcs();
            DoneApplication();
            return 0;
        }
        return RunShell();
    } catch (...) {
        // Nothing ends the shell unseen: what stopped it is shown, then
        // everything made so far is freed.
        try {
            if (Application) Application->HandleException(Application);
        } catch (...) {
        }
        try {
            EndOfRun();
        } catch (...) {
        }
        return 1;
    }
}

} // namespace quorvex
