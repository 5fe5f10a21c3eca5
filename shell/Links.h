// The links between units that are filled in later, part two: the links
// that only the shell's code calls. The shape (TLink, ENotAvailable,
// Nothing) and the links that code of common/ calls (settings groups,
// pictures, taskbar, start menu, file operations) are in common/Links.h.
//
// One struct per providing unit, one global of it; each struct says which
// unit fills it. Callers call a link always: unfilled, it raises
// ENotAvailable with its message or runs the placeholder written at it.
#pragma once
#include <windows.h>

#include <string>

#include "common/Links.h"

namespace vcl {
class TComponent;
class TForm;
class TObject;
} // namespace vcl

namespace quorvex {

class TExtForm;
class TIconWindow;
class TIconic;

// Placeholders of the links below, defined by the units that call them.
// Every visible form of the screen but the progress box disabled (false)
// or enabled again (true): ProgressBox.
void DefaultEnableForms(bool enable);
// Empties ChangedFolders without refreshing anything: FileOps.
void ForgetChangedFolders();

// ---- The desktop manager (shell/Desktop, TDesktop): its services to the
// folder models, the items, the folder windows, the file operations, the
// progress box and the Computer window. Filled while the one TDesktop
// exists.
struct TDesktopLinks {
    // The cursor stack of long operations.
    TLink<void(int cursor)> SetCursor{Nothing};
    TLink<void()> ReleaseCursor{Nothing};
    TLink<void(const std::string& path)> OpenFolder{"Folder windows are not available."};
    TLink<void(const std::string& path)> OpenOrRefreshFolder{"Folder windows are not available."};
    TLink<void(const std::string& path)> CloseFolderWindows{Nothing};
    TLink<void(const std::string& oldPath, const std::string& newPath)> RenameFolderPaths{Nothing};
    TLink<void(const std::string& path)> UpdateFileEntry{Nothing};
    // The registry of open folder windows by folder path; the windows
    // register themselves when made, after a change of folder and when
    // they are destroyed.
    TLink<void(TIconWindow* window)> AddWindow{Nothing};
    TLink<void(TIconWindow* window)> RemoveWindow{Nothing};
    TLink<TIconWindow*(const std::string& path)> WindowOf{Nothing};
    // Refreshes the window of one folder.
    TLink<void(const std::string& folder)> RefreshFolder{Nothing};
    // Refreshes the windows of the folders in ChangedFolders (FileOps.h)
    // and empties the list; without a desktop the list is only emptied.
    TLink<void()> RefreshChangedFolders{ForgetChangedFolders};
    TLink<void()> MinimizeFolderWindows{Nothing};
    // Writes the desktop (shortcuts, folder windows, places) to the settings.
    TLink<void()> SaveDesktop{Nothing};
    // Disables (false) or enables (true) every form but the progress box
    // while an operation runs.
    TLink<void(bool enable)> EnableFormsProc{DefaultEnableForms};
};
extern TDesktopLinks DesktopLinks;

// The desktop's own icons that their units make: the Computer window and
// the bin. Each unit sets its entry when its form exists and clears it when
// the form goes; the desktop manager saves and restores their places.
struct TDesktopForms {
    TExtForm* Computer = nullptr;
    TExtForm* Bin = nullptr;
};
extern TDesktopForms DesktopForms;

// ---- The contents of the Computer window (a later unit): its drives and
// programs, its grid and the desktop menu.
struct TComputerLinks {
    // The Refresh command: drives and programs read again.
    TLink<void()> Refresh{Nothing};
    // The grid following the settings.
    TLink<void()> ConfigureGrid{Nothing};
    // The desktop menu at a screen point.
    TLink<void(POINT screen)> PopupDesktopMenu{Nothing};
};
extern TComputerLinks ComputerLinks;

// ---- The macros and script files (a later unit).
struct TMacroLinks {
    // Activates a hot-key target by its name.
    TLink<void(const std::string& name)> ActivateByName{"Activating by name is not available yet."};
    // Whether a script file runs now; running one (deleted after when asked).
    TLink<bool()> ScriptRunning{Nothing};
    TLink<void(const std::string& file, bool deleteAfter)> RunScriptFile{"Script files are not available yet."};
    // Runs a "$" macro (such as "$Find") with its parameters, for the start
    // menu's items; unfilled, the start menu names the macro it cannot run.
    TLink<void(const std::string& macro, const std::string& params)> RunMacro{"Macros are not available yet."};
};
extern TMacroLinks MacroLinks;

// ---- The launcher of files and internet addresses (a later unit).
struct TLauncherLinks {
    // Starts what the user names: file, parameters, folder, show command.
    TLink<void(const std::string& fileName, const std::string& params, const std::string& folder, int showCmd)>
        LaunchFileProc{"Launching files is not available."};
};
extern TLauncherLinks LauncherLinks;

// ---- The explorer tree (a later unit).
struct TExplorerLinks {
    // The explorer at FOLDER (empty: the last or the default folder).
    TLink<void(const std::string& folder)> ShowExplorer{"The explorer is not available yet."};
};
extern TExplorerLinks ExplorerLinks;

// ---- The task manager (a later unit).
struct TTaskManagerLinks {
    TLink<void()> ShowTaskManager{"The task manager is not available yet."};
};
extern TTaskManagerLinks TaskManagerLinks;

// ---- The desktop shortcuts (a later unit).
struct TShortcutLinks {
    // A desktop shortcut form owned by OWNER (a TExtForm that is a
    // TDesktopShortcut, Desktop.h). While it is unfilled the desktop
    // neither reads nor writes the shortcut sections.
    TLink<vcl::TForm*(vcl::TComponent* owner)> CreateShortcutForm{"Desktop shortcuts are not available."};
    // A desktop shortcut of an item.
    TLink<vcl::TObject*(TIconic& item)> ShortcutMaker{"Desktop shortcuts are not available."};
    // Whether a form is a desktop shortcut.
    TLink<bool(vcl::TForm* form)> IsDesktopShortcut{Nothing};
};
extern TShortcutLinks ShortcutLinks;

// ---- The aliases (a later unit).
struct TAliasLinks {
    // Writes the alias file FILENAME of an item.
    TLink<void(const std::string& fileName, TIconic& item)> AliasWriter{"Alias files are not available."};
};
extern TAliasLinks AliasLinks;

// ---- The bin (a later unit).
struct TBinLinks {
    // Start-up: the bin's form, the third form (after the Computer window).
    TLink<void()> CreateBinForm{Nothing};
    // Trims the bin before the desktop is saved (it writes its own sections).
    TLink<void()> TrimBinProc{Nothing};
};
extern TBinLinks BinLinks;

// ---- The start-menu editor (a later unit). Until it exists the Program
// Manager macros stay queued as they were received.
struct TStartMenuEditorLinks {
    // Whether the editor (StartPropDlg) exists now.
    TLink<bool()> Exists{Nothing};
    // Makes it hidden, owned by the application.
    TLink<void()> Create{"The start-menu editor is not available yet."};
    // Applies the macro queue to its tree and empties it.
    TLink<void()> RunProgmanMacros{"The start-menu editor is not available yet."};
    // The Start Menu entry of the Computer window's Properties menu.
    TLink<void()> StartMenuProperties{"The start menu properties are not available yet."};
};
extern TStartMenuEditorLinks StartMenuEditorLinks;

// ---- The dialogs of start-up and shut-down (later units).
struct TLogonLinks {
    // Logs the user on; may switch IniFolder.
    TLink<void()> SelectUser{Nothing};
};
extern TLogonLinks LogonLinks;

struct TAboutLinks {
    // The first-run greeting and the tip of the day, shown modally.
    TLink<void()> ShowAboutBox{Nothing};
    TLink<void()> ShowTipDialog{Nothing};
};
extern TAboutLinks AboutLinks;

struct TShutDownLinks {
    // The Shut Down dialog, shown modally.
    TLink<void()> ShowShutDownDialog{"The Shut Down dialog is not available yet."};
};
extern TShutDownLinks ShutDownLinks;

// ---- The input query of the class layer (framework/Dialogs, InputQuery):
// caption, prompt, text in and out, the most characters typed; true for OK.
// Its placeholder is the class layer's own dialog.
bool DefaultInputQuery(const std::string& caption, const std::string& prompt, std::string& value, int maxLength);
struct TDialogLinks {
    TLink<bool(const std::string& caption, const std::string& prompt, std::string& value, int maxLength)>
        InputQueryProc{DefaultInputQuery};
};
extern TDialogLinks DialogLinks;

} // namespace quorvex
