// qvxrecord: a stand-in program for the launcher's tests. It appends one
// line to the file named by the variable QVX_RECORD_LOG: its folder, then
// each argument as the system splits its command line, separated by "|",
// and ends at once. With QVX_RECORD_WINDOW set it shows a window instead
// and stays until it is closed.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

LRESULT CALLBACK WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    wchar_t log[MAX_PATH * 2];
    if (GetEnvironmentVariableW(L"QVX_RECORD_LOG", log, MAX_PATH * 2)) {
        wchar_t folder[MAX_PATH * 2];
        GetCurrentDirectoryW(MAX_PATH * 2, folder);
        std::string line = Utf8(folder);
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
        for (int i = 1; i < argc; ++i) line += "|" + Utf8(argv[i]);
        LocalFree(argv);
        line += "\r\n";
        HANDLE f = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            DWORD n = 0;
            WriteFile(f, line.data(), DWORD(line.size()), &n, nullptr);
            CloseHandle(f);
        }
    }
    if (!GetEnvironmentVariableW(L"QVX_RECORD_WINDOW", log, MAX_PATH * 2)) return 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.lpszClassName = L"QvxRecorder";
    RegisterClassW(&wc);
    HWND h = CreateWindowW(L"QvxRecorder", L"Recorder", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
                           inst, nullptr);
    ShowWindow(h, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
