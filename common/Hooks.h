// The hooks library SENTINEL: the messages it sends and the binding of its
// operations. QUORVEX loads SENTINEL.DLL from its own folder only; when the
// library or one of its operations is missing the shell runs without the
// hook features and every operation below does nothing (STARTFILEMONITOR
// and ISHOTKEY then answer false).
#pragma once
#include <windows.h>

#include <string>

namespace quorvex {

// Reports of SENTINEL. All are posted, except the two that need an answer
// (hot key and Windows key), which are sent with a short timeout; no answer
// in time counts as "not handled".
constexpr UINT WM_HOOKWNDCREATED = WM_USER + 200;    // 1224: wParam the new top-level window
constexpr UINT WM_HOOKWNDDESTROYED = WM_USER + 201;  // 1225: wParam the window
constexpr UINT WM_HOOKMOUSEOUTSIDE = WM_USER + 202;  // 1226: wParam the cursor's screen y
constexpr UINT WM_HOOKWNDMINIMIZED = WM_USER + 203;  // 1227: wParam the window deactivated while minimised
constexpr UINT WM_HOOKWNDACTIVATED = WM_USER + 204;  // 1228: wParam the window activated, lParam 1
constexpr UINT WM_HOOKDESKTOPMENU = WM_USER + 205;   // 1229: wParam key flags, lParam the point
constexpr UINT WM_HOOKDESKTOPBOTH = WM_USER + 206;   // 1230: as 1229, with the left button held
constexpr UINT WM_HOOKHOTKEY = WM_USER + 207;        // 1231: wParam virtual key, lParam key data; nonzero reply swallows the key
constexpr UINT WM_HOOKWIN95KEY = WM_USER + 209;      // 1233: wParam VK_LWIN or VK_RWIN, lParam key data; likewise
// 52: wParam one of the FSC_ codes, lParam a copy of the full path (UTF-8)
// made with LocalAlloc: the receiver frees it with LocalFree.
constexpr UINT WM_FILESYSCHANGE = 52;

enum : WPARAM {
    FSC_RESCAN = 0,    // changes were lost; the path is the watched folder
    FSC_ADDED = 1,
    FSC_REMOVED = 2,
    FSC_MODIFIED = 3,
    FSC_RENAMEDOLD = 4,
    FSC_RENAMEDNEW = 5,
};

extern HMODULE HookLibrary;
// Whether SENTINEL was loaded with all 21 operations.
extern bool HooksAvailable;
// Why not, when it was not (empty otherwise).
extern std::string HooksLoadError;

// The operations, named like the library's exports, in their export order.
extern void (*STARTTASKMONITOR)();
extern void (*STOPTASKMONITOR)();
extern void (*SETWNDHOOK)();
extern void (*UNHOOKWNDHOOK)();
extern void (*SETYLIMIT)(int top, int bottom);
extern void (*STARTMOUSEMONITOR)();
extern void (*STOPMOUSEMONITOR)();
extern void (*ENABLEMOUSEMONITOR)();
extern void (*DISABLEMOUSEMONITOR)();
extern void (*SETCALLBACKWND)(HWND wnd);
extern void (*SETMAXENABLED)(BOOL value);
extern void (*SETRCLOSEENABLED)(BOOL value);
extern void (*SETDESKTOPHOOK)(HWND wnd);
extern void (*RELEASEDESKTOPHOOK)();
extern void (*STARTKEYBOARDHOOK)(HWND wnd);
extern void (*STOPKEYBOARDHOOK)();
extern void (*SETRBUTTONUPCLOSE)(BOOL value);
extern BOOL (*ISHOTKEY)(WPARAM key, LPARAM keyData);
extern void (*SETWIN95KEYENABLED)(BOOL value);
extern BOOL (*STARTFILEMONITOR)(HWND wnd);
extern void (*STOPFILEMONITOR)();
// Besides the drive roots the file monitor watches the folders named here,
// each on its own (subfolders are not included). False when the folder
// cannot be watched (missing, on the Z: drive, too many folders).
extern BOOL (*WATCHFOLDER)(const char* path);
extern void (*UNWATCHFOLDER)(const char* path);

// Shows the one message about a missing library or operation (by default in
// a message box on a thread of its own, which blocks nothing). Replaceable,
// so that programs without a user (tests) can take the text instead.
extern void (*ShowHooksMessage)(const std::string& text);

void InitHooks();
// Loads SENTINEL.DLL from FOLDER (with a trailing backslash) and binds the
// operations; on failure unbinds them all and shows the message once.
bool LoadHookLibrary(const std::string& folder);
void DoneHooks();

} // namespace quorvex
