// The shell's registered window message and its command codes.
#pragma once
#include <windows.h>

namespace quorvex {

constexpr const char* ShellMessageName = "Quorvex Registered Message";

extern UINT ShellMessage;

enum : WPARAM {
    SHM_SHOWCOMPUTER = 1,
    SHM_OPENFOLDER = 3,
    SHM_TASKMANAGER = 4,
    SHM_STARTMENUPROPS = 5,
    SHM_MINIMIZEALL = 6,
    SHM_RELOADSETTINGS = 15,
};

void InitShellMsg();

// The running shell's application window (class "TApplication", caption
// "Quorvex"), or null.
HWND FindShellWindow();
// Posts ShellMessage with CODE and LP to the running shell; false when no
// shell runs or the post failed. Nothing is returned by the shell.
bool PostShellCommand(WPARAM code, LPARAM lp = 0);

} // namespace quorvex
