// The desktop background: a window that covers the screen below every
// other window, painted in the system's desktop colour, and the system's
// shell window, so that a click on the bare desktop comes to the shell
// (SENTINEL's desktop hook subclasses it) and the desktop icons of the class
// layer lie on it.
//
// The window lives in a process of its own, the shell's program started
// with DesktopHostSwitch: under Wine the windows of one process are stacked
// on the screen in the order they were shown, not by their places in the
// window order, so a bottom window of the shell's own process comes to
// cover the shell's other windows as soon as another program shows one.
// The host ends with the shell.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Classes.h"

namespace quorvex {

// The window class of the background.
constexpr const char* DesktopBackgroundClass = "TDesktopBackground";
// The first argument of a desktop host: "--desktop-host=<shell process id>".
constexpr const char* DesktopHostSwitch = "--desktop-host=";

// The background window in the process that shows it.
class TDesktopBackground {
public:
    // Makes the window and makes it the shell window. When another program
    // has the shell window already, or the system refuses, the window is
    // not kept: Handle() is then null.
    TDesktopBackground();
    ~TDesktopBackground();
    TDesktopBackground(const TDesktopBackground&) = delete;
    TDesktopBackground& operator=(const TDesktopBackground&) = delete;

    HWND Handle() const { return FHandle; }
    // Covers the whole screen again (after a change of the display).
    void FitScreen();

private:
    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    HWND FHandle = nullptr;
};

// The whole run of a desktop host for the shell of process SHELLPID: shows
// the background, subclasses it for SENTINEL's desktop hook when the shell
// asks, and ends when the shell asks or its process is gone. The exit code.
int RunDesktopHost(DWORD shellPid);
// Whether ARG starts a desktop host; SHELLPID then holds the shell's id.
bool IsDesktopHostArgument(const std::string& arg, DWORD& shellPid);

// The shell's side, a component of the application: starts the host and
// waits until its background is the shell window; ends it when freed.
class TDesktopHost : public vcl::TComponent {
public:
    explicit TDesktopHost(vcl::TComponent* owner);
    ~TDesktopHost() override;
    // The host's background window; null when there is none.
    HWND Background() const;
    // Asks the host to let SENTINEL's desktop hook report to RECEIVER, or
    // to release the hook when RECEIVER is null. False when the host did
    // not answer.
    bool HookDesktop(HWND receiver);
    // When the host has ended by itself (killed), starts a new one (a few
    // times a run) and lets it report to RECEIVER (null: no hook). True
    // when a new host runs.
    bool KeepRunning(HWND receiver);

private:
    bool Start();
    HANDLE FProcess = nullptr;
    HWND FBackground = nullptr;
    int FRestarts = 0;
};

// The host while it runs (the start-up makes it before the desktop object).
extern TDesktopHost* DesktopHost;
// The program the host runs; empty: this program's own file.
extern std::string DesktopHostProgram;
// Makes DesktopHost, owned by the application, unless it exists or another
// program has the shell window; without a background nothing is kept.
void CreateDesktopBackground();
// The shell's background window, or null.
HWND DesktopBackgroundWindow();
// The desktop hook for RECEIVER (null: released) in the process of the
// background, when there is one.
void HookDesktopBackground(HWND receiver);
// The Computer window's timer: a host that was killed is started again,
// reporting to RECEIVER (null: without the desktop hook).
void KeepDesktopBackground(HWND receiver);
// Whether WND is a shell's desktop background: the taskbar and the task
// lists leave it out.
bool IsDesktopBackground(HWND wnd);

} // namespace quorvex
