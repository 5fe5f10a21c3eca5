// What the folder model and the iconic items need from units that come
// later: the file operations, the desktop manager, references and the
// launcher. Each is an interface with a global that stays null until its
// unit installs itself; the callers say plainly when a link is missing.
#pragma once
#include <cstdint>
#include <string>

#include "framework/SysUtils.h"

namespace vcl { class TForm; }

namespace quorvex {

class TIconWindow;
class TExtForm;

// Raised where an operation needs a link that no unit has installed yet.
class ENotAvailable : public vcl::Exception {
    using vcl::Exception::Exception;
};

// An error of the file operations (copy, move, delete, new folders).
class EFileOpError : public vcl::Exception {
    using vcl::Exception::Exception;
};

// The file operations. Each returns false when the user declined or
// skipped, and raises EFileOpError or the file exceptions on failure.
class TFileOperations {
public:
    virtual ~TFileOperations() = default;
    virtual bool DeleteFileConfirm(const std::string& name, uint32_t attr) = 0;
    virtual bool CopyFileTo(const std::string& source, const std::string& target) = 0;
    virtual bool MoveFileTo(const std::string& source, const std::string& target, uint32_t attr) = 0;
    virtual bool DeleteFolderTree(const std::string& path) = 0;
    virtual bool CopyFolderTo(const std::string& source, const std::string& target) = 0;
    virtual bool MoveFolderTo(const std::string& source, const std::string& target) = 0;
    // Raises EFileOpError (message 1091) when the folder cannot be made.
    virtual void CreateFolderOrFail(const std::string& path) = 0;
    // Moves the current directory of the path's drive out of Path.
    virtual void ReleaseCurrentDir(const std::string& path) = 0;
};
extern TFileOperations* FileOperations;
// FileOperations, or ENotAvailable.
TFileOperations& FileOps();

// The desktop manager's services to folder models and items.
class TDesktopLink {
public:
    virtual ~TDesktopLink() = default;
    virtual void SetCursor(int cursor) = 0;
    virtual void ReleaseCursor() = 0;
    virtual void OpenFolder(const std::string& path) = 0;
    virtual void OpenOrRefreshFolder(const std::string& path) = 0;
    virtual void CloseFolderWindows(const std::string& path) = 0;
    virtual void RenameFolderPaths(const std::string& oldPath, const std::string& newPath) = 0;
    virtual void UpdateFileEntry(const std::string& path) = 0;
    // The registry of open folder windows by folder path; the windows
    // register themselves when made, after a change of folder and when
    // they are destroyed.
    virtual void AddWindow(TIconWindow* window) = 0;
    virtual void RemoveWindow(TIconWindow* window) = 0;
    virtual TIconWindow* WindowOf(const std::string& path) = 0;
    virtual void RefreshFolder(const std::string& path) = 0;
    // Refreshes the windows of the folders in ChangedFolders (FileOps.h).
    virtual void RefreshChangedFolders() = 0;
    virtual void MinimizeFolderWindows() = 0;
    // Writes the desktop (shortcuts, folder windows, places) to the settings.
    virtual void SaveDesktop() = 0;
};
extern TDesktopLink* DesktopLink;

// The desktop's own icons that their units make: the Computer window and
// the bin. Each unit sets its entry when its form exists and clears it when
// the form goes; the desktop manager saves and restores their places.
struct TDesktopForms {
    TExtForm* Computer = nullptr;
    TExtForm* Bin = nullptr;
};
extern TDesktopForms DesktopForms;

// The taskbar's buttons of the shell's own windows (folder windows when
// IconWindowTask is on); null while there is no taskbar.
class TTaskbarLink {
public:
    virtual ~TTaskbarLink() = default;
    virtual void AddButton(vcl::TForm* form) = 0;
    virtual void RemoveButton(vcl::TForm* form) = 0;
};
extern TTaskbarLink* TaskbarLink;

// What an item writes into a reference (a desktop shortcut or an alias):
// the kind (0 drive, 1 folder, 2 file), the target and the caption, inside
// one update so that the reference computes its icon once.
class TRefTarget {
public:
    virtual ~TRefTarget() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetKind(int kind) = 0;
    virtual void SetTarget(const std::string& target) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

// Launching a document or program with its folder and show mode.
using TLaunchFileProc = void (*)(const std::string& fileName, const std::string& params,
                                 const std::string& folder, int showCmd);
extern TLaunchFileProc LaunchFileProc;

} // namespace quorvex
