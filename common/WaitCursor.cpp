#include "common/WaitCursor.h"

#include "common/SettingsStore.h"
#include "framework/ForeignWindows.h"

using namespace vcl;

namespace quorvex {

BOOL CALLBACK UpdateWindowProc(HWND wnd, LPARAM) {
    // UpdateWindow on another thread's window waits for that thread to
    // paint, and a hung program would hang the shell with it. Other
    // programs paint their windows themselves on their own threads.
    if (!IsForeignWindow(wnd)) UpdateWindow(wnd);
    return TRUE;
}

void RepaintWindows() {
    if (RepaintBeforeHourglass == 1) EnumThreadWindows(GetCurrentThreadId(), UpdateWindowProc, 0);
    else if (RepaintBeforeHourglass == 2) EnumWindows(UpdateWindowProc, 0);
}

void SetWaitCursor() {
    RepaintWindows();
    ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void SetArrowCursor() { ::SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

void RefreshCursor() {
    POINT p;
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

} // namespace quorvex
