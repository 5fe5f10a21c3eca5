// qvxbrowse LOGFILE: serves DDE service "qvxbrowse" with the topics
// WWW_Activate, WWW_OpenURL and WWW_GetWindowInfo, writes one line
// "topic|item" per request to LOGFILE (and "ready" once it serves), answers
// WWW_GetWindowInfo with a fixed page, and ends on WM_CLOSE.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>

namespace {

DWORD Inst = 0;
std::string LogFile;
HSZ Service, Topics[3];
// The index ties this table to Topics and to TopicOf: topic 2 gets the page reply in Callback,
// topics 0 and 1 get "1".
const char* const TopicNames[3] = {"WWW_Activate", "WWW_OpenURL", "WWW_GetWindowInfo"};

void Log(const std::string& line) {
    // The file is opened and closed again for each line, so another process can read a line as
    // soon as it is logged. If it cannot be opened, the line is dropped.
    FILE* f = fopen(LogFile.c_str(), "ab");
    if (!f) return;
    fputs((line + "\n").c_str(), f);
    fclose(f);
}

std::string Text(HSZ h) {
    char buf[1024] = {};
    DdeQueryStringA(Inst, h, buf, sizeof buf, CP_WINANSI);
    return buf;
}

int TopicOf(HSZ h) {
    for (int i = 0; i < 3; ++i)
        if (DdeCmpStringHandles(h, Topics[i]) == 0) return i;
    return -1;
}

HDDEDATA CALLBACK Callback(UINT type, UINT fmt, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    switch (type) {
        case XTYP_CONNECT:
            // For a connect, hsz1 is the topic and hsz2 the service, and a nonzero result accepts
            // the conversation. The handle comparison ignores case.
            return HDDEDATA(uintptr_t(DdeCmpStringHandles(hsz2, Service) == 0 && TopicOf(hsz1) >= 0));
        case XTYP_REQUEST: {
            int t = TopicOf(hsz1);
            if (t < 0 || fmt != CF_TEXT) return nullptr;
            Log(std::string(TopicNames[t]) + "|" + Text(hsz2));
            // The reply carries no terminating zero: its length is DDEML's.
            std::string reply = t == 2 ? "\"http://example.test/page.html\",\"Fake Browser - [Example Page]\"" : "1";
            // DDEML copies the bytes into the new data object, so reply may go out of scope on
            // return.
            return DdeCreateDataHandle(Inst, (LPBYTE)reply.data(), DWORD(reply.size()), 0, hsz2, CF_TEXT, 0);
        }
        default:
            return nullptr;
    }
}

// WM_CLOSE reaches DefWindowProcA, which destroys the window; the WM_DESTROY that follows posts
// the quit message that ends the loop in WinMain.
LRESULT CALLBACK WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmd, int) {
    LogFile = cmd;
    // A quoted argument such as "c:\a b\log.txt" is reduced to the text between the quotes, and
    // whatever follows the closing quote is dropped.
    if (!LogFile.empty() && LogFile.front() == '"') LogFile = LogFile.substr(1, LogFile.find('"', 1) - 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.lpszClassName = "QvxFakeBrowser";
    RegisterClassA(&wc);
    CreateWindowA("QvxFakeBrowser", "Fake Browser", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, inst,
                  nullptr);
    if (DdeInitializeA(&Inst, Callback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0) !=
        DMLERR_NO_ERROR)
        return 1;
    Service = DdeCreateStringHandleA(Inst, "qvxbrowse", CP_WINANSI);
    for (int i = 0; i < 3; ++i) Topics[i] = DdeCreateStringHandleA(Inst, TopicNames[i], CP_WINANSI);
    // Callback compares against the handles made above, so they must exist before clients can find
    // the service.
    DdeNameService(Inst, Service, nullptr, DNS_REGISTER);
    // Written after the registration, so a process that waits for this line can connect at once.
    Log("ready");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DdeNameService(Inst, Service, nullptr, DNS_UNREGISTER);
    DdeUninitialize(Inst);
    return 0;
}
