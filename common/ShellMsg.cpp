/*
 * Posts commands to the running shell through a window message registered by name, which has the
 * same number in every process.
 */
#include "common/ShellMsg.h"

namespace quorvex {

UINT ShellMessage = 0;

void InitShellMsg() { ShellMessage = RegisterWindowMessageA(ShellMessageName); }

HWND FindShellWindow() { return FindWindowA("TApplication", "Quorvex"); }

bool PostShellCommand(WPARAM code, LPARAM lp) {
    // Registers on first use, so callers need not run InitShellMsg.
    if (!ShellMessage) InitShellMsg();
    HWND shell = FindShellWindow();
    return shell && ShellMessage && PostMessageA(shell, ShellMessage, code, lp);
}

} // namespace quorvex
