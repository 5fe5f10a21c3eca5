#include "common/FileUtils.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "common/Links.h"
#include "framework/Handles.h"
#include "common/Strings.h"
#include "framework/TestHooks.h"

namespace quorvex {

std::string ApplicationPath;
std::string WinPath;

size_t CopyBufferSize = 65536;
int64_t BytesCopied = 0;

namespace {
BOOL CopyRead(HANDLE f, void* b, DWORD n, DWORD* done) {
    if (vcl::TestHooks.CopyReadProc) return vcl::TestHooks.CopyReadProc(f, b, n, done);
    return ReadFile(f, b, n, done, nullptr);
}
BOOL CopyWrite(HANDLE f, void* b, DWORD n, DWORD* done) {
    if (vcl::TestHooks.CopyWriteProc) return vcl::TestHooks.CopyWriteProc(f, b, n, done);
    return WriteFile(f, b, n, done, nullptr);
}
} // namespace

std::string ProgramFileName() {
    std::string s(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, s.data(), DWORD(s.size()));
        if (n < s.size()) { s.resize(n); return s; }
        s.resize(s.size() * 2);
    }
}

void InitFileUtils() {
    ApplicationPath = AddSlash(ExtractFolder(ProgramFileName()));
    UINT n = GetWindowsDirectoryA(nullptr, 0);
    std::string win(n, '\0');
    n = GetWindowsDirectoryA(win.data(), n);
    win.resize(n);
    WinPath = AddSlash(win);
}

namespace {

std::string Reason(DWORD code) { return vcl::SysErrorMessage(code); }

bool IsDotEntry(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

int64_t EntrySize(const WIN32_FIND_DATAA& fd) {
    return int64_t((uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
}

// Upper-cased UTF-16 form of a path, for comparisons without regard to case.
std::wstring FoldCase(const std::string& s) {
    std::wstring w = vcl::Utf8ToWide(s);
    if (!w.empty()) CharUpperBuffW(w.data(), DWORD(w.size()));
    return w;
}

bool SameTextNoCase(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

std::string FullPathName(const std::string& path) {
    char buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), DWORD(sizeof buf), buf, nullptr);
    if (n == 0 || n >= sizeof buf) return path;
    return std::string(buf, n);
}

// The file index of an open file, without the volume query that the full
// file information costs (slow under Wine).
bool FileIndex(HANDLE h, uint64_t& index) {
    struct IoStatus { union { LONG Status; void* Pointer; }; ULONG_PTR Information; };
    using QueryInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
    static const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    if (!query) return false;
    IoStatus io{};
    LARGE_INTEGER value{};
    const int FileInternalInformation = 6;
    if (query(h, &io, &value, sizeof value, FileInternalInformation) < 0) return false;
    index = uint64_t(value.QuadPart);
    return true;
}

HANDLE OpenForIdentity(const std::string& path) {
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// 1 when A and B are one file, 0 when not, -1 when either cannot be opened.
int SameIdentity(const std::string& a, const std::string& b) {
    vcl::TFileHandle ha(OpenForIdentity(a));
    if (!ha.Valid()) return -1;
    vcl::TFileHandle hb(OpenForIdentity(b));
    if (!hb.Valid()) return -1;
    uint64_t ia = 0, ib = 0;
    if (FileIndex(ha.Get(), ia) && FileIndex(hb.Get(), ib) && ia != ib) return 0;
    // The same index (or none known): the volume decides.
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!GetFileInformationByHandle(ha.Get(), &x) || !GetFileInformationByHandle(hb.Get(), &y)) return -1;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

} // namespace

void CheckPathLength(const std::string& path) {
    if (path.size() >= MAX_PATH)
        throw EPathTooLong("The path " + path + " is too long (the longest is " + std::to_string(MAX_PATH - 1) +
                           " characters).", ERROR_FILENAME_EXCED_RANGE);
}

// ---- Path identity.

namespace {

// A system call that fills a buffer with a path, for paths of any length:
// empty when it fails.
template <class Call> std::string PathCall(Call call) {
    std::string buf(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD n = call(buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.assign(n + 1, '\0');
    }
    return {};
}

std::string LongPathName(const std::string& path) {
    return PathCall([&](char* b, DWORD n) { return GetLongPathNameA(path.c_str(), b, n); });
}

// The length of the root of a full path: 3 for "C:\", the length of
// "\\server\share\" for a network path, 0 for anything else.
size_t RootLength(const std::string& p) {
    if (p.size() >= 3 && p[1] == ':' && p[2] == '\\') return 3;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        size_t server = p.find('\\', 2);
        if (server == std::string::npos) return p.size();
        size_t share = p.find('\\', server + 1);
        return share == std::string::npos ? p.size() : share + 1;
    }
    return 0;
}

} // namespace

// The rules, in order:
// 1. blanks and control characters at both ends go; '/' counts as '\';
//    a bare drive ("c:") is its root;
// 2. the path is made absolute and "." and ".." are resolved (the system's
//    full path name);
// 3. every part loses its trailing dots and blanks, as the file system
//    ignores them ("C." is the folder "C"); parts left empty go;
// 4. short (8.3) names are expanded to the long names for the part of the
//    path that exists; the rest stays as written;
// 5. no trailing backslash, except for a drive root.
// Case is kept: compare the results without regard to case (SamePath), or
// take FolderKey. Paths given in the "\\?\" form are only made absolute.
std::string CanonicalPath(const std::string& path) {
    size_t b = 0, e = path.size();
    while (b < e && static_cast<unsigned char>(path[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(path[e - 1]) <= ' ') --e;
    std::string s = path.substr(b, e - b);
    if (s.empty()) return s;
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.size() == 2 && s[1] == ':') s += '\\';
    std::string full = PathCall([&](char* buf, DWORD n) { return GetFullPathNameA(s.c_str(), n, buf, nullptr); });
    if (full.empty()) return s;
    if (full.compare(0, 4, "\\\\?\\") == 0) return full;

    const size_t rootLen = RootLength(full);
    std::string root = full.substr(0, rootLen);
    std::vector<std::string> parts;
    for (size_t i = rootLen; i <= full.size();) {
        size_t j = full.find('\\', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
        if (!part.empty()) parts.push_back(part);
        i = j + 1;
    }
    // Root and the first COUNT parts.
    auto join = [&](size_t count) {
        std::string r = root;
        for (size_t i = 0; i < count; ++i) {
            if (!r.empty() && r.back() != '\\') r += '\\';
            r += parts[i];
        }
        return r;
    };
    // A drive root keeps its backslash; a network root does not.
    auto noSlash = [](std::string r) {
        while (r.size() > 2 && r.back() == '\\' && !(r.size() == 3 && r[1] == ':')) r.pop_back();
        return r;
    };
    // The longest part of the path that exists, in its long form, and the
    // rest as written.
    for (size_t k = parts.size(); k > 0; --k) {
        std::string known = LongPathName(join(k));
        if (known.empty()) continue;
        std::string r = noSlash(known);
        for (size_t i = k; i < parts.size(); ++i) r = AddSlash(r) + parts[i];
        return r;
    }
    return noSlash(join(parts.size()));
}

bool SamePath(const std::string& a, const std::string& b) {
    return SameTextNoCase(CanonicalPath(a), CanonicalPath(b));
}

std::string FolderKey(const std::string& path) { return vcl::AnsiLowerCase(CanonicalPath(path)); }

// ---- Existence tests.

void GetFileNames(const std::string& mask, uint32_t attr, vcl::TStrings& list) {
    WIN32_FIND_DATAA fd;
    vcl::TFindHandle f(FindFirstFileA(mask.c_str(), &fd));
    if (!f.Valid()) return;
    const uint32_t special = faHidden | faSysFile | faDirectory;
    do {
        if ((fd.dwFileAttributes & special & ~attr) == 0) list.Add(fd.cFileName);
    } while (FindNextFileA(f.Get(), &fd));
}

bool IsFullPath(const std::string& s) {
    return s.size() > 2 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' &&
           s[2] == '\\';
}

namespace {
// The one look at the disk for a folder: the attributes of the name, which
// take every spelling of it (a trailing backslash, ".", "..", short names,
// a root). Names with wildcards name no folder.
bool FolderOnDisk(const std::string& path) {
    if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
    std::string p = path;
    if (p.size() == 2 && p[1] == ':') p += '\\';
    DWORD a = GetFileAttributesA(p.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        // Spellings that the system does not resolve itself ("C." for "C").
        const std::string c = CanonicalPath(p);
        if (c != p) a = GetFileAttributesA(c.c_str());
    }
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool IsFolder(const std::string& path) {
    if (path.size() == 3 && IsFullPath(path)) return true;
    return FolderOnDisk(path);
}

namespace {
bool ExistsChecked(const std::string& name, bool filesOnly) {
    if (name.find_first_of("*?") == std::string::npos) {
        // One name: its attributes say it, without a folder search.
        DWORD a = GetFileAttributesA(name.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            if (GetLastError() == ERROR_PATH_NOT_FOUND)
                throw EPathNotFound(vcl::Format("Path %s not found.", {ExtractFilePath(name)}), ERROR_PATH_NOT_FOUND);
            return false;
        }
        return !filesOnly || !(a & faDirectory);
    }
    WIN32_FIND_DATAA fd;
    vcl::TFindHandle f(FindFirstFileA(name.c_str(), &fd));
    if (!f.Valid()) {
        if (GetLastError() == ERROR_PATH_NOT_FOUND)
            throw EPathNotFound(vcl::Format("Path %s not found.", {ExtractFilePath(name)}), ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!filesOnly) return true;
    do {
        if (!(fd.dwFileAttributes & faDirectory)) return true;
    } while (FindNextFileA(f.Get(), &fd));
    return false;
}
} // namespace

bool PathExistsChecked(const std::string& name) { return ExistsChecked(name, false); }
bool FileExistsChecked(const std::string& name) { return ExistsChecked(name, true); }

bool FolderExists(const std::string& path) { return FolderOnDisk(path); }

// ---- Checked open and create.

HANDLE FileOpenChecked(const std::string& name, unsigned mode) {
    CheckPathLength(name);
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    DWORD acc = access[(mode & 3) < 3 ? (mode & 3) : 0];
    DWORD share;
    switch (mode & 0xF0) {
    case fmShareExclusive: share = 0; break;
    case fmShareDenyWrite: share = FILE_SHARE_READ; break;
    case fmShareDenyRead: share = FILE_SHARE_WRITE; break;
    case fmShareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break; // compatibility mode
    }
    HANDLE h = CreateFileA(name.c_str(), acc, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    DWORD e = GetLastError();
    switch (e) {
    case ERROR_FILE_NOT_FOUND: throw EReadFileNotFound("Unable to open " + name + ": File not found.", e);
    case ERROR_PATH_NOT_FOUND: throw EReadPathNotFound("Unable to open " + name + ": Path not found.", e);
    case ERROR_ACCESS_DENIED: throw EReadAccessDenied("Unable to open " + name + ": Access denied.", e);
    default: throw EFOpenError("Unable to open " + name, e);
    }
}

HANDLE FileCreateChecked(const std::string& name) {
    CheckPathLength(name);
    // A read-only file is never emptied, also where the system would let
    // its owner do it.
    DWORD old = GetFileAttributesA(name.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        throw EWriteAccessDenied("Unable to create " + name + ": Access denied.", ERROR_ACCESS_DENIED);
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    DWORD e = GetLastError();
    switch (e) {
    case ERROR_ACCESS_DENIED: throw EWriteAccessDenied("Unable to create " + name + ": Access denied.", e);
    case ERROR_PATH_NOT_FOUND: throw EWritePathNotFound("Unable to create " + name + ": Path not found.", e);
    default: throw EFCreateError("Unable to create " + name, e);
    }
}

// ---- The copy engine.

bool IsSameFile(const std::string& a, const std::string& b) {
    if (SameTextNoCase(FullPathName(a), FullPathName(b))) return true;
    int same = SameIdentity(a, b);
    if (same >= 0) return same == 1;
    // One of them is missing or locked: the long forms of the paths decide.
    return SameTextNoCase(CanonicalPath(a), CanonicalPath(b));
}

namespace {
bool IsDiskFull(DWORD e) { return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL; }
} // namespace

namespace {

[[noreturn]] void RaiseDiskFull(const std::string& source, const std::string& target, DWORD code) {
    throw EInsufficientSpace(vcl::Format("Insufficient disk space to copy %s to %s", {source, target}), code);
}

[[noreturn]] void RaiseWriteError(const std::string& source, const std::string& target, DWORD code) {
    if (IsDiskFull(code)) RaiseDiskFull(source, target, code);
    throw EFileWriteError("Unable to write " + target + ": " + Reason(code), code);
}

[[noreturn]] void RaiseCreateError(const std::string& source, const std::string& target, DWORD e) {
    switch (e) {
    case ERROR_ACCESS_DENIED: throw EWriteAccessDenied("Unable to create " + target + ": Access denied.", e);
    case ERROR_PATH_NOT_FOUND: throw EWritePathNotFound("Unable to create " + target + ": Path not found.", e);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: RaiseDiskFull(source, target, e);
    default: throw EFCreateError("Unable to create " + target + ": " + Reason(e), e);
    }
}

// A name of the shell's own pattern ("~qv" five hex digits ".tmp") that no
// other call of this process made.
std::string TempName() {
    static unsigned counter = 0;
    unsigned tag = (GetCurrentProcessId() * 2654435761u) ^ (GetTickCount() << 8) ^ (++counter * 40503u);
    char name[32];
    std::snprintf(name, sizeof name, "~qv%05X.tmp", tag & 0xFFFFF);
    return name;
}

// Replaced files are written in a hidden work folder inside the target's
// folder and moved over the old file from there: the same volume, so the
// move is one rename, and no new name is looked for among the target
// folder's entries for each file (a name that is not there costs a search
// of the whole folder under Wine). The work folder stays while copies go
// to the same folder and is removed by EndFileCopies, when copies go to
// another folder, and at exit. Outside a batch of copies (BeginFileCopies)
// it goes after each copy.
int CopyBatchDepth = 0;
struct TWorkFolder {
    std::string Folder;   // target folder, with backslash
    std::string Path;     // its work folder, with backslash
} Work;
bool WorkExitProc = false;

void RemoveWorkFolder() {
    if (!Work.Path.empty()) RemoveDirectoryA(RemoveSlash(Work.Path).c_str());
    Work = TWorkFolder();
}

// The work folder for FOLDER, made when needed; empty when none can be made
// there (then the temporary file goes into the folder itself).
std::string WorkFolderFor(const std::string& folder, bool fresh) {
    if (!fresh && SameTextNoCase(Work.Folder, folder) && !Work.Path.empty()) return Work.Path;
    RemoveWorkFolder();
    if (!WorkExitProc) {
        WorkExitProc = true;
        vcl::AddExitProc(RemoveWorkFolder);
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string path = folder + TempName();
        if (path.size() + 14 >= MAX_PATH) return {};
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
            Work.Folder = folder;
            Work.Path = path + "\\";
            return Work.Path;
        }
        DWORD e = GetLastError();
        if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) return {};
    }
    return {};
}

HANDLE CreateNewIn(const std::string& folder, const std::string& source, const std::string& target, DWORD flags,
                   std::string& written) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + TempName();
        if (path.size() >= MAX_PATH)
            throw EPathTooLong("Unable to create " + target + ": the path of its folder is too long.",
                               ERROR_FILENAME_EXCED_RANGE);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, flags, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            written = path;
            return h;
        }
        DWORD e = GetLastError();
        if (e == ERROR_PATH_NOT_FOUND) return INVALID_HANDLE_VALUE;   // the work folder went away
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) RaiseCreateError(source, target, e);
    }
    throw EFCreateError("Unable to create " + target + ": no free temporary name in its folder.");
}

// A new file under a name of its own, in the work folder of Target's folder
// or else in that folder itself; its name goes to Written.
HANDLE CreateTempBeside(const std::string& source, const std::string& target, DWORD flags, std::string& written) {
    const std::string folder = AddSlash(ExtractFilePath(FullPathName(target)));
    for (bool fresh : {false, true}) {
        std::string work = WorkFolderFor(folder, fresh);
        if (work.empty()) break;
        HANDLE h = CreateNewIn(work, source, target, flags, written);
        if (h != INVALID_HANDLE_VALUE) return h;
    }
    HANDLE h = CreateNewIn(folder, source, target, flags, written);
    if (h == INVALID_HANDLE_VALUE)
        RaiseCreateError(source, target, ERROR_PATH_NOT_FOUND);
    return h;
}

} // namespace

namespace {

// The attributes and last write time of an open file in one question (the
// path is not looked up again).
bool BasicInfo(HANDLE h, DWORD& attrs, FILETIME& written) {
    struct IoStatus { union { LONG Status; void* Pointer; }; ULONG_PTR Information; };
    struct Basic { LARGE_INTEGER Creation, LastAccess, LastWrite, Change; ULONG Attributes; };
    using QueryInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
    static const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    const int FileBasicInformation = 4;
    IoStatus io{};
    Basic info{};
    if (query && query(h, &io, &info, sizeof info, FileBasicInformation) >= 0) {
        attrs = info.Attributes;
        written.dwLowDateTime = DWORD(info.LastWrite.QuadPart);
        written.dwHighDateTime = DWORD(uint64_t(info.LastWrite.QuadPart) >> 32);
        return true;
    }
    BY_HANDLE_FILE_INFORMATION fi{};
    if (!GetFileInformationByHandle(h, &fi)) return false;
    attrs = fi.dwFileAttributes;
    written = fi.ftLastWriteTime;
    return true;
}

// Gives the open file H the name TARGET, replacing a file of that name.
bool RenameOpenFile(HANDLE h, const std::string& target) {
    std::wstring name = L"\\??\\" + vcl::Utf8ToWide(FullPathName(target));
    std::vector<BYTE> block(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    memcpy(info->FileName, name.data(), info->FileNameLength);
    return SetFileInformationByHandle(h, FileRenameInfo, info, DWORD(block.size())) != 0;
}

bool CopyFileWork(const std::string& source, const std::string& target, bool onlyNew) {
    CheckPathLength(source);
    CheckPathLength(target);
    // The same full path in any case: refused before anything is touched.
    if (SameTextNoCase(FullPathName(source), FullPathName(target)))
        throw ESameFile(source + " cannot be copied onto itself.");
    // Source, for reading, others kept from writing.
    vcl::TFileHandle src(FileOpenChecked(source, fmOpenRead | fmShareDenyWrite));
    DWORD srcAttrs = 0;
    FILETIME stamp{};
    const bool haveDate = BasicInfo(src.Get(), srcAttrs, stamp);
    const DWORD attrs = haveDate ? srcAttrs & (faReadOnly | faHidden | faSysFile | faArchive) : 0;
    const DWORD flags = (attrs ? attrs : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN;

    // A new Target is written in place (it is deleted again on any failure).
    // An existing one must not be Source under another spelling (short name,
    // link), may not be read-only, and is replaced by a temporary file
    // beside it once that is whole.
    std::string written = target;
    vcl::TFileHandle out(
        CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, onlyNew ? CREATE_NEW : OPEN_ALWAYS, flags, nullptr));
    const DWORD opened = GetLastError();
    bool replacing = false;
    if (out.Valid() && !onlyNew && opened == ERROR_ALREADY_EXISTS) {
        // An old file that opened for writing is neither Source (which is
        // open with writers kept out) nor a folder; its handle is given up
        // untouched.
        replacing = true;
        uint64_t si = 0, ti = 0;
        if (FileIndex(src.Get(), si) && FileIndex(out.Get(), ti) && si == ti && SameIdentity(source, target) == 1)
            throw ESameFile(source + " cannot be copied onto itself.");
        // The system may let a read-only file open for writing (under Wine,
        // as its owner): its attributes decide.
        DWORD oldAttrs = 0;
        FILETIME oldStamp{};
        if (BasicInfo(out.Get(), oldAttrs, oldStamp) &&
            (oldAttrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            throw EWriteAccessDenied("Unable to create " + target + ": Access denied.", ERROR_ACCESS_DENIED);
        out.Close();
    } else if (!out.Valid()) {
        DWORD e = GetLastError();
        if (onlyNew) return false;
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED &&
            e != ERROR_SHARING_VIOLATION)
            RaiseCreateError(source, target, e);
        replacing = true;
        if (IsSameFile(source, target)) throw ESameFile(source + " cannot be copied onto itself.");
        DWORD old = GetFileAttributesA(target.c_str());
        if (old == INVALID_FILE_ATTRIBUTES && e == ERROR_ACCESS_DENIED) RaiseCreateError(source, target, e);
        if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            throw EWriteAccessDenied("Unable to create " + target + ": Access denied.", ERROR_ACCESS_DENIED);
    }
    bool done = false;
    try {
        if (replacing) out.Reset(CreateTempBeside(source, target, flags, written));

        const size_t chunk = CopyBufferSize > 0 ? CopyBufferSize : 65536;
        thread_local std::vector<char> buffer;
        if (buffer.size() != chunk) buffer.assign(chunk, 0);
        for (;;) {
            DWORD got = 0;
            if (!CopyRead(src.Get(), buffer.data(), DWORD(chunk), &got)) {
                DWORD e = GetLastError();
                throw EFileReadError("Unable to read " + source + ": " + Reason(e), e);
            }
            if (got > 0) {
                DWORD put = 0;
                if (!CopyWrite(out.Get(), buffer.data(), got, &put)) RaiseWriteError(source, target, GetLastError());
                // A short write: the disk has no room for the rest.
                if (put != got) RaiseDiskFull(source, target, ERROR_DISK_FULL);
                BytesCopied += got;
            }
            FileOpsLinks.CopyCallback();
            if (got < chunk) break;
        }
        if (haveDate && !SetFileTime(out.Get(), nullptr, nullptr, &stamp)) RaiseWriteError(source, target, GetLastError());
        // The whole new file takes the old one's name through its open
        // handle (no second look-up of either name); where that is refused,
        // by a move once it is closed.
        if (replacing && RenameOpenFile(out.Get(), target)) written = target;
        if (!out.Close()) RaiseWriteError(source, target, GetLastError());
        if (replacing && written != target && !MoveFileExA(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            DWORD e = GetLastError();
            if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
                throw EWriteAccessDenied("Unable to create " + target + ": Access denied.", e);
            throw EFCreateError("Unable to create " + target + ": " + Reason(e), e);
        }
        done = true;
    } catch (...) {
        if (!done && (!replacing || written != target)) {
            out.Close();
            SetFileAttributesA(written.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(written.c_str());
        }
        // A failed copy leaves the target's folder as it found it.
        if (replacing) RemoveWorkFolder();
        throw;
    }
    if (replacing && CopyBatchDepth == 0) RemoveWorkFolder();
    return true;
}

} // namespace

void CopyFileData(const std::string& source, const std::string& target) { CopyFileWork(source, target, false); }

void BeginFileCopies() { ++CopyBatchDepth; }

void EndFileCopies() {
    if (CopyBatchDepth > 0) --CopyBatchDepth;
    if (CopyBatchDepth == 0) RemoveWorkFolder();
}

bool CopyFileDataIfNew(const std::string& source, const std::string& target) {
    return CopyFileWork(source, target, true);
}

// ---- Folder statistics.

namespace {

struct StatsWalk {
    // The folders measured so far, by file index.
    std::map<uint64_t, std::string> seen;

    bool FirstVisit(const std::string& path) {
        uint64_t index = 0;
        {
            vcl::TFileHandle h(OpenForIdentity(path));
            if (!h.Valid() || !FileIndex(h.Get(), index)) return true; // measured once by path
        }
        auto [it, added] = seen.emplace(index, path);
        // The same index on another volume is another folder.
        return added || SameIdentity(it->second, path) != 1;
    }

    void Walk(TFolderStats& stats, const std::string& path, bool recurse) {
        WIN32_FIND_DATAA fd;
        vcl::TFindHandle f(FindFirstFileA((path + "\\*.*").c_str(), &fd));
        if (!f.Valid()) return;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) continue;
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                stats.Files += 1;
                stats.Size += EntrySize(fd);
                continue;
            }
            if (IsDotEntry(fd.cFileName)) continue;
            stats.Folders += 1;
            if (!recurse || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            std::string sub = path + "\\" + fd.cFileName;
            if (sub.size() >= MAX_PATH * 4 || !FirstVisit(sub)) continue;
            Walk(stats, sub, true);
        } while (FindNextFileA(f.Get(), &fd));
    }
};

} // namespace

void GetFolderStats(TFolderStats& stats, const std::string& path, bool recurse) {
    stats = TFolderStats();
    StatsWalk w;
    w.FirstVisit(path);
    w.Walk(stats, path, recurse);
}

// ---- Path and name routines.

bool IsAncestorFolder(const std::string& parent, const std::string& child) {
    if (parent.size() >= child.size() || parent.empty()) return false;
    std::wstring p = FoldCase(parent), c = FoldCase(child);
    if (p.empty() || c.empty() || p[0] != c[0]) return false;
    if (parent.size() == 3 && parent[1] == ':' && parent[2] == '\\') return true;
    std::wstring prefix = p + L"\\";
    return c.compare(0, prefix.size(), prefix) == 0;
}

bool IsValidDosName(const std::string& name) {
    if (name.size() >= 13) return false;
    static const std::string bad = " \",/:;=\\|";
    bool dot = false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '.') {
            // Position 10 (from 1) or later, a second dot, or more than 3 after it.
            if (dot || i >= 9 || name.size() - i - 1 > 3) return false;
            dot = true;
        } else if (bad.find(c) != std::string::npos) {
            return false;
        }
    }
    return dot || name.size() <= 8;
}

bool IsValidLongName(const std::string& name) {
    if (name.empty() || name.size() >= MAX_PATH) return false;
    for (unsigned char c : name)
        if (c < 32 || std::string("\\/:*?\"<>|").find(char(c)) != std::string::npos) return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    // A device name, also with an extension ("nul.txt") or blanks before it.
    std::string base = vcl::UpperCase(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : devices)
        if (base == d) return false;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
        base[3] <= '9')
        return false;
    return true;
}

bool IsPlainFilePath(const std::string& path) {
    if (path.empty() || path.size() >= MAX_PATH || path.back() == '\\' || path.back() == '/') return false;
    size_t i = 0;
    if (path.size() >= 2 && path[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(path[0]))) return false;
        i = 2;
    }
    bool any = false;
    while (i < path.size()) {
        size_t j = path.find_first_of("\\/", i);
        if (j == std::string::npos) j = path.size();
        if (j > i) {
            std::string part = path.substr(i, j - i);
            // "." and ".." step through folders; every other part is a name.
            if (j < path.size() && (part == "." || part == "..")) {
            } else if (!IsValidLongName(part)) {
                return false;
            }
            any = true;
        }
        i = j + 1;
    }
    return any;
}

int RunStateToShowCmd(int state) {
    switch (state) {
    case 1: return SW_MINIMIZE;
    case 2: return SW_SHOWMAXIMIZED;
    case 3: return SW_HIDE;
    default: return SW_SHOWNORMAL;
    }
}

std::string AddDotIfNoExt(const std::string& name) {
    std::string file = ExtractFileName(name);
    if (file.find('.') == std::string::npos) return name + '.';
    return name;
}

std::string StripInvalidChars(const std::string& s) {
    static const std::string bad = " \",/:;=\\|";
    std::string r;
    for (char c : s)
        if (bad.find(c) == std::string::npos) r += c;
    return r;
}

bool WildcardMatch(const std::string& name, const std::string& mask) {
    if (mask == "*.*") return true;
    size_t i = 0, k = 0;
    const size_t m = mask.size(), n = name.size();
    bool ok = true;
    while (i < m && k < n && ok) {
        char c = mask[i];
        if (c == '?') {
            if (name[k] == '.') ok = false;
            else ++k;
        } else if (c == '*') {
            while (k < n && name[k] != '.') ++k;
        } else if (c == name[k]) {
            ++k;
        } else {
            ok = false;
        }
        ++i;
    }
    return ok && i == m && k == n;
}

std::string UniqueFileName(const std::string& folder, const std::string& name) {
    size_t dot = name.find('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // An 8.3 name keeps the 8.3 pattern (readme~1.txt, readm~10.txt); a
    // longer name keeps its whole base and extension (my notes~1.text).
    const bool shortForm = base.size() <= 8 && ext.size() <= 3;
    std::string candidate = folder + name;
    CheckPathLength(candidate);
    for (int n = 1;; ++n) {
        WIN32_FIND_DATAA fd;
        vcl::TFindHandle f(FindFirstFileA(candidate.c_str(), &fd));
        if (!f.Valid()) break;
        std::string digits = std::to_string(n);
        std::string stem = shortForm ? base.substr(0, size_t(std::max(0, 7 - int(digits.size())))) : base;
        candidate = vcl::Format("%s%s~%d.%s", {folder, stem, n, ext});
        if (!candidate.empty() && candidate.back() == '.') candidate.pop_back();
        CheckPathLength(candidate);
    }
    if (!candidate.empty() && candidate.back() == '.') candidate.pop_back();
    return candidate;
}

std::string QualifyPath(const std::string& path, char drive) {
    std::string r;
    if (IsFullPath(path)) r = path;
    else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') r = path; // UNC
    else if (path.size() == 2 && path[1] == ':') r = path + '\\';
    else if (path.size() > 2 && path[1] == ':' && std::isalpha((unsigned char)path[0]))
        r = path.substr(0, 2) + '\\' + path.substr(2); // X:rest stays on X
    else if (!path.empty() && path[0] == '\\') r = vcl::Format("%s:%s", {std::string(1, drive), path});
    else r = vcl::Format("%s:\\%s", {std::string(1, drive), path});
    CheckPathLength(r);
    return r;
}

namespace {
std::string DropFirstFolder(std::string dir) {
    if (dir == "\\") return {};
    bool lead = !dir.empty() && dir[0] == '\\';
    if (lead) dir.erase(0, 1);
    if (dir.compare(0, 4, "...\\") == 0) dir.erase(0, 4);
    size_t p = dir.find('\\');
    dir = p == std::string::npos ? std::string() : "...\\" + dir.substr(p + 1);
    return lead ? "\\" + dir : dir;
}
} // namespace

std::string ShortenPath(const std::string& path, const std::function<int(const std::string&)>& measure, int maxWidth) {
    std::string folderPart = ExtractFilePath(path), file = ExtractFileName(path);
    std::string drive, dir = folderPart;
    if (folderPart.size() >= 2 && folderPart[1] == ':') {
        drive = folderPart.substr(0, 2);
        dir = folderPart.substr(2);
    }
    size_t dot = file.find('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    std::string text = path;
    while ((!drive.empty() || !dir.empty()) && measure(text) > maxWidth) {
        if (dir == "\\...\\") {
            drive.clear();
            dir = "...\\";
        } else if (!dir.empty()) {
            dir = DropFirstFolder(dir);
        } else {
            drive.clear();
        }
        text = drive + dir + name + ext;
    }
    return text;
}

std::string ShortenPath(const std::string& path, vcl::TCanvas& canvas, int maxWidth) {
    return ShortenPath(path, [&](const std::string& s) { return int(canvas.TextExtent(s).cx); }, maxWidth);
}

void ForceFolder(const std::string& path) {
    CheckPathLength(path);
    std::string p = path;
    if (!p.empty() && p.back() == '\\') p.pop_back();
    if (p.size() < 3 || FolderExists(p)) return;
    std::string parent = ExtractFilePath(p);
    if (!parent.empty() && parent != p) ForceFolder(parent);
    if (!CreateDirectoryA(p.c_str(), nullptr)) {
        DWORD e = GetLastError();
        throw vcl::EInOutError("Unable to create the folder " + p + ": " + Reason(e), e);
    }
}

intptr_t ShellExecuteFile(const std::string& operation, const std::string& fileName, const std::string& params,
                          const std::string& defaultDir, int showCmd) {
    vcl::TCursor old = vcl::Screen ? vcl::Screen->Cursor() : vcl::crDefault;
    if (vcl::Screen) vcl::Screen->SetCursor(vcl::crHourGlass);
    HINSTANCE r = ShellExecuteA(nullptr, operation.empty() ? nullptr : operation.c_str(), fileName.c_str(),
                                params.empty() ? nullptr : params.c_str(),
                                defaultDir.empty() ? nullptr : defaultDir.c_str(), showCmd);
    if (vcl::Screen) vcl::Screen->SetCursor(old);
    return reinterpret_cast<intptr_t>(r);
}

std::string CurrentDriveFolder() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string s(n, '\0');
    n = GetCurrentDirectoryA(n, s.data());
    s.resize(n);
    return s;
}

bool TryChangeFolder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != FALSE; }
bool TryMakeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
bool TryRemoveFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

} // namespace quorvex
