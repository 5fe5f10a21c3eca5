/*
 * Copies, moves and deletes files and folder trees, asking the user first where the settings call
 * for it. Each file routine checks for a cancel, puts its questions, does the work and steps the
 * progress box; the folder routines call themselves and the file routines for what they contain. A
 * No returns false and skips that item, while Cancel throws through every level, and an All is
 * remembered in YesToAll for the items that follow. TFileOpGuard marks an action as running, and
 * work handed to RunWhenIdle waits until the outermost guard is gone. InitFileOps publishes the
 * operations through FileOpsLinks.
 */
#include "shell/FileOps.h"

#include <windows.h>

#include <deque>

#include "common/SoundDialogs.h"
#include "framework/Dialogs.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "framework/Handles.h"
#include "shell/FourDOS.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "resources/StringIds.h"

namespace quorvex {

// The All answers given so far. They last until ResetYesToAll, so an action that should ask afresh
// has to call it first, as DropFileListInto does.
TYesToAll YesToAll;
// Grows by the size of each file that CopyFolderTo and MoveFolderTo really transferred; declined
// files do not count.
int64_t FolderTransferBytes = 0;
TChangedFolders ChangedFolders;
// While this is true, DropFileListInto leaves out its own refresh of the changed folders.
bool FileMonitorOn = false;

void ResetYesToAll() { YesToAll = TYesToAll{}; }

// Silences every question that consults YesToAll, including those for read-only, hidden and system
// files.
void SetYesToAll() {
    YesToAll.CopyFiles = YesToAll.MoveFiles = YesToAll.DeleteFiles = YesToAll.Replace = true;
    YesToAll.ProtectMove = YesToAll.ProtectDelete = true;
    YesToAll.CopyFolder = YesToAll.MoveFolder = YesToAll.DeleteFolder = true;
}

// ---- Changed folders

void TChangedFolders::Add(const std::string& folder) {
    if (folder.empty()) return;
    // Folders are compared by FolderKey, so a second path with the same key is dropped and the
    // list keeps the first spelling and the order of arrival.
    if (FKeys.insert(FolderKey(folder)).second) FFolders.push_back(folder);
}

bool TChangedFolders::Contains(const std::string& folder) const { return FKeys.count(FolderKey(folder)) != 0; }

void RefreshChangedFolders() {
    // The desktop empties the list once it has refreshed; it may keep it
    // for later (while an operation runs).
    DesktopLinks.RefreshChangedFolders();
}

void ForgetChangedFolders() { ChangedFolders.Clear(); }

// ---- One operation at a time

namespace {
// Counts the live guards, since guards nest when one operation runs inside another; 0 means idle.
int BusyCount = 0;
std::deque<std::function<void()>> WaitingWork;
} // namespace

bool FileOpBusy() { return BusyCount > 0; }

// Runs the work at once when idle, otherwise queues it for the last guard's destructor. A queued
// piece must not refer to locals of the caller, which may be gone by then.
void RunWhenIdle(const std::function<void()>& work) {
    if (!work) return;
    if (BusyCount > 0) WaitingWork.push_back(work);
    else work();
}

// One action is one batch of copies for the copy engine.
TFileOpGuard::TFileOpGuard() {
    ++BusyCount;
    BeginFileCopies();
}

TFileOpGuard::~TFileOpGuard() {
    EndFileCopies();
    // Only the outermost guard goes on to the queue: with two nested guards the inner one takes
    // the count from 2 to 1 and returns.
    if (--BusyCount > 0) return;
    // The waiting work runs once the action is over; each piece may queue
    // more, which runs after it.
    while (BusyCount == 0 && !WaitingWork.empty()) {
        // Taken off the queue before it runs, because the work may queue more or hold a guard of
        // its own, whose destructor then empties the rest of the queue from inside this call.
        std::function<void()> w = std::move(WaitingWork.front());
        WaitingWork.pop_front();
        // An exception leaving a destructor would end the program. EAbort is a silent cancel and
        // is dropped, other framework exceptions are shown, and the next piece still gets its
        // turn.
        try {
            w();
        } catch (const vcl::EAbort&) {
        } catch (const vcl::Exception& e) {
            if (vcl::Application) vcl::Application->ShowException(e);
        }
    }
}

// ---- Helpers

namespace {

// Throws out of the running operation when the user has cancelled, so it belongs before a change
// to the disk and not halfway through one. Without a progress box there is nothing to check.
void CheckAbort() {
    if (ProgressBox) ProgressBox->CheckAbort();
}

void StepProgress() {
    if (ProgressBox) ProgressBox->StepProgress();
}

void ProcessMessages() { PumpProgressMessages(); }

void ShowFiles(const std::string& source, const std::string& target) {
    if (ProgressBox) ProgressBox->ShowFiles(source, target);
}

// The normal arrow on the desktop manager's cursor stack while a question
// is up.
struct TArrowCursor {
    TArrowCursor() {
        DesktopLinks.SetCursor(vcl::crDefault);
    }
    ~TArrowCursor() {
        DesktopLinks.ReleaseCursor();
    }
};

constexpr vcl::TMsgDlgButtons kYesNoCancelAll = vcl::mbYesNoCancel | vcl::MsgButton(vcl::mbAll);
constexpr uint32_t kProtectBits = faReadOnly | faHidden | faSysFile;

// AttrUnknown stands for a path that is missing as well as for one whose attributes cannot be
// read.
uint32_t AttrOf(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a == INVALID_FILE_ATTRIBUTES ? AttrUnknown : uint32_t(a);
}

bool IsFileEntry(const std::string& path) {
    uint32_t a = AttrOf(path);
    return a != AttrUnknown && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Asks before an existing read-only, hidden or system target is
// overwritten; false when the user said No.
bool ConfirmProtectedTarget(const std::string& target) {
    uint32_t a = AttrOf(target);
    // No question for a missing or unprotected target, with the confirmation switched off, or
    // after an earlier All.
    if (a == AttrUnknown || !(a & kProtectBits) || !ConfirmProtect || YesToAll.ProtectMove) return true;
    switch (ConfirmProtectedFile(target, vcl::LoadStr(SReplaceVerb))) {
    case vcl::mrYes: return true;
    case vcl::mrAll: YesToAll.ProtectMove = true; return true;
    // A declined file still counts as a step, or the progress display would fall short of its
    // total.
    case vcl::mrNo: StepProgress(); return false;
    default: vcl::Abort();
    }
}

// The copy engine, with a read-only target cleared and copied again. A
// failure puts the old target's attributes back.
void CopyData(const std::string& source, const std::string& target, int sameFileMsg) {
    try {
        CopyFileData(source, target);
    } catch (const ESameFile&) {
        // The caller picks the message, so the same failure reads as a copy or as a move onto
        // itself.
        throw EFileOpError(vcl::FmtLoadStr(sameFileMsg, {source}));
    } catch (const EWriteAccessDenied&) {
        uint32_t old = AttrOf(target);
        // When the target is gone or its attributes cannot be changed, the first error goes on to
        // the caller.
        if (old == AttrUnknown || !SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL)) throw;
        try {
            CopyFileData(source, target);
        } catch (...) {
            // The second try can fail with the old target still there; it then gets back the
            // attributes it had.
            if (AttrOf(target) != AttrUnknown) SetFileAttributesA(target.c_str(), old);
            throw;
        }
    }
}

struct TEntry {
    std::string Name;
    uint32_t Attr;
    int64_t Size;
};

// The entries of Folder but "." names, read completely before any of them
// is touched.
std::vector<TEntry> ReadEntries(const std::string& folder) {
    // Stays empty when the search finds nothing or cannot be opened, and callers then treat the
    // folder as having no entries.
    std::vector<TEntry> out;
    std::string mask = folder + "\\*.*";
    CheckPathLength(mask);
    WIN32_FIND_DATAA fd{};
    vcl::TFindHandle h(FindFirstFileA(mask.c_str(), &fd));
    if (!h.Valid()) return out;
    do {
        if (fd.cFileName[0] == '.') continue;
        // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes. The high
        // half is widened before the shift, which would otherwise lose it.
        out.push_back({fd.cFileName, uint32_t(fd.dwFileAttributes) & 0x37,
                       (int64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow});
    } while (FindNextFileA(h.Get(), &fd));
    return out;
}

bool IsDescriptionName(const std::string& name) {
    return UseDescriptions && !DescriptionFile.empty() && lstrcmpiA(name.c_str(), DescriptionFile.c_str()) == 0;
}

// Checks the length of the joined path before it is used, so an overlong path stops the operation
// before that entry is touched.
std::string Join(const std::string& folder, const std::string& name) {
    std::string p = AddSlash(folder) + name;
    CheckPathLength(p);
    return p;
}

// True when Source is Target or holds it, in any spelling.
bool FolderIntoItself(const std::string& source, const std::string& target) {
    // Copying C:\A to C:\A\B would create B inside the source, find it there as an entry and go on
    // into B\B, and so on. Canonical forms are compared so that another spelling of the same
    // folder does not slip through.
    std::string s = CanonicalPath(source), t = CanonicalPath(target);
    return SamePath(s, t) || IsAncestorFolder(s, t);
}

} // namespace

// ---- Questions

bool ConfirmOperation(bool confirm, bool& yesToAll, const std::string& verb, const std::string& name) {
    if (!confirm || yesToAll) return true;
    int r;
    {
        // The block ends before the answer is handled, so the cursor stack is already back in
        // order when Cancel throws.
        TArrowCursor arrow;
        r = SoundMessageDlg(vcl::Format("%s %s ?", {verb, name}), vcl::mtConfirmation, kYesNoCancelAll, 0);
    }
    switch (r) {
    case vcl::mrYes: return true;
    case vcl::mrNo: return false;
    // Sets the flag the caller passed in, so All for copying files does not also answer for moving
    // or deleting them.
    case vcl::mrAll: yesToAll = true; return true;
    // Abort throws EAbort, which carries the cancel past all the folder levels; that is why this
    // path returns no value.
    default: vcl::Abort();
    }
}

// Hands back the raw answer because the callers remember All in different flags, ProtectMove or
// ProtectDelete.
int ConfirmProtectedFile(const std::string& name, const std::string& verb) {
    TArrowCursor arrow;
    return SoundMessageDlgResFmt(SProtectedFile, {name, verb}, vcl::mtConfirmation, kYesNoCancelAll, 0);
}

bool ConfirmReplaceFile(const std::string& source, const std::string& target) {
    switch (GetReplaceBox().Query(source, target)) {
    case vcl::mrYes: return true;
    case vcl::mrNo: StepProgress(); return false;
    case vcl::mrAll: YesToAll.Replace = true; return true;
    default: vcl::Abort();
    }
}

// ---- Files

bool CopyFileTo(const std::string& source, const std::string& target) {
    CheckAbort();
    ShowFiles(source, target);
    // No question before the copy: the engine's exclusive create of the
    // target tells whether it is there, so a new file costs no lookup of its
    // own. Anything but a new target takes the road below (nothing touched).
    if (!ConfirmCopyFile || YesToAll.CopyFiles) {
        bool copied;
        try {
            // False means the target already exists and nothing was changed; the checks and
            // questions below then decide.
            copied = CopyFileDataIfNew(source, target);
        } catch (const ESameFile&) {
            throw EFileOpError(vcl::FmtLoadStr(SCopyToItself, {source}));
        }
        if (copied) {
            StepProgress();
            return true;
        }
    }
    // Onto itself in any spelling: refused before any question or file (a
    // target that does not exist cannot name the source).
    bool targetExists = FileExistsChecked(target);
    if (targetExists && IsSameFile(source, target)) throw EFileOpError(vcl::FmtLoadStr(SCopyToItself, {source}));
    if (!ConfirmOperation(ConfirmCopyFile, YesToAll.CopyFiles, vcl::LoadStr(SCopyFileVerb), source)) return false;
    // An existing target can bring two questions, first whether to replace it and then whether its
    // protection may be overridden. Either No leaves it untouched.
    if (targetExists) {
        if (ConfirmReplace && !YesToAll.Replace && !ConfirmReplaceFile(source, target)) return false;
        if (!ConfirmProtectedTarget(target)) return false;
    }
    // The copy engine's progress hook looks at the queue after each chunk.
    CopyData(source, target, SCopyToItself);
    StepProgress();
    return true;
}

// All questions come before the first change. On one drive a rename is tried first; whatever that
// cannot do falls through to a copy followed by deleting the source. A caller that already knows
// the attributes passes them, while AttrUnknown makes the routine look them up.
bool MoveFileTo(const std::string& source, const std::string& target, uint32_t attr) {
    CheckAbort();
    ShowFiles(source, target);
    bool targetExists = FileExistsChecked(target);
    if (targetExists && IsSameFile(source, target)) throw EFileOpError(vcl::FmtLoadStr(SMoveToItself, {source}));
    if (!ConfirmOperation(ConfirmMoveFile, YesToAll.MoveFiles, vcl::LoadStr(SMoveFileVerb), source)) return false;
    uint32_t a = attr == AttrUnknown ? AttrOf(source) : attr;
    if (a != AttrUnknown && (a & kProtectBits) && ConfirmProtect && !YesToAll.ProtectMove) {
        switch (ConfirmProtectedFile(source, vcl::LoadStr(SMoveVerb))) {
        case vcl::mrYes: break;
        // The same flag covers protected targets, so All here also skips the question in
        // ConfirmProtectedTarget below.
        case vcl::mrAll: YesToAll.ProtectMove = true; break;
        case vcl::mrNo: StepProgress(); return false;
        default: vcl::Abort();
        }
    }
    if (targetExists) {
        if (ConfirmReplace && !YesToAll.Replace && !ConfirmReplaceFile(source, target)) return false;
        if (!ConfirmProtectedTarget(target)) return false;
    }
    ProcessMessages();
    // On one drive a rename, which replaces an old target in one step.
    if (source.size() > 1 && target.size() > 1 && source[1] == ':' && target[1] == ':' &&
        toupper((unsigned char)source[0]) == toupper((unsigned char)target[0])) {
        // The drive letters are compared without case, so c:\a.txt to C:\b.txt counts as one
        // drive; a network path without a drive letter goes straight to the copy. Replacing is
        // allowed only if a target was found above.
        DWORD flags = targetExists ? MOVEFILE_REPLACE_EXISTING : 0;
        if (MoveFileExA(source.c_str(), target.c_str(), flags)) {
            StepProgress();
            return true;
        }
        // Windows does not replace a read-only file. Its attributes are cleared for one more try,
        // and if that fails too they are put back and the copy below takes over.
        uint32_t old = targetExists ? AttrOf(target) : AttrUnknown;
        if (old != AttrUnknown && (old & faReadOnly) && GetLastError() == ERROR_ACCESS_DENIED &&
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            if (MoveFileExA(source.c_str(), target.c_str(), flags)) {
                StepProgress();
                return true;
            }
            SetFileAttributesA(target.c_str(), old);
        }
    }
    // Across drives: the copy engine (an old target is replaced only by a
    // complete copy), then the source goes.
    CopyData(source, target, SMoveToItself);
    // DeleteFileA refuses a read-only file, so that bit has to go first. The target is complete by
    // now; if the source cannot be deleted, it gets its attributes back and both files remain.
    uint32_t sa = AttrOf(source);
    if (sa != AttrUnknown && (sa & faReadOnly) && !SetFileAttributesA(source.c_str(), sa & ~faReadOnly))
        throw EFileOpError(vcl::FmtLoadStr(SCannotMove, {source}));
    if (!DeleteFileA(source.c_str())) {
        if (sa != AttrUnknown) SetFileAttributesA(source.c_str(), sa);
        throw EFileOpError(vcl::FmtLoadStr(SCannotMove, {source}));
    }
    StepProgress();
    return true;
}

// Two questions can come up, one for the deletion and one for a protected file. With the protect
// confirmation off or answered All, the attributes are cleared without asking.
bool DeleteFileConfirm(const std::string& name, uint32_t attr) {
    CheckAbort();
    if (!ConfirmOperation(ConfirmDelFile, YesToAll.DeleteFiles, vcl::LoadStr(SDeleteFileVerb), name)) return false;
    uint32_t a = attr == AttrUnknown ? AttrOf(name) : attr;
    bool cleared = false;
    if (a != AttrUnknown && (a & kProtectBits)) {
        if (!ConfirmProtect || YesToAll.ProtectDelete) {
            cleared = true;
        } else {
            switch (ConfirmProtectedFile(name, vcl::LoadStr(SDeleteVerb))) {
            case vcl::mrYes: cleared = true; break;
            case vcl::mrAll: YesToAll.ProtectDelete = true; cleared = true; break;
            case vcl::mrNo: StepProgress(); return false;
            default: vcl::Abort();
            }
        }
        if (cleared) SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    if (!DeleteFileA(name.c_str())) {
        // The file is still there, so the protection taken off above is put back before the error
        // is raised.
        if (cleared) SetFileAttributesA(name.c_str(), a & 0x27);
        throw EFileOpError(vcl::FmtLoadStr(SCannotDelete, {name}));
    }
    StepProgress();
    return true;
}

// ---- Folders

void CreateFolderOrFail(const std::string& path) {
    CheckPathLength(path);
    if (!TryMakeFolder(path)) throw EFileOpError(vcl::FmtLoadStr(SCannotCreateFolder, {path}));
}

// An existing folder is accepted, so the transfer merges into it, and it is noted for the refresh.
// A file of that name is an error.
void PrepareTargetFolder(const std::string& path) {
    if (PathExistsChecked(path)) {
        if (!IsFolder(path)) throw EFileOpError(vcl::FmtLoadStr(SCannotCreateFolder, {path}));
        ChangedFolders.Add(path);
    } else {
        CreateFolderOrFail(path);
    }
}

// Windows does not remove a folder that is a process's current directory. If the current directory
// of the path's drive is that folder or lies below it, it is moved to the root; paths without a
// drive letter are left alone.
void ReleaseCurrentDir(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') return;
    char drive = char(toupper((unsigned char)path[0]));
    std::string driveName = std::string(1, drive) + ":";
    char cur[MAX_PATH];
    // A bare "C:" expands to the current directory of that drive, even when the process is on
    // another one.
    DWORD n = GetFullPathNameA(driveName.c_str(), MAX_PATH, cur, nullptr);
    if (n == 0 || n >= MAX_PATH) return;
    // With the current directory at C:\A\B, removing C:\A needs the change too, because C:\A is
    // its ancestor; removing C:\A\C does not.
    const std::string current = FolderKey(cur), p = FolderKey(path);
    if (current != p && !IsAncestorFolder(p, current)) return;
    std::string root = driveName + "\\";
    char proc[MAX_PATH];
    DWORD m = GetCurrentDirectoryA(MAX_PATH, proc);
    bool onThisDrive = m > 0 && m < MAX_PATH && toupper((unsigned char)proc[0]) == drive;
    // A process has one real current directory. Those of the other drives live in hidden
    // environment variables such as "=D:", so setting the variable changes the drive's directory
    // without moving the process to that drive.
    BOOL ok = onThisDrive ? SetCurrentDirectoryA(root.c_str())
                          : SetEnvironmentVariableA(("=" + driveName).c_str(), root.c_str());
    if (!ok) throw vcl::EInOutError("Unable to change to " + root, GetLastError());
}

// The result of the removal is not passed on: a folder that still holds declined files cannot be
// removed and simply stays.
void RemoveFolderSafe(const std::string& path) {
    ReleaseCurrentDir(path);
    TryRemoveFolder(path);
}

bool CopyFolderTo(const std::string& source, const std::string& target) {
    CheckAbort();
    // Tested before the question and before the target is created, so a refused copy leaves
    // nothing behind.
    if (FolderIntoItself(source, target)) throw EFileOpError(vcl::LoadStr(SCopyFolderIntoItself));
    if (!ConfirmOperation(ConfirmCopyFolder, YesToAll.CopyFolder, vcl::LoadStr(SCopyFolderVerb), source))
        return false;
    PrepareTargetFolder(target);
    for (const TEntry& e : ReadEntries(source)) {
        std::string s = Join(source, e.Name), t = Join(target, e.Name);
        if (e.Attr & faDirectory) {
            // Asks again for the subfolder unless All was given. A No skips that subfolder only,
            // and the loop goes on.
            CopyFolderTo(s, t);
        } else if (IsDescriptionName(e.Name) && FileExistsChecked(t)) {
            // An existing description file is merged rather than copied over, which would lose the
            // descriptions the target already has.
            MergeDescriptions(target, source);
        } else if (CopyFileTo(s, t)) {
            FolderTransferBytes += e.Size;
        }
    }
    return true;
}

namespace {
// The description file of a moved folder: the lines of the files that went
// join the target's descriptions; the lines of files that stayed (declined)
// stay in the source, whose file goes only when no line is left.
void MoveDescriptions(const std::string& source, const std::string& target) {
    std::string srcFile = Join(source, DescriptionFile);
    if (!IsFileEntry(srcFile)) return;
    TDescriptions from, to;
    from.LoadFromFolder(AddSlash(source));
    to.LoadFromFolder(AddSlash(target));
    std::string n, text;
    std::vector<std::string> gone;
    for (int i = 0; i < from.Count(); ++i) {
        if (!TDescriptions::SplitLine(from.Get(i), n, text)) continue;
        // A file still present in the source was declined, so its line stays with it.
        if (PathExistsChecked(Join(source, n))) continue;
        to.SetDescription(n, nullptr, text);
        // Names are collected first and their lines dropped after the loop, so the list being
        // indexed does not change under it.
        gone.push_back(n);
    }
    // The target is saved before the source loses its lines, so a failure in between leaves a
    // description twice rather than nowhere.
    to.SaveToFolder(AddSlash(target));
    for (const std::string& g : gone) from.SetDescription(g, nullptr, "");
    // Clears a read-only or hidden state that could keep the file from being rewritten or deleted.
    SetFileAttributesA(srcFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    from.SaveToFolder(AddSlash(source));
    // Nothing of the folder stayed: the file goes with its last lines.
    if (ReadEntries(source).size() == 1 && IsFileEntry(srcFile)) DeleteFileA(srcFile.c_str());
}
} // namespace

bool MoveFolderTo(const std::string& source, const std::string& target) {
    CheckAbort();
    if (FolderIntoItself(source, target)) throw EFileOpError(vcl::LoadStr(SMoveFolderIntoItself));
    if (!ConfirmOperation(ConfirmMoveFolder, YesToAll.MoveFolder, vcl::LoadStr(SMoveFolderVerb), source))
        return false;
    PrepareTargetFolder(target);
    bool hasDescriptions = false;
    for (const TEntry& e : ReadEntries(source)) {
        std::string s = Join(source, e.Name), t = Join(target, e.Name);
        if (e.Attr & faDirectory) {
            MoveFolderTo(s, t);
        } else if (IsDescriptionName(e.Name)) {
            // Put off until the loop is done, since only then is it known which files went and
            // which stayed.
            hasDescriptions = true;
        } else if (MoveFileTo(s, t, e.Attr)) {
            FolderTransferBytes += e.Size;
        }
    }
    // Must come before the removal, which succeeds only when the description file has gone as
    // well.
    if (hasDescriptions) MoveDescriptions(source, target);
    RemoveFolderSafe(source);
    return true;
}

bool DeleteFolderTree(const std::string& path) {
    CheckAbort();
    if (!ConfirmOperation(ConfirmDelFolder, YesToAll.DeleteFolder, vcl::LoadStr(SDeleteFolderVerb), path))
        return false;
    // Works from the inside out, because Windows removes only empty folders. Whatever the user
    // declines stays, together with the folders above it.
    for (const TEntry& e : ReadEntries(path)) {
        std::string p = Join(path, e.Name);
        if (e.Attr & faDirectory) DeleteFolderTree(p);
        else DeleteFileConfirm(p, e.Attr);
    }
    RemoveFolderSafe(path);
    return true;
}

// ---- Drops and new folders

void DropFileListInto(vcl::TStrings& names, const std::string& folder) {
    // Runs backwards because a deletion moves the later entries down: with entry 1 of three gone,
    // the old entry 2 sits at 1 and has already been checked. The caller's list is changed and
    // keeps only existing files.
    for (int i = names.Count() - 1; i >= 0; --i)
        if (!IsFileEntry(names.Get(i))) names.Delete(i);
    if (names.Count() == 0) throw EFileOpError(vcl::LoadStr(SNoFilesFound));

    const int answer =
        vcl::ShowModalAndFree(std::unique_ptr<vcl::TForm>(vcl::CreateForm<TAskDropBox>(vcl::Application)));
    // The box answers mrOk for copying and mrYes for moving; anything else ends the drop before
    // the progress box starts.
    if (answer != vcl::mrOk && answer != vcl::mrYes) vcl::Abort();
    bool move = answer == vcl::mrYes;

    TFileOpGuard busy;
    // Runs after success and after failure alike, so the progress box is closed in both cases. The
    // guard is still held here, and the waiting work follows only when the function is left.
    auto finish = [] {
        if (ProgressBox) ProgressBox->Finish();
        if (!FileMonitorOn) RefreshChangedFolders();
        if (SoundList) PlaySoundFile(SoundList->Values("NotifyCompletion"));
    };
    try {
        if (ProgressBox) ProgressBox->Start(move ? pmMoving : pmCopying, names.Count());
        // All answers from an earlier action must not carry over into this one.
        ResetYesToAll();
        for (int i = 0; i < names.Count(); ++i) {
            std::string name = names.Get(i);
            std::string target = AddSlash(folder) + ExtractFileName(name);
            CheckPathLength(target);
            if (move) {
                MoveFileTo(name, target, AttrUnknown);
                ChangedFolders.Add(ExtractFolder(name));
            } else {
                CopyFileTo(name, target);
            }
        }
        ChangedFolders.Add(folder);
    } catch (...) {
        // Files transferred before an error or a cancel are already in the folder, so it is
        // refreshed in this case too.
        ChangedFolders.Add(folder);
        finish();
        throw;
    }
    finish();
}

// Gives mrYes without asking when the folder is already there, so callers need to handle only Yes,
// No and Cancel.
int AskCreateFolder(const std::string& path) {
    if (IsFolder(path)) return vcl::mrYes;
    int r = SoundMessageDlgResFmt(SAskCreateFolder, {path}, vcl::mtConfirmation, vcl::mbYesNoCancel, 0);
    if (r == vcl::mrYes) {
        ForceFolder(path);
        DesktopLinks.RefreshFolder(ExtractFolder(RemoveSlash(path)));
    }
    return r;
}

// The copy engine calls this between chunks; a cancel throws from here and so stops even a single
// large file.
void CopyProgressCallback() {
    CheckAbort();
}

// ---- The folder model's link

namespace {
// One user action at a time: a file operation of the folder model holds
// the guard while it runs.
template <class R, class... A> std::function<R(A...)> Guarded(R (*op)(A...)) {
    // The guard outlives the call, so the waiting work starts only after the operation has
    // returned or thrown.
    return [op](A... args) -> R {
        TFileOpGuard busy;
        return op(args...);
    };
}
} // namespace

// Only the entry from outside takes a guard: the recursion inside the folder routines calls the
// plain functions, so a whole tree is one action. The last two links carry no guard and neither
// mark the program busy nor set off waiting work.
void InitFileOps() {
    FileOpsLinks.CopyCallback = CopyProgressCallback;
    FileOpsLinks.DeleteFileConfirm = Guarded(&quorvex::DeleteFileConfirm);
    FileOpsLinks.CopyFileTo = Guarded(&quorvex::CopyFileTo);
    FileOpsLinks.MoveFileTo = Guarded(&quorvex::MoveFileTo);
    FileOpsLinks.DeleteFolderTree = Guarded(&quorvex::DeleteFolderTree);
    FileOpsLinks.CopyFolderTo = Guarded(&quorvex::CopyFolderTo);
    FileOpsLinks.MoveFolderTo = Guarded(&quorvex::MoveFolderTo);
    FileOpsLinks.CreateFolderOrFail = quorvex::CreateFolderOrFail;
    FileOpsLinks.ReleaseCurrentDir = quorvex::ReleaseCurrentDir;
}

void DoneFileOps() { FileOpsLinks = TFileOpsLinks(); }

} // namespace quorvex
