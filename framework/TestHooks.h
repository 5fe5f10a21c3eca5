// The seams that exist only for tests, in one place. Every member is empty
// in the program, and an empty member means the real thing (the system
// call, or no observer). A test puts its own in to see or steer a call;
// TestHooks.Reset() empties them all again (the test programs' main does
// so after every test).
//
// The links between units that are filled in later are not here: they are
// in common/Links.h and shell/Links.h.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace vcl {

class TForm;
class TMessageForm;
class TInputQueryForm;

struct TTestHooks {
    // framework/Forms: EndWindowsSession's ExitWindowsEx(EWX_LOGOFF).
    std::function<bool()> EndSessionProc;
    // framework/Dialogs: every message dialog once it is shown (a test
    // answers it here).
    std::function<void(TMessageForm& dialog)> OnMessageDialogShow;
    // framework/Dialogs: every input query once it is shown.
    std::function<void(TInputQueryForm& dialog)> OnInputQueryShow;
    // common/SoundDialogs: PlaySoundFile's PlaySound (name null: stop) and
    // the message dialogs' MessageBeep.
    std::function<bool(const char* name, UINT flags)> PlaySoundProc;
    std::function<void(UINT type)> MessageBeepProc;
    // common/FileUtils: the copy engine's ReadFile and WriteFile (a test
    // makes a disk full or a read fail).
    std::function<BOOL(HANDLE file, void* buffer, DWORD count, DWORD* done)> CopyReadProc;
    std::function<BOOL(HANDLE file, void* buffer, DWORD count, DWORD* done)> CopyWriteProc;
    // shell/Compsys: how a problem of the DDE service name reaches the
    // user (ShowWarningAside).
    std::function<void(const std::string& text)> ShowDdeMessage;
    // shell/ProgressBox: the drop box and the replace box once they are
    // shown (a test answers them through their buttons), and the progress
    // box's tick source (GetTickCount).
    std::function<void(TForm& box)> OnFileOpBoxShow;
    std::function<DWORD()> ProgressTickProc;
    // shell/Desktop: called by Save after each step that wrote to the
    // settings (a test stops a process there), and whether Ctrl is held
    // (GetAsyncKeyState).
    std::function<void(int step)> DesktopSaveStepHook;
    std::function<bool()> CtrlKeyDownProc;

    void Reset() { *this = TTestHooks(); }
};
extern TTestHooks TestHooks;

} // namespace vcl
