// The launcher against real programs: a recorder of its own (qvxrecord,
// which writes its folder and arguments to a log), a stand-in browser
// serving DDE (qvxbrowse), and Wine's notepad.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Internet.h"
#include "common/RegDB.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "framework/TestHooks.h"
#include "shell/Launch.h"
#include "shell/Links.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// Registry names these tests claim under HKEY_CLASSES_ROOT. SetUp deletes and rewrites the
// document pair, the address tests write the web pair, and TearDown deletes both with everything
// below them, so an extension or class in real use must not be put here.
const char* const kDocExt = ".qvxdoc";
const char* const kDocClass = "QvxTestDocument";
const char* const kWebExt = ".qvxweb";
const char* const kWebClass = "QvxTestWebPage";

struct NotepadSearch {
    DWORD After;
    std::vector<HWND> Found;
};

// Returns TRUE for every window, because FALSE would end EnumWindows at the first match and hide
// further Notepads.
BOOL CALLBACK FindNotepads(HWND h, LPARAM lp) {
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (lstrcmpiA(cls, "Notepad") == 0) reinterpret_cast<NotepadSearch*>(lp)->Found.push_back(h);
    return TRUE;
}

std::vector<HWND> NotepadWindows() {
    NotepadSearch s{0, {}};
    EnumWindows(FindNotepads, reinterpret_cast<LPARAM>(&s));
    return s.Found;
}

std::string Title(HWND h) {
    char buf[512] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// Gives each test its own association, log and recorder program, and captures message texts. The
// viewer and browser settings, the registry and the environment are shared by the whole process,
// so whatever SetUp changes there must be undone in TearDown. A test launches something, then
// compares the log lines, each reading folder|argument|argument, and the number of Messages.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!EnvList) CopyEnvironment();
        InitLaunch();
        // Blanks in both the folder and the file name make every launch a quoting test: a command
        // line cut at the first blank names no existing program.
        Recorder = Tmp.Path() + "Program Files x\\rec ord.exe";
        CreateDirectoryA((Tmp.Path() + "Program Files x").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "qvxrecord.exe").c_str(), Recorder.c_str(), FALSE));
        Log = Tmp.Path() + "record.log";
        // The log's path travels in the environment and not on the command line, so the recorded
        // arguments are the launcher's alone.
        SetEnvironmentVariableA("QVX_RECORD_LOG", Log.c_str());
        SavedViewer = DefaultProg;
        SavedBrowser = InternetBrowser;
        // With no browser set, addresses have to go through the registered web type; the browser
        // setting has a test of its own.
        InternetBrowser.clear();
        // Keys left by an interrupted run would mix with the ones written next, so the whole trees
        // go first.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kDocExt);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kDocClass);
        TRegistry reg;
        // The association takes two steps: the extension names the class, and the class holds the
        // open command with the document's place, %1, in quotes.
        reg.WriteString(kDocExt, kDocClass);
        reg.WriteString(std::string(kDocClass) + "\\shell\\open\\command", "\"" + Recorder + "\" \"%1\"");
        // Browser lookup is pointed at the test's own type, so a browser registered for .htm on
        // this machine is not picked up.
        LauncherBrowserLink()->BrowserFileType = kWebExt;
        // Answers each message box by itself, so a modal one cannot hold up the run. The click is
        // posted, not sent, and so is handled from the message queue after this hook has returned.
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Messages.push_back(d.Message()->Caption());
            PostMessageA(d.Button(vcl::mbOK)->Handle(), BM_CLICK, 0, 0);
        };
        // Notepads open before the test are remembered, so that TearDown closes just those that
        // came later.
        Before = NotepadWindows();
    }
    void TearDown() override {
        SetEnvironmentVariableA("QVX_RECORD_LOG", nullptr);
        DefaultProg = SavedViewer;
        InternetBrowser = SavedBrowser;
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kDocExt);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kDocClass);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kWebExt);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kWebClass);
        LauncherBrowserLink()->BrowserFileType = ".htm";
        for (HWND h : NewNotepads()) PostMessageA(h, WM_CLOSE, 0, 0);
    }

    // The recorder's lines once COUNT have come (or what came in 10 s).
    std::vector<std::string> Recorded(size_t count) {
        // COUNT is the total in the log, not the number of new lines, so callers in a loop pass a
        // running count. After a timeout the result is shorter, which is why callers assert the
        // size before they index.
        std::vector<std::string> lines;
        PumpUntil(
            [&] {
                lines = FileExists(Log) ? TextLines(ReadFileText(Log)) : std::vector<std::string>{};
                return lines.size() >= count;
            },
            10000);
        return lines;
    }
    // No line comes within a while: nothing was started.
    bool NothingRecorded() {
        // Looks at the whole log, so it holds only if the log was empty or deleted beforehand;
        // tests that have already recorded lines remove the file first.
        PumpFor(1500);
        return !FileExists(Log) || TextLines(ReadFileText(Log)).empty();
    }
    std::vector<HWND> NewNotepads() {
        std::vector<HWND> out;
        for (HWND h : NotepadWindows())
            if (std::find(Before.begin(), Before.end(), h) == Before.end()) out.push_back(h);
        return out;
    }
    // Pumps messages while it looks, since a window can exist before it is visible or has its
    // final title. Gives null if none matches in 15 s.
    HWND WaitNotepad(const std::string& titlePart) {
        HWND found = nullptr;
        PumpUntil(
            [&] {
                for (HWND h : NewNotepads())
                    if (IsWindowVisible(h) && Title(h).find(titlePart) != std::string::npos) found = h;
                return found != nullptr;
            },
            15000);
        return found;
    }
    std::string Doc(const std::string& name) {
        std::string path = Tmp.Path() + name;
        WriteFileText(path, "text");
        return path;
    }
    // The recorder logs its folder without the closing backslash that Tmp.Path() carries, so
    // expected lines are built from this form.
    std::string Folder() const { return RemoveSlash(Tmp.Path()); }

    TempFolder Tmp;
    std::string Recorder, Log, SavedViewer, SavedBrowser;
    std::vector<std::string> Messages;
    std::vector<HWND> Before;
};

} // namespace

TEST(LaunchPieces, QuoteArgumentFollowsTheSystemsSplitting) {
    const char* cases[] = {"plain", "with blank", "", "quote\"inside", "ends\\", "dir with\\", "a\\\\\"b",
                           "100%cotton%", "a & b", "http://x.test/?a=1&b=2"};
    for (const char* c : cases) {
        // A program name leads the line because CommandLineToArgvW parses the first item by
        // different rules, without backslash escapes.
        std::string line = "prog.exe " + QuoteArgument(c);
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(vcl::Utf8ToWide(line).c_str(), &argc);
        ASSERT_EQ(argc, 2) << line;
        EXPECT_EQ(vcl::WideToUtf8(argv[1]), c) << line;
        LocalFree(argv);
    }
}

TEST(LaunchPieces, CommandsSplitAtTheirProgram) {
    // Quotes around the program are dropped, while those in the rest stay. An unquoted path is cut
    // at its first blank, giving C:\Program, even where that is not the real program.
    struct { const char* Command; const char* Program; const char* Rest; } cases[] = {
        {"notepad.exe readme.txt", "notepad.exe", "readme.txt"},
        {"\"C:\\Program Files\\A\\a.exe\" -x \"y z\"", "C:\\Program Files\\A\\a.exe", "-x \"y z\""},
        {"\"C:\\Program Files\\A\\a.exe\"", "C:\\Program Files\\A\\a.exe", ""},
        {"C:\\Program Files\\A\\a.exe", "C:\\Program", "Files\\A\\a.exe"},
        {"$Find c:\\temp", "$Find", "c:\\temp"},
        {"", "", ""},
    };
    for (auto& c : cases) {
        std::string p, r;
        SplitCommand(c.Command, p, r);
        EXPECT_EQ(p, c.Program) << c.Command;
        EXPECT_EQ(r, c.Rest) << c.Command;
    }
}

TEST_F(LaunchTest, RegisteredCommandsKeepAProgramPathWithBlanks) {
    EXPECT_EQ(ProgramOfCommand("\"" + Recorder + "\" \"%1\""), Recorder);
    // Unquoted, yet returned whole despite its blanks, where SplitCommand would stop at the first
    // one.
    EXPECT_EQ(ProgramOfCommand(Recorder + " %1"), Recorder);
    EXPECT_EQ(ProgramOfCommand("C:\\nowhere\\x.exe %1"), "C:\\nowhere\\x.exe");
}

TEST_F(LaunchTest, AProgramPathWithBlanksStartsWithExactlyItsArguments) {
    // Results follow the ShellExecute convention: above 32 means started.
    EXPECT_GT(LaunchFile(Recorder, "one \"two three\" 4&5", Folder(), SW_SHOWNORMAL), 32);
    auto lines = Recorded(1);
    ASSERT_EQ(lines.size(), 1u);
    // The quotes group two three into one argument and then vanish; the & passes through as plain
    // text, as no command interpreter is involved.
    EXPECT_EQ(lines[0], Folder() + "|one|two three|4&5");
    EXPECT_GT(LaunchCommandLine("\"" + Recorder + "\" -a b", Folder(), SW_SHOWNORMAL), 32);
    lines = Recorded(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Folder() + "|-a|b");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LaunchTest, DocumentsOpenThroughTheirAssociationWhateverTheirNames) {
    // Names holding %cotton% or %windir% must arrive letter for letter, not with a variable's
    // value put in.
    const char* names[] = {"plain.qvxdoc", "with blank.qvxdoc", "100%cotton%.qvxdoc", "this & that.qvxdoc",
                           "it's 'quoted'.qvxdoc", "%windir%.qvxdoc"};
    size_t n = 0;
    for (const char* name : names) {
        std::string path = Doc(name);
        // The folder model's launch link is the same routine.
        LauncherLinks.LaunchFileProc(path, "", Folder(), SW_SHOWNORMAL);
        auto lines = Recorded(++n);
        ASSERT_EQ(lines.size(), n) << name;
        // Everything after the first | is compared, so a name split at its blank would show up as
        // with|blank.qvxdoc and fail.
        EXPECT_EQ(lines.back().substr(lines.back().find('|') + 1), path) << name;
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LaunchTest, ADocumentWithoutAssociationOpensInTheDefaultViewerWithAQuotedName) {
    DefaultProg = Recorder;
    std::string a = Doc("no type & more.qvxnone");
    std::string b = Doc("no extension");
    LaunchFile(a, "", Folder(), SW_SHOWNORMAL);
    LaunchFile(b, "", Folder(), SW_SHOWNORMAL);
    auto lines = Recorded(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Folder() + "|" + a);
    // A name without extension gets a dot, so the viewer adds none of its own.
    EXPECT_EQ(lines[1], Folder() + "|" + b + ".");
    EXPECT_TRUE(Messages.empty());

    DefaultProg.clear();
    // Clears the two earlier lines, which NothingRecorded would otherwise count.
    std::remove(Log.c_str());
    LaunchFile(a, "", Folder(), SW_SHOWNORMAL);
    EXPECT_TRUE(NothingRecorded());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], vcl::LoadStr(1099));
}

TEST_F(LaunchTest, AMissingProgramIsNamedInTheMessageAndNothingStarts) {
    std::string missing = Tmp.Path() + "no such program.exe";
    intptr_t r = LaunchFile(missing, "x", Folder(), SW_SHOWNORMAL);
    // A failed start gives a code from 1 to 32, distinct from the 0 that an empty name returns.
    EXPECT_LE(r, 32);
    EXPECT_GT(r, 0);
    EXPECT_TRUE(NothingRecorded());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(missing), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("not found"), std::string::npos) << Messages[0];
}

TEST_F(LaunchTest, AnEmptyNameDoesNothing) {
    EXPECT_EQ(LaunchFile("", "x", "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(LaunchCommandLine("", "", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(NothingRecorded());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LaunchTest, LaunchWithPutsTheNameWhereItBelongsAndNeverExpandsIt) {
    // %f in the expected text is this test's own mark for the document's full path. A command
    // without a placeholder gets the name at its end, so -n becomes -n|%f, and a placeholder
    // already in quotes must not be quoted twice.
    struct { const char* Command; const char* Name; const char* Expected; } cases[] = {
        {"%1", "plain.txt", "%f"},
        {"-open %1 -then x", "a & b.txt", "-open|%f|-then|x"},
        {"-q \"%1\"", "with blank.txt", "-q|%f"},
        {"-n", "100%windir%.txt", "-n|%f"},
        {"%filename% -last", "it's.txt", "%f|-last"},
        {"", "no extension", "%f."},
    };
    size_t n = 0;
    for (auto& c : cases) {
        std::string path = Doc(c.Name);
        LaunchWith(path, "\"" + Recorder + "\" " + c.Command);
        auto lines = Recorded(++n);
        ASSERT_EQ(lines.size(), n) << c.Command;
        std::string expected = c.Expected;
        ReplaceAll(expected, "%f", path);
        // The program runs in the file's folder.
        EXPECT_EQ(lines.back(), Folder() + "|" + expected) << c.Command;
    }
    EXPECT_TRUE(Messages.empty());
    LaunchWith(Doc("x.txt"), Tmp.Path() + "missing.exe %1");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], vcl::FmtLoadStr(1079, {Tmp.Path() + "x.txt", Tmp.Path() + "missing.exe"}));
}

TEST_F(LaunchTest, AnAddressGoesToTheRunningBrowserOverDde) {
    TRegistry reg;
    reg.WriteString(kWebExt, kWebClass);
    reg.WriteString(std::string(kWebClass) + "\\shell\\open\\ddeexec\\Application", "qvxbrowse");
    // A command is registered beside the DDE entry, so a launcher that used both would be caught
    // by the recorder's log.
    reg.WriteString(std::string(kWebClass) + "\\shell\\open\\command", "\"" + Recorder + "\" \"%1\"");
    std::string browserLog = Tmp.Path() + "browser.log";
    HANDLE browser = StartProgram(TestProgramFolder() + "qvxbrowse.exe", "\"" + browserLog + "\"", Tmp.Path());
    ASSERT_NE(browser, nullptr);
    // Without waiting for the server to be ready, the launch could find no DDE partner and fall
    // back to the registered program.
    ASSERT_TRUE(PumpUntil([&] { return FileExists(browserLog) && ReadFileText(browserLog).find("ready") != std::string::npos; }, 10000));
    // %41 would turn into A if the address were decoded on the way; it must reach the browser
    // unchanged, blank included.
    const std::string url = "http://example.test/a?b=1&c=%41 d";
    LaunchFile(url, "", "", SW_SHOWNORMAL);
    bool sent = PumpUntil([&] { return ReadFileText(browserLog).find("WWW_OpenURL|") != std::string::npos; }, 10000);
    EXPECT_TRUE(sent) << ReadFileText(browserLog);
    EXPECT_NE(ReadFileText(browserLog).find("WWW_OpenURL|\"" + url + "\","), std::string::npos);
    // The registered program was not started as well.
    EXPECT_TRUE(NothingRecorded());
    EXPECT_TRUE(Messages.empty());
    TerminateProcess(browser, 0);
    WaitForSingleObject(browser, 5000);
    CloseHandle(browser);
}

TEST_F(LaunchTest, WithoutABrowserTheRegisteredProgramGetsTheAddressAsOneArgument) {
    TRegistry reg;
    reg.WriteString(kWebExt, kWebClass);
    // No DDE server answers to this name, which forces the fallback to the registered command.
    reg.WriteString(std::string(kWebClass) + "\\shell\\open\\ddeexec\\Application", "qvxnobrowser");
    reg.WriteString(std::string(kWebClass) + "\\shell\\open\\command", "\"" + Recorder + "\" -osint \"%1\"");
    // Unquoted, the second address would arrive as three arguments. The third ends in a backslash,
    // which must not swallow the closing quote of "%1".
    const char* urls[] = {"http://example.test/x?a=1&b=2", "http://example.test/with blank -evil",
                          "ftp://example.test/100%25\\"};
    size_t n = 0;
    for (const char* u : urls) {
        OpenURL(u);
        auto lines = Recorded(++n);
        ASSERT_EQ(lines.size(), n) << u;
        EXPECT_EQ(lines.back().substr(lines.back().find('|') + 1), u);
    }
    // An address that would break out of its quotes is refused.
    std::remove(Log.c_str());
    OpenURL("http://example.test/\" -evil \"");
    EXPECT_TRUE(NothingRecorded());
    ASSERT_EQ(Messages.size(), 1u);

    // An internet shortcut file opens its address the same way.
    std::string shortcut = Tmp.Path() + "site & co.url";
    WriteFileText(shortcut, "[InternetShortcut]\r\nURL=http://example.test/from-file\r\n");
    // A shortcut returns 0 although its address is opened, so 0 alone does not mean that nothing
    // happened.
    EXPECT_EQ(LaunchFile(shortcut, "", "", SW_SHOWNORMAL), 0);
    auto lines = Recorded(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(lines[0].find('|') + 1), "http://example.test/from-file");
    // One without an address does nothing.
    WriteFileText(shortcut, "[InternetShortcut]\r\n");
    LaunchFile(shortcut, "", "", SW_SHOWNORMAL);
    // NothingRecorded cannot serve here, as the log still holds the line from the first shortcut;
    // the count must simply stay at one.
    PumpFor(1000);
    EXPECT_EQ(TextLines(ReadFileText(Log)).size(), 1u);
    EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(LaunchTest, TheBrowserSettingTakesTheAddressAsItsLastArgument) {
    // The setting holds an unquoted path with blanks plus an option, so the program has to be told
    // apart from its arguments before the address is added.
    InternetBrowser = Recorder + " -new-window";
    OpenURL("http://example.test/setting");
    auto lines = Recorded(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(lines[0].find('|') + 1), "-new-window|http://example.test/setting");
}

TEST_F(LaunchTest, ATextDocumentOpensInNotepad) {
    // The default viewer is Wine's notepad, should the prefix know no .txt.
    DefaultProg = "%windir%\\notepad.exe";
    std::string path = Doc("read me & more.txt");
    EXPECT_GT(LaunchFile(path, "", Folder(), SW_SHOWNORMAL), 32);
    // The extension is left out of the search, so the title matches whether or not Notepad shows
    // it.
    HWND w = WaitNotepad("read me & more");
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(Messages.empty());
}
