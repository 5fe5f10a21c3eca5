/*
 * Keeps a window at the bottom of the screen as the desktop, in a separate host process that the
 * shell starts and ends. The shell's side launches a program with a switch and its own process id,
 * waits until that process has the shell window, then steers it by sending a registered message.
 * The host's side creates the window, has the hook library subclass it on request, and pumps
 * messages until it is told to quit or the shell's process ends. Hook requests must travel to the
 * host because the library subclasses the shell window only from the process that owns it.
 */
#include "shell/Background.h"

#include <cstdlib>

#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "framework/FormIcons.h"
#include "framework/Forms.h"

// user32 exports it; the headers of the tool chain do not declare it.
extern "C" BOOL WINAPI SetShellWindow(HWND wnd);

namespace quorvex {

// Set only once Start has succeeded, and cleared by the same object's destructor. The free
// functions at the end do nothing for the desktop while it is null.
TDesktopHost* DesktopHost = nullptr;
std::string DesktopHostProgram;

namespace {

// The shell's requests to its host, sent to the background window.
UINT HostMessage() {
    // Registering the same string in both processes gives the same number, so shell and host agree
    // on it without sharing memory.
    static const UINT m = RegisterWindowMessageA("Quorvex Desktop Host");
    return m;
}
constexpr WPARAM kHook = 1, kRelease = 2, kEnd = 3;
// How long the shell waits for its host to show the background.
constexpr DWORD kHostStartTimeout = 10000;
// How often a run starts its host again after it ended by itself.
constexpr int kMaxRestarts = 3;
// In the host: the process of the shell it serves.
DWORD HostShellPid = 0;

// The left or top edge can be negative: a 1280-wide monitor to the left of a 1920-wide primary one
// gives left -1280, width 3200 and right 1920. Without virtual screen metrics the primary screen
// is used, from 0,0.
RECT ScreenRect() {
    RECT r{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) {
        r.left = r.top = 0;
        w = GetSystemMetrics(SM_CXSCREEN);
        h = GetSystemMetrics(SM_CYSCREEN);
    }
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

void PaintBackground(HWND h, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BACKGROUND));
}

// The class starts out with DefWindowProcA, so messages sent during creation never reach WndProc.
// The constructor installs WndProc once the object's pointer is stored in the window.
void RegisterBackgroundClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = DesktopBackgroundClass;
    if (RegisterClassExA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) done = true;
}

DWORD WindowProcess(HWND h) {
    DWORD pid = 0;
    if (h) GetWindowThreadProcessId(h, &pid);
    return pid;
}

std::string ThisProgram() {
    char p[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, p, sizeof p);
    // A result that fills the buffer means the path was cut off, so it counts as a failure; Start
    // gives up on an empty name.
    if (n == 0 || n >= sizeof p) return {};
    return std::string(p, n);
}

} // namespace

// ---- The background window (in the host)

TDesktopBackground::TDesktopBackground() {
    // The desktop belongs to the program that has the shell window.
    if (GetShellWindow()) return;
    RegisterBackgroundClass();
    const RECT r = ScreenRect();
    // No owner: an owned window would stay above its owner. A tool window
    // that never activates: no task button, no Alt+Tab entry, no focus.
    HWND h = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, DesktopBackgroundClass, "", WS_POPUP | WS_CLIPSIBLINGS,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (!h) return;
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TDesktopBackground::WndProc));
    // Another program may have taken the shell window since the first check. The window is then
    // destroyed with FHandle still null, and RunDesktopHost ends with code 2.
    if (!SetShellWindow(h)) {
        DestroyWindow(h);
        return;
    }
    FHandle = h;
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

TDesktopBackground::~TDesktopBackground() {
    if (!FHandle) return;
    // With the pointer cleared, messages sent during destruction find no object, and
    // WM_WINDOWPOSCHANGING no longer strips the hide flag.
    SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
    // The system lets go of the shell window with it.
    DestroyWindow(FHandle);
    FHandle = nullptr;
}

void TDesktopBackground::FitScreen() {
    if (!FHandle) return;
    const RECT r = ScreenRect();
    SetWindowPos(FHandle, HWND_BOTTOM, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    InvalidateRect(FHandle, nullptr, TRUE);
}

LRESULT CALLBACK TDesktopBackground::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TDesktopBackground*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    // The second test covers a failed registration: HostMessage is then 0, and a plain WM_NULL
    // must not be taken for a request. Requests answer 1 when carried out and 0 when refused,
    // which HookDesktop relies on.
    if (msg == HostMessage() && msg) {
        switch (wp) {
        case kHook: {
            // The reports go to a window of the shell this host serves only.
            HWND receiver = reinterpret_cast<HWND>(lp);
            if (!IsWindow(receiver) || (HostShellPid && WindowProcess(receiver) != HostShellPid)) return 0;
            SETDESKTOPHOOK(receiver);
            return 1;
        }
        case kRelease:
            RELEASEDESKTOPHOOK();
            return 1;
        case kEnd:
            // Only posts the quit, so the shell gets its answer before the loop in RunDesktopHost
            // ends.
            PostQuitMessage(0);
            return 1;
        default:
            return 0;
        }
    }
    switch (msg) {
    case WM_ERASEBKGND:
        PaintBackground(h, reinterpret_cast<HDC>(wp));
        return 1;
    // The erase has already drawn everything. BeginPaint and EndPaint are still needed to validate
    // the region, or WM_PAINT would keep coming back.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintBackground(h, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING: {
        // Always at the bottom, always the whole screen, never hidden.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOZORDER)) pos->hwndInsertAfter = HWND_BOTTOM;
        if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE)) {
            const RECT r = ScreenRect();
            pos->x = r.left;
            pos->y = r.top;
            pos->cx = r.right - r.left;
            pos->cy = r.bottom - r.top;
        }
        if (self && self->FHandle) pos->flags &= ~UINT(SWP_HIDEWINDOW);
        return 0;
    }
    case WM_DISPLAYCHANGE:
        if (self) self->FitScreen();
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_CLOSE:
        return 0;   // only the shell ends its desktop
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself: a caption drag arrives as 0xF012 and matches
        // SC_MOVE, 0xF010, only after masking.
        switch (wp & 0xFFF0) {
        case SC_CLOSE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_MOVE:
        case SC_SIZE:
            return 0;
        default:
            break;
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// ---- The host process

bool IsDesktopHostArgument(const std::string& arg, DWORD& shellPid) {
    const std::string sw = DesktopHostSwitch;
    if (arg.compare(0, sw.size(), sw) != 0) return false;
    const std::string digits = arg.substr(sw.size());
    // Ten digits are enough for 4294967295, the largest DWORD, and cannot overflow the 64-bit sum;
    // 4294967296 is refused by the range check below. The caller's shellPid is left alone on every
    // failure.
    if (digits.empty() || digits.size() > 10) return false;
    unsigned long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v == 0 || v > 0xFFFFFFFFull) return false;
    shellPid = DWORD(v);
    return true;
}

// Returns 1 when the shell's process cannot be opened, 2 when no background could be made, and 0
// after a normal run. The open handle becomes signalled when the shell exits, so the host does not
// outlive a shell that crashed.
int RunDesktopHost(DWORD shellPid) {
    HANDLE shell = OpenProcess(SYNCHRONIZE, FALSE, shellPid);
    if (!shell) return 1;
    HostShellPid = shellPid;
    InitFileUtils();
    // The shell itself tells the user when SENTINEL is missing.
    ShowHooksMessage = nullptr;
    LoadHookLibrary(ApplicationPath);
    int rc = 0;
    {
        TDesktopBackground background;
        if (!background.Handle()) {
            rc = 2;
        } else {
            // Until the shell asks for the end, or its process is gone.
            for (bool running = true; running;) {
                DWORD w = MsgWaitForMultipleObjects(1, &shell, FALSE, INFINITE, QS_ALLINPUT);
                if (w == WAIT_OBJECT_0 || w == WAIT_FAILED) break;
                MSG m;
                // The queue is emptied on each wake-up, because the wait does not return again for
                // messages that were already there when the queue was last looked at.
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                    if (m.message == WM_QUIT) {
                        running = false;
                        break;
                    }
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
            }
            // Puts the window's own procedure back while the window still exists; the end of this
            // block destroys it, and DoneHooks comes after that.
            RELEASEDESKTOPHOOK();
        }
    }
    DoneHooks();
    CloseHandle(shell);
    return rc;
}

// ---- The shell's side

TDesktopHost::TDesktopHost(vcl::TComponent* owner) : vcl::TComponent(owner) {
    Name = "DesktopHost";
    if (Start()) DesktopHost = this;
}

bool TDesktopHost::Start() {
    if (GetShellWindow()) return false;
    const std::string exe = DesktopHostProgram.empty() ? ThisProgram() : DesktopHostProgram;
    if (exe.empty() || exe.size() >= MAX_PATH) return false;
    std::string cmd = "\"" + exe + "\" " + DesktopHostSwitch + std::to_string(GetCurrentProcessId());
    std::wstring wcmd = vcl::Utf8ToWide(cmd);
    std::wstring wexe = vcl::Utf8ToWide(exe);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own modifiable
    // buffer.
    if (!CreateProcessW(wexe.c_str(), wcmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    FProcess = pi.hProcess;
    FBackground = nullptr;
    // The host's background becomes the shell window, or the host ends.
    const ULONGLONG end = GetTickCount64() + kHostStartTimeout;
    for (;;) {
        HWND shellWnd = GetShellWindow();
        if (shellWnd && WindowProcess(shellWnd) == pi.dwProcessId) {
            FBackground = shellWnd;
            break;
        }
        // The 20 ms wait on the process also paces the loop. Three things end it without a
        // background: another process has the shell window, the host has exited, or ten seconds
        // have passed.
        if (shellWnd || WaitForSingleObject(FProcess, 20) == WAIT_OBJECT_0 || GetTickCount64() > end) break;
    }
    if (!FBackground) {
        if (WaitForSingleObject(FProcess, 0) != WAIT_OBJECT_0) TerminateProcess(FProcess, 1);
        CloseHandle(FProcess);
        FProcess = nullptr;
        return false;
    }
    vcl::BottomWindow = FBackground;
    return true;
}

// True only when a new host was started by this call; a host that is still running gives false as
// well. The check does not block, so it can be called repeatedly.
bool TDesktopHost::KeepRunning(HWND receiver) {
    if (FProcess && WaitForSingleObject(FProcess, 0) != WAIT_OBJECT_0) return false;
    // The host is gone (killed, or it failed): a new one, a few times a run.
    if (FProcess) {
        CloseHandle(FProcess);
        FProcess = nullptr;
    }
    if (vcl::BottomWindow == FBackground) vcl::BottomWindow = nullptr;
    FBackground = nullptr;
    if (FRestarts >= kMaxRestarts || GetShellWindow()) return false;
    // Counted before the attempt, so failed starts use up the limit of three too.
    ++FRestarts;
    if (!Start()) return false;
    // The new host's window is not subclassed yet, so the receiver has to be handed over again.
    if (receiver) HookDesktop(receiver);
    return true;
}

// Asks the host to quit, then kills it if it is still there after three seconds. Termination is
// asynchronous, hence the last wait. With a host that does not respond this can take about seven
// seconds: 2 + 3 + 2.
TDesktopHost::~TDesktopHost() {
    if (DesktopHost == this) DesktopHost = nullptr;
    if (vcl::BottomWindow == FBackground) vcl::BottomWindow = nullptr;
    if (!FProcess) return;
    if (FBackground && IsWindow(FBackground)) {
        DWORD_PTR r = 0;
        SendMessageTimeoutA(FBackground, HostMessage(), kEnd, 0, SMTO_ABORTIFHUNG, 2000, &r);
    }
    if (WaitForSingleObject(FProcess, 3000) != WAIT_OBJECT_0) TerminateProcess(FProcess, 1);
    WaitForSingleObject(FProcess, 2000);
    CloseHandle(FProcess);
    FProcess = nullptr;
}

// The window disappears with its process, so the stored handle is tested on every call.
HWND TDesktopHost::Background() const { return FBackground && IsWindow(FBackground) ? FBackground : nullptr; }

// A null receiver releases the hook instead of setting it. True needs both an answer within two
// seconds and a 1 from the host, so a refused receiver gives false.
bool TDesktopHost::HookDesktop(HWND receiver) {
    HWND bg = Background();
    if (!bg) return false;
    DWORD_PTR r = 0;
    return SendMessageTimeoutA(bg, HostMessage(), receiver ? kHook : kRelease, reinterpret_cast<LPARAM>(receiver),
                               SMTO_ABORTIFHUNG, 2000, &r) &&
           r == 1;
}

void CreateDesktopBackground() {
    if (DesktopHost) return;
    auto* h = new TDesktopHost(vcl::Application);
    // Without a background there is nothing to keep.
    if (DesktopHost != h) delete h;
}

HWND DesktopBackgroundWindow() { return DesktopHost ? DesktopHost->Background() : nullptr; }

void HookDesktopBackground(HWND receiver) {
    if (DesktopHost) DesktopHost->HookDesktop(receiver);
}

void KeepDesktopBackground(HWND receiver) {
    if (DesktopHost) DesktopHost->KeepRunning(receiver);
}

// Goes by class name and not by handle, so it also works in the host, where DesktopHost is not
// set.
bool IsDesktopBackground(HWND wnd) {
    if (!wnd) return false;
    char cls[32];
    return GetClassNameA(wnd, cls, sizeof cls) > 0 && lstrcmpA(cls, DesktopBackgroundClass) == 0;
}

} // namespace quorvex
