#include <windows.h>
#include <shellapi.h>

#include "framework/SysUtils.h"
#include "shell/Background.h"
#include "shell/Launch.h"
#include "shell/Startup.h"
#include "taskbar/Task.h"
#include "taskbar/StartMenu.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The shell starts its desktop host as a copy of itself.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    DWORD shellPid = 0;
    const bool host = argv && argc == 2 && quorvex::IsDesktopHostArgument(vcl::WideToUtf8(argv[1]), shellPid);
    if (argv) LocalFree(argv);
    if (host) return quorvex::RunDesktopHost(shellPid);
    // The units of the program beyond the shell core: the launcher (which
    // the start-up programs, the command line and folder items start
    // through), the taskbar and the start menu.
    quorvex::InitLaunch();
    quorvex::InitTask();
    quorvex::InitStartMenu();
    return quorvex::QuorvexMain();
}
