// The taskbar benchmark's peer: on its signal it makes N top-level windows
// (shown, with titles, as a program opening its windows would), handles
// what that brings, and notes the time it took; on the next signal it
// destroys them all and notes that time too.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/TaskbarBench.h"

namespace {

LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(h, msg, wp, lp); }

void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Waits for EVENT while handling this program's messages.
bool WaitPumping(HANDLE event, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &event, FALSE, 50, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
        Drain();
        if (GetTickCount64() > end) return false;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    int count = __argc > 1 ? std::atoi(__argv[1]) : 100;
    if (count <= 0 || count > 1000) count = 100;
    HANDLE make = OpenEventA(SYNCHRONIZE, FALSE, taskbench::MakeEvent);
    HANDLE made = OpenEventA(EVENT_MODIFY_STATE, FALSE, taskbench::MadeEvent);
    HANDLE destroy = OpenEventA(SYNCHRONIZE, FALSE, taskbench::DestroyEvent);
    HANDLE destroyed = OpenEventA(EVENT_MODIFY_STATE, FALSE, taskbench::DestroyedEvent);
    HANDLE block = OpenFileMappingA(FILE_MAP_WRITE, FALSE, taskbench::TimesBlock);
    if (!make || !made || !destroy || !destroyed || !block) return 2;
    auto* times = static_cast<taskbench::TTimes*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, sizeof(taskbench::TTimes)));
    if (!times) return 2;

    WNDCLASSA wc{};
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "QuorvexTaskbarBenchWindow";
    RegisterClassA(&wc);

    if (!WaitPumping(make, 60000)) return 3;
    std::vector<HWND> windows;
    times->MakeStart = taskbench::Now();
    for (int i = 0; i < count; ++i) {
        std::string title = "Bench window " + std::to_string(i + 1);
        HWND h = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 40 + (i % 20) * 12, 40 + (i % 20) * 12, 300, 200, nullptr, nullptr, inst, nullptr);
        if (h) windows.push_back(h);
        Drain();
    }
    times->MakeEnd = taskbench::Now();
    SetEvent(made);

    if (!WaitPumping(destroy, 60000)) return 3;
    times->DestroyStart = taskbench::Now();
    for (HWND h : windows) {
        DestroyWindow(h);
        Drain();
    }
    times->DestroyEnd = taskbench::Now();
    SetEvent(destroyed);
    Drain();
    return int(windows.size()) == count ? 0 : 4;
}
