// Copy, move and delete of files and folder trees with the user's
// confirmations and the progress box, the drop of a list of file names into
// a folder, and the bookkeeping of the folders an action touched.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "shell/Links.h"

namespace quorvex {

// The yes-to-all answers of one user action, one per kind of question.
struct TYesToAll {
    bool CopyFiles = false, MoveFiles = false, DeleteFiles = false, Replace = false;
    bool ProtectMove = false, ProtectDelete = false;
    bool CopyFolder = false, MoveFolder = false, DeleteFolder = false;
};
extern TYesToAll YesToAll;
void ResetYesToAll();
void SetYesToAll();

// The running byte total of the folder copy and move routines; only the
// callers reset it.
extern int64_t FolderTransferBytes;

// The folders whose windows must be refreshed after the action. The
// desktop manager owns the refresh (DesktopLinks.RefreshChangedFolders);
// until it exists RefreshChangedFolders only empties the list.
class TChangedFolders {
public:
    // Adds a folder once (by its FolderKey: any spelling of one folder).
    void Add(const std::string& folder);
    bool Contains(const std::string& folder) const;
    int Count() const { return int(FFolders.size()); }
    const std::string& Get(int i) const { return FFolders.at(size_t(i)); }
    void Clear() {
        FFolders.clear();
        FKeys.clear();
    }

private:
    std::vector<std::string> FFolders;
    std::set<std::string> FKeys;
};
extern TChangedFolders ChangedFolders;
// Whether the file-change monitor runs (its unit sets this).
extern bool FileMonitorOn;
// Hands the list to DesktopLinks.RefreshChangedFolders, which empties it
// when the windows are refreshed; without a desktop the list is emptied.
void RefreshChangedFolders();

// ---- One operation at a time. While a user action runs, work that would
// start a second one or rescan a folder (timer refreshes, script files,
// drops, DDE macros, hot keys) is queued by RunWhenIdle and run in order
// when the outermost action ends.
bool FileOpBusy();
void RunWhenIdle(const std::function<void()>& work);
class TFileOpGuard {
public:
    TFileOpGuard();
    ~TFileOpGuard();
    TFileOpGuard(const TFileOpGuard&) = delete;
    TFileOpGuard& operator=(const TFileOpGuard&) = delete;
};

// Attributes unknown (MoveFileTo, DeleteFileConfirm).
constexpr uint32_t AttrUnknown = 0xFFFFFFFFu;

bool ConfirmOperation(bool confirm, bool& yesToAll, const std::string& verb, const std::string& name);
int ConfirmProtectedFile(const std::string& name, const std::string& verb);
bool ConfirmReplaceFile(const std::string& source, const std::string& target);
bool CopyFileTo(const std::string& source, const std::string& target);
bool MoveFileTo(const std::string& source, const std::string& target, uint32_t attr);
bool DeleteFileConfirm(const std::string& name, uint32_t attr);
bool CopyFolderTo(const std::string& source, const std::string& target);
bool MoveFolderTo(const std::string& source, const std::string& target);
bool DeleteFolderTree(const std::string& path);
// Raises EFileOpError with message 1091 when the folder cannot be made.
void CreateFolderOrFail(const std::string& path);
void PrepareTargetFolder(const std::string& path);
void ReleaseCurrentDir(const std::string& path);
void RemoveFolderSafe(const std::string& path);
void DropFileListInto(vcl::TStrings& names, const std::string& folder);
int AskCreateFolder(const std::string& path);
void CopyProgressCallback();

// Fills FileOpsLinks: the routines as the folder model's file operations
// and the copy engine's progress report.
void InitFileOps();
void DoneFileOps();

} // namespace quorvex
