// The taskbar's start button: a press (or, with StartMouseUp, a click)
// pops the start menu above the button on a bottom bar, below it on a top
// bar; the button stays down while the menu is up.
#include <windows.h>

#include <algorithm>

#include "common/Hooks.h"
#include "common/SettingsGroups.h"
#include "taskbar/StartMenu.h"
#include "taskbar/Task.h"

using namespace vcl;

namespace quorvex {

namespace {

// Where the menu opens: the button's left edge, and above the bar (or
// below a bar at the top), as the bar stands now.
POINT MenuPlace(TTaskbar& bar, bool mouseUp) {
    POINT p{bar.StartButton->Left(), 0};
    ClientToScreen(bar.Handle(), &p);
    RECT r{};
    GetWindowRect(bar.Handle(), &r);
    if (bar.IsTop()) {
        POINT b{0, mouseUp ? bar.StartButton->Top() + bar.StartButton->Height() + 2
                           : (r.bottom - r.top) / std::max(1, TaskbarRowCount) - 3};
        ClientToScreen(bar.Handle(), &b);
        p.y = b.y;
    } else {
        p.y = r.top - StartMenu->GetHeight() + 3;
    }
    p.y = std::max<LONG>(p.y, 0);
    return p;
}

bool CursorOver(HWND wnd) {
    POINT c{};
    GetCursorPos(&c);
    RECT r{};
    GetWindowRect(wnd, &r);
    return PtInRect(&r, c) != 0;
}

void AfterMenu(TTaskbar& bar) {
    // The menu is gone: the button comes up, and a bar that hides hides
    // again once the cursor has left it.
    bar.StartButton->SetDown(false);
    bar.StartButton->Invalidate();
    if (!bar.StayVisibleState && !CursorOver(bar.Handle())) bar.HideBar();
    bar.UpdateMouseMonitor();
}

void StartButtonMouseDown(TTaskbar& bar, TMouseButton button, int x, int y) {
    if (button != mbLeft || StartMouseUp || !StartMenu) return;
    DISABLEMOUSEMONITOR();
    bar.StartButton->SetDown(true);
    bar.StartButton->Invalidate();
    bar.StartButton->Update();
    POINT p = MenuPlace(bar, false);
    StartMenu->Popup(p.x, p.y, true);
    // The press that opened the menu ends here.
    PostMessageA(bar.StartButton->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    AfterMenu(bar);
}

void StartButtonClick(TTaskbar& bar) {
    if (!StartMenu) {
        bar.StartButton->SetDown(false);
        return;
    }
    if (!StartMouseUp || !bar.StartButton->Down()) return;
    DISABLEMOUSEMONITOR();
    bar.StartButton->Invalidate();
    bar.StartButton->Update();
    POINT p = MenuPlace(bar, true);
    StartMenu->Popup(p.x, p.y, true);
    AfterMenu(bar);
}

void PopupFromButton(TTaskbar& bar) {
    if (bar.StartButton->Down() || !StartMenu) return;
    if (!bar.Shown) bar.ShowBar();
    bar.StartButton->SetDown(true);
    bool saved = StartMouseUp;
    StartMouseUp = true;
    try {
        StartButtonClick(bar);
    } catch (...) {
        StartMouseUp = saved;
        throw;
    }
    StartMouseUp = saved;
}

} // namespace

// Fills the taskbar's start-button parts; called by InitStartMenu.
void InitStartButton() {
    TaskbarParts.StartButtonMouseDown = StartButtonMouseDown;
    TaskbarParts.StartButtonClick = StartButtonClick;
    TaskbarParts.PopupStartMenu = PopupFromButton;
    StartMenuButtonPopup = [] {
        if (TaskbarForm && TaskbarForm->HandleAllocated() && IsWindowVisible(TaskbarForm->Handle()))
            PopupFromButton(*TaskbarForm);
        else
            PopupStartMenuAtCorner();
    };
}

} // namespace quorvex
