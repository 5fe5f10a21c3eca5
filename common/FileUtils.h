// File and path utilities: the file exceptions, checked open and create,
// the copy engine, folder statistics and the path and name routines.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/Classes.h"
#include "framework/SysUtils.h"

namespace vcl { class TCanvas; }

namespace quorvex {

// The program's folder and the Windows folder, each with a trailing
// backslash; set by InitFileUtils.
extern std::string ApplicationPath;
extern std::string WinPath;

// The full path of the running program.
std::string ProgramFileName();

void InitFileUtils();

// ---- File exceptions. ErrorCode is the system's error code (0 when the
// failure has none).
class EFileIOError : public vcl::Exception {
public:
    explicit EFileIOError(std::string msg, unsigned long code = 0) : vcl::Exception(std::move(msg)), ErrorCode(code) {}
    unsigned long ErrorCode;
};
#define QUORVEX_FILE_ERROR(Name, Base)                                                                \
    class Name : public Base {                                                                          \
    public:                                                                                             \
        explicit Name(std::string msg, unsigned long code = 0) : Base(std::move(msg), code) {}         \
    };
QUORVEX_FILE_ERROR(EFileNotFound, EFileIOError)
QUORVEX_FILE_ERROR(EPathNotFound, EFileIOError)
QUORVEX_FILE_ERROR(EAccessDenied, EFileIOError)
QUORVEX_FILE_ERROR(EInsufficientSpace, EFileIOError)
QUORVEX_FILE_ERROR(EReadAccessDenied, EAccessDenied)
QUORVEX_FILE_ERROR(EReadPathNotFound, EPathNotFound)
QUORVEX_FILE_ERROR(EReadFileNotFound, EFileNotFound)
QUORVEX_FILE_ERROR(EWriteAccessDenied, EAccessDenied)
QUORVEX_FILE_ERROR(EWritePathNotFound, EPathNotFound)
// Other failures of an open or a create.
QUORVEX_FILE_ERROR(EFOpenError, EFileIOError)
QUORVEX_FILE_ERROR(EFCreateError, EFileIOError)
// A read or a write that failed for another reason than a full disk.
QUORVEX_FILE_ERROR(EFileReadError, EFileIOError)
QUORVEX_FILE_ERROR(EFileWriteError, EFileIOError)
// A path longer than the system takes.
QUORVEX_FILE_ERROR(EPathTooLong, EFileIOError)
// A copy of a file onto itself.
QUORVEX_FILE_ERROR(ESameFile, EFileIOError)
#undef QUORVEX_FILE_ERROR

// Raises EPathTooLong when Path does not fit in MAX_PATH.
void CheckPathLength(const std::string& path);

// ---- Path identity: the one spelling by which paths are compared.
// The full path with "." and "..", trailing dots and blanks of its parts,
// '/' and short names resolved, without a trailing backslash except for a
// drive root ("c:" gives "c:\\"); the case is kept. A path that does not
// exist (yet) is resolved as far as it exists.
std::string CanonicalPath(const std::string& path);
// Whether A and B are one path (CanonicalPath, without regard to case).
bool SamePath(const std::string& a, const std::string& b);
// The key of a folder in the shell's lists and settings: CanonicalPath in
// lower case.
std::string FolderKey(const std::string& path);

// ---- Existence tests and checked open and create.
// Attribute bits as the searches use them.
constexpr uint32_t faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeID = 0x08,
                   faDirectory = 0x10, faArchive = 0x20, faAnyFile = 0x3F;
// Open modes of FileOpenChecked.
constexpr unsigned fmOpenRead = 0x00, fmOpenWrite = 0x01, fmOpenReadWrite = 0x02, fmShareCompat = 0x00,
                   fmShareExclusive = 0x10, fmShareDenyWrite = 0x20, fmShareDenyRead = 0x30,
                   fmShareDenyNone = 0x40;

// Adds the name of every entry that a search for Mask finds to List, in the
// order found; hidden, system and folder entries only when Attr has their bit.
void GetFileNames(const std::string& mask, uint32_t attr, vcl::TStrings& list);
// True for a drive root ("C:\\", without a look at the disk) and for every
// spelling of an existing folder: with or without a trailing backslash,
// with "." or "..", in short or long names, relative to the current folder.
bool IsFolder(const std::string& path);
// True when an entry (file or folder) matches Name; EPathNotFound when its
// folder does not exist.
bool PathExistsChecked(const std::string& name);
// The same for files only.
bool FileExistsChecked(const std::string& name);
// The same test, roots looked at on the disk too.
bool FolderExists(const std::string& path);
// Open and create that raise the file exceptions; the caller closes the handle.
HANDLE FileOpenChecked(const std::string& name, unsigned mode);
HANDLE FileCreateChecked(const std::string& name);

// ---- The copy engine.
// Chunk size of CopyFileData.
extern size_t CopyBufferSize;
// Every chunk CopyFileData copies is added here.
extern int64_t BytesCopied;
// After each chunk the engine calls FileOpsLinks.CopyCallback (Links.h);
// its reads and writes go through TestHooks.CopyReadProc and CopyWriteProc
// when a test puts its own in.

// True when A and B name the same file: the same full path in any spelling
// (case, short or long form, relative), or, when both exist, the same file
// identity (volume and file index).
bool IsSameFile(const std::string& a, const std::string& b);

// Copies the contents, date and attributes of Source to Target. A new
// Target is written in place and deleted again on any failure; an existing
// one is replaced by a temporary file in its folder only when that file is
// complete. So on any failure or a Cancel from FileOpsLinks.CopyCallback an
// old Target stays as it was and no partial file is left, and Source is closed. A copy
// onto Source itself raises ESameFile before anything is opened; a
// read-only Target raises EWriteAccessDenied; a full disk raises
// EInsufficientSpace; other failures raise the EFileIOError family with
// the system's reason.
void CopyFileData(const std::string& source, const std::string& target);
// Replaced files are written in a hidden work folder inside the target's
// folder. Between BeginFileCopies and its EndFileCopies (they nest: a file
// operation is one batch) the work folder is kept while copies go on into
// the same folder, and goes at the end of the batch; outside a batch it
// goes after each copy.
void BeginFileCopies();
void EndFileCopies();
// CopyFileData for a Target that is not there yet: when it cannot be made
// as a new file (it exists, or its folder is missing or closed), false,
// with nothing touched; the caller then decides about it.
bool CopyFileDataIfNew(const std::string& source, const std::string& target);

// ---- Folder statistics.
struct TFolderStats {
    int64_t Files = 0;
    int64_t Folders = 0;
    int64_t Size = 0;
};
// Counts the files, folders and bytes in Path (no trailing backslash),
// with its subfolders when Recurse is set. Links and reparse points are
// counted but never followed, and no folder is measured twice.
void GetFolderStats(TFolderStats& stats, const std::string& path, bool recurse);

// ---- Path and name routines.
// True when Child lies inside Parent (compared without regard to case).
bool IsAncestorFolder(const std::string& parent, const std::string& child);
// The 8.3 name test.
bool IsValidDosName(const std::string& name);
// The test for a name the user gives to a file or folder: not empty, none
// of \ / : * ? " < > | or control characters, not a device name (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, with or without extension), no trailing dot or
// blank.
bool IsValidLongName(const std::string& name);
// A path of a file (not of a device or folder): an optional drive ("X:"),
// then names separated by backslashes, each passing IsValidLongName, the
// last one the file's; shorter than MAX_PATH.
bool IsPlainFilePath(const std::string& path);
// A stored run state to a ShowWindow code.
int RunStateToShowCmd(int state);
std::string AddDotIfNoExt(const std::string& name);
std::string StripInvalidChars(const std::string& s);
// Compares a name with a mask ('?' one character but '.', '*' up to the
// next '.'); case matters.
bool WildcardMatch(const std::string& name, const std::string& mask);
// A name in Folder (with trailing backslash) that no entry uses yet:
// Name itself, else name~1.ext, name~2.ext...
std::string UniqueFileName(const std::string& folder, const std::string& name);
bool IsFullPath(const std::string& s);
// Makes Path absolute on Drive: "\dos" gives "C:\dos", "dos" gives "C:\dos",
// "X:" and "X:rest" stay on drive X, UNC paths stay as they are.
std::string QualifyPath(const std::string& path, char drive);
// Shortens a path for display until Measure(text) <= MaxWidth:
// C:\...\SYSTEM\FOO.DLL, C:\...\FOO.DLL, ...\FOO.DLL, FOO.DLL.
std::string ShortenPath(const std::string& path, const std::function<int(const std::string&)>& measure, int maxWidth);
std::string ShortenPath(const std::string& path, vcl::TCanvas& canvas, int maxWidth);
// Creates Path and every missing parent; raises EInOutError on failure.
void ForceFolder(const std::string& path);
// ShellExecute with no parent window, under the hourglass.
intptr_t ShellExecuteFile(const std::string& operation, const std::string& fileName, const std::string& params,
                          const std::string& defaultDir, int showCmd);

// The current folder; folders changed, made and removed, true on success.
std::string CurrentDriveFolder();
bool TryChangeFolder(const std::string& path);
bool TryMakeFolder(const std::string& path);
bool TryRemoveFolder(const std::string& path);

} // namespace quorvex
