/*
 * Runs the checked file routines against real files in temporary folders: copying, opening,
 * existence tests, path spelling, folder totals and name rules. The copy tests share a fixture
 * whose folder usually holds source and target, and they steer the copy engine through global
 * state, the callback in FileOpsLinks and the read and write procedures in TestHooks, which the
 * fixture clears afterwards. A copy is judged from outside, by the bytes and dates of the target,
 * the growth of BytesCopied and the names left in the folder. Pure text routines are driven by
 * tables of input and expected result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "common/FileUtils.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"
#include "common/Links.h"

using namespace vcl;
using namespace quorvex;
using testing_support::FileExists;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WriteFileText;

namespace {

// Writes N bytes of a pattern that differs at every position of a chunk.
void WritePattern(const std::string& path, int64_t n, uint32_t seed = 1) {
    // CREATE_ALWAYS empties a file that is already there, so a test may call this again to renew
    // its source. A failed ASSERT leaves only this helper, not the test that called it.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<uint32_t> buf(1 << 18);
    uint32_t x = seed;
    while (n > 0) {
        // x is not reset between chunks, so the sequence runs on and a copy that repeated or
        // swapped chunks would not compare equal. The product wraps at 32 bits, which is well
        // defined for unsigned values.
        for (auto& w : buf) w = (x = x * 1664525u + 1013904223u);
        // The buffer holds 2^18 words of 4 bytes, 1 MiB. For n = 100017 a single write of 100017
        // bytes ends the loop; a size that is no multiple of 4 cuts the last word.
        DWORD part = DWORD(std::min<int64_t>(n, int64_t(buf.size() * 4))), done = 0;
        ASSERT_TRUE(WriteFile(h, buf.data(), part, &done, nullptr));
        n -= part;
    }
    CloseHandle(h);
}

// Reads both files in steps of 1 MiB. Files of unequal length show up as different read counts,
// and a file that cannot be opened makes the result false. For two equal files of 100017 bytes the
// first round compares them all and the second reads 0 from both and stops.
bool SameContents(const std::string& a, const std::string& b) {
    HANDLE ha = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE hb = CreateFileA(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = ha != INVALID_HANDLE_VALUE && hb != INVALID_HANDLE_VALUE;
    std::vector<char> x(1 << 20), y(1 << 20);
    while (same) {
        DWORD na = 0, nb = 0;
        ReadFile(ha, x.data(), DWORD(x.size()), &na, nullptr);
        ReadFile(hb, y.data(), DWORD(y.size()), &nb, nullptr);
        // The counts are compared first, so memcmp looks only at bytes that both reads delivered.
        if (na != nb || std::memcmp(x.data(), y.data(), na) != 0) same = false;
        if (na == 0) break;
    }
    if (ha != INVALID_HANDLE_VALUE) CloseHandle(ha);
    if (hb != INVALID_HANDLE_VALUE) CloseHandle(hb);
    return same;
}

// Asks by name and opens no handle, so it also works on a file that was just made read-only or
// hidden.
FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

// Sets the last write time to 14 March of the given year, 15:09:26 UTC, far enough from today that
// a copy which merely got the current time is noticed. Call it after the contents are written,
// since writing sets the time anew.
void SetWriteTime(const std::string& path, int year) {
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = 3;
    st.wDay = 14;
    st.wHour = 15;
    st.wMinute = 9;
    st.wSecond = 26;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The two null pointers leave the creation and last access times as they are.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

// Compares all 64 bits, in units of 100 nanoseconds, so a time rounded to seconds counts as
// different.
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Entries(const std::string& folder) {
    // The folder must end in a backslash, because the mask is appended directly. Hidden and system
    // entries are listed too, which is how a forgotten work folder or temporary file comes to
    // light. A folder that cannot be searched gives an empty list.
    std::vector<std::string> r;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return r;
    do {
        if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..")) r.push_back(fd.cFileName);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    // The system promises no order. Sorting lets the tests compare with a fixed list; it goes by
    // byte value, so capitals come before small letters.
    std::sort(r.begin(), r.end());
    return r;
}

// The copy engine's read and write as a test may put them in.
using TCopyIOProc = BOOL (*)(HANDLE file, void* buffer, DWORD count, DWORD* done);

// Puts back the copy engine's link and hooks after each test.
class CopyTest : public ::testing::Test {
protected:
    // Runs while Tmp still exists, since members are destroyed after TearDown. The callbacks hold
    // references to local variables of a test body that has already ended, so they must not stay
    // linked. The attributes are cleared because Windows refuses to delete a read-only file.
    void TearDown() override {
        FileOpsLinks.CopyCallback = nullptr;
        vcl::TestHooks.Reset();
        for (const std::string& e : Entries(Tmp.Path())) SetFileAttributesA((Tmp / e).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    TempFolder Tmp;
};

TEST_F(CopyTest, KeepsContentsDateAndAttributes) {
    std::string src = Tmp / "source.dat", dst = Tmp / "target.dat";
    // The order matters: writing would change the date, and a file that is already read-only could
    // not be opened for writing.
    WritePattern(src, 100000 + 17);
    SetWriteTime(src, 1996);
    SetFileAttributesA(src.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    int calls = 0;
    FileOpsLinks.CopyCallback = [&] { ++calls; };
    // BytesCopied runs on from copy to copy, so the tests look at its growth and not at its value.
    int64_t before = BytesCopied;
    CopyFileData(src, dst);
    EXPECT_TRUE(SameContents(src, dst));
    EXPECT_EQ(BytesCopied - before, 100017);
    // One call per chunk, the size rounded up to whole buffers, and one more when the size is an
    // exact multiple, because then only an empty read shows the end. With a buffer of 32768 bytes,
    // 100017 would give 4 calls and 98304 would give 3 + 1.
    EXPECT_EQ(calls, int((100017 + CopyBufferSize - 1) / CopyBufferSize) + (100017 % CopyBufferSize == 0));
    EXPECT_TRUE(SameTime(WriteTime(src), WriteTime(dst)));
    // 0x27 covers the read-only, hidden, system and archive bits. The system bit is in the mask
    // but not in the expected value, so it must stay off; other bits the file system may add are
    // ignored.
    EXPECT_EQ(GetFileAttributesA(dst.c_str()) & 0x27u, unsigned(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.dat", "target.dat"}));
}

TEST_F(CopyTest, EmptyFileCallsTheHookOnce) {
    std::string src = Tmp / "empty", dst = Tmp / "copy";
    WriteFileText(src, "");
    SetWriteTime(src, 2001);
    int calls = 0;
    FileOpsLinks.CopyCallback = [&] { ++calls; };
    CopyFileData(src, dst);
    // The same rule as for larger files: 0 bytes fill no chunk, but 0 is a multiple of the buffer
    // size, so the closing empty read still makes one call.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(FileExists(dst));
    EXPECT_EQ(ReadFileText(dst), "");
    EXPECT_TRUE(SameTime(WriteTime(src), WriteTime(dst)));
}

TEST_F(CopyTest, HundredMegabytes) {
    std::string src = Tmp / "big.bin", dst = Tmp / "big copy.bin";
    // The 3 extra bytes keep the size from being a multiple of 4, so the file ends inside a word
    // of the pattern.
    const int64_t size = 100LL * 1024 * 1024 + 3;
    WritePattern(src, size, 7);
    // The old target is far shorter than the new contents and has to be replaced as a whole.
    WriteFileText(dst, "an old file in the way");
    int64_t before = BytesCopied;
    CopyFileData(src, dst);
    EXPECT_EQ(BytesCopied - before, size);
    EXPECT_TRUE(SameContents(src, dst));
}

TEST_F(CopyTest, ABatchOfReplacesLeavesOnlyTheTargetsBehind) {
    TempFolder sources;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("f" + std::to_string(i) + ".txt");
        WriteFileText(sources / names.back(), "new " + std::to_string(i));
        WriteFileText(Tmp / names.back(), "old");
    }
    // Every target exists already, so this list is also what the folder must hold in the end.
    // Inside the batch, a name that is not in it can only come from the copy engine.
    const std::vector<std::string> before = Entries(Tmp.Path());
    BeginFileCopies();
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 10) {
            // Someone removes the hidden work folder between two copies.
            for (const std::string& e : Entries(Tmp.Path()))
                if (std::find(before.begin(), before.end(), e) == before.end()) {
                    // The folder must be hidden and, between two copies, empty, because
                    // RemoveDirectoryA fails on a folder with anything in it. The eleventh copy
                    // and those after it then have to succeed although the folder has gone.
                    EXPECT_TRUE(GetFileAttributesA((Tmp / e).c_str()) & FILE_ATTRIBUTE_HIDDEN) << e;
                    EXPECT_TRUE(RemoveDirectoryA((Tmp / e).c_str())) << e;
                }
        }
        CopyFileData(sources / names[i], Tmp / names[i]);
    }
    EndFileCopies();
    // Read only after EndFileCopies, since the work folder may stay while the batch is open.
    EXPECT_EQ(Entries(Tmp.Path()), before) << "no work folder or temporary file is left";
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadFileText(Tmp / names[i]), "new " + std::to_string(i));
    // A replace outside a batch leaves nothing either.
    WriteFileText(sources / "one.txt", "one");
    CopyFileData(sources / "one.txt", Tmp / names[0]);
    EXPECT_EQ(Entries(Tmp.Path()), before);
    EXPECT_EQ(ReadFileText(Tmp / names[0]), "one");
}

TEST_F(CopyTest, CancelMidwayKeepsTheOldTarget) {
    std::string src = Tmp / "source.bin", dst = Tmp / "target.txt";
    WritePattern(src, 1 << 20);
    WriteFileText(dst, "the old contents");
    int calls = 0;
    FileOpsLinks.CopyCallback = [&] {
        // Abort raises EAbort inside the callback, and the exception has to pass through the copy
        // engine up to the caller.
        if (++calls == 5) Abort();
    };
    int64_t before = BytesCopied;
    EXPECT_THROW(CopyFileData(src, dst), EAbort);
    EXPECT_EQ(calls, 5);
    // The bytes are counted before the callback runs, so the fifth chunk is included although its
    // call ended the copy. The source of 1 MiB must therefore hold at least five full buffers.
    EXPECT_EQ(BytesCopied - before, int64_t(5 * CopyBufferSize));
    // The target may change only once all the data has been written. Until then the old contents
    // stay in place under their name.
    EXPECT_EQ(ReadFileText(dst), "the old contents");
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.bin", "target.txt"}));
    // The source is closed: it can be deleted at once.
    EXPECT_TRUE(DeleteFileA(src.c_str()));
}

TEST_F(CopyTest, CancelWithoutOldTargetLeavesNothing) {
    std::string src = Tmp / "source.bin", dst = Tmp / "new.bin";
    WritePattern(src, 1 << 20);
    // Aborts at the first call, when a chunk has already been handled, so a partly written file
    // would show in the list below.
    FileOpsLinks.CopyCallback = [] { Abort(); };
    EXPECT_THROW(CopyFileData(src, dst), EAbort);
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.bin"}));
}

TEST_F(CopyTest, ReadOnlyTargetIsRefusedUntilCleared) {
    std::string src = Tmp / "new.txt", dst = Tmp / "locked.txt";
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(CopyFileData(src, dst), EWriteAccessDenied);
    EXPECT_EQ(ReadFileText(dst), "old");
    // Two names mean that the refused copy left no temporary file beside source and target.
    EXPECT_EQ(Entries(Tmp.Path()).size(), 2u);
    // What the file operations do next: clear the attributes and copy again.
    SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_NORMAL);
    CopyFileData(src, dst);
    EXPECT_EQ(ReadFileText(dst), "new");
}

TEST_F(CopyTest, SelfCopyInAnySpellingIsRefused) {
    CreateDirectoryA((Tmp / "Sub Folder").c_str(), nullptr);
    std::string src = Tmp / "Sub Folder\\Long File Name.txt";
    WriteFileText(src, "precious");
    char shortName[MAX_PATH] = {};
    GetShortPathNameA(src.c_str(), shortName, MAX_PATH);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // The relative spellings below are resolved against the current folder. It must be set back
    // before the test ends, because Windows does not remove a folder that is the current one of a
    // process.
    SetCurrentDirectoryA((Tmp / "Sub Folder").c_str());
    std::vector<std::string> spellings = {
        src,
        UpperCase(src),
        LowerCase(src),
        "Long File Name.txt",                                   // relative
        ".\\long file name.TXT",
        Tmp / "Sub Folder\\..\\Sub Folder\\Long File Name.txt",
        Tmp / "Sub Folder\\Long File Name.txt",
        Tmp / "Sub Folder//Long File Name.txt",
    };
    // The buffer was zeroed, so it stays empty when the system returns no short name, and this
    // spelling is then left out.
    if (shortName[0]) spellings.push_back(shortName);
    std::string link = Tmp / "hard link.txt";
    // The link has a path with nothing in common with the source, so comparing path texts could
    // not find it out. Where the file system has no hard links the case is skipped.
    if (CreateHardLinkA(link.c_str(), src.c_str(), nullptr)) spellings.push_back(link); // another name, the same file
    for (const std::string& s : spellings) {
        // Both directions are tried, since either side may carry the odd spelling. A copy that
        // went ahead could destroy the only copy of the data.
        EXPECT_THROW(CopyFileData(src, s), ESameFile) << s;
        EXPECT_THROW(CopyFileData(s, src), ESameFile) << s;
        EXPECT_TRUE(IsSameFile(src, s)) << s;
    }
    SetCurrentDirectoryA(cwd);
    EXPECT_EQ(ReadFileText(src), "precious");
    // One letter short, the name belongs to no file, so a missing file must not count as the same
    // one.
    EXPECT_FALSE(IsSameFile(src, Tmp / "Sub Folder\\Long File Name.tx"));
}

TEST_F(CopyTest, FullDiskRaisesInsufficientSpace) {
    std::string src = Tmp / "source.bin", dst = Tmp / "target.txt";
    // Four full buffers and 5 bytes take five writes, so a disk that is full at the third write
    // fails in the middle of the file.
    const int64_t size = 4 * int64_t(CopyBufferSize) + 5;
    WritePattern(src, size);
    WriteFileText(dst, "old");
    // Static because a lambda that becomes a plain function pointer cannot capture local
    // variables. The count outlives each copy and must be set to 0 before the next one.
    static int writes;
    struct Case { TCopyIOProc write; };
    const TCopyIOProc fullAfterTwo = [](HANDLE f, void* b, DWORD n, DWORD* done) -> BOOL {
        if (++writes <= 2) return WriteFile(f, b, n, done, nullptr);
        SetLastError(ERROR_DISK_FULL);
        *done = 0;
        return FALSE;
    };
    // Fails at the first write with the second error code Windows has for a full disk. Both codes
    // must lead to the same exception.
    const TCopyIOProc handleFull = [](HANDLE, void*, DWORD, DWORD* done) -> BOOL {
        SetLastError(ERROR_HANDLE_DISK_FULL);
        *done = 0;
        return FALSE;
    };
    // Here the write reports success and only the returned count is too small. No error code is
    // set, so the engine has to compare the count with what it asked for.
    const TCopyIOProc shortWrite = [](HANDLE f, void* b, DWORD n, DWORD* done) -> BOOL {
        return WriteFile(f, b, n / 2, done, nullptr); // room for half the chunk
    };
    for (TCopyIOProc w : {fullAfterTwo, handleFull, shortWrite}) {
        writes = 0;
        // Stays in place for both copies of this round, first onto an existing target and then
        // onto a new name.
        vcl::TestHooks.CopyWriteProc = w;
        try {
            CopyFileData(src, dst);
            ADD_FAILURE() << "no error";
        } catch (const EInsufficientSpace& e) {
            EXPECT_EQ(e.Message, "Insufficient disk space to copy " + src + " to " + dst);
        }
        EXPECT_EQ(ReadFileText(dst), "old");
        EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.bin", "target.txt"}));
        // Onto a new name: nothing is left behind.
        writes = 0;
        EXPECT_THROW(CopyFileData(src, Tmp / "new.bin"), EInsufficientSpace);
        EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.bin", "target.txt"}));
        EXPECT_TRUE(DeleteFileA(src.c_str())); // closed
        // The source was deleted to prove that its handle is closed, so the next round needs a new
        // one. WritePattern calls WriteFile itself and is not touched by the hook.
        WritePattern(src, size);
    }
}

TEST_F(CopyTest, OtherWriteAndReadFailuresKeepTheOldTarget) {
    std::string src = Tmp / "source.bin", dst = Tmp / "target.txt";
    // Eight full buffers, so that the fourth read further down still lies inside the file and is
    // not taken for its end.
    WritePattern(src, 8 * int64_t(CopyBufferSize));
    WriteFileText(dst, "old");
    vcl::TestHooks.CopyWriteProc = [](HANDLE, void*, DWORD, DWORD* done) -> BOOL {
        *done = 0;
        SetLastError(ERROR_CRC);
        return FALSE;
    };
    // Handlers are tried from top to bottom, so EInsufficientSpace stands first. Below a broader
    // handler that also matched it, the wrong type would go unnoticed.
    try {
        CopyFileData(src, dst);
        ADD_FAILURE() << "no error";
    } catch (const EInsufficientSpace&) {
        ADD_FAILURE() << "a data error is no full disk";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.ErrorCode, unsigned(ERROR_CRC));
        // A write error names the target and a read error, further down, names the source, so the
        // user can tell which side failed.
        EXPECT_NE(e.Message.find(dst), std::string::npos);
    }
    // Back to the real write, so that the second half fails through the read alone.
    vcl::TestHooks.CopyWriteProc = nullptr;
    static int reads;
    // The initial value would serve for one run only; setting it here keeps the count right when
    // the test is repeated in the same process.
    reads = 0;
    vcl::TestHooks.CopyReadProc = [](HANDLE f, void* b, DWORD n, DWORD* done) -> BOOL {
        if (++reads <= 3) return ReadFile(f, b, n, done, nullptr);
        *done = 0;
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    };
    int64_t before = BytesCopied;
    try {
        CopyFileData(src, dst);
        ADD_FAILURE() << "no error";
    } catch (const EFileIOError& e) {
        EXPECT_NE(e.Message.find(src), std::string::npos);
        EXPECT_EQ(e.ErrorCode, unsigned(ERROR_READ_FAULT));
    }
    EXPECT_EQ(BytesCopied - before, int64_t(3 * CopyBufferSize)); // the failed read added nothing
    EXPECT_EQ(ReadFileText(dst), "old");
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"source.bin", "target.txt"}));
}

TEST_F(CopyTest, MissingSourceOrTargetFolder) {
    WriteFileText(Tmp / "a.txt", "a");
    EXPECT_THROW(CopyFileData(Tmp / "missing.txt", Tmp / "b.txt"), EReadFileNotFound);
    // The type tells which side was missing: a file not found on the read side above, a path not
    // found on the write side here.
    EXPECT_THROW(CopyFileData(Tmp / "a.txt", Tmp / "no folder\\b.txt"), EWritePathNotFound);
    // 300 letters exceed the 260 characters of MAX_PATH whatever the length of the temporary
    // folder.
    EXPECT_THROW(CopyFileData(Tmp / "a.txt", Tmp.Path() + std::string(300, 'x')), EPathTooLong);
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"a.txt"}));
}

TEST_F(CopyTest, CopyIfNewLeavesEveryExistingTargetAlone) {
    std::string src = Tmp / "source.dat";
    WritePattern(src, 70000);
    SetWriteTime(src, 1999);
    // True means that the file was copied, False that the target could not be made as a new file.
    // Contents and date are kept as in a plain copy.
    EXPECT_TRUE(CopyFileDataIfNew(src, Tmp / "fresh.dat"));
    EXPECT_TRUE(SameContents(src, Tmp / "fresh.dat"));
    EXPECT_TRUE(SameTime(WriteTime(src), WriteTime(Tmp / "fresh.dat")));
    WriteFileText(Tmp / "old.txt", "old");
    WriteFileText(Tmp / "locked.txt", "locked");
    SetFileAttributesA((Tmp / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA((Tmp / "folder").c_str(), nullptr);
    // Each of these must give False without an exception: an existing file, the same file in
    // capitals, a read-only file, a folder, a path whose folder is missing, and the copy made
    // above.
    for (const std::string& t : {Tmp / "old.txt", Tmp / "OLD.TXT", Tmp / "locked.txt", Tmp / "folder",
                                 Tmp / "no folder\\x.dat", Tmp / "fresh.dat"}) {
        int64_t before = BytesCopied;
        EXPECT_FALSE(CopyFileDataIfNew(src, t)) << t;
        // Not a single byte may be counted, so the refusal has to come before any data is copied.
        EXPECT_EQ(BytesCopied, before) << t;
    }
    EXPECT_EQ(ReadFileText(Tmp / "old.txt"), "old");
    EXPECT_EQ(ReadFileText(Tmp / "locked.txt"), "locked");
    EXPECT_EQ(Entries(Tmp.Path()), (std::vector<std::string>{"folder", "fresh.dat", "locked.txt", "old.txt", "source.dat"}));
    // Two cases raise even though the target exists: a source that is its own target, and a source
    // that is missing. False alone would hide both mistakes.
    EXPECT_THROW(CopyFileDataIfNew(src, LowerCase(src)), ESameFile);
    EXPECT_THROW(CopyFileDataIfNew(Tmp / "missing.txt", Tmp / "old.txt"), EReadFileNotFound);
    EXPECT_EQ(ReadFileText(Tmp / "old.txt"), "old");
}

TEST(FileUtils, CheckedOpenAndCreate) {
    TempFolder tmp;
    std::string f = tmp / "file.txt";
    WriteFileText(f, "x");
    struct Case { std::string name; bool create; const char* message; };
    const Case cases[] = {
        {tmp / "none.txt", false, ": File not found."},
        {tmp / "none\\x.txt", false, ": Path not found."},
        {tmp / "none\\x.txt", true, ": Path not found."},
    };
    for (const Case& c : cases) {
        try {
            HANDLE h = c.create ? FileCreateChecked(c.name) : FileOpenChecked(c.name, fmOpenRead);
            CloseHandle(h);
            ADD_FAILURE() << c.name;
        } catch (const EFileIOError& e) {
            // The text has three parts: what was tried, the full name and the reason, for example
            // "Unable to open ", the path of none.txt and ": File not found."
            EXPECT_EQ(e.Message, std::string(c.create ? "Unable to create " : "Unable to open ") + c.name + c.message);
        }
    }
    EXPECT_THROW(FileOpenChecked(tmp / "none.txt", fmOpenRead), EReadFileNotFound);
    // The same missing folder gives a read type when opening and a write type when creating, so
    // callers can tell them apart by type alone.
    EXPECT_THROW(FileOpenChecked(tmp / "none\\x.txt", fmOpenRead), EReadPathNotFound);
    EXPECT_THROW(FileCreateChecked(tmp / "none\\x.txt"), EWritePathNotFound);
    SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        FileCreateChecked(f);
        ADD_FAILURE();
    } catch (const EWriteAccessDenied& e) { EXPECT_EQ(e.Message, "Unable to create " + f + ": Access denied."); }
    SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A file held without sharing: another failure, without a reason text.
    HANDLE held = FileOpenChecked(f, fmOpenReadWrite | fmShareExclusive);
    // The first handle shares nothing, so the second open fails with a sharing violation although
    // it would itself allow everything. The message then ends after the name.
    try {
        CloseHandle(FileOpenChecked(f, fmOpenRead | fmShareDenyNone));
        ADD_FAILURE();
    } catch (const EFOpenError& e) { EXPECT_EQ(e.Message, "Unable to open " + f); }
    CloseHandle(held);
    HANDLE h = FileCreateChecked(f);
    DWORD size = GetFileSize(h, nullptr);
    CloseHandle(h);
    // The file held "x" before, so a size of 0 shows that creating over an existing file empties
    // it.
    EXPECT_EQ(size, 0u); // truncated
}

TEST(FileUtils, ExistenceTests) {
    TempFolder tmp;
    CreateDirectoryA((tmp / "folder").c_str(), nullptr);
    WriteFileText(tmp / "hidden.txt", "h");
    SetFileAttributesA((tmp / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_TRUE(PathExistsChecked(tmp / "folder"));
    EXPECT_TRUE(PathExistsChecked(tmp / "hidden.txt"));
    // This test accepts a mask and is true when anything matches. FileExistsChecked below stays
    // false for "fold*", whose only match is a folder.
    EXPECT_TRUE(PathExistsChecked(tmp / "*.*"));
    EXPECT_FALSE(PathExistsChecked(tmp / "nothing"));
    EXPECT_TRUE(FileExistsChecked(tmp / "hidden.txt"));
    EXPECT_FALSE(FileExistsChecked(tmp / "folder"));
    EXPECT_FALSE(FileExistsChecked(tmp / "fold*"));
    try {
        // A missing last part gives False, but a missing folder in front of it raises. The message
        // names that folder with its closing backslash and leaves the mask out.
        PathExistsChecked(tmp / "missing\\*.*");
        ADD_FAILURE();
    } catch (const EPathNotFound& e) { EXPECT_EQ(e.Message, "Path " + tmp.Path() + "missing\\ not found."); }
    EXPECT_THROW(FileExistsChecked(tmp / "missing\\a.txt"), EPathNotFound);
    EXPECT_TRUE(IsFolder(tmp / "folder"));
    EXPECT_FALSE(IsFolder(tmp / "hidden.txt"));
    EXPECT_TRUE(IsFolder("C:\\"));
    EXPECT_TRUE(FolderExists(tmp / "folder\\"));
    EXPECT_TRUE(FolderExists("C:\\"));
    EXPECT_FALSE(FolderExists(tmp / "hidden.txt"));
    TStringList names;
    GetFileNames(tmp / "*.*", 0, names);
    EXPECT_EQ(names.Count(), 0); // hidden, system and folders left out
    GetFileNames(tmp / "*.*", faHidden | faSysFile | faDirectory, names);
    // Only the presence of the two names is checked, because a search that admits folders may also
    // deliver "." and "..".
    EXPECT_GE(names.IndexOf("hidden.txt"), 0);
    EXPECT_GE(names.IndexOf("folder"), 0);
}

// The one folder test answers for every spelling of an existing folder, and
// for nothing else.
TEST(FileUtils, EverySpellingOfAFolderIsAFolder) {
    TempFolder tmp;
    // The slash is taken off first, so that the joined path has exactly one backslash at this
    // place.
    const std::string folder = RemoveSlash(tmp.Path()) + "\\A long folder name";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((tmp / "C").c_str(), nullptr));
    WriteFileText(tmp / "file.txt", "x");
    char buf[MAX_PATH];
    DWORD n = GetShortPathNameA(folder.c_str(), buf, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    const std::string shortName(buf, n);
    char windir[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windir, MAX_PATH), 0u);
    struct Case {
        std::string Path;
        bool Folder;
    };
    // Windows drops dots and spaces at the end of a path, so those spellings name the same folder.
    // On the other side, a closing backslash does not turn a file into a folder, and a mask is no
    // folder even when it would match one.
    const Case cases[] = {
        {folder, true},
        {folder + "\\", true},
        {folder + "\\.", true},
        {folder + "\\..\\A long folder name", true},
        {folder + ".", true},
        {folder + " ", true},
        {tmp / "C.", true},
        {shortName, true},
        {shortName + "\\", true},
        {vcl::UpperCase(folder), true},
        {std::string(windir) + "\\", true},
        {std::string(windir) + "/", true},
        {"C:\\", true},
        {"c:", true},
        {"C:/", true},
        {tmp / "file.txt", false},
        {tmp / "file.txt\\", false},
        {tmp / "missing", false},
        {tmp / "missing\\", false},
        {tmp / "A long*", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // Both functions must agree on every spelling, so that callers may use either.
        EXPECT_EQ(IsFolder(c.Path), c.Folder);
        EXPECT_EQ(FolderExists(c.Path), c.Folder);
    }
}

// One spelling per path: what the shell compares paths by.
TEST(FileUtils, CanonicalPathIsOneSpellingOfAPath) {
    TempFolder tmp;
    const std::string base = RemoveSlash(tmp.Path());
    const std::string folder = base + "\\A long folder name";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Sub").c_str(), nullptr));
    char buf[MAX_PATH];
    DWORD n = GetShortPathNameA(folder.c_str(), buf, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    const std::string shortName(buf, n);
    const std::string canonical = CanonicalPath(folder);
    // The other cases are compared with this value, so it is first checked against the folder
    // itself.
    ASSERT_TRUE(SamePath(canonical, folder)) << canonical;
    struct Case {
        std::string In, Out;
    };
    // The part that exists gets its long names, and the rest is only tidied: "New Folder.\x "
    // loses its dot and its space although neither folder is there. Going up from the root stays
    // at the root.
    const Case cases[] = {
        {folder, canonical},
        {folder + "\\", canonical},
        {" " + folder + "\\\t", canonical},
        {folder + "\\Sub\\..", canonical},
        {folder + "\\.\\.", canonical},
        {folder + "..", canonical},
        {shortName, canonical},
        {shortName + "\\Sub", canonical + "\\Sub"},
        // Not there (yet): as far as it exists, then as written.
        {shortName + "\\New Folder\\deeper\\", canonical + "\\New Folder\\deeper"},
        {shortName + "\\New Folder.\\x ", canonical + "\\New Folder\\x"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\..\\..", "C:\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_TRUE(SamePath(CanonicalPath(c.In), c.Out)) << CanonicalPath(c.In);
        // The key is the canonical path in small letters, so two spellings of a folder give equal
        // keys.
        EXPECT_EQ(FolderKey(c.In), vcl::AnsiLowerCase(CanonicalPath(c.Out)));
    }
    EXPECT_FALSE(SamePath(folder, folder + "\\Sub"));
    EXPECT_FALSE(SamePath(folder, base + "\\A long folder nam"));
    // A path too long for the system stays as long as it was: never a
    // shorter path that names another folder.
    const std::string deep = folder + "\\" + std::string(300, 'x');
    // One backslash and 300 letters are added to the folder, which makes 301 characters more than
    // its own canonical path.
    EXPECT_EQ(CanonicalPath(deep).size(), CanonicalPath(folder).size() + 301);
}

TEST(FileUtils, FolderStats) {
    TempFolder tmp;
    std::string root = RemoveSlash(tmp.Path());
    CreateDirectoryA((tmp / "a").c_str(), nullptr);
    CreateDirectoryA((tmp / "a\\b").c_str(), nullptr);
    CreateDirectoryA((tmp / ".config").c_str(), nullptr); // a folder whose name begins with '.'
    WriteFileText(tmp / "one.txt", "12345");
    WriteFileText(tmp / "a\\two.txt", "123");
    WriteFileText(tmp / "a\\b\\three.txt", "1");
    WriteFileText(tmp / ".config\\.hidden", "12");
    // A sparse file beyond 4 GB.
    HANDLE h = CreateFileA((tmp / "a\\huge.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER at;
    // Moving the end of the file sets its size without writing the data. 5 << 30 is 5368709120,
    // above the 4294967296 where a 32-bit total would wrap.
    at.QuadPart = 5LL << 30;
    ASSERT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    TFolderStats s;
    // Without subfolders only one.txt counts, with 5 bytes, along with the two folders directly
    // inside, "a" and ".config". The latter must not be taken for "." or "..".
    GetFolderStats(s, root, false);
    EXPECT_EQ(s.Files, 1);
    EXPECT_EQ(s.Folders, 2);
    EXPECT_EQ(s.Size, 5);
    // The same record is used again and must start from zero: 5 files, not 5 + 1. The size is the
    // huge file plus 5 + 3 + 1 + 2 = 11 bytes.
    GetFolderStats(s, root, true);
    EXPECT_EQ(s.Files, 5);
    EXPECT_EQ(s.Folders, 3);
    EXPECT_EQ(s.Size, (5LL << 30) + 5 + 3 + 1 + 2);
}

// Folder links are counted but never followed. Under Wine the prefix's
// dosdevices folder holds host links ("c:" to drive_c, "z:" to the host's
// root); following them would walk the whole host file system.
TEST(FileUtils, FolderStatsDoNotFollowLinks) {
    char prefix[MAX_PATH] = {};
    // Wine shows the host's variables to the program, and a prefix that starts with '/' is a host
    // path. Elsewhere there is nothing to test.
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) || prefix[0] != '/') GTEST_SKIP() << "not under Wine";
    std::string devices = "Z:" + std::string(prefix) + "/dosdevices";
    for (char& c : devices)
        if (c == '/') c = '\\';
    DWORD a = GetFileAttributesA((devices + "\\z:").c_str());
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    // The comparison below means something only if the link is reported as a reparse point, so
    // this is required first.
    ASSERT_TRUE(a & FILE_ATTRIBUTE_REPARSE_POINT);
    TFolderStats flat, deep;
    GetFolderStats(flat, devices, false);
    GetFolderStats(deep, devices, true);
    EXPECT_GE(flat.Folders, 2); // c: and z:
    // Equal totals with and without subfolders show that no link was entered; a single step into
    // z: would add the host's files.
    EXPECT_EQ(deep.Folders, flat.Folders);
    EXPECT_EQ(deep.Files, flat.Files);
    EXPECT_EQ(deep.Size, flat.Size);
}

TEST(FileUtils, NameTests) {
    struct Case { const char* name; bool dos; bool longName; };
    // The two answers are independent. "12345678.123" just fits 8 + 3 characters and
    // "123456789.12" does not. Device names such as "CON" and "nul.txt" pass the DOS test but are
    // no valid long names, with or without an extension, while "com0" and "console" are ordinary
    // names. A dot or a space at the end spoils a long name.
    const Case cases[] = {
        {"autoexec.bat", true, true}, {"readme", true, true}, {"toolongname", false, true},
        {"a.b.c", false, true}, {"a.long", false, true}, {"a b", false, true},
        {"12345678.123", true, true}, {"123456789.12", false, true}, {"abcdefghi.a", false, true},
        {"*.txt", true, false}, {"a?.t", true, false}, {"", true, false},
        {"a;b", false, true}, {"a=b", false, true}, {"a,b", false, true}, {"a|b", false, false},
        {"a\\b", false, false}, {"a/b", false, false}, {"a:b", false, false}, {"a\"b", false, false},
        {"a<b", true, false}, {"a>b", true, false}, {"a\tb", true, false},
        {"CON", true, false}, {"nul.txt", true, false}, {"Com1", true, false}, {"lpt9.doc", true, false},
        {"com0", true, true}, {"console", true, true}, {"aux ", false, false},
        {"trailing.", true, false}, {"trailing ", false, false}, {".profile", false, true}, {".ab", true, true},
        {"My Long Document.text", false, true}, {"caf\xC3\xA9.txt", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDosName(c.name), c.dos) << "'" << c.name << "'";
        EXPECT_EQ(IsValidLongName(c.name), c.longName) << "'" << c.name << "'";
    }
    EXPECT_FALSE(IsValidLongName(std::string(260, 'a')));
}

TEST(FileUtils, WildcardMatch) {
    struct Case { const char* name; const char* mask; bool match; };
    // A star stops at a dot, so "*" matches "readme" but not "readme.txt", while "*.*" takes even
    // the empty name. A '?' stands for exactly one character, and not for a dot. Letters must
    // agree in case.
    const Case cases[] = {
        {"readme.txt", "*.t*", true}, {"readme", "readme*", false}, {"readme", "*", true},
        {"readme.txt", "*", false}, {"anything.at.all", "*.*", true}, {"", "*.*", true},
        {"readme.txt", "*.txt", true}, {"readme.txt", "read??.txt", true}, {"read.txt", "read??.txt", false},
        {"a.b", "a?b", false}, {"readme.txt", "README.TXT", false}, {"readme.txt", "readme.txt", true},
        {"readme.tx", "readme.tx?", false}, {"ab", "a", false}, {"a", "ab", false}, {"abc.d", "*.d", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FileUtils, QualifyAndAncestors) {
    struct Q { const char* path; char drive; const char* result; };
    // The given drive is used only when the path has none: "C:" with drive D stays on C. A drive
    // without a backslash is taken from its root, so "E:tools" becomes "E:\tools", and a network
    // path is left alone.
    const Q qs[] = {
        {"\\dos", 'C', "C:\\dos"}, {"C:", 'D', "C:\\"}, {"dos\\x", 'C', "C:\\dos\\x"}, {"", 'C', "C:\\"},
        {"D:\\games", 'C', "D:\\games"}, {"E:tools", 'C', "E:\\tools"}, {"\\\\server\\share\\x", 'C', "\\\\server\\share\\x"},
    };
    for (const Q& q : qs) EXPECT_EQ(QualifyPath(q.path, q.drive), q.result) << q.path;
    EXPECT_THROW(QualifyPath(std::string(270, 'a'), 'C'), EPathTooLong);
    struct A { const char* parent; const char* child; bool result; };
    // Whole folder names are compared, so "C:\DO" is no ancestor of "C:\DOS", and a folder is not
    // its own ancestor. Case is ignored, for the accented letter too, which is written here as
    // UTF-8 bytes.
    const A as[] = {
        {"C:\\", "C:\\DOS", true}, {"C:\\DO", "C:\\DOS", false}, {"C:\\DOS", "C:\\DOS\\X", true},
        {"c:\\dos", "C:\\DOS\\X", true}, {"C:\\DOS", "C:\\DOS", false}, {"C:\\DOS\\X", "C:\\DOS", false},
        {"C:\\", "D:\\DOS", false}, {"C:\\Caf\xC3\xA9", "c:\\caf\xC3\x89\\x", true},
    };
    for (const A& a : as) EXPECT_EQ(IsAncestorFolder(a.parent, a.child), a.result) << a.parent << " " << a.child;
    EXPECT_TRUE(IsFullPath("C:\\x"));
    // A full path needs a letter, a colon and a backslash. Neither a bare drive nor a network path
    // will do.
    EXPECT_FALSE(IsFullPath("C:"));
    EXPECT_FALSE(IsFullPath("1:\\x"));
    EXPECT_FALSE(IsFullPath("\\\\s\\x"));
}

TEST(FileUtils, SmallRoutines) {
    EXPECT_EQ(RunStateToShowCmd(1), SW_MINIMIZE);
    EXPECT_EQ(RunStateToShowCmd(2), SW_SHOWMAXIMIZED);
    EXPECT_EQ(RunStateToShowCmd(3), SW_HIDE);
    EXPECT_EQ(RunStateToShowCmd(0), SW_SHOWNORMAL);
    // A value outside 1 to 3 falls back to the normal window.
    EXPECT_EQ(RunStateToShowCmd(9), SW_SHOWNORMAL);
    EXPECT_EQ(AddDotIfNoExt("readme"), "readme.");
    EXPECT_EQ(AddDotIfNoExt("readme.txt"), "readme.txt");
    // Only the part after the last backslash is searched for an extension; the dot in the folder
    // "a.b" does not count.
    EXPECT_EQ(AddDotIfNoExt("C:\\a.b\\readme"), "C:\\a.b\\readme.");
    EXPECT_EQ(StripInvalidChars("a b\"c,d/e:f;g=h\\i|j"), "abcdefghij");
}

TEST(FileUtils, UniqueFileName) {
    TempFolder tmp;
    WriteFileText(tmp / "readme.txt", "");
    WriteFileText(tmp / "readme~1.txt", "");
    // The plain name and ~1 are taken, so the count goes on to the first free number.
    EXPECT_EQ(UniqueFileName(tmp.Path(), "readme.txt"), tmp / "readme~2.txt");
    EXPECT_EQ(UniqueFileName(tmp.Path(), "fresh.txt"), tmp / "fresh.txt");
    WriteFileText(tmp / "notes", "");
    EXPECT_EQ(UniqueFileName(tmp.Path(), "notes"), tmp / "notes~1");
    for (int i = 2; i <= 9; ++i) WriteFileText(tmp / ("readme~" + std::to_string(i) + ".txt"), "");
    // With ~1 to ~9 taken the number has two digits. "readme~10" would be 9 characters, so the
    // base loses a letter to stay within 8.
    EXPECT_EQ(UniqueFileName(tmp.Path(), "readme.txt"), tmp / "readm~10.txt");
    // Long names keep their whole base and extension.
    WriteFileText(tmp / "Quarterly report.docx", "");
    EXPECT_EQ(UniqueFileName(tmp.Path(), "Quarterly report.docx"), tmp / "Quarterly report~1.docx");
    CreateDirectoryA((tmp / "New Folder").c_str(), nullptr);
    // A folder occupies its name just as a file does.
    EXPECT_EQ(UniqueFileName(tmp.Path(), "New Folder"), tmp / "New Folder~1");
}

TEST(FileUtils, ShortenPath) {
    // Every character one unit wide.
    auto width = [](const std::string& s) { return int(s.size()); };
    const std::string path = "C:\\WINDOWS\\SYSTEM\\FOO.DLL";
    struct Case { int max; const char* result; };
    // The whole path is 25 wide. At 24 the first folder gives way to "...", which makes 21; at 20
    // the next one goes too, leaving 14. At 13 the drive is dropped for a width of 11. The bare
    // file name is the last step and comes back even where it is wider than the limit, as with 1.
    const Case cases[] = {
        {100, "C:\\WINDOWS\\SYSTEM\\FOO.DLL"}, {24, "C:\\...\\SYSTEM\\FOO.DLL"}, {20, "C:\\...\\FOO.DLL"},
        {13, "...\\FOO.DLL"}, {10, "FOO.DLL"}, {1, "FOO.DLL"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenPath(path, width, c.max), c.result) << c.max;
    EXPECT_EQ(ShortenPath("\\\\srv\\share\\a.txt", width, 5), "a.txt");
}

TEST(FileUtils, ForceFolder) {
    TempFolder tmp;
    std::string deep = tmp / "one\\two\\three\\";
    ForceFolder(deep);
    // One call has to make all three levels, and the closing backslash must not ask for a fourth.
    EXPECT_TRUE(FolderExists(deep));
    ForceFolder(deep); // already there
    WriteFileText(tmp / "file", "");
    // A file stands where a folder is needed, so no folder can be made below it and the call must
    // raise.
    EXPECT_THROW(ForceFolder(tmp / "file\\sub"), EInOutError);
    EXPECT_THROW(ForceFolder(tmp.Path() + std::string(300, 'a')), EPathTooLong);
}


TEST(Folders, CurrentFolderChangedMadeAndRemoved) {
    TempFolder tmp;
    const std::string sub = tmp / "sub";
    EXPECT_TRUE(TryMakeFolder(sub));
    // The folder is there already, which gives False and no exception. Removing or entering a
    // missing folder below is answered the same way.
    EXPECT_FALSE(TryMakeFolder(sub));
    // Kept so that the test can return to it: the folder must be left before it is removed, and
    // later tests expect the current folder unchanged.
    const std::string here = CurrentDriveFolder();
    EXPECT_TRUE(TryChangeFolder(sub));
    // Compared without regard to case, since the system may report the path with other capitals
    // than it was given.
    EXPECT_EQ(AnsiCompareText(CurrentDriveFolder(), sub), 0);
    EXPECT_TRUE(TryChangeFolder(here));
    EXPECT_TRUE(TryRemoveFolder(sub));
    EXPECT_FALSE(TryRemoveFolder(sub));
    EXPECT_FALSE(TryChangeFolder(sub));
}

} // namespace
