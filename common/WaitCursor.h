// The hourglass and the arrow, and the repaint of the shell's windows that
// comes before the hourglass ([Preferences] RepaintBeforeHourglass).
#pragma once
#include <windows.h>

namespace quorvex {

void SetWaitCursor();
void SetArrowCursor();
// Moves the cursor onto itself, so that the window under it sets its shape.
void RefreshCursor();
void RepaintWindows();
BOOL CALLBACK UpdateWindowProc(HWND wnd, LPARAM param);

} // namespace quorvex
