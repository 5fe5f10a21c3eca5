// SENTINEL: the system-wide hooks of the shell. The library is loaded into
// every program whose windows the hooks see, so it carries no C++ run-time
// state: no exceptions, no static constructors, no heap objects shared
// between processes. The state of the whole session lives in one record in
// a section shared by all processes; it holds handles and numbers only,
// never pointers. The file monitor's worker thread and the desktop window's
// old procedure belong to the process that started them (the shell).
#include <windows.h>

#include "common/Hooks.h"

using quorvex::WM_HOOKWNDCREATED;
using quorvex::WM_HOOKWNDDESTROYED;
using quorvex::WM_HOOKMOUSEOUTSIDE;
using quorvex::WM_HOOKWNDMINIMIZED;
using quorvex::WM_HOOKWNDACTIVATED;
using quorvex::WM_HOOKDESKTOPMENU;
using quorvex::WM_HOOKDESKTOPBOTH;
using quorvex::WM_HOOKHOTKEY;
using quorvex::WM_HOOKWIN95KEY;
using quorvex::WM_FILESYSCHANGE;
using quorvex::FSC_RESCAN;

namespace {

struct TSentinelState {
    HWND CallbackWnd;      // taskbar: created, destroyed, outside, minimised, activated
    HWND DesktopWnd;       // Computer window: desktop clicks
    HWND KeyboardWnd;      // Computer window: hot keys, Windows key
    HWND FileWnd;          // Computer window: file changes; 0 while the monitor is off
    HWND DesktopTarget;    // the desktop window while it is subclassed
    HHOOK TaskHook;
    HHOOK CallWndHook;
    HHOOK SysCmdHook;      // goes with CallWndHook: refuses caption drags
    HHOOK MouseHook;
    HHOOK KeyboardHook;
    DWORD DesktopProcess;  // the process that subclassed the desktop window
    DWORD HookProcess;     // the process that installed the hooks
    LONG ScreenWidth;
    LONG ScreenHeight;
    LONG YTop;
    LONG YBottom;
    LONG MaxEnabled;
    LONG MouseMonitorOn;
    LONG RCloseEnabled;
    LONG RCloseOnButtonUp;
    LONG Win95KeyOn;
    LONG Started;          // the screen size has been read
};

// Initialised data, so that the linker keeps it in the shared section.
__attribute__((section(".shr"), shared)) TSentinelState State = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
    640, 480, 0, 448, 0, 0, 0, 1, 0, 0};

// Process-local.
HINSTANCE Instance = nullptr;
WNDPROC OldDesktopProc = nullptr;
// The window of this process that last got WM_SYSCOMMAND, for the CBT hook,
// which is not told the window.
DWORD SysCmdThread = 0;
HWND SysCmdWnd = nullptr;
// The window of this process last reported minimised while still active.
HWND ReportedMinimized = nullptr;

constexpr UINT kAnswerTimeout = 250;   // ms a hot-key receiver may take
constexpr WPARAM kCaptionDrag = SC_MOVE | HTCAPTION;

bool IsReportedTopLevel(HWND parent, LONG_PTR style) {
    return parent == nullptr && !(style & WS_CHILD);
}

void Post(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
    if (to) PostMessageA(to, msg, wp, lp);
}

// The receiver's answer, or 0 when there is none in time.
LRESULT Ask(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
    if (!to) return 0;
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(to, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerTimeout, &r)) return 0;
    return LRESULT(r);
}

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

bool IsModifier(WPARAM key) {
    switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU:
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

bool FirstPress(LPARAM keyData) {
    DWORD d = DWORD(keyData);
    return LOWORD(d) == 1 && LONG(d) >= 0;
}

bool HotKey(WPARAM key, LPARAM keyData) {
    if (!FirstPress(keyData) || IsModifier(key)) return false;
    // Ctrl+Alt gives WM_KEYDOWN with the context bit clear, so Alt is also
    // read from the key state.
    bool alt = (DWORD(keyData) & (1u << 29)) || KeyDown(VK_MENU);
    int held = int(KeyDown(VK_SHIFT)) + int(KeyDown(VK_CONTROL)) + int(alt);
    return held >= 2;
}

bool InMenu() {
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &gti)) return false;
    return gti.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE);
}

bool IsWin95Key(WPARAM key, LPARAM keyData) {
    return FirstPress(keyData) && (key == VK_LWIN || key == VK_RWIN) && !InMenu();
}

// Task monitor: top-level windows without owner, created and destroyed.
LRESULT CALLBACK TaskHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        auto* cw = reinterpret_cast<CBT_CREATEWNDA*>(lp);
        if (cw && cw->lpcs && IsReportedTopLevel(cw->lpcs->hwndParent, cw->lpcs->style))
            Post(State.CallbackWnd, WM_HOOKWNDCREATED, wp, 0);
    } else if (code == HCBT_DESTROYWND) {
        HWND h = reinterpret_cast<HWND>(wp);
        HWND parent = GetAncestor(h, GA_PARENT);
        if (parent == GetDesktopWindow() && !GetWindow(h, GW_OWNER) &&
            !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            Post(State.CallbackWnd, WM_HOOKWNDDESTROYED, wp, 0);
    }
    return CallNextHookEx(State.TaskHook, code, wp, lp);
}

// The band rule: a top-level window with a maximise box whose new place
// covers the screen is fitted between YTop and YBottom.
bool CoversScreen(int x, int y, int cx, int cy) {
    return (x <= 0 || y <= 0) && y + cy > State.ScreenHeight + 2 && x + cx > State.ScreenWidth + 2;
}

// Y and CY of the band for a window of STYLE.
void BandFor(LONG_PTR style, int& y, int& cy) {
    y = State.YTop;
    cy = State.YBottom - State.YTop;
    if (style & WS_THICKFRAME) {
        int f = GetSystemMetrics(SM_CYFRAME);
        y -= f;
        cy += 2 * f;
    } else {
        y -= 1;
        cy += 2;
    }
}

bool FitsRule(HWND h, const WINDOWPOS* wp, LONG_PTR& style) {
    if (!wp || (wp->flags & (SWP_NOMOVE | SWP_NOSIZE))) return false;
    style = GetWindowLongPtrA(h, GWL_STYLE);
    if (!(style & WS_MAXIMIZEBOX) || (style & WS_CHILD)) return false;
    return CoversScreen(wp->x, wp->y, wp->cx, wp->cy);
}

// Where the system hands the hook a copy of the position record, the edit
// above has no effect: the window is then moved into the band once it has
// taken the whole screen.
void RefitMoved(HWND h, const WINDOWPOS* wp) {
    LONG_PTR style = 0;
    if (!FitsRule(h, wp, style) || !IsZoomed(h)) return;
    int y, cy;
    BandFor(style, y, cy);
    SetWindowPos(h, nullptr, wp->x, y, wp->cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void FitToBand(HWND h, WINDOWPOS* wp) {
    LONG_PTR style = 0;
    if (!FitsRule(h, wp, style)) return;
    int y, cy;
    BandFor(style, y, cy);
    wp->y = y;
    wp->cy = cy;
}

// Window hook: the band, and activation and minimise reports.
LRESULT CALLBACK CallWndHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
        if (State.MaxEnabled && m->message == WM_WINDOWPOSCHANGING) {
            FitToBand(m->hwnd, reinterpret_cast<WINDOWPOS*>(m->lParam));
        } else if (State.MaxEnabled && m->message == WM_WINDOWPOSCHANGED) {
            RefitMoved(m->hwnd, reinterpret_cast<const WINDOWPOS*>(m->lParam));
        } else if (m->message == WM_SYSCOMMAND) {
            SysCmdThread = GetCurrentThreadId();
            SysCmdWnd = m->hwnd;
        } else if (m->message == WM_SIZE && State.CallbackWnd) {
            // Where minimising leaves the window active (Wine), it is
            // reported as minimised at once; its later deactivation then
            // gives no second report.
            if (m->wParam == SIZE_MINIMIZED) {
                if (GetActiveWindow() == m->hwnd && !(GetWindowLongPtrA(m->hwnd, GWL_STYLE) & WS_CHILD)) {
                    ReportedMinimized = m->hwnd;
                    Post(State.CallbackWnd, WM_HOOKWNDMINIMIZED, WPARAM(m->hwnd), 0);
                }
            } else if (ReportedMinimized == m->hwnd) {
                ReportedMinimized = nullptr;
            }
        } else if (m->message == WM_ACTIVATE && State.CallbackWnd) {
            WORD state = LOWORD(m->wParam);
            if (state == WA_INACTIVE && HIWORD(m->wParam)) {
                if (ReportedMinimized == m->hwnd) ReportedMinimized = nullptr;
                else Post(State.CallbackWnd, WM_HOOKWNDMINIMIZED, WPARAM(m->hwnd), 0);
            } else if (state == WA_ACTIVE || state == WA_CLICKACTIVE)
                Post(State.CallbackWnd, WM_HOOKWNDACTIVATED, WPARAM(m->hwnd), 1);
        }
    }
    return CallNextHookEx(State.CallWndHook, code, wp, lp);
}

// Goes with the window hook: a maximised window is not dragged by its caption.
LRESULT CALLBACK SysCmdHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_SYSCOMMAND && State.MaxEnabled && wp == kCaptionDrag) {
        HWND h = SysCmdThread == GetCurrentThreadId() ? SysCmdWnd : GetActiveWindow();
        if (h && IsZoomed(h)) return 1;
    }
    return CallNextHookEx(State.SysCmdHook, code, wp, lp);
}

// Mouse monitor: the cursor leaving the band, right-click close.
LRESULT CALLBACK MouseHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        auto* m = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
        if (State.MouseMonitorOn && (wp == WM_MOUSEMOVE || wp == WM_NCMOUSEMOVE)) {
            LONG y = m->pt.y;
            if ((State.YTop == 0 && y < State.YBottom) || (State.YTop != 0 && y > State.YTop))
                Post(State.CallbackWnd, WM_HOOKMOUSEOUTSIDE, WPARAM(y), 0);
        } else if (State.RCloseEnabled &&
                   wp == (State.RCloseOnButtonUp ? WM_NCRBUTTONUP : WM_NCRBUTTONDOWN) &&
                   (m->wHitTestCode == HTMAXBUTTON || m->wHitTestCode == HTMINBUTTON) && m->hwnd &&
                   IsWindowEnabled(m->hwnd)) {
            PostMessageA(m->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 1;
        }
    }
    return CallNextHookEx(State.MouseHook, code, wp, lp);
}

// Keyboard hook: possible hot keys and the Windows key go to KeyboardWnd,
// whose nonzero answer swallows the key.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    if (code == HC_ACTION) {
        if (HotKey(wp, lp)) r = Ask(State.KeyboardWnd, WM_HOOKHOTKEY, wp, lp);
        else if (State.Win95KeyOn && IsWin95Key(wp, lp)) r = Ask(State.KeyboardWnd, WM_HOOKWIN95KEY, wp, lp);
    }
    LRESULT next = CallNextHookEx(State.KeyboardHook, code, wp, lp);
    if (LONG(next) > 0) return 1;
    return r ? 1 : 0;
}

// The desktop window's replacement procedure: right clicks on the bare desktop.
LRESULT CALLBACK DesktopWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC old = OldDesktopProc;
    if (msg == WM_RBUTTONDOWN) {
        int other = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        Post(State.DesktopWnd, GetAsyncKeyState(other) < 0 ? WM_HOOKDESKTOPBOTH : WM_HOOKDESKTOPMENU, wp, lp);
    }
    return old ? CallWindowProcA(old, h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

// Only the process that installed a hook removes it: a second copy of the
// shell that loads and frees the library leaves the running one's alone.
void Unhook(HHOOK& h) {
    if (State.HookProcess != GetCurrentProcessId()) return;
    HHOOK old = reinterpret_cast<HHOOK>(InterlockedExchangePointer(reinterpret_cast<PVOID*>(&h), nullptr));
    if (old) UnhookWindowsHookEx(old);
}

HHOOK Hook(int type, HOOKPROC proc) {
    HHOOK h = SetWindowsHookExA(type, proc, Instance, 0);
    if (h) State.HookProcess = GetCurrentProcessId();
    return h;
}

// ---- File monitor -----------------------------------------------------------
// One worker thread in the shell's process waits on one overlapped
// ReadDirectoryChangesW per folder and posts a copy of each changed path.

constexpr int kMaxWatches = MAXIMUM_WAIT_OBJECTS - 1;
constexpr DWORD kWatchBuffer = 16384;
constexpr DWORD kNotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                FILE_NOTIFY_CHANGE_ATTRIBUTES;
constexpr int kMaxPath = 32768;

struct TWatch {
    HANDLE Dir;
    HANDLE Event;
    OVERLAPPED Ov;
    BOOL Subtree;
    BOOL Pending;
    int PathLen;                 // wide characters, without the trailing backslash
    WCHAR Path[MAX_PATH + 1];
    DWORD Buffer[kWatchBuffer / sizeof(DWORD)];
};

enum TRequestKind { rqAdd, rqRemove };
struct TRequest {
    TRequestKind Kind;
    WCHAR Path[MAX_PATH + 1];
    HANDLE Done;       // set by the worker once the request is carried out
    volatile LONG Result;
    TRequest* Next;
};

HANDLE FileThread = nullptr;
HANDLE WakeEvent = nullptr;
volatile LONG StopRequested = 0;
SRWLOCK RequestLock = SRWLOCK_INIT;
TRequest* Requests = nullptr;
TWatch* Watches[kMaxWatches];
int WatchCount = 0;   // read and written by the worker only

void* Alloc(SIZE_T n) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n); }
void Free(void* p) { if (p) HeapFree(GetProcessHeap(), 0, p); }

// A wide path of at most MAX_PATH characters without trailing backslash
// (a root keeps its "C:\"); false when it does not fit.
bool NormalPath(const char* utf8, WCHAR* out) {
    if (!utf8 || !*utf8) return false;
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0 || n > MAX_PATH + 1) return false;
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, n);
    int len = lstrlenW(out);
    while (len > 3 && (out[len - 1] == L'\\' || out[len - 1] == L'/')) out[--len] = 0;
    return true;
}

// The Z: drive is the whole Unix tree under Wine: never watched.
bool IsExcludedDrive(const WCHAR* p) {
    const WCHAR* s = p;
    if (s[0] == L'\\' && s[1] == L'\\' && (s[2] == L'?' || s[2] == L'.') && s[3] == L'\\') s += 4;
    return (s[0] == L'Z' || s[0] == L'z') && s[1] == L':';
}

bool SamePath(const WCHAR* a, const WCHAR* b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

bool Arm(TWatch* w) {
    ResetEvent(w->Event);
    ZeroMemory(&w->Ov, sizeof w->Ov);
    w->Ov.hEvent = w->Event;
    w->Pending = ReadDirectoryChangesW(w->Dir, w->Buffer, kWatchBuffer, w->Subtree, kNotifyFilter, nullptr, &w->Ov, nullptr);
    return w->Pending;
}

void CloseWatch(TWatch* w) {
    if (w->Pending) {
        CancelIoEx(w->Dir, &w->Ov);
        DWORD got;
        GetOverlappedResult(w->Dir, &w->Ov, &got, TRUE);
    }
    CloseHandle(w->Dir);
    CloseHandle(w->Event);
    Free(w);
}

bool AddWatch(const WCHAR* path, BOOL subtree) {
    if (WatchCount >= kMaxWatches || IsExcludedDrive(path)) return false;
    for (int i = 0; i < WatchCount; ++i)
        if (SamePath(Watches[i]->Path, path)) return true;
    auto* w = static_cast<TWatch*>(Alloc(sizeof(TWatch)));
    if (!w) return false;
    lstrcpynW(w->Path, path, MAX_PATH + 1);
    w->PathLen = lstrlenW(w->Path);
    if (w->PathLen > 0 && w->Path[w->PathLen - 1] == L'\\') w->Path[--w->PathLen] = 0;
    w->Subtree = subtree;
    w->Dir = CreateFileW(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (w->Dir == INVALID_HANDLE_VALUE) {
        Free(w);
        return false;
    }
    w->Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!w->Event || !Arm(w)) {
        if (w->Event) CloseHandle(w->Event);
        CloseHandle(w->Dir);
        Free(w);
        return false;
    }
    Watches[WatchCount++] = w;
    return true;
}

bool RemoveWatch(const WCHAR* path) {
    for (int i = 0; i < WatchCount; ++i) {
        if (Watches[i]->Subtree || !SamePath(Watches[i]->Path, path)) continue;
        CloseWatch(Watches[i]);
        Watches[i] = Watches[--WatchCount];
        return true;
    }
    return false;
}

// Posts a copy of FOLDER\NAME (NAME may be empty) to the file window.
void PostPath(WPARAM code, const TWatch* w, const WCHAR* name, int nameLen) {
    HWND to = State.FileWnd;
    if (!to) return;
    static WCHAR full[kMaxPath];   // the worker's alone
    int len = w->PathLen;
    if (len + 1 + nameLen + 1 > kMaxPath) return;
    CopyMemory(full, w->Path, len * sizeof(WCHAR));
    if (nameLen > 0) {
        full[len++] = L'\\';
        CopyMemory(full + len, name, nameLen * sizeof(WCHAR));
        len += nameLen;
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, full, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0 && len > 0) return;
    char* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, SIZE_T(n) + 1));
    if (!copy) return;
    WideCharToMultiByte(CP_UTF8, 0, full, len, copy, n, nullptr, nullptr);
    copy[n] = 0;
    if (!PostMessageA(to, WM_FILESYSCHANGE, code, reinterpret_cast<LPARAM>(copy))) LocalFree(copy);
}

void Deliver(TWatch* w) {
    DWORD got = 0;
    BOOL ok = GetOverlappedResult(w->Dir, &w->Ov, &got, FALSE);
    w->Pending = FALSE;
    if (!ok || got == 0) {
        // The buffer overflowed or the watch broke: the folder must be read again.
        PostPath(FSC_RESCAN, w, nullptr, 0);
    } else {
        const BYTE* p = reinterpret_cast<const BYTE*>(w->Buffer);
        const BYTE* end = p + got;
        for (;;) {
            if (p + sizeof(FILE_NOTIFY_INFORMATION) > end) break;
            auto* fi = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
            int nameLen = int(fi->FileNameLength / sizeof(WCHAR));
            if (reinterpret_cast<const BYTE*>(fi->FileName) + fi->FileNameLength > end) break;
            if (fi->Action >= FILE_ACTION_ADDED && fi->Action <= FILE_ACTION_RENAMED_NEW_NAME)
                PostPath(WPARAM(fi->Action), w, fi->FileName, nameLen);
            if (!fi->NextEntryOffset) break;
            p += fi->NextEntryOffset;
        }
    }
    Arm(w);
}

void TakeRequests() {
    AcquireSRWLockExclusive(&RequestLock);
    TRequest* list = Requests;
    Requests = nullptr;
    ReleaseSRWLockExclusive(&RequestLock);
    // Oldest first.
    TRequest* rev = nullptr;
    while (list) {
        TRequest* n = list->Next;
        list->Next = rev;
        rev = list;
        list = n;
    }
    while (rev) {
        TRequest* n = rev->Next;
        bool ok = rev->Kind == rqAdd ? AddWatch(rev->Path, FALSE) : RemoveWatch(rev->Path);
        InterlockedExchange(&rev->Result, ok ? 1 : 0);
        SetEvent(rev->Done);   // the requester frees it
        rev = n;
    }
}

DWORD WINAPI FileMonitorThread(void*) {
    // The fixed drives' roots with everything below them; where the system
    // cannot watch a subtree the folders named by WATCHFOLDER still are.
    DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
        if (!(drives & (1u << d))) continue;
        WCHAR root[4] = {WCHAR(L'A' + d), L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_FIXED) AddWatch(root, TRUE);
    }
    HANDLE waits[MAXIMUM_WAIT_OBJECTS];
    for (;;) {
        TakeRequests();
        if (StopRequested) break;
        waits[0] = WakeEvent;
        for (int i = 0; i < WatchCount; ++i) waits[i + 1] = Watches[i]->Event;
        DWORD r = WaitForMultipleObjects(DWORD(WatchCount + 1), waits, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0) continue;
        if (r > WAIT_OBJECT_0 && r <= WAIT_OBJECT_0 + DWORD(WatchCount)) {
            Deliver(Watches[r - WAIT_OBJECT_0 - 1]);
            continue;
        }
        break;
    }
    while (WatchCount > 0) CloseWatch(Watches[--WatchCount]);
    return 0;
}

// Hands a request to the worker and waits until it has been carried out.
bool Request(TRequestKind kind, const char* path) {
    auto* rq = static_cast<TRequest*>(Alloc(sizeof(TRequest)));
    if (!rq) return false;
    rq->Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!rq->Done || !NormalPath(path, rq->Path)) {
        if (rq->Done) CloseHandle(rq->Done);
        Free(rq);
        return false;
    }
    rq->Kind = kind;
    AcquireSRWLockExclusive(&RequestLock);
    rq->Next = Requests;
    Requests = rq;
    ReleaseSRWLockExclusive(&RequestLock);
    SetEvent(WakeEvent);
    HANDLE both[2] = {rq->Done, FileThread};
    DWORD w = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    bool ok = w == WAIT_OBJECT_0 && rq->Result;
    if (w != WAIT_OBJECT_0) {
        // The worker ended first; STOPFILEMONITOR frees what it did not take.
        return false;
    }
    CloseHandle(rq->Done);
    Free(rq);
    return ok;
}

} // namespace

extern "C" {

void STOPTASKMONITOR() { Unhook(State.TaskHook); }

void STARTTASKMONITOR() {
    STOPTASKMONITOR();
    State.TaskHook = Hook(WH_CBT, TaskHookProc);
}

void UNHOOKWNDHOOK() {
    Unhook(State.CallWndHook);
    Unhook(State.SysCmdHook);
}

void SETWNDHOOK() {
    UNHOOKWNDHOOK();
    State.CallWndHook = Hook(WH_CALLWNDPROC, CallWndHookProc);
    if (State.CallWndHook) State.SysCmdHook = Hook(WH_CBT, SysCmdHookProc);
}

void SETYLIMIT(int top, int bottom) {
    State.YTop = top;
    State.YBottom = bottom;
}

void STOPMOUSEMONITOR() { Unhook(State.MouseHook); }

void STARTMOUSEMONITOR() {
    STOPMOUSEMONITOR();
    State.MouseHook = Hook(WH_MOUSE, MouseHookProc);
}

void ENABLEMOUSEMONITOR() { State.MouseMonitorOn = 1; }
void DISABLEMOUSEMONITOR() { State.MouseMonitorOn = 0; }
void SETCALLBACKWND(HWND wnd) { State.CallbackWnd = wnd; }
void SETMAXENABLED(BOOL value) { State.MaxEnabled = value ? 1 : 0; }
void SETRCLOSEENABLED(BOOL value) { State.RCloseEnabled = value ? 1 : 0; }

void RELEASEDESKTOPHOOK() {
    // Only the process that subclassed the desktop window can put its
    // procedure back.
    if (!OldDesktopProc || State.DesktopProcess != GetCurrentProcessId()) return;
    HWND target = State.DesktopTarget;
    if (target && IsWindow(target)) SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldDesktopProc));
    OldDesktopProc = nullptr;
    State.DesktopTarget = nullptr;
    State.DesktopProcess = 0;
}

// The desktop is the shell window (GetShellWindow), which must be a window
// of the calling process; otherwise nothing is subclassed.
void SETDESKTOPHOOK(HWND wnd) {
    RELEASEDESKTOPHOOK();
    State.DesktopWnd = wnd;
    HWND desk = GetShellWindow();
    DWORD pid = 0;
    if (!desk || !GetWindowThreadProcessId(desk, &pid) || pid != GetCurrentProcessId()) return;
    LONG_PTR old = SetWindowLongPtrA(desk, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DesktopWndProc));
    if (!old) return;
    OldDesktopProc = reinterpret_cast<WNDPROC>(old);
    State.DesktopTarget = desk;
    State.DesktopProcess = pid;
}

void STOPKEYBOARDHOOK() { Unhook(State.KeyboardHook); }

void STARTKEYBOARDHOOK(HWND wnd) {
    STOPKEYBOARDHOOK();
    State.KeyboardWnd = wnd;
    State.KeyboardHook = Hook(WH_KEYBOARD, KeyboardHookProc);
}

void SETRBUTTONUPCLOSE(BOOL value) { State.RCloseOnButtonUp = value ? 1 : 0; }
BOOL ISHOTKEY(WPARAM key, LPARAM keyData) { return HotKey(key, keyData); }
void SETWIN95KEYENABLED(BOOL value) { State.Win95KeyOn = value ? 1 : 0; }

void STOPFILEMONITOR() {
    if (!FileThread) return;   // not running in this process
    State.FileWnd = nullptr;
    InterlockedExchange(&StopRequested, 1);
    SetEvent(WakeEvent);
    WaitForSingleObject(FileThread, INFINITE);
    CloseHandle(FileThread);
    FileThread = nullptr;
    CloseHandle(WakeEvent);
    WakeEvent = nullptr;
    // Requests nobody took.
    AcquireSRWLockExclusive(&RequestLock);
    TRequest* list = Requests;
    Requests = nullptr;
    ReleaseSRWLockExclusive(&RequestLock);
    while (list) {
        TRequest* n = list->Next;
        CloseHandle(list->Done);
        Free(list);
        list = n;
    }
}

BOOL STARTFILEMONITOR(HWND wnd) {
    STOPFILEMONITOR();
    if (!wnd) return FALSE;
    StopRequested = 0;
    WakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!WakeEvent) return FALSE;
    State.FileWnd = wnd;
    FileThread = CreateThread(nullptr, 0, FileMonitorThread, nullptr, 0, nullptr);
    if (!FileThread) {
        State.FileWnd = nullptr;
        CloseHandle(WakeEvent);
        WakeEvent = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL WATCHFOLDER(const char* path) {
    if (!FileThread) return FALSE;
    WCHAR p[MAX_PATH + 1];
    if (!NormalPath(path, p) || IsExcludedDrive(p)) return FALSE;
    DWORD a = GetFileAttributesW(p);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
    return Request(rqAdd, path);
}

void UNWATCHFOLDER(const char* path) {
    if (FileThread) Request(rqRemove, path);
}

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Instance = inst;
        DisableThreadLibraryCalls(inst);
        // The first process to load the library reads the screen size once.
        if (InterlockedCompareExchange(&State.Started, 1, 0) == 0) {
            State.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
            State.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
            State.YTop = 0;
            State.YBottom = State.ScreenHeight - 32;
        }
    }
    return TRUE;
}

} // extern "C"
