/*
 * Binds the exports of SENTINEL.DLL to global function pointers, so that callers can use the hook
 * operations without asking whether the library is there. The pointers start at functions that do
 * nothing; LoadHookLibrary replaces them with the library's addresses, and a failed load or
 * DoneHooks puts the idle functions back. HookLibrary and HooksAvailable are set only once the
 * required operations are all bound. InitHooks reads ApplicationPath, so that must be filled in
 * first.
 */
#include "common/Hooks.h"

#include <cstring>

#include "framework/Trace.h"
#include "common/SoundDialogs.h"
#include "common/FileUtils.h"
#include "framework/SysUtils.h"

namespace quorvex {

HMODULE HookLibrary = nullptr;
bool HooksAvailable = false;
std::string HooksLoadError;

namespace {

// What the operations do while SENTINEL is not bound: nothing.
void NoOp() {}
void NoOpLimit(int, int) {}
void NoOpWnd(HWND) {}
void NoOpBool(BOOL) {}
BOOL NoHotKey(WPARAM, LPARAM) { return FALSE; }
BOOL NoFileMonitor(HWND) { return FALSE; }
BOOL NoWatch(const char*) { return FALSE; }
void NoUnwatch(const char*) {}

// Leaves the variable untouched when the export is missing. The type comes from the variable alone
// and nothing checks it against the library, so a pointer's declaration must match the exported
// function exactly.
template <typename F>
bool Bind(HMODULE lib, const char* name, F& var) {
    FARPROC p = GetProcAddress(lib, name);
    if (!p) return false;
    var = reinterpret_cast<F>(reinterpret_cast<void*>(p));
    return true;
}

void Unbind() {
    STARTTASKMONITOR = NoOp;
    STOPTASKMONITOR = NoOp;
    SETWNDHOOK = NoOp;
    UNHOOKWNDHOOK = NoOp;
    SETYLIMIT = NoOpLimit;
    STARTMOUSEMONITOR = NoOp;
    STOPMOUSEMONITOR = NoOp;
    ENABLEMOUSEMONITOR = NoOp;
    DISABLEMOUSEMONITOR = NoOp;
    SETCALLBACKWND = NoOpWnd;
    SETMAXENABLED = NoOpBool;
    SETRCLOSEENABLED = NoOpBool;
    SETDESKTOPHOOK = NoOpWnd;
    RELEASEDESKTOPHOOK = NoOp;
    STARTKEYBOARDHOOK = NoOpWnd;
    STOPKEYBOARDHOOK = NoOp;
    SETRBUTTONUPCLOSE = NoOpBool;
    ISHOTKEY = NoHotKey;
    SETWIN95KEYENABLED = NoOpBool;
    STARTFILEMONITOR = NoFileMonitor;
    STOPFILEMONITOR = NoOp;
    WATCHFOLDER = NoWatch;
    UNWATCHFOLDER = NoUnwatch;
}

// The first of the 21 names that LIB lacks, or null when it has them all.
const char* BindAll(HMODULE lib) {
// The pointer variable's name doubles as the export name, so renaming one breaks its lookup. The
// first failure returns from BindAll with the earlier pointers already bound; the caller has to
// undo them.
#define BIND(name) if (!Bind(lib, #name, name)) return #name
    BIND(STARTTASKMONITOR);
    BIND(STOPTASKMONITOR);
    BIND(SETWNDHOOK);
    BIND(UNHOOKWNDHOOK);
    BIND(SETYLIMIT);
    BIND(STARTMOUSEMONITOR);
    BIND(STOPMOUSEMONITOR);
    BIND(ENABLEMOUSEMONITOR);
    BIND(DISABLEMOUSEMONITOR);
    BIND(SETCALLBACKWND);
    BIND(SETMAXENABLED);
    BIND(SETRCLOSEENABLED);
    BIND(SETDESKTOPHOOK);
    BIND(RELEASEDESKTOPHOOK);
    BIND(STARTKEYBOARDHOOK);
    BIND(STOPKEYBOARDHOOK);
    BIND(SETRBUTTONUPCLOSE);
    BIND(ISHOTKEY);
    BIND(SETWIN95KEYENABLED);
    BIND(STARTFILEMONITOR);
    BIND(STOPFILEMONITOR);
#undef BIND
    // The per-folder watches are an addition; without them the drives'
    // roots are still watched.
    if (!Bind(lib, "WATCHFOLDER", WATCHFOLDER) || !Bind(lib, "UNWATCHFOLDER", UNWATCHFOLDER)) {
        // Resets both, so that a library with only one of the pair never leaves a watch that
        // cannot be taken back. This does not count as a failed load.
        WATCHFOLDER = NoWatch;
        UNWATCHFOLDER = NoUnwatch;
    }
    return nullptr;
}

} // namespace

// Plain function addresses are constant initialisers, so these pointers can be called even while
// other globals are still being constructed.
void (*STARTTASKMONITOR)() = NoOp;
void (*STOPTASKMONITOR)() = NoOp;
void (*SETWNDHOOK)() = NoOp;
void (*UNHOOKWNDHOOK)() = NoOp;
void (*SETYLIMIT)(int, int) = NoOpLimit;
void (*STARTMOUSEMONITOR)() = NoOp;
void (*STOPMOUSEMONITOR)() = NoOp;
void (*ENABLEMOUSEMONITOR)() = NoOp;
void (*DISABLEMOUSEMONITOR)() = NoOp;
void (*SETCALLBACKWND)(HWND) = NoOpWnd;
void (*SETMAXENABLED)(BOOL) = NoOpBool;
void (*SETRCLOSEENABLED)(BOOL) = NoOpBool;
void (*SETDESKTOPHOOK)(HWND) = NoOpWnd;
void (*RELEASEDESKTOPHOOK)() = NoOp;
void (*STARTKEYBOARDHOOK)(HWND) = NoOpWnd;
void (*STOPKEYBOARDHOOK)() = NoOp;
void (*SETRBUTTONUPCLOSE)(BOOL) = NoOpBool;
BOOL (*ISHOTKEY)(WPARAM, LPARAM) = NoHotKey;
void (*SETWIN95KEYENABLED)(BOOL) = NoOpBool;
BOOL (*STARTFILEMONITOR)(HWND) = NoFileMonitor;
void (*STOPFILEMONITOR)() = NoOp;
BOOL (*WATCHFOLDER)(const char*) = NoWatch;
void (*UNWATCHFOLDER)(const char*) = NoUnwatch;

void (*ShowHooksMessage)(const std::string& text) = ShowWarningAside;

// Unloads an earlier library first, so a reload that fails leaves no hooks at all rather than the
// old ones.
bool LoadHookLibrary(const std::string& folder) {
    DoneHooks();
    HooksLoadError.clear();
    std::string path = folder + "SENTINEL.DLL";
    // A full path: the library is never looked for along the search path.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // MAX_PATH counts the closing null: a path of 259 characters is tried, one of 260 is refused
    // without a call. The flag makes Windows look for the library's own dependencies in its
    // folder.
    HMODULE lib = path.size() < MAX_PATH ? LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
    // Taken before SetErrorMode and FreeLibrary run, since later calls may overwrite the thread's
    // last error.
    DWORD err = lib ? 0 : GetLastError();
    SetErrorMode(oldMode);
    const char* missing = nullptr;
    if (lib) {
        missing = BindAll(lib);
        if (!missing) {
            HookLibrary = lib;
            HooksAvailable = true;
            QV_TRACE("hooks library " << path << " loaded");
            return true;
        }
        FreeLibrary(lib);
    }
    // Some pointers may already lead into the library just freed; they must be reset before
    // anything calls them. The name in missing is a literal of this program, so it outlives the
    // library.
    Unbind();
    if (missing)
        HooksLoadError = "The hooks library " + path + " lacks its operation " + missing + ".";
    else if (path.size() >= MAX_PATH)
        HooksLoadError = "The path of the hooks library is too long: " + path;
    else
        HooksLoadError = "The hooks library " + path + " could not be loaded: " + vcl::SysErrorMessage(err);
    HooksLoadError += "\r\n\r\nQuorvex runs without the taskbar's window reports, the fitting of maximised "
                      "windows, right-click close, desktop clicks, global hot keys and the file monitor.";
    QV_TRACE(HooksLoadError);
    if (ShowHooksMessage) ShowHooksMessage(HooksLoadError);
    return false;
}

// The order matters: the stop calls need the pointers still bound, and the pointers must be reset
// before the code behind them is unmapped. With no library loaded it only resets the state, so
// repeated calls do no harm.
void DoneHooks() {
    HMODULE lib = HookLibrary;
    if (lib) {
        // Nothing of the library may stay installed once it is freed; what
        // this process did not start is left alone by the library itself.
        STOPTASKMONITOR();
        UNHOOKWNDHOOK();
        STOPMOUSEMONITOR();
        STOPKEYBOARDHOOK();
        RELEASEDESKTOPHOOK();
        STOPFILEMONITOR();
    }
    Unbind();
    HookLibrary = nullptr;
    HooksAvailable = false;
    if (lib) FreeLibrary(lib);
}

void InitHooks() {
    LoadHookLibrary(ApplicationPath);
    vcl::AddExitProc(DoneHooks);
}

} // namespace quorvex
