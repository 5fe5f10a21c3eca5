// The hook tests' listener: loads SENTINEL through the shell's binding,
// switches its facilities as the test commands and writes every report it
// receives as one line to the log file named on its command line.
//   CREATED h | DESTROYED h | ACTIVATED h l | MINIMIZED h | OUTSIDE y |
//   DESKMENU k x y | DESKBOTH k x y | HOTKEY vk data | WINKEY vk data |
//   FILE code path
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/hooks/HookTestProtocol.h"
#include "common/Hooks.h"
#include "common/ShellMsg.h"

using namespace quorvex;
using namespace hooktest;

namespace {

HANDLE Log = INVALID_HANDLE_VALUE;
HWND Self = nullptr;
// The result returned for both key reports; the "answer" command sets it. With a nonzero value the
// test expects the key to be kept from the probe.
LRESULT HotKeyAnswer = 0;
// Posted by the "freeze" command to this window itself, so that the command is answered before the
// sleep begins.
constexpr UINT WM_FREEZE = WM_APP + 1;

// Text and line end go out in a single write, and the test reads the file back line by line.
void WriteLog(const std::string& line) {
    std::string l = line + "\r\n";
    DWORD put;
    WriteFile(Log, l.data(), DWORD(l.size()), &put, nullptr);
}

std::string Num(unsigned long long v) {
    char b[32];
    snprintf(b, sizeof b, "%llx", v);
    return b;
}

// Keeps the first line of a message, since the log holds one report per line. Without a '\r' find
// gives npos and the whole text is taken.
void LogMessageText(const std::string& text) { WriteLog("MESSAGE " + text.substr(0, text.find('\r'))); }

// Carries out one command. The result is 1 when done and -2 for an unknown word; "files", "watch"
// and "available" answer 1 or 0, and "shellmessage" answers the message number.
LRESULT Run(const std::string& cmdline) {
    std::istringstream in(cmdline);
    std::string cmd, arg;
    in >> cmd;
    // Takes the rest of the line, not one word, so folder names with blanks stay whole.
    std::getline(in >> std::ws, arg);
    // A missing or non-numeric argument gives 0, which the switching commands take as "off".
    int v = std::atoi(arg.c_str());
    if (cmd == "callback") SETCALLBACKWND(Self);
    else if (cmd == "task") v ? STARTTASKMONITOR() : STOPTASKMONITOR();
    else if (cmd == "wnd") v ? SETWNDHOOK() : UNHOOKWNDHOOK();
    else if (cmd == "mouse") v ? STARTMOUSEMONITOR() : STOPMOUSEMONITOR();
    else if (cmd == "outside") v ? ENABLEMOUSEMONITOR() : DISABLEMOUSEMONITOR();
    else if (cmd == "max") SETMAXENABLED(v);
    else if (cmd == "rclose") SETRCLOSEENABLED(v);
    else if (cmd == "rbuttonup") SETRBUTTONUPCLOSE(v);
    else if (cmd == "ylimit") {
        int top = 0, bottom = 0;
        std::istringstream(arg) >> top >> bottom;
        SETYLIMIT(top, bottom);
    } else if (cmd == "keys") v ? STARTKEYBOARDHOOK(Self) : STOPKEYBOARDHOOK();
    else if (cmd == "win95") SETWIN95KEYENABLED(v);
    else if (cmd == "answer") HotKeyAnswer = v;
    else if (cmd == "desktop") v ? SETDESKTOPHOOK(Self) : RELEASEDESKTOPHOOK();
    else if (cmd == "files") {
        if (!v) {
            STOPFILEMONITOR();
            return 1;
        }
        return STARTFILEMONITOR(Self) ? 1 : 0;
    } else if (cmd == "watch") return WATCHFOLDER(arg.c_str()) ? 1 : 0;
    else if (cmd == "unwatch") UNWATCHFOLDER(arg.c_str());
    else if (cmd == "freeze") PostMessageA(Self, WM_FREEZE, WPARAM(v), 0);
    else if (cmd == "available") return HooksAvailable ? 1 : 0;
    else if (cmd == "shellmessage") {
        // The number has to be set up before it is read on the next line.
        InitShellMsg();
        return LRESULT(ShellMessage);
    }
    else return -2;
    return 1;
}

LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COPYDATA:
        return Run(CommandText(lp));
    case WM_FREEZE:
        Sleep(DWORD(wp));   // not pumping: every send to us waits
        WriteLog("THAWED");
        return 0;
    case WM_HOOKWNDCREATED: WriteLog("CREATED " + Num(wp)); return 0;
    case WM_HOOKWNDDESTROYED: WriteLog("DESTROYED " + Num(wp)); return 0;
    case WM_HOOKWNDACTIVATED: WriteLog("ACTIVATED " + Num(wp) + " " + Num(ULONG_PTR(lp))); return 0;
    case WM_HOOKWNDMINIMIZED: WriteLog("MINIMIZED " + Num(wp)); return 0;
    case WM_HOOKMOUSEOUTSIDE: WriteLog("OUTSIDE " + std::to_string(long(wp))); return 0;
    case WM_HOOKDESKTOPMENU:
    case WM_HOOKDESKTOPBOTH:
        // The two halves are cast to short so that negative screen coordinates keep their sign:
        // 0xFFFF is logged as -1, not 65535.
        WriteLog(std::string(msg == WM_HOOKDESKTOPMENU ? "DESKMENU " : "DESKBOTH ") + Num(wp) + " " +
                 std::to_string(short(LOWORD(lp))) + " " + std::to_string(short(HIWORD(lp))));
        return 0;
    case WM_HOOKHOTKEY: WriteLog("HOTKEY " + Num(wp) + " " + Num(DWORD(lp))); return HotKeyAnswer;
    case WM_HOOKWIN95KEY: WriteLog("WINKEY " + Num(wp) + " " + Num(DWORD(lp))); return HotKeyAnswer;
    case WM_FILESYSCHANGE: {
        char* path = reinterpret_cast<char*>(lp);
        WriteLog("FILE " + std::to_string(int(wp)) + " " + (path ? path : ""));
        // The path arrives as a local memory block that now belongs to the receiver, so it is
        // freed here once it has been logged.
        if (path) LocalFree(path);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// The program's folder with its closing backslash, ready for a file name to be appended.
std::string OwnFolder() {
    char p[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s(p, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmdline, int) {
    // The argument arrives in quotes. Blanks and quotes are cut from the end first, then one quote
    // from the front, so "C:\t\reports.log" in quotes becomes the bare path.
    std::string logPath = cmdline;
    while (!logPath.empty() && (logPath.back() == ' ' || logPath.back() == '"')) logPath.pop_back();
    if (!logPath.empty() && logPath.front() == '"') logPath.erase(0, 1);
    // The generous sharing lets the test read the log while this program still has it open for
    // appending.
    Log = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Log == INVALID_HANDLE_VALUE) return 2;
    // Set before loading, so that a failed load ends up in the log. The load's result is not
    // checked here; the test asks for it with "available".
    ShowHooksMessage = LogMessageText;
    LoadHookLibrary(OwnFolder());

    WNDCLASSA wc{};
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = inst;
    wc.lpszClassName = ListenerClass;
    RegisterClassA(&wc);
    // A hidden top-level window rather than a message-only one, because the test looks it up by
    // class with FindWindowA.
    Self = CreateWindowExA(0, ListenerClass, "listener", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
    if (!Self) return 3;
    WriteLog("READY " + Num(ULONG_PTR(Self)));
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // Runs whatever the test had switched on, so the stops must tolerate facilities that were not
    // started. DoneHooks comes after them, and the log is closed last because ShowHooksMessage
    // writes to it.
    STOPTASKMONITOR();
    UNHOOKWNDHOOK();
    STOPMOUSEMONITOR();
    STOPKEYBOARDHOOK();
    RELEASEDESKTOPHOOK();
    STOPFILEMONITOR();
    DoneHooks();
    CloseHandle(Log);
    return 0;
}
