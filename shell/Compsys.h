// The Computer window as the hub of the running shell: the application's
// events, the shell's registered message, SENTINEL's reports (desktop
// clicks, hot keys, the Windows key, file changes), the periodic timer and
// the Program Manager DDE server. Its drives and programs, menus and
// commands come with the window's contents.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "common/components/ApHolder.h"
#include "framework/DdeMan.h"
#include "framework/ExtCtrls.h"
#include "common/Internet.h"
#include "common/components/QuoForm.h"

namespace quorvex {

// Messages of the Computer window besides SENTINEL's (Hooks.h).
constexpr UINT WM_HOTKEYACTIVATE = WM_USER + 208;   // 1232: wParam the [Keyboard] entry
constexpr UINT WM_SHOWSTARTMENU = WM_USER + 210;    // 1234

// The DDE topic of the Program Manager conversation.
constexpr const char* ProgmanTopic = "Progman";

// The work of units that come later (its contents, the explorer, the task
// manager, the macros and scripts, the taskbar, the start menu and its
// editor) goes through their links, shell/Links.h and common/Links.h.

class TComputer : public TQuoForm {
public:
    explicit TComputer(vcl::TComponent* owner);
    ~TComputer() override;

    TAppHolder* App;
    vcl::TTimer* Timer;
    vcl::TTimer* DragTimer;
    vcl::TDdeServerConv* Progman;
    TBrowserLink* BrowserLink;

    void FormCreate(vcl::TObject* sender);
    void FormDestroy(vcl::TObject* sender);
    void FormCloseQuery(vcl::TObject* sender, bool& canClose);
    void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
    // Drops for the start menu: the selected items of a folder window
    // (the start button's drags use these two too).
    void FormDragOver(vcl::TObject* sender, vcl::TObject* source, int x, int y, vcl::TDragState state, bool& accept);
    void FormDragDrop(vcl::TObject* sender, vcl::TObject* source, int x, int y);

    void AppActivate(vcl::TObject* sender);
    void AppDeactivate(vcl::TObject* sender);
    void AppException(vcl::TObject* sender, const vcl::Exception& e);
    void AppMessage(MSG& msg, bool& handled);
    // Folder-item hints: over the grid of a folder window in an icon view,
    // with FileHints on and no mouse capture, the hint of the item under
    // the cursor, 16 pixels below it, for as long as the cursor stays in the
    // item's cell; none beside the icons. Every other hint is left alone.
    void AppShowHint(std::string& hintStr, bool& canShow, vcl::THintInfo& hintInfo);
    bool AppWndProc(vcl::TMessage& msg);

    void TimerTimer(vcl::TObject* sender);
    void DragTimerTimer(vcl::TObject* sender);
    void ProgmanOpen(vcl::TObject* sender);
    bool ProgmanExecuteMacro(vcl::TObject* sender, vcl::TStrings& msg);

    void Configure();
    void SettingsChanged(TSettingsChanges changes) override;
    // The registered message's commands.
    void ShellCommand(WPARAM code, LPARAM lp);
    // 1 when the key is a [Keyboard] hot key (its run is posted), else 0.
    LRESULT HotKey(WPARAM key, LPARAM keyData);

    void WndProc(vcl::TMessage& m) override;

private:
    void OpenFolderCommand(LPARAM lp);
    void HotKeyActivate(WPARAM index);
    void UncoverDesktop();
    void NoteFileChange(WPARAM code, LPARAM lp);
    void PollDosScript();
};

extern TComputer* ComputerForm;


// The last right click on the desktop (screen).
extern POINT DesktopMenuPoint;

// The name a folder command from outside names, made a full path against
// the current folder CURRENT: full paths as they are, ".." and "." resolved
// at every level (never above the root), names that begin with a letter
// inside CURRENT, others on CURRENT's drive. Empty when the text cannot be a
// folder name (wildcards, control characters, too long).
std::string ResolveFolderName(const std::string& name, const std::string& current);
// Whether NAME is the text of a global atom that the shell itself holds
// (its DDE names and topic, its registered message): never deleted on
// another program's request.
bool IsOwnAtomName(const std::string& name);

// The DDE service name by the rule: "PROGMAN" when the shell is the Windows
// shell and serves Program Manager's conversation, else "QUORVEX".
std::string ProgmanServiceName();
// Serves that name now; tells the user (once per name, ShowWarningAside or
// TestHooks.ShowDdeMessage) when it cannot be had or, with CHECK, when
// another program takes the conversations of "PROGMAN".
void SetDdeServiceName(bool check = true);

// A modal dialog of the shell is showing (the application window is disabled).
bool ModalDialogActive();
// ModalDialogActive, after telling the user to close that dialog first.
bool CheckActiveDialog();

// The icon of the program just started from a shortcut or the start menu,
// handed to the taskbar once: the launcher sets the three globals (the
// process id the start gave, the icon file and index).
extern DWORD LaunchedInstance;
extern std::string LaunchedIconFile;
extern int LaunchedIconIndex;
HICON GetLaunchedIcon(DWORD instance);

// Makes the Computer window (the start-up's step, after the splash).
void CreateComputerForm();

} // namespace quorvex
