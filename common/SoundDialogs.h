// The sounds of the shell: event sounds, message boxes with the sound of
// their type; and the boxes and modal forms that every window shows.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"

namespace quorvex {

// Held here; the system group's loader overwrites it.
extern bool MsgDialogSounds;     // message boxes beep (also the exception box)

// Plays the wave file of an event (the value of its [Sounds] key): empty
// stops what is playing, "<none>" is silent, anything else plays
// asynchronously and is silent when the file cannot be played.
void PlaySoundFile(const std::string& name);
// (A test sees what goes to the system through TestHooks.PlaySoundProc.)

// Message boxes with the sound of their type.
int SoundMessageDlg(const std::string& msg, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons, int helpCtx);
int SoundMessageDlgRes(int ident, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons, int helpCtx);
int SoundMessageDlgResFmt(int ident, const vcl::FormatArgs& args, vcl::TMsgDlgType type,
                          vcl::TMsgDlgButtons buttons, int helpCtx);
void ErrorBoxRes(int ident);
void ErrorBoxResFmt(int ident, const vcl::FormatArgs& args);
// The beep of a message type (MessageBeep's argument), or -1 for none.
int MessageTypeBeep(vcl::TMsgDlgType type);
// The beep of the message boxes (MessageBeep; a test sees the calls
// through TestHooks.MessageBeepProc).
void SoundBeep(UINT type);

// Shows TEXT as a warning box on a thread of its own, so that it holds up
// neither the start-up nor the message loop of the shell.
void ShowWarningAside(const std::string& text);

// Creates a form of class T owned by the application, shows it modally and
// frees it, also when it raises; returns its modal result.
int RunModalForm(const std::function<vcl::TForm*(vcl::TComponent* owner)>& create);
template <class T> int RunModalForm() {
    return RunModalForm([](vcl::TComponent* owner) -> vcl::TForm* { return vcl::CreateForm<T>(owner); });
}

} // namespace quorvex
