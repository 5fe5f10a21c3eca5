// The small interface routines that every window of the shell uses:
// arithmetic, 3-D frames, event sounds, the hourglass, combo-box histories,
// message boxes with sounds, modal forms, icon reduction and the selected
// look of icons, text shortening, folder and file-date wrappers.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"

namespace quorvex {

// Settings held here; the system group's loader overwrites them.
// (MaxHistorySize and RepaintBeforeHourglass are globals of SettingsStore.)
extern bool MsgDialogSounds;     // message boxes beep (also the exception box)
extern bool DarkIconStretch;     // plain icon reduction keeps dark pixels
extern bool HQIconStretch;       // icons are reduced by averaging

// Integers, bits, rectangles.
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
inline bool HasBits(uint32_t value, uint32_t mask) { return (value & mask) != 0; }
inline uint32_t SetBits(uint32_t value, uint32_t mask) { return value | mask; }
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
bool RectsIntersect(const RECT& a, const RECT& b);
RECT PointsToRect(POINT a, POINT b);

// 3-D frames one pixel wide.
void RaisedFrame(vcl::TCanvas& canvas, RECT r);
void LoweredFrame(vcl::TCanvas& canvas, RECT r);
void RecessControl(vcl::TCanvas& canvas, vcl::TControl& control);

// Plays the wave file of an event (the value of its [Sounds] key): empty
// stops what is playing, "<none>" is silent, anything else plays
// asynchronously and is silent when the file cannot be played.
void PlaySoundFile(const std::string& name);
// (A test sees what goes to the system through TestHooks.PlaySoundProc.)

// The cursor.
void SetWaitCursor();
void SetArrowCursor();
void RefreshCursor();
void RepaintWindows();
BOOL CALLBACK UpdateWindowProc(HWND wnd, LPARAM param);

// Arrays of controls.
int GetRadioIndex(std::initializer_list<vcl::TRadioButton*> buttons);
void SetRadioIndex(std::initializer_list<vcl::TRadioButton*> buttons, int index);
template <class TSpeed> void SetDownIndex(std::initializer_list<TSpeed*> buttons, int index) {
    int i = 0;
    for (TSpeed* b : buttons) b->SetDown(i++ == index);
}
void EnableControlArray(std::initializer_list<vcl::TControl*> controls, bool value);

// Combo-box histories, newest first, at most MaxHistorySize entries.
bool AddToHistory(vcl::TComboBox& combo);
void SetComboDefault(vcl::TComboBox& combo, const std::string& s);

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

// Creates a form of class T owned by the application, shows it modally and
// frees it, also when it raises; returns its modal result.
int RunModalForm(const std::function<vcl::TForm*(vcl::TComponent* owner)>& create);
template <class T> int RunModalForm() {
    return RunModalForm([](vcl::TComponent* owner) -> vcl::TForm* { return vcl::CreateForm<T>(owner); });
}

// Bitmaps and icons.
vcl::TBitmap& PrepareBitmap(vcl::TBitmap& bitmap, int w, int h, vcl::TColor color);
vcl::TBitmap* CreateDitherBitmap(vcl::TColor back, vcl::TColor fore);
void ReplaceBitmapColor(vcl::TBitmap& bitmap, vcl::TColor oldColor, vcl::TColor newColor);
void MakeSmallIconBitmap(HICON icon, vcl::TBitmap& bitmap, vcl::TColor back);
void DrawHighlightedIcon(vcl::TCanvas& canvas, HICON icon, int x, int y, vcl::TColor color);
// The brush of DrawHighlightedIcon (made on its first call); freeing it
// makes the next call build it in the colour then given.
void FreeDitherBrush();
bool DitherBrushMade();

// Texts.
std::string FitTextWithEllipsis(const std::string& s, vcl::TCanvas& canvas, int maxWidth);
std::string TrimBlanks(const std::string& s);
void CopyStringsToClipboard(const vcl::TStrings& strings);
// Puts TEXT (UTF-8) on the clipboard as its only text.
void CopyTextToClipboard(const std::string& text);
// Shows TEXT as a warning box on a thread of its own, so that it holds up
// neither the start-up nor the message loop of the shell.
void ShowWarningAside(const std::string& text);
std::string FormatShortTime(const SYSTEMTIME& time);

// Timing.
uint64_t MillisecondsSinceStart();
void BusyWait(unsigned ms);

// Dates: the date and time of a DOS file stamp (date in the high word);
// today when it does not convert.
SYSTEMTIME SafeFileDate(uint32_t dosDateTime);

// Windows.
POINT GetMinPosition(HWND wnd);
void SetMinPosition(HWND wnd, POINT p);
// Right edges of the header sections, stored through the targets (null
// targets are skipped but counted).
void GetHeaderPositions(const std::vector<int>& sectionWidths, std::initializer_list<int*> targets);

// Objects.
template <class T> void FreeAndNil(T*& obj) {
    T* o = obj;
    obj = nullptr;
    delete o;
}

// Folders.
std::string CurrentDriveFolder();
bool TryChangeFolder(const std::string& path);
bool TryMakeFolder(const std::string& path);
bool TryRemoveFolder(const std::string& path);

// The unit's start and end: registers its exit routine.
void InitCommonUtils();

} // namespace quorvex
