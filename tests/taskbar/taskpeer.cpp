// Another program for the taskbar's tests: it makes top-level windows of
// the kinds a taskbar must tell apart (shown, hidden, without title, tool
// windows, owned dialogs), shows, hides, retitles and destroys them on
// command (WM_COPYDATA text, the answer is the message's result), and can
// hang for a while like a busy program.
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/hooks/HookTestProtocol.h"
#include "tests/taskbar/TaskPeerProtocol.h"

using namespace hooktest;

namespace {

HINSTANCE Inst = nullptr;

LRESULT CALLBACK PeerWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(h, msg, wp, lp);
}

// Reads the next word as a window handle in hexadecimal. A missing or unreadable word gives null,
// which Run turns away through IsWindow, except after "owned", where null makes a window without
// an owner.
HWND Arg(std::istringstream& in) {
    std::string s;
    in >> s;
    return reinterpret_cast<HWND>(std::strtoull(s.c_str(), nullptr, 16));
}

// Takes what is left of the line as a title. Only the one blank that ended the word before is
// dropped, so further blanks belong to the title.
std::string Rest(std::istringstream& in) {
    std::string r;
    std::getline(in, r);
    if (!r.empty() && r[0] == ' ') r.erase(0, 1);
    return r;
}

HWND Make(DWORD ex, DWORD style, const std::string& title, HWND owner = nullptr) {
    return CreateWindowExA(ex, taskpeer::WindowClass, title.c_str(), style, 120, 120, 360, 240, owner, nullptr, Inst,
                           nullptr);
}

// The commands that make a window answer with its handle, or 0 when it was not created. The others
// answer 1 once the call was made, whatever came of it, 0 when the handle names no window, and -2
// for an unknown word. The handle is tested first, so an unknown word without a live window also
// gives 0.
LRESULT Run(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "top") {   // shown and activated
        HWND h = Make(0, WS_OVERLAPPEDWINDOW, Rest(in));
        ShowWindow(h, SW_SHOW);
        SetForegroundWindow(h);
        return LRESULT(h);
    }
    if (cmd == "hidden") return LRESULT(Make(0, WS_OVERLAPPEDWINDOW, Rest(in)));
    if (cmd == "tool") return LRESULT(Make(WS_EX_TOOLWINDOW, WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rest(in)));
    if (cmd == "notitle") return LRESULT(Make(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, ""));
    if (cmd == "popup") return LRESULT(Make(0, WS_POPUP | WS_VISIBLE, Rest(in)));   // no frame, no system menu
    if (cmd == "owned") {
        // Read in a statement of its own: Arg and Rest consume the same stream, and C++ does not
        // fix the order in which a call's arguments are evaluated.
        HWND owner = Arg(in);
        return LRESULT(Make(WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Rest(in), owner));
    }
    HWND h = Arg(in);
    if (!IsWindow(h)) return 0;
    if (cmd == "showna") ShowWindow(h, SW_SHOWNA);
    else if (cmd == "hide") ShowWindow(h, SW_HIDE);
    else if (cmd == "show") ShowWindow(h, SW_SHOW);
    else if (cmd == "min") ShowWindow(h, SW_MINIMIZE);
    else if (cmd == "max") ShowWindow(h, SW_MAXIMIZE);
    else if (cmd == "activate") SetForegroundWindow(h);
    else if (cmd == "disable") EnableWindow(h, FALSE);
    else if (cmd == "enable") EnableWindow(h, TRUE);
    else if (cmd == "title") SetWindowTextA(h, Rest(in).c_str());
    else if (cmd == "destroy") DestroyWindow(h);
    else return -2;
    return 1;
}

LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA) return Run(CommandText(lp));
    if (msg == taskpeer::WM_HANG) {
        // All windows of the peer belong to this thread, so none of them handles a message until
        // the sleep ends.
        Sleep(DWORD(wp));
        return 0;
    }
    // Destroying the control window ends the message loop, and with it the program and its
    // remaining windows.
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
    wc.lpfnWndProc = PeerWindowProc;
    wc.lpszClassName = taskpeer::WindowClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = taskpeer::ControlClass;
    RegisterClassA(&wc);
    HWND control = CreateWindowExA(0, taskpeer::ControlClass, "task peer", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, inst,
                                   nullptr);
    if (!control) return 3;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
