// Calls on windows of other programs. Such a program may stop answering its
// messages at any moment (busy, hung, stopped in a debugger), and a plain
// ShowWindow, SetWindowPos, SetWindowPlacement, SendMessage or WM_GETTEXT
// on one of its windows then waits for it, so the shell would hang with it.
// The calls here never wait: on a window of another thread they are
// asynchronous (the other program carries them out when it pumps again) or
// bounded (SendMessageTimeout with SMTO_ABORTIFHUNG). On a window of the
// calling thread they are the plain calls, which take effect at once.
#pragma once
#include <windows.h>

#include <string>

namespace vcl {

// How long a bounded call waits for a window of another program, in ms.
constexpr UINT kForeignTimeout = 250;

// True when WND belongs to another thread than the calling one (another
// program, or a thread of ours that may be busy).
bool IsForeignWindow(HWND wnd);

// ShowWindow; ShowWindowAsync on a foreign window.
bool ShowWindowNoWait(HWND wnd, int cmd);
// SetWindowPos; with SWP_ASYNCWINDOWPOS on a foreign window.
bool SetWindowPosNoWait(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags);
// SetWindowPlacement; with WPF_ASYNCWINDOWPLACEMENT on a foreign window.
bool SetWindowPlacementNoWait(HWND wnd, const WINDOWPLACEMENT& placement);

// SendMessage that gives up after TIMEOUT ms, or at once when the receiver
// is hung. False when it gave up or the window is gone; RESULT (when given)
// gets the answer.
bool SendMessageBounded(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr,
                        UINT timeout = kForeignTimeout);

// The text (caption) of any window, as UTF-8, at most MAXCHARS characters:
// asked for with bounded WM_GETTEXTLENGTH and WM_GETTEXT; when the window
// does not answer in time, the caption the system keeps for it (which
// costs the window nothing).
std::string WindowTextBounded(HWND wnd, UINT timeout = kForeignTimeout, size_t maxChars = 32767);

} // namespace vcl
