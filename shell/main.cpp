#include <windows.h>
#include <shellapi.h>

#include "framework/SysUtils.h"
#include "shell/Background.h"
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
    quorvex::InitTask();
    quorvex::InitStartMenu();
    return quorvex::QuorvexMain();
}
