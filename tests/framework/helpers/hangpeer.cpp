// qvxhang NAME: a peer program whose windows stop answering on request.
// It shows two top-level windows of class "QvxHangPeer" with the captions
// "NAME 0" (normal) and "NAME 1" (maximised), and pumps their messages until
// the event "NAME.quit" is set. Each time the event "NAME.hang" is set it
// stops pumping (its windows hang) until "NAME.resume" is set, or for 20 s
// at most, so that a caller that waits for it is late but never stuck.
// The caller creates the three events (auto-reset) before it starts the peer.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK PeerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) return 0;   // only the quit event ends the peer
    return DefWindowProcA(h, msg, wp, lp);
}

std::string Arg() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string s;
    if (argv && argc > 1)
        for (const wchar_t* p = argv[1]; *p; ++p) s += char(*p);
    if (argv) LocalFree(argv);
    return s;
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    const std::string name = Arg();
    if (name.empty()) return 2;
    HANDLE hang = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (name + ".hang").c_str());
    HANDLE resume = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (name + ".resume").c_str());
    HANDLE quit = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (name + ".quit").c_str());
    if (!hang || !resume || !quit) return 3;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "QvxHangPeer";
    RegisterClassA(&wc);
    for (int i = 0; i < 2; ++i) {
        HWND h = CreateWindowExA(0, "QvxHangPeer", (name + " " + std::to_string(i)).c_str(), WS_OVERLAPPEDWINDOW,
                                 100 + 40 * i, 100 + 40 * i, 300, 200, nullptr, nullptr, inst, nullptr);
        ShowWindow(h, i == 1 ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        UpdateWindow(h);
    }
    HANDLE events[2] = {hang, quit};
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            WaitForSingleObject(resume, 20000);
        } else if (r == WAIT_OBJECT_0 + 1) {
            return 0;
        } else {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
}
