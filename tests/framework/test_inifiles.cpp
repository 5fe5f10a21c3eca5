/*
 * Checks TIniFile in three ways: against fixed expected values, against what the Windows profile
 * functions return for the same bytes, and against the exact bytes left on disk. Test files go
 * into a TempFolder that each test makes for itself, so no test depends on what another one wrote.
 * In the comparison tests the platform is the reference: Platform and Listing turn its buffers
 * into strings, Joined brings the engine's lists into the same form, and the two are compared. The
 * later tests cover failed writes, bursts held by TIniUpdate and changes made to the file from
 * outside.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <iterator>
#include <vector>

#include "framework/IniFiles.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::TempFolder;

TEST(IniFile, MissingFileSectionOrKeyGivesDefault) {
    TempFolder tmp;
    TIniFile ini(tmp / "none.ini");
    // The file is not created at any point here. The defaults 7 and true differ from 0 and false,
    // so a read that returned a zero value instead of the caller's default would fail.
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "K", true));
    TStringList keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys.Count(), 0);
}

TEST(IniFile, ValuesRoundTripWhole) {
    TempFolder tmp;
    TIniFile ini(tmp / "a.ini");
    // The value is 10003 characters long, and its different tail makes a read that stops early
    // fail the comparison.
    std::string big(10000, 'x');
    big += "end";
    ini.WriteString("Big", "Value", big);
    ini.WriteString("Ünïcode", "Schlüssel", "Wert 世界");
    ini.WriteInteger("N", "I", -5);
    ini.WriteBool("N", "B", true);
    // The first object is still alive and nothing was flushed by hand, so a second object on the
    // same path has to see every write at once.
    TIniFile again(tmp / "a.ini");
    EXPECT_EQ(again.ReadString("Big", "Value", ""), big);
    EXPECT_EQ(again.ReadString("Ünïcode", "Schlüssel", ""), "Wert 世界");
    EXPECT_EQ(again.ReadInteger("N", "I", 0), -5);
    EXPECT_EQ(again.ReadString("N", "B", ""), "1");
    EXPECT_TRUE(again.ReadBool("N", "B", false));
}

TEST(IniFile, BadNumbersGiveDefaults) {
    TempFolder tmp;
    // Each key is one parsing rule. 12x has trailing junk and B has no digits, so both give their
    // defaults 1 and 2. $10 is hexadecimal and reads as 16, 99999999999 does not fit in 32 bits
    // and gives 4, and the blanks around 3 are ignored.
    testing_support::WriteFileText(tmp / "b.ini", "[N]\r\nA=12x\r\nB=\r\nC=$10\r\nD=99999999999\r\nE= 3 \r\n");
    TIniFile ini(tmp / "b.ini");
    EXPECT_EQ(ini.ReadInteger("N", "A", 1), 1);
    EXPECT_EQ(ini.ReadInteger("N", "B", 2), 2);
    EXPECT_EQ(ini.ReadInteger("N", "C", 0), 16);
    EXPECT_EQ(ini.ReadInteger("N", "D", 4), 4);
    EXPECT_EQ(ini.ReadInteger("N", "E", 0), 3);
}

TEST(IniFile, SectionsKeysEraseAndDelete) {
    TempFolder tmp;
    TIniFile ini(tmp / "c.ini");
    ini.WriteString("One", "a", "1");
    ini.WriteString("One", "b", "2");
    ini.WriteString("Two", "c", "3");
    TStringList l;
    ini.ReadSection("One", l);
    EXPECT_EQ(l.CommaText(), "a,b");
    // The list still holds a and b from the read before, so this call has to replace the contents;
    // appending would give a,b,a=1,b=2.
    ini.ReadSectionValues("One", l);
    EXPECT_EQ(l.CommaText(), "a=1,b=2");
    ini.ReadSections(l);
    EXPECT_EQ(l.CommaText(), "One,Two");
    // The key was written as "a" and is asked for as "A": names are matched without regard to
    // case.
    EXPECT_TRUE(ini.ValueExists("One", "A"));
    ini.DeleteKey("One", "a");
    EXPECT_FALSE(ini.ValueExists("One", "a"));
    // The section still holds b at this point, so erasing has to take the remaining keys along
    // with the header.
    ini.EraseSection("One");
    EXPECT_FALSE(ini.SectionExists("One"));
    EXPECT_TRUE(ini.SectionExists("Two"));
}

// ---- The engine against the platform's profile functions

namespace {

// Returns the platform's answer cut by the returned count and not at the first zero byte. That
// matters for a null key, where the platform returns all key names of the section with a zero
// after each one.
std::string Platform(const std::string& file, const char* section, const char* key, const char* def) {
    std::vector<char> buf(1 << 16);
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), DWORD(buf.size()), file.c_str());
    return std::string(buf.data(), n);
}

// The names the platform lists, each followed by '|' (empty ones left out,
// as TIniFile always has).
std::string Listing(const char* raw, size_t n) {
    // Walks zero-terminated names: the bytes a, 0, b, 0 with n = 4 give "a|b|". An empty name adds
    // nothing and moves on by one byte. Only the start of a name is checked against n, so the
    // caller's buffer needs a zero at or after its end.
    std::string s;
    for (size_t i = 0; i < n;) {
        size_t len = strlen(raw + i);
        if (len) s += std::string(raw + i, len) + "|";
        i += len + 1;
    }
    return s;
}

std::string PlatformList(const std::string& file, const char* section) {
    // A null key asks for the names of the keys in the section instead of a value.
    std::string raw = Platform(file, section, nullptr, "");
    return Listing(raw.data(), raw.size());
}

// Uses the same form as Listing, a '|' after each name, so an engine list and a platform list can
// be compared as plain strings and a difference in order shows up as well.
std::string Joined(const TStrings& l) {
    std::string s;
    for (int i = 0; i < l.Count(); ++i) s += l[i] + "|";
    return s;
}

// False for a missing path and also for a folder, so a caller may go on to read the path as a
// file.
bool FileExistsNoFolder(const std::string& p) {
    DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// No expected values are written down here; the platform's answer is the expectation. Each query
// runs against each file, so a section that a given file lacks tests the default path too.
TEST(IniEngine, LooksUpAsTheProfileFunctionsDo) {
    struct Query { const char* section; const char* key; };
    // Each string is one whole file with its own kind of irregular input: quotes and blanks around
    // values, repeated and padded section names, damaged headers, LF or CR alone as line end,
    // names outside ASCII, and equals signs in odd places. The index f in a failure message is the
    // position in this array.
    const char* const files[] = {
        "[Main]\r\nKey=Value\r\n  Spaced  =  padded value  \r\nquoted=\"in quotes\"\r\nsingle='one'\r\n"
        "half=\"open\r\nmixed=\"a'\r\nlone=\"\r\nempty=\r\nbare\r\n=novalue\r\n;comment=hidden\r\n"
        "KEY=second\r\nlast=x",
        "lead=before any section\r\n[ Padded ]\r\nk=1\r\n[padded]\r\nk=2\r\n[Twice]\r\na=first\r\n[TWICE]\r\na=again\r\nb=only here\r\n",
        "[Broken\r\nk=1\r\n[Ok]x]\r\nk=2\r\n[]\r\nk=3\r\n[Sec]]\r\nk=4\r\n\t[Tab]\t\r\nk=5\r\n",
        "[Unix]\nk=lf only\nj = more \n",
        "[Mac]\rk=cr only\rj=2\r",
        "[Ünïcode]\r\nSchlüssel=Wert 世界\r\n[CASE]\r\nÄrger=groß\r\n",
        "[Eq]\r\na=b=c\r\n  =  \r\nsp ace=in name\r\n[Blank lines]\r\n\r\n\r\nk=after blanks\r\n\r\n",
    };
    // Some pairs differ in one detail only. "Main" and " Main " test blanks around names, "Key"
    // and "KEY" test case, and "Ok" beside "Ok]x" tests which bracket ends a header.
    const Query queries[] = {
        {"Main", "Key"}, {"main", "KEY"}, {" Main ", " key "}, {"Main", "Spaced"}, {"Main", "quoted"}, {"Main", "single"},
        {"Main", "half"}, {"Main", "mixed"}, {"Main", "lone"}, {"Main", "empty"}, {"Main", "bare"}, {"Main", ""},
        {"Main", ";comment"}, {"Main", "last"}, {"Main", "missing"}, {"", "lead"}, {"Padded", "k"}, {" Padded ", "k"},
        {"Twice", "a"}, {"Twice", "b"}, {"Broken", "k"}, {"Ok]x", "k"}, {"Ok", "k"}, {"", "k"}, {"Sec]", "k"},
        {"Sec", "k"}, {"Tab", "k"}, {"Unix", "k"}, {"Unix", "j"}, {"Mac", "k"}, {"Mac", "j"},
        {"ünïcode", "schlüssel"}, {"Case", "ärger"}, {"Eq", "a"}, {"Eq", "sp ace"}, {"Blank lines", "k"},
    };
    const char* const sections[] = {"Main", "Twice", "Padded", "Unix", "Mac", "Eq", "Blank lines", "Broken", "Ok]x"};
    TempFolder tmp;
    for (size_t f = 0; f < std::size(files); ++f) {
        const std::string path = tmp / ("p" + std::to_string(f) + ".ini");
        testing_support::WriteFileText(path, files[f]);
        TIniFile ini(path);
        // The default ends in two blanks because the platform strips trailing blanks from a
        // default, and ReadString has to agree with it there too.
        for (const Query& q : queries)
            EXPECT_EQ(ini.ReadString(q.section, q.key, "def  "), Platform(path, q.section, q.key, "def  "))
                << "file " << f << " [" << q.section << "] " << q.key;
        for (const char* s : sections) {
            TStringList keys;
            ini.ReadSection(s, keys);
            EXPECT_EQ(Joined(keys), PlatformList(path, s)) << "file " << f << " keys of [" << s << "]";
        }
        TStringList names;
        ini.ReadSections(names);
        std::vector<char> buf(1 << 16);
        DWORD n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), path.c_str());
        EXPECT_EQ(Joined(names), Listing(buf.data(), n)) << "file " << f << " sections";
    }
}

TEST(IniEngine, WritesAsTheProfileFunctionsDo) {
    // The same writes through the engine and through the platform give
    // files that read the same.
    const std::string start =
        "[Twice]\r\na=first\r\n[Keep]\r\nx = 1\r\ny=\"quoted\"\r\nbare\r\n[twice]\r\na=second\r\nb=2\r\n[Tail]\r\nt=1";
    // The kind is 'w' to write a value, 'd' to delete a key and 'e' to erase a section.
    struct Op { char kind; const char* section; const char* key; const char* value; };
    // The rows run in order and build on each other, so moving one changes what the later ones
    // test. Key a of Twice, for example, is rewritten, then deleted, and then its section is
    // erased, while the start text holds a second section [twice] with keys of its own.
    const Op ops[] = {
        {'w', "Keep", "x", "changed"}, {'w', "keep", "NEW", "added"}, {'w', "Twice", "a", "new first"},
        {'w', "Twice", "b", "into the first"}, {'w', "Fresh", "k", "v"}, {'w', "Keep", "bare", "now a value"},
        {'w', "Keep", "lead", "   leading blanks"}, {'w', "Tail", "u", "2"}, {'d', "Twice", "a", nullptr},
        {'e', "Twice", nullptr, nullptr}, {'d', "Keep", "missing", nullptr}, {'e', "Missing", nullptr, nullptr},
        {'w', " Spaced ", " key ", "v "}, {'w', "Keep", "k", "k1"}, {'w', "Fresh", "t", "t1"}, {'w', "Keep", "u", "u1"},
        {'w', "Another", "a", "a1"}, {'w', "Another", "b", "b1"}, {'w', "Fresh", "a", "a2"}, {'w', "Tail", "k", "k2"},
    };
    const char* const sections[] = {"Twice", "Keep", "Fresh", "Tail", "Spaced", "Missing", "Another"};
    const char* const keys[] = {"a", "b", "x", "y", "new", "bare", "lead", "k", "t", "u", "key"};
    TempFolder tmp;
    const std::string ours = tmp / "ours.ini", theirs = tmp / "theirs.ini";
    testing_support::WriteFileText(ours, start);
    testing_support::WriteFileText(theirs, start);
    TIniFile ini(ours);
    for (const Op& op : ops) {
        if (op.kind == 'w') ini.WriteString(op.section, op.key, op.value);
        else if (op.kind == 'd') ini.DeleteKey(op.section, op.key);
        else ini.EraseSection(op.section);
        // One platform call serves all three kinds: a null value deletes the key and a null key
        // erases the section. That is why the 'd' rows carry a null value.
        WritePrivateProfileStringA(op.section, op.kind == 'e' ? nullptr : op.key, op.value, theirs.c_str());
    }
    // With all names null the call asks the platform to flush its cached copy of the file, so that
    // the reads below work on what was written.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
    // As the engine holds the file after the writes, then as it reads it again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as held" : "read again");
        // Pass 0 compares the state held in memory and pass 1 the saved text read anew. A failure
        // in pass 1 alone points to the text that was written.
        if (pass == 1) ini.UpdateFile();
        for (const char* s : sections) {
            // The default "-" is not the value of any key in this test, so a missing key cannot be
            // mistaken for one that is present.
            for (const char* k : keys)
                EXPECT_EQ(ini.ReadString(s, k, "-"), Platform(theirs, s, k, "-")) << "[" << s << "] " << k;
            TStringList names;
            ini.ReadSection(s, names);
            EXPECT_EQ(Joined(names), PlatformList(theirs, s)) << "keys of [" << s << "]";
        }
        TStringList names;
        ini.ReadSections(names);
        std::vector<char> buf(4096);
        DWORD n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), theirs.c_str());
        EXPECT_EQ(Joined(names), Listing(buf.data(), n));
    }
}

TEST(IniEngine, BytesAWriteDoesNotChangeAreKept) {
    std::string binary;
    // A repeatable pattern of 70000 bytes. 7919 is odd, so 251 steps in a row give 251 different
    // bytes, and i / 251 shifts the pattern by one after each such run. The largest product is
    // about 554 million, which fits in an int.
    for (int i = 0; i < 70000; ++i) binary += char((i * 7919 + i / 251) & 0xFF);
    struct Case {
        const char* name;
        std::string before;   // the file as another program left it
        std::string after;    // the same after WriteString("Mine", "Key", "new")
    };
    // In the Unix case "Key = old" becomes "Key =new": the text up to the equals sign stays, and
    // the blank after it goes with the old value. A last line without a line end gets one before
    // the new section is added, or the header would be glued to a=1.
    const Case cases[] = {
        {"cp1252 in a section the write does not touch",
         "[Other]\r\nName=Ren\xe9\r\nCity=K\xf6ln  ; no UTF-8 here\r\n\r\n[Mine]\r\nKey=old\r\n  Spaced = kept as it is \r\n",
         "[Other]\r\nName=Ren\xe9\r\nCity=K\xf6ln  ; no UTF-8 here\r\n\r\n[Mine]\r\nKey=new\r\n  Spaced = kept as it is \r\n"},
        {"a new key goes after the last line of its section",
         "; comment first\r\n[Mine]\r\nA=1\r\n\r\n[Next]\r\nB=\xff\xfe\r\n",
         "; comment first\r\n[Mine]\r\nA=1\r\nKey=new\r\n\r\n[Next]\r\nB=\xff\xfe\r\n"},
        {"line ends of a Unix file", "[Mine]\nKey = old\n[Z]\nz=1\n", "[Mine]\nKey =new\n[Z]\nz=1\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[Mine]\r\nKey=old\r\nÄ=ü\r\n",
         "\xEF\xBB\xBF[Mine]\r\nKey=new\r\nÄ=ü\r\n"},
        {"no line end at the end", "[A]\r\na=1", "[A]\r\na=1\r\n[Mine]\r\nKey=new\r\n"},
        {"a binary file", binary, binary + "\r\n[Mine]\r\nKey=new\r\n"},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this one path, so anything held from the previous case must not show up
        // in the next.
        const std::string path = tmp / "kept.ini";
        testing_support::WriteFileText(path, c.before);
        TIniFile ini(path);
        ini.WriteString("Mine", "Key", "new");
        const std::string now = testing_support::ReadFileText(path);
        // The binary row is checked by its leading bytes and by reading the key back, not against
        // its after text.
        if (c.before == binary) {
            // Whatever the binary holds, its bytes come first, unchanged.
            ASSERT_GE(now.size(), binary.size());
            EXPECT_EQ(now.substr(0, binary.size()), binary);
            EXPECT_EQ(TIniFile(path).ReadString("Mine", "Key", ""), "new");
        } else {
            EXPECT_EQ(now, c.after);
        }
    }
    // Values that are not UTF-8 are read in the system's ANSI code page,
    // and writing the same value back changes nothing.
    const std::string path = tmp / "ansi.ini";
    testing_support::WriteFileText(path, "[Other]\r\nName=Ren\xe9\r\n");
    TIniFile ini(path);
    // The checks below hold only for code page 1252, where byte E9 is the letter that UTF-8 writes
    // as C3 A9. With another code page the assertion ends the test here.
    ASSERT_EQ(SystemAnsiCodePage(), 1252u);
    EXPECT_EQ(ini.ReadString("Other", "Name", ""), "Ren\xc3\xa9");
    ini.WriteString("Other", "Name", "Ren\xc3\xa9");
    EXPECT_EQ(testing_support::ReadFileText(path), "[Other]\r\nName=Ren\xe9\r\n");
    // A value with line breaks cannot make lines of its own.
    ini.WriteString("Other", "Evil", "x\r\n[Injected]\r\nk=v");
    // Had the line breaks been written as they are, the saved file would contain a real [Injected]
    // header and this lookup would find it.
    EXPECT_FALSE(TIniFile(path).SectionExists("Injected"));
}

TEST(IniEngine, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    TempFolder tmp;
    const std::string text = "[S]\r\nK=old\r\n";
    struct Case {
        const char* name;
        std::string path;
        // Puts the obstacle in place at the given path. It has to run before the TIniFile is made,
        // so that the engine meets the obstacle from its first access on.
        std::function<void(const std::string&)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only file", tmp / "ro.ini",
         [&](const std::string& p) {
             testing_support::WriteFileText(p, text);
             SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "read-only"},
        {"a folder of that name", tmp / "dir.ini", [](const std::string& p) { CreateDirectoryA(p.c_str(), nullptr); },
         "folder"},
        {"a missing folder", tmp / "no\\such\\a.ini", [](const std::string&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(c.path);
        const std::string before = FileExistsNoFolder(c.path) ? testing_support::ReadFileText(c.path) : "";
        TIniFile ini(c.path);
        try {
            ini.WriteString("S", "K", "new");
            // Reached only if WriteString returns normally. Without this line a write that failed
            // silently would pass the test, as the checks in the handler would not run.
            ADD_FAILURE() << "the write was reported as done";
        } catch (const EIniWriteError& e) {
            EXPECT_NE(e.Message.find(c.path), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find(c.reason), std::string::npos) << e.Message;
            EXPECT_EQ(e.FileName, ini.FullFileName());
        }
        // A burst fails as a whole, at its end.
        EXPECT_THROW(
            {
                TIniUpdate burst(ini);
                ini.WriteString("S", "K", "newer");
                ini.WriteString("S", "L", "more");
                burst.Commit();
            },
            EIniWriteError);
        // Nothing of the failed writes is read back, and the file is as it was.
        EXPECT_EQ(ini.ReadString("S", "L", "none"), "none");
        // These checks need an old file with text in it, which the read-only case provides.
        if (!before.empty()) {
            EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
            EXPECT_EQ(testing_support::ReadFileText(c.path), before);
            EXPECT_TRUE(GetFileAttributesA(c.path.c_str()) & FILE_ATTRIBUTE_READONLY);
        }
        // No temporary file is left behind.
        WIN32_FIND_DATAA fd;
        // INVALID_HANDLE_VALUE means that no name in the folder matches the pattern.
        HANDLE f = FindFirstFileA((tmp / "~qi*").c_str(), &fd);
        EXPECT_EQ(f, INVALID_HANDLE_VALUE);
        if (f != INVALID_HANDLE_VALUE) FindClose(f);
    }
    // Windows refuses to delete a read-only file, so the attribute has to go before the temporary
    // folder can be cleaned up.
    SetFileAttributesA((tmp / "ro.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(IniEngine, ABurstIsOneReplaceAtItsEnd) {
    TempFolder tmp;
    const std::string path = tmp / "burst.ini";
    testing_support::WriteFileText(path, "[Cols]\r\nA=1\r\n");
    TIniFile ini(path), other(path);
    {
        // Saving waits for the outermost scope. The end of inner leaves the file alone although
        // other has written A, and the end of outer saves the writes of both objects together.
        TIniUpdate outer(ini);
        for (int i = 0; i < 5; ++i) ini.WriteInteger("Cols", "W" + std::to_string(i), 100 + i);
        {
            TIniUpdate inner(other);   // another object on the same file shares the burst
            other.WriteString("Cols", "A", "2");
        }
        // Held: the file is untouched, and every reader already sees the new values.
        EXPECT_EQ(testing_support::ReadFileText(path), "[Cols]\r\nA=1\r\n");
        // W4 was written through ini as 100 + 4 and is read here through other, so held values
        // belong to the file and not to one object.
        EXPECT_EQ(other.ReadInteger("Cols", "W4", 0), 104);
        EXPECT_EQ(ini.ReadString("Cols", "A", ""), "2");
    }
    // A keeps its place as the first line with its new value, and the new keys follow in the order
    // they were written.
    EXPECT_EQ(testing_support::ReadFileText(path),
              "[Cols]\r\nA=2\r\nW0=100\r\nW1=101\r\nW2=102\r\nW3=103\r\nW4=104\r\n");

    // A scope left by an exception still saves what it wrote.
    try {
        // Commit is not called: the throw destroys burst while the stack unwinds, and its
        // destructor has to do the saving.
        TIniUpdate burst(ini);
        ini.WriteString("Cols", "A", "3");
        throw std::runtime_error("midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TIniFile(path).ReadString("Cols", "A", ""), "3");
    // A cancelled one drops it.
    ini.BeginUpdate();
    ini.WriteString("Cols", "A", "4");
    ini.CancelUpdate();
    EXPECT_EQ(ini.ReadString("Cols", "A", ""), "3");
}

TEST(IniEngine, SeesWhatOthersWriteToTheFile) {
    TempFolder tmp;
    const std::string path = tmp / "shared.ini";
    TIniFile ini(path);
    ini.WriteString("S", "K", "ours");
    EXPECT_EQ(ini.ReadString("S", "K", ""), "ours");
    // Another program through the platform, then by hand with the same size.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "them", path.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    EXPECT_EQ(ini.ReadString("S", "K", ""), "them");
    // "them" and "hand" have the same length, so the file size cannot reveal the change. The pause
    // is longer than the usual clock tick of about 16 ms, which gives the second write a later
    // file time.
    Sleep(20);
    testing_support::WriteFileText(path, "[S]\r\nK=hand\r\n");
    EXPECT_EQ(ini.ReadString("S", "K", ""), "hand");
    DeleteFileA(path.c_str());
    // Once the file is deleted, a copy held in memory must no longer answer, so the default comes
    // back.
    EXPECT_EQ(ini.ReadString("S", "K", "gone"), "gone");
    // A bare name is the Windows folder's file.
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    // Only the resolved name is asked for; the real win.ini is not written.
    EXPECT_EQ(TIniFile("win.ini").FullFileName(), std::string(win) + "\\win.ini");
}
