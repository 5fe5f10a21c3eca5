/*
 * Keeps settings files in memory as lines, so that comments, order and blank lines survive a
 * change. A TIniFile takes a TDocument, shared by path, from the cache; under one lock, Refresh
 * reads the file again when its size or times differ, and FindSection and FindKey search an index
 * built on demand. A write edits the lines, and Changed then replaces the whole file through a
 * temporary one, or leaves that to the outermost EndUpdate. TIniUpdate ties BeginUpdate and
 * EndUpdate to a scope.
 */
#include "framework/IniFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/SysUtils.h"

namespace vcl {

// ---- The text of settings files

unsigned SystemAnsiCodePage() {
    // Asked once per process. LOCALE_RETURN_NUMBER puts the number straight into the DWORD, whose
    // size is given as 2 WCHARs. UTF-8 is refused because Decode needs this page just for bytes
    // that are not UTF-8; 1252 stands in.
    static const unsigned cp = [] {
        DWORD n = 0;
        if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&n), sizeof n / sizeof(WCHAR)) &&
            n != 0 && n != CP_UTF8 && n != CP_UTF7 && IsValidCodePage(n))
            return unsigned(n);
        return 1252u;
    }();
    return cp;
}

namespace {

// Strict on purpose: bytes that fail here are read as ANSI text. C3 A9 passes and gives 0xE9,
// while a lone E9, as code page 1252 writes the same letter, fails.
bool ValidUtf8(const char* s, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) { ++i; continue; }
        size_t len;
        unsigned cp;
        // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences need no range
        // check further down.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, the surrogates D800 to DFFF and values above 10FFFF.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// Bytes of the file as UTF-8: as they are when they are UTF-8, else read in
// the system's ANSI code page.
std::string Decode(const char* s, size_t n) {
    if (ValidUtf8(s, n)) return std::string(s, n);
    const UINT cp = SystemAnsiCodePage();
    // The first call only measures. If the conversion fails, the bytes are returned unchanged.
    int w = MultiByteToWideChar(cp, 0, s, int(n), nullptr, 0);
    if (w <= 0) return std::string(s, n);
    std::wstring wide(size_t(w), L'\0');
    MultiByteToWideChar(cp, 0, s, int(n), wide.data(), w);
    return WideToUtf8(wide);
}

// Covers the space, tab to carriage return, and 0x1A, the Ctrl+Z that old DOS programs put at the
// end of text files.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

// Narrows the half-open range [b, e) without copying; a range of nothing but blanks ends with b
// equal to e.
void TrimRange(const std::string& s, size_t& b, size_t& e) {
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
}

std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    TrimRange(s, b, e);
    return s.substr(b, e - b);
}

// The form of a section or key name that lookups compare: UTF-8, with the
// letters A to Z in lower case (the profile functions fold no others).
std::string FoldUtf8(const std::string& s) {
    // Bytes of 0x80 and above stay as they are, so a UTF-8 sequence is never damaged, and É and é
    // remain different names.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// Gives a name stored in the ANSI code page the same key as the UTF-8 name a caller passes. Pure
// ASCII is the same in both and skips the decoding.
std::string FoldBytes(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return FoldUtf8(Decode(s, n));
    return FoldUtf8(std::string(s, n));
}

// Line breaks inside a name or value would start lines of their own in the
// file (a value could make sections): they are written as blanks.
std::string OneLine(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// A value as the profile functions give it: one pair of matching quotes
// around it removed.
std::string Unquoted(std::string v) {
    // Needs two characters, so a value that is a single quote mark stays as it is.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

// An explicit reason wins over the texts made from the code. It never returns, so callers go on
// only when nothing failed.
[[noreturn]] void RaiseWrite(const std::string& file, DWORD code, const std::string& reason = std::string()) {
    std::string why = !reason.empty()                                           ? reason
                      : code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ? "The disk is full."
                                                                                  : SysErrorMessage(code);
    throw EIniWriteError("Unable to write to " + file + ". " + why, code, file);
}

} // namespace

// ---- Writing a file whole, in one move

namespace {

// The temporary files of writes that a killed process left in FOLDER go,
// once per folder and run; only old ones, as another process may be
// writing one right now.
void RemoveLeftovers(const std::string& folder) {
    static std::vector<std::string> cleaned;
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    const std::string key = FoldUtf8(folder);
    for (const std::string& c : cleaned)
        if (c == key) return;
    // Noted before the search, so a folder whose search finds nothing or fails is not searched
    // again in this run.
    cleaned.push_back(key);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // File times count units of 100 nanoseconds: ten minutes are 10 * 60 * 10,000,000 =
    // 6,000,000,000 of them.
    const uint64_t limit = (uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) - 10ull * 60 * 10000000;
    WIN32_FIND_DATAA fd;
    // The five question marks stand for the five hex digits that WriteFileReplacing puts into its
    // temporary names.
    HANDLE f = FindFirstFileA((folder + "~qi?????.tmp").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return;
    do {
        const uint64_t t = uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32 | fd.ftLastWriteTime.dwLowDateTime;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && t < limit) DeleteFileA((folder + fd.cFileName).c_str());
    } while (FindNextFileA(f, &fd));
    FindClose(f);
}

} // namespace

// Writes a new file beside the target and moves it over the target only when it is complete, so a
// failure before the move leaves the old content in place. Both lie in one folder because the move
// is not allowed to copy between volumes.
void WriteFileReplacing(const std::string& path, const std::string& text) {
    if (path.empty() || path.size() >= MAX_PATH)
        RaiseWrite(path, ERROR_FILENAME_EXCED_RANGE, "The path is too long.");
    const DWORD old = GetFileAttributesA(path.c_str());
    if (old == INVALID_FILE_ATTRIBUTES) {
        // A file that does not exist yet is fine; other errors, such as a folder that does not
        // exist, are reported before anything is written.
        DWORD e = GetLastError();
        if (e != ERROR_FILE_NOT_FOUND) RaiseWrite(path, e);
    } else if (old & FILE_ATTRIBUTE_DIRECTORY) {
        RaiseWrite(path, ERROR_ACCESS_DENIED, "A folder of that name is in the way.");
    } else if (old & FILE_ATTRIBUTE_READONLY) {
        RaiseWrite(path, ERROR_ACCESS_DENIED, "The file is read-only.");
    }
    // The moved file brings its own attributes along, so those of the old file are given to the
    // temporary one when it is created.
    const DWORD keep = old == INVALID_FILE_ATTRIBUTES
                           ? 0
                           : old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);

    const size_t slash = path.find_last_of("\\/");
    // The separator stays on: C:\a\b.ini gives C:\a\, and a bare name gives an empty prefix,
    // meaning the current folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    RemoveLeftovers(folder);
    static unsigned counter = 0;
    std::string temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        // Only the low 20 bits reach the name. The counter rises with each attempt, so a name
        // already taken is followed by a different one.
        unsigned tag = (GetCurrentProcessId() * 2654435761u) ^ (unsigned(GetTickCount64()) << 8) ^ (++counter * 40503u);
        char name[32];
        std::snprintf(name, sizeof name, "~qi%05X.tmp", tag & 0xFFFFF);
        temp = folder + name;
        if (temp.size() >= MAX_PATH)
            RaiseWrite(path, ERROR_FILENAME_EXCED_RANGE, "The path of its folder is too long.");
        // CREATE_NEW fails when the name exists, so a temporary file of another process is never
        // overwritten. Just that failure leads to another attempt.
        h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, keep ? keep : FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD e = GetLastError();
            if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) RaiseWrite(path, e);
        }
    }
    if (h == INVALID_HANDLE_VALUE) RaiseWrite(path, ERROR_FILE_EXISTS, "No free temporary name in its folder.");

    // Cleans up and throws. The error code comes in as an argument, read before the calls in here
    // can replace it; the file is closed first because it was opened without sharing and could not
    // be deleted while open.
    auto fail = [&](DWORD e) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(temp.c_str());
        RaiseWrite(path, e);
    };
    size_t done = 0;
    while (done < text.size()) {
        // Pieces of at most 1 MiB keep the length within a DWORD.
        const DWORD chunk = DWORD(std::min<size_t>(text.size() - done, 1u << 20));
        DWORD put = 0;
        if (!WriteFile(h, text.data() + done, chunk, &put, nullptr)) fail(GetLastError());
        // A short write: the disk has no room for the rest.
        if (put != chunk) fail(ERROR_DISK_FULL);
        done += put;
    }
    // The data must be on disk before the move; otherwise a power loss could leave the final name
    // on content never written.
    if (!FlushFileBuffers(h)) fail(GetLastError());
    HANDLE closing = h;
    // Cleared before closing, so that fail does not close the same handle twice.
    h = INVALID_HANDLE_VALUE;
    if (!CloseHandle(closing)) fail(GetLastError());
    // What reached the disk is checked before it replaces anything.
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    if (!GetFileAttributesExA(temp.c_str(), GetFileExInfoStandard, &fa)) fail(GetLastError());
    if ((uint64_t(fa.nFileSizeHigh) << 32 | fa.nFileSizeLow) != text.size()) fail(ERROR_DISK_FULL);
    if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(GetLastError());
}

// ---- The engine

namespace ini_detail {

// Two equal stamps mean the file need not be read again. The creation time also tells apart a file
// put in place of another with the same size and write time.
struct TStamp {
    uint64_t size = 0;
    FILETIME written{}, created{};
    bool operator==(const TStamp& o) const {
        return size == o.size && CompareFileTime(&written, &o.written) == 0 && CompareFileTime(&created, &o.created) == 0;
    }
};

// Key covers every line that is neither blank nor a section header, so also comments and lines
// without '='.
enum class TLineKind : unsigned char { Blank, Section, Key };

// The positions are offsets into text, so ParseLine has to run again after every change of it.
struct TLine {
    std::string text;   // the bytes of the line, without its line end
    std::string eol;    // "\r\n", "\n", "\r", or empty at the end of the file
    TLineKind kind = TLineKind::Blank;
    // Section: the name between the brackets. Key: the trimmed name, and
    // the value after '=' (trimmed) when there is one.
    size_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0, eq = std::string::npos;
    bool hasValue = false;
};

// One header and the lines up to the next. Line numbers refer to TDocument::lines, so inserting or
// erasing a line must shift them or drop the index.
struct TSection {
    std::string folded;
    long header = -1;                 // line of "[name]"; -1 for the lines before the first
    size_t end = 0;                   // one past the section's last line
    std::vector<size_t> keys;         // key lines in file order
    std::unordered_map<std::string, size_t> index;   // folded key -> first line
};

// One file as it stands in memory, shared by every TIniFile with the same path. The lines are kept
// as bytes, or as UTF-8 when the file is UTF-16.
struct TDocument {
    std::string path;
    // False makes the next Refresh read the file; true with exists false means it was looked for
    // and not found.
    bool loaded = false;
    bool exists = false;
    // False after a failed read; CheckWritable then refuses every write.
    bool readable = true;
    TStamp stamp;
    bool utf16 = false, bigEndian = false;
    std::string bom;
    // The line end given to added lines: the first one found in the file, or this default.
    std::string eol = "\r\n";
    std::vector<TLine> lines;
    bool indexed = false;
    std::vector<TSection> sections;
    std::unordered_map<std::string, size_t> sectionIndex;   // folded name -> first section
    // Depth of nested BeginUpdate calls. It belongs to the document, so one TIniFile also holds
    // back the writes of others on the same file.
    int updates = 0;
    // The lines hold changes that are not in the file yet.
    bool dirty = false;
};

} // namespace ini_detail

using namespace ini_detail;

namespace {

// One lock for the cache and all documents. The helpers below do not take it; the public methods
// hold it while they call them.
std::recursive_mutex& EngineLock() {
    static std::recursive_mutex m;
    return m;
}

// For "  Size = 20 " the name covers offsets 2 to 6, '=' is at 7 and the value covers 9 to 11, the
// ends not included.
void ParseLine(TLine& l) {
    const std::string& s = l.text;
    size_t b = 0, e = s.size();
    TrimRange(s, b, e);
    l.hasValue = false;
    l.eq = std::string::npos;
    if (b >= e) {
        l.kind = TLineKind::Blank;
        return;
    }
    if (s[b] == '[') {
        // Looks for the last ']' of the line: "[a]b] x" names the section "a]b". Without any ']'
        // the line is taken as a key.
        size_t close = e;
        while (close > b && s[close - 1] != ']') --close;
        if (close > b + 1) {
            l.kind = TLineKind::Section;
            size_t nb = b + 1, ne = close - 1;
            TrimRange(s, nb, ne);
            l.nameBegin = nb;
            l.nameEnd = ne;
            return;
        }
    }
    l.kind = TLineKind::Key;
    // The first '=' divides the line, so "a=b=c" is key "a" with the value "b=c".
    size_t eq = s.find('=', b);
    if (eq != std::string::npos && eq < e) {
        l.eq = eq;
        size_t nb = b, ne = eq;
        TrimRange(s, nb, ne);
        size_t vb = eq + 1, ve = e;
        TrimRange(s, vb, ve);
        l.nameBegin = nb;
        l.nameEnd = ne;
        l.valueBegin = vb;
        l.valueEnd = ve;
        l.hasValue = true;
    } else {
        l.nameBegin = b;
        l.nameEnd = e;
    }
}

bool StatFile(const std::string& path, TStamp& st, DWORD& attrs) {
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa)) return false;
    st.size = uint64_t(fa.nFileSizeHigh) << 32 | fa.nFileSizeLow;
    st.written = fa.ftLastWriteTime;
    st.created = fa.ftCreationTime;
    attrs = fa.dwFileAttributes;
    return true;
}

// The longest file the engine reads; a larger one is left alone.
const uint64_t kMaxFileSize = 256ull << 20;

// Each line keeps its own line end, so Serialize gives back unchanged lines byte for byte, even
// where the ends are mixed.
void SplitLines(TDocument& d, const std::string& text) {
    d.lines.clear();
    size_t pos = 0;
    const size_t n = text.size();
    bool eolSeen = false;
    while (pos < n) {
        TLine l;
        size_t nl = text.find('\n', pos);
        if (nl != std::string::npos) {
            size_t end = nl;
            if (end > pos && text[end - 1] == '\r') --end;
            l.text.assign(text, pos, end - pos);
            l.eol.assign(text, end, nl + 1 - end);
            pos = nl + 1;
        } else {
            // A lone carriage return ends a line only where no line feed follows in the rest of
            // the text.
            size_t cr = text.find('\r', pos);
            if (cr != std::string::npos) {
                l.text.assign(text, pos, cr - pos);
                l.eol = "\r";
                pos = cr + 1;
            } else {
                l.text.assign(text, pos, n - pos);
                pos = n;
            }
        }
        if (!eolSeen && !l.eol.empty()) {
            d.eol = l.eol;
            eolSeen = true;
        }
        ParseLine(l);
        d.lines.push_back(std::move(l));
    }
}

void Load(TDocument& d) {
    // Everything is reset first, so each early return leaves an empty document whose reads give
    // the defaults.
    d.loaded = true;
    d.indexed = false;
    d.dirty = false;
    d.lines.clear();
    d.bom.clear();
    d.utf16 = d.bigEndian = false;
    d.eol = "\r\n";
    d.exists = false;
    d.readable = true;
    d.stamp = TStamp();
    // Shares everything, so reading does not stop another process from writing, renaming or
    // replacing the file.
    HANDLE h = CreateFileA(d.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesA, which may set another error.
        DWORD e = GetLastError();
        DWORD attrs = GetFileAttributesA(d.path.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES) {
            // There, but not to be read (a folder, a locked file): its
            // values are the defaults, and it is never written over.
            d.exists = true;
            d.readable = false;
            StatFile(d.path, d.stamp, attrs);
        } else if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) {
            d.readable = false;
        }
        // Read again next time: the file may come.
        if (!d.readable) d.loaded = false;
        return;
    }
    d.exists = true;
    BY_HANDLE_FILE_INFORMATION fi{};
    std::string bytes;
    // The stamp comes from the open handle, so it belongs to the file being read even if another
    // takes its path meanwhile.
    bool ok = GetFileInformationByHandle(h, &fi) != 0;
    if (ok) {
        d.stamp.size = uint64_t(fi.nFileSizeHigh) << 32 | fi.nFileSizeLow;
        d.stamp.written = fi.ftLastWriteTime;
        d.stamp.created = fi.ftCreationTime;
        ok = d.stamp.size <= kMaxFileSize;
    }
    if (ok) {
        bytes.resize(size_t(d.stamp.size));
        size_t got = 0;
        while (got < bytes.size()) {
            DWORD n = 0;
            if (!ReadFile(h, bytes.data() + got, DWORD(std::min<size_t>(bytes.size() - got, 1u << 24)), &n, nullptr)) {
                ok = false;
                break;
            }
            // The file became shorter since its size was taken; what was read is kept.
            if (n == 0) break;
            got += n;
        }
        bytes.resize(got);
    }
    CloseHandle(h);
    if (!ok) {
        d.readable = false;
        d.loaded = false;
        return;
    }
    std::string text;
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        d.utf16 = true;
        d.bigEndian = bytes[0] == '\xFE';
        // The two bytes of the mark are left out, and an odd last byte is dropped. In
        // little-endian order 41 00 becomes 0x0041, the letter A.
        std::wstring w((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < w.size(); ++i) {
            unsigned char a = bytes[2 + 2 * i], b = bytes[3 + 2 * i];
            w[i] = wchar_t(d.bigEndian ? (a << 8 | b) : (b << 8 | a));
        }
        text = WideToUtf8(w);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // Kept apart from the lines, where it would become part of the first name; Serialize puts
        // it back.
        d.bom = bytes.substr(0, 3);
        text = bytes.substr(3);
    } else {
        text = std::move(bytes);
    }
    SplitLines(d, text);
}

// Goes through the lines once. emplace keeps an entry that is already there, so of repeated
// sections or keys the first one answers lookups, while keys still lists every key line.
void BuildIndex(TDocument& d) {
    if (d.indexed) return;
    d.sections.clear();
    d.sectionIndex.clear();
    d.sections.emplace_back();   // the lines before the first section, found as section ""
    d.sectionIndex.emplace(std::string(), 0);
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const TLine& l = d.lines[i];
        if (l.kind == TLineKind::Section) {
            // A section's end is known only when the next header comes; the last one ends with the
            // file, after the loop.
            d.sections.back().end = i;
            TSection s;
            s.folded = FoldBytes(l.text.data() + l.nameBegin, l.nameEnd - l.nameBegin);
            s.header = long(i);
            d.sections.push_back(std::move(s));
            d.sectionIndex.emplace(d.sections.back().folded, d.sections.size() - 1);
        } else if (l.kind == TLineKind::Key) {
            TSection& s = d.sections.back();
            s.keys.push_back(i);
            s.index.emplace(FoldBytes(l.text.data() + l.nameBegin, l.nameEnd - l.nameBegin), i);
        }
    }
    d.sections.back().end = d.lines.size();
    d.indexed = true;
}

// Brings the document up to the file, unless writes are held.
void Refresh(TDocument& d) {
    // While writes are held or changes are unwritten, the lines in memory count and a change of
    // the file by others is not looked at.
    if (d.loaded && (d.updates > 0 || d.dirty)) return;
    if (d.loaded) {
        TStamp now;
        DWORD attrs = 0;
        const bool there = StatFile(d.path, now, attrs);
        // Nothing to do when the file is still absent, or still there with the same stamp.
        if (there == d.exists && (!there || now == d.stamp)) return;
    }
    Load(d);
}

TSection* FindSection(TDocument& d, const std::string& section) {
    BuildIndex(d);
    // " Main " finds "[MAIN]", and an empty name finds the lines before the first header. The
    // pointer returned holds only until the sections change or the index is rebuilt.
    auto it = d.sectionIndex.find(FoldUtf8(Trimmed(section)));
    return it == d.sectionIndex.end() ? nullptr : &d.sections[it->second];
}

// The line found may have no '=' or be a comment, so callers check hasValue or Listed. The pointer
// goes stale once lines are inserted or erased.
const TLine* FindKey(TDocument& d, const std::string& section, const std::string& ident) {
    TSection* s = FindSection(d, section);
    if (!s) return nullptr;
    auto it = s->index.find(FoldUtf8(Trimmed(ident)));
    return it == s->index.end() ? nullptr : &d.lines[it->second];
}

// Whether a key line is one of the keys a section lists: it has a name and
// a value, and is no comment.
bool Listed(const TLine& l) {
    return l.hasValue && l.nameEnd > l.nameBegin && l.text[l.nameBegin] != ';';
}

std::string Serialize(const TDocument& d) {
    size_t n = d.bom.size();
    for (const TLine& l : d.lines) n += l.text.size() + l.eol.size();
    std::string out;
    out.reserve(n);
    out += d.bom;
    for (const TLine& l : d.lines) {
        out += l.text;
        out += l.eol;
    }
    // Bytes go out as they are unless the file was UTF-16; then the mark and the byte order that
    // Load found are written again.
    if (!d.utf16) return out;
    std::wstring w = Utf8ToWide(out);
    std::string bytes = d.bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    bytes.reserve(2 + w.size() * 2);
    for (wchar_t c : w) {
        char hi = char((c >> 8) & 0xFF), lo = char(c & 0xFF);
        bytes += d.bigEndian ? hi : lo;
        bytes += d.bigEndian ? lo : hi;
    }
    return bytes;
}

// Writes the document now. On failure the file stays as it was and the
// document is read from it again at its next use.
void Flush(TDocument& d) {
    if (!d.dirty) return;
    d.dirty = false;
    try {
        WriteFileReplacing(d.path, Serialize(d));
    } catch (...) {
        // The lines hold changes that never reached the file; without dropping them, later reads
        // would return values that were not saved.
        d.loaded = false;
        d.indexed = false;
        d.lines.clear();
        throw;
    }
    DWORD attrs = 0;
    // Takes the stamp of the file just written; with the old one, the next Refresh would read our
    // own write back.
    d.exists = StatFile(d.path, d.stamp, attrs);
}

void Changed(TDocument& d) {
    d.dirty = true;
    // Outside an update every single change writes the whole file, so several changes belong
    // between BeginUpdate and EndUpdate.
    if (d.updates == 0) Flush(d);
}

// A file that could not be read is never written over: what it holds
// would be lost.
void CheckWritable(TDocument& d) {
    if (d.readable) return;
    const DWORD a = GetFileAttributesA(d.path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
        RaiseWrite(d.path, ERROR_ACCESS_DENIED, "A folder of that name is in the way.");
    RaiseWrite(d.path, ERROR_ACCESS_DENIED, "The file cannot be read.");
}

// The last line of a file may have no line end. Without adding one, "b=2" followed by a new "c=3"
// would become "b=2c=3".
void EnsureEol(TDocument& d, size_t line) {
    if (line < d.lines.size() && d.lines[line].eol.empty()) d.lines[line].eol = d.eol;
}

TLine MakeLine(const std::string& text, const std::string& eol) {
    TLine l;
    l.text = text;
    l.eol = eol;
    ParseLine(l);
    return l;
}

// A line inserted at AT into section S (at or before its end): the index
// follows without being built again.
void IndexInsertedLine(TDocument& d, size_t si, size_t at) {
    if (!d.indexed) return;
    // All later sections lie behind the new line, so every line number in them goes up by one.
    for (size_t k = si + 1; k < d.sections.size(); ++k) {
        TSection& t = d.sections[k];
        ++t.header;
        ++t.end;
        for (size_t& i : t.keys) ++i;
        for (auto& e : t.index) ++e.second;
    }
    TSection& s = d.sections[si];
    ++s.end;
    for (size_t& i : s.keys)
        if (i >= at) ++i;
    for (auto& e : s.index)
        if (e.second >= at) ++e.second;
    const TLine& l = d.lines[at];
    // The text alone decides the kind of a line. One that does not parse as a key does not fit
    // this shifted index, so the index is dropped and built anew at the next lookup.
    if (l.kind != TLineKind::Key) {
        d.indexed = false;
        return;
    }
    // upper_bound finds the place that keeps the key lines in file order.
    s.keys.insert(std::upper_bound(s.keys.begin(), s.keys.end(), at), at);
    s.index.emplace(FoldBytes(l.text.data() + l.nameBegin, l.nameEnd - l.nameBegin), at);
}

// The cache: every live document by path, and the last few used.
struct TCache {
    // The weak entries let every user of a path find the same document without keeping it alive;
    // the recent list keeps the last eight, so a file opened again soon need not be read again.
    std::unordered_map<std::string, std::weak_ptr<TDocument>> byPath;
    std::list<std::shared_ptr<TDocument>> recent;
};

TCache& Cache() {
    static TCache* c = new TCache;   // lives to the very end of the process
    return *c;
}

std::string ResolvePath(const std::string& name) {
    // A bare name means a file in the Windows folder, as with the profile functions.
    if (name.find_first_of("\\/") == std::string::npos) {
        char win[MAX_PATH];
        UINT n = GetWindowsDirectoryA(win, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            std::string p(win, n);
            if (p.back() != '\\') p += '\\';
            return p + name;
        }
        return name;
    }
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetFullPathNameA(name.c_str(), DWORD(buf.size()), buf.data(), nullptr);
        if (n == 0) return name;
        // GetFullPathNameA returns the length without the final zero when the path fits, and
        // otherwise the size it needs; the loop then tries again with more room.
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(n + 1);
    }
}

std::shared_ptr<TDocument> Acquire(const std::string& name) {
    const std::string path = ResolvePath(name);
    // Paths that differ only in the case of A to Z share one document, as Windows file names do
    // not differ by case.
    const std::string key = FoldUtf8(path);
    TCache& c = Cache();
    std::shared_ptr<TDocument> d;
    auto it = c.byPath.find(key);
    // lock gives null when the last owner is gone; a new document then takes over the entry.
    if (it != c.byPath.end()) d = it->second.lock();
    if (!d) {
        d = std::make_shared<TDocument>();
        d->path = path;
        c.byPath[key] = d;
    }
    // Removed and put in front, so the list runs from the latest use to the oldest and drops from
    // the back.
    c.recent.remove(d);
    c.recent.push_front(d);
    while (c.recent.size() > 8) c.recent.pop_back();
    // Entries of documents that are gone are cleared only once the map has grown past 64.
    if (c.byPath.size() > 64)
        for (auto p = c.byPath.begin(); p != c.byPath.end();) p = p->second.expired() ? c.byPath.erase(p) : std::next(p);
    return d;
}

} // namespace

// No file is touched here; the first method that needs the document fetches it through Doc.
TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    // Possibly the last reference, so the document is let go under the lock, as other threads may
    // be searching the cache.
    FDoc.reset();
}

// The caller must hold the engine lock, as Acquire changes the shared cache.
std::shared_ptr<TDocument> TIniFile::Doc() const {
    if (!FDoc) FDoc = Acquire(FFileName);
    return FDoc;
}

std::string TIniFile::FullFileName() const {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    return Doc()->path;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    Refresh(d);
    const TLine* l = FindKey(d, section, ident);
    // A line with the name but no '=' counts as absent and gives the default.
    if (!l || !l->hasValue) {
        // As the profile functions: trailing blanks of the default go.
        size_t e = def.size();
        while (e > 0 && def[e - 1] == ' ') --e;
        return def.substr(0, e);
    }
    // The blanks around the value are gone already, so those inside quotes survive: a stored " x "
    // in quotes comes back with both its blanks.
    return Unquoted(Decode(l->text.data() + l->valueBegin, l->valueEnd - l->valueBegin));
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    Refresh(d);
    CheckWritable(d);
    const std::string sec = OneLine(Trimmed(section)), key = OneLine(Trimmed(ident));
    std::string val = OneLine(value);
    size_t lead = 0;
    while (lead < val.size() && IsBlank(val[lead])) ++lead;
    // Leading blanks would be lost on reading anyway; trailing ones are written as given.
    val.erase(0, lead);

    BuildIndex(d);
    TSection* s = FindSection(d, sec);
    if (s) {
        auto it = s->index.find(FoldUtf8(key));
        if (it != s->index.end()) {
            TLine& l = d.lines[it->second];
            if (l.hasValue) {
                // The old value is taken up to the end of the line, trailing blanks included, so
                // that a change in those alone is still written.
                size_t vb = l.eq + 1;
                while (vb < l.text.size() && IsBlank(l.text[vb])) ++vb;
                const std::string old = l.text.substr(vb);
                // A value stored in the ANSI code page counts as equal when its decoded text is,
                // so writing the same text does not rewrite the file.
                if (old == val || (!ValidUtf8(old.data(), old.size()) && Decode(old.data(), old.size()) == val))
                    return;   // nothing changes, nothing is written
                // Spelling and blanks up to the '=' stay, those after it go: "Size = 20" set to 30
                // becomes "Size =30".
                l.text = l.text.substr(0, l.eq + 1) + val;
            } else {
                l.text = l.text.substr(0, l.nameEnd) + "=" + val;
            }
            ParseLine(l);
            Changed(d);
            return;
        }
        // A new key goes after the section's last line that is not blank.
        size_t at = s->header < 0 ? 0 : size_t(s->header) + 1;
        for (size_t i = at; i < s->end; ++i)
            if (d.lines[i].kind != TLineKind::Blank) at = i + 1;
        if (at > 0) EnsureEol(d, at - 1);
        d.lines.insert(d.lines.begin() + long(at), MakeLine(key + "=" + val, d.eol));
        // Only d.lines has changed, so s is still valid and its place in the vector gives the
        // section number.
        IndexInsertedLine(d, size_t(s - d.sections.data()), at);
        Changed(d);
        return;
    }
    // A new section at the end of the file.
    if (!d.lines.empty()) EnsureEol(d, d.lines.size() - 1);
    d.lines.push_back(MakeLine("[" + sec + "]", d.eol));
    d.lines.push_back(MakeLine(key + "=" + val, d.eol));
    if (d.indexed) {
        // The new section is the last one: it joins the index as it is.
        const size_t header = d.lines.size() - 2;
        const TLine& h = d.lines[header];
        TSection ns;
        ns.folded = FoldBytes(h.text.data() + h.nameBegin, h.nameEnd - h.nameBegin);
        ns.header = long(header);
        ns.end = d.lines.size();
        const TLine& k = d.lines[header + 1];
        if (k.kind == TLineKind::Key) {
            ns.keys.push_back(header + 1);
            ns.index.emplace(FoldBytes(k.text.data() + k.nameBegin, k.nameEnd - k.nameBegin), header + 1);
        }
        // The section that was last now ends where the new header stands.
        d.sections.back().end = header;
        d.sections.push_back(std::move(ns));
        d.sectionIndex.emplace(d.sections.back().folded, d.sections.size() - 1);
    }
    Changed(d);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    // An empty default makes an absent value fail the number test, so it ends in def like a text
    // that is no number.
    std::string s = ReadString(section, ident, "");
    int64_t v;
    // Numbers beyond 32 bits are not cut down: 3000000000 gives def.
    if (!TryStrToInt(s, v) || v < INT32_MIN || v > INT32_MAX) return def;
    return int(v);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    // Goes through the integer, so any number but 0 is true and a text that is no number gives
    // def.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
    // Names are collected under the lock and handed over after it is released, so code that reacts
    // to changes of the caller's list does not run inside the engine.
    std::vector<std::string> names;
    {
        std::lock_guard<std::recursive_mutex> g(EngineLock());
        TDocument& d = *Doc();
        Refresh(d);
        if (TSection* s = FindSection(d, section))
            for (size_t i : s->keys) {
                const TLine& l = d.lines[i];
                if (Listed(l))
                    names.push_back(Decode(l.text.data() + l.nameBegin, l.nameEnd - l.nameBegin));
            }
    }
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& n : names) strings.Add(n);
    strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
    TStringList keys;
    ReadSection(section, keys);
    strings.BeginUpdate();
    strings.Clear();
    // ReadString finds the first line of a name, so a key that stands twice in the section is
    // listed twice with the same value.
    for (int i = 0; i < keys.Count(); ++i) strings.Add(keys[i] + "=" + ReadString(section, keys[i], ""));
    strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings) const {
    std::vector<std::string> names;
    {
        std::lock_guard<std::recursive_mutex> g(EngineLock());
        TDocument& d = *Doc();
        Refresh(d);
        BuildIndex(d);
        for (const TSection& s : d.sections) {
            // Leaves out the entry for the lines before the first header, which has no name in the
            // file.
            if (s.header < 0) continue;
            const TLine& l = d.lines[size_t(s.header)];
            if (l.nameEnd > l.nameBegin) names.push_back(Decode(l.text.data() + l.nameBegin, l.nameEnd - l.nameBegin));
        }
    }
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& n : names) strings.Add(n);
    strings.EndUpdate();
}

bool TIniFile::SectionExists(const std::string& section) const {
    TStringList keys;
    ReadSection(section, keys);
    // A header without any listed key counts as no section.
    return keys.Count() > 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    Refresh(d);
    const TLine* l = FindKey(d, section, ident);
    return l && Listed(*l);
}

void TIniFile::EraseSection(const std::string& section) {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    Refresh(d);
    TSection* s = FindSection(d, section);
    // The lines before the first header have none to erase from: their header of -1 would point
    // before the first line.
    if (!s || s->header < 0) return;
    CheckWritable(d);
    // Takes the header and everything up to the next one, comments and blank lines included; a
    // later section of the same name stays.
    d.lines.erase(d.lines.begin() + s->header, d.lines.begin() + long(s->end));
    d.indexed = false;
    Changed(d);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    Refresh(d);
    TSection* s = FindSection(d, section);
    if (!s) return;
    auto it = s->index.find(FoldUtf8(Trimmed(ident)));
    if (it == s->index.end()) return;
    CheckWritable(d);
    d.lines.erase(d.lines.begin() + long(it->second));
    // All line numbers behind the erased line are off by one now, so the index is built again at
    // the next lookup.
    d.indexed = false;
    Changed(d);
}

void TIniFile::UpdateFile() {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    // Writes even while an update is open. With none open, the file is also read again at the next
    // use, whatever its stamp says.
    Flush(d);
    if (d.updates == 0) d.loaded = false;
}

void TIniFile::BeginUpdate() {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    // Brought up to date before the count rises, because Refresh leaves a held document alone.
    Refresh(d);
    ++d.updates;
}

void TIniFile::EndUpdate() {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    // Inner calls only lower the count and the outermost one writes. A call without a matching
    // BeginUpdate does nothing.
    if (d.updates > 0 && --d.updates == 0) Flush(d);
}

void TIniFile::CancelUpdate() {
    std::lock_guard<std::recursive_mutex> g(EngineLock());
    TDocument& d = *Doc();
    // Only the outermost cancel drops changes, and then all of them since the last write, those of
    // inner updates included; the next use reads the file again.
    if (d.updates > 0 && --d.updates == 0 && d.dirty) {
        d.dirty = false;
        d.loaded = false;
        d.indexed = false;
        d.lines.clear();
    }
}

// Remembers how many exceptions are in flight, so the destructor can tell a new one from one that
// was already under way when the scope began.
TIniUpdate::TIniUpdate(TIniFile& ini) : FIni(&ini), FExceptions(std::uncaught_exceptions()) { ini.BeginUpdate(); }

// May throw, so that a failed write at the normal end of the scope reaches the caller.
TIniUpdate::~TIniUpdate() noexcept(false) {
    if (!FIni) return;
    TIniFile* ini = FIni;
    FIni = nullptr;
    // The scope is being left by an exception. What was changed so far is still written, but a
    // second exception thrown from here would end the program.
    if (std::uncaught_exceptions() > FExceptions) {
        try {
            ini->EndUpdate();
        } catch (...) {
            // The exception that is leaving the scope is the one to report.
        }
        return;
    }
    ini->EndUpdate();
}

void TIniUpdate::Commit() {
    if (!FIni) return;
    TIniFile* ini = FIni;
    // Cleared before EndUpdate, which may throw: the destructor then does nothing and the count is
    // not lowered twice. A second Commit has no effect.
    FIni = nullptr;
    ini->EndUpdate();
}

} // namespace vcl
