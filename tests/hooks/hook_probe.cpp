// The hook tests' probe: another program whose windows the hooks watch.
// Commands (WM_COPYDATA text) make, show, activate, minimise, maximise and
// destroy its windows; its windows count what reaches them (key presses,
// right clicks on the non-client area, caption-drag commands, the move
// loop), so the test sees what the hooks let through.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "tests/hooks/HookTestProtocol.h"

using namespace hooktest;

namespace {

HINSTANCE Inst = nullptr;
HWND Control = nullptr;
// (window, what) -> count; what is a message number, or a key as 0x10000 + vk.
std::map<std::pair<HWND, UINT>, int> Counts;

void Count(HWND h, UINT what) { ++Counts[{h, what}]; }
// The screen y of the last mouse move that reached a probe window.
LONG LastMoveY = -1;

LRESULT CALLBACK ProbeWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Count(h, 0x10000 + UINT(wp));
        Count(nullptr, 0x10000 + UINT(wp));
        break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
        Count(h, msg);
        return 0;   // no system menu: the test goes on at once
    case WM_CONTEXTMENU:
        return 0;
    case WM_SYSCOMMAND:
        Count(h, msg * 0x10000u + UINT(wp & 0xFFFF));
        break;
    case WM_MOUSEMOVE: {
        POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
        ClientToScreen(h, &pt);
        LastMoveY = pt.y;
        break;
    }
    case WM_ACTIVATE:
        // 0x60000 + state, plus 0x100 when minimised
        Count(h, 0x60000u + LOWORD(wp) + (HIWORD(wp) ? 0x100u : 0u));
        break;
    case WM_ENTERSIZEMOVE:
    case WM_CLOSE:
        Count(h, msg);
        break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

HWND Arg(std::istringstream& in) {
    std::string s;
    in >> s;
    return reinterpret_cast<HWND>(std::strtoull(s.c_str(), nullptr, 16));
}

LRESULT Run(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "top") {
        HWND h = CreateWindowExA(0, ProbeWindowClass, "probe window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                 400, 300, nullptr, nullptr, Inst, nullptr);
        return LRESULT(h);
    }
    if (cmd == "fixed") {   // a window without a sizing frame
        HWND h = CreateWindowExA(0, ProbeWindowClass, "probe fixed",
                                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE,
                                 120, 120, 300, 200, nullptr, nullptr, Inst, nullptr);
        return LRESULT(h);
    }
    if (cmd == "child") {
        HWND parent = Arg(in);
        return LRESULT(CreateWindowExA(0, ProbeWindowClass, "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent,
                                       nullptr, Inst, nullptr));
    }
    if (cmd == "owned") {
        HWND owner = Arg(in);
        return LRESULT(CreateWindowExA(WS_EX_DLGMODALFRAME, ProbeWindowClass, "owned dialog",
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 150, 200, 100, owner,
                                       nullptr, Inst, nullptr));
    }
    if (cmd == "count") {
        HWND h = Arg(in);
        std::string what;
        in >> what;
        auto it = Counts.find({h, UINT(std::strtoul(what.c_str(), nullptr, 16))});
        return it == Counts.end() ? 0 : it->second;
    }
    if (cmd == "lastmove") return LastMoveY;
    if (cmd == "clear") {
        Counts.clear();
        return 1;
    }
    HWND h = Arg(in);
    if (!IsWindow(h)) return 0;
    if (cmd == "activate") {
        SetForegroundWindow(h);
        SetActiveWindow(h);
        SetFocus(h);
    } else if (cmd == "min") ShowWindow(h, SW_MINIMIZE);
    else if (cmd == "max") ShowWindow(h, SW_MAXIMIZE);
    else if (cmd == "restore") ShowWindow(h, SW_RESTORE);
    else if (cmd == "show") ShowWindow(h, SW_SHOW);
    else if (cmd == "disable") EnableWindow(h, FALSE);
    else if (cmd == "enable") EnableWindow(h, TRUE);
    else if (cmd == "destroy") DestroyWindow(h);
    else return -2;
    return 1;
}

LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) return Run(CommandText(lp));
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(h, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    Inst = inst;
    WNDCLASSA wc{};
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpfnWndProc = ProbeWindowProc;
    wc.lpszClassName = ProbeWindowClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = ProbeClass;
    RegisterClassA(&wc);
    Control = CreateWindowExA(0, ProbeClass, "probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
    if (!Control) return 3;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
