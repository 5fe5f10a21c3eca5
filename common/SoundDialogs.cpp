/*
 * Plays the event sounds, shows message boxes that beep according to their type, and runs modal
 * forms. The message box helpers all end in SoundMessageDlg, which gets the beep from
 * MessageTypeBeep and sounds it if MsgDialogSounds is on. Sounds and beeps pass through TestHooks,
 * where a hook that is set replaces the system call. ShowWarningAside stands apart: it shows its
 * box from a separate thread.
 */
#include "common/SoundDialogs.h"

#include <mmsystem.h>

#include <cstring>
#include <memory>

#include "common/WaitCursor.h"
#include "framework/TestHooks.h"

using namespace vcl;

namespace quorvex {

bool MsgDialogSounds = false;

namespace {

bool SystemPlaySound(const char* name, UINT flags) {
    if (TestHooks.PlaySoundProc) return TestHooks.PlaySoundProc(name, flags);
    return PlaySoundA(name, nullptr, flags) != FALSE;
}

// The thread owns the text it is given and frees it once the box is closed.
DWORD WINAPI WarningThread(void* p) {
    char* text = static_cast<char*>(p);
    MessageBoxA(nullptr, text, "Quorvex", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    delete[] text;
    return 0;
}

} // namespace

void PlaySoundFile(const std::string& name) {
    if (name.empty()) {
        SystemPlaySound(nullptr, SND_ASYNC);
        return;
    }
    if (AnsiCompareText(name, "<none>") == 0) return;
    // A name too long for a path names no file of ours: silence rather
    // than a cut name that might be another file.
    if (name.size() >= MAX_PATH) return;
    // Asynchronous, and silent when the file is missing or no wave: the
    // shell never waits on a sound.
    SystemPlaySound(name.c_str(), SND_ASYNC | SND_NODEFAULT);
}

int MessageTypeBeep(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return MB_ICONEXCLAMATION;
    case mtError: return MB_ICONHAND;
    // 0 is a valid argument of MessageBeep, the default sound, so "no beep" has to be -1 and
    // callers test for >= 0.
    case mtInformation: return 0;
    case mtConfirmation: return MB_ICONQUESTION;
    default: return -1;
    }
}

int SoundMessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    int beep = MessageTypeBeep(type);
    // The beep must come before the box, because MessageDlg returns only after the user has
    // answered.
    if (MsgDialogSounds && beep >= 0) SoundBeep(UINT(beep));
    return MessageDlg(msg, type, buttons, helpCtx);
}

int SoundMessageDlgRes(int ident, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    return SoundMessageDlg(LoadStr(ident), type, buttons, helpCtx);
}

int SoundMessageDlgResFmt(int ident, const FormatArgs& args, TMsgDlgType type, TMsgDlgButtons buttons,
                          int helpCtx) {
    return SoundMessageDlg(FmtLoadStr(ident, args), type, buttons, helpCtx);
}

void ErrorBoxRes(int ident) { SoundMessageDlg(LoadStr(ident), mtError, mbOKOnly, 0); }

void ErrorBoxResFmt(int ident, const FormatArgs& args) {
    SoundMessageDlg(FmtLoadStr(ident, args), mtError, mbOKOnly, 0);
}

void SoundBeep(UINT type) {
    if (TestHooks.MessageBeepProc) TestHooks.MessageBeepProc(type);
    else MessageBeep(type);
}

void ShowWarningAside(const std::string& text) {
    // The thread may read the text after the caller's string is gone, so it gets its own copy,
    // with the closing zero included.
    char* copy = new char[text.size() + 1];
    memcpy(copy, text.c_str(), text.size() + 1);
    HANDLE t = CreateThread(nullptr, 0, WarningThread, copy, 0, nullptr);
    // Closing the handle does not end the thread. If none was started, nobody else would free the
    // copy.
    if (t) CloseHandle(t);
    else delete[] copy;
}

int RunModalForm(const std::function<TForm*(TComponent* owner)>& create) {
    SetWaitCursor();
    // The unique_ptr hands the new form over to ShowModalAndFree, so the caller keeps no pointer
    // to it.
    return ShowModalAndFree(std::unique_ptr<TForm>(create(Application)));
}

} // namespace quorvex
