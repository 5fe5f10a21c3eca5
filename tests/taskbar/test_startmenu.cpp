// The start menu built from real start.ini files, its items running real
// programs (the launcher's recorder, Wine's notepad), and the menu popped up
// on the screen and driven with xdotool.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/Links.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Outline.h"
#include "framework/SysUtils.h"
#include "framework/TestHooks.h"
#include "shell/Compsys.h"
#include "shell/IconWin.h"
#include "shell/Launch.h"
#include "shell/Links.h"
#include "taskbar/StartMenu.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The entries of a built menu handle as the system keeps them.
struct TEntry {
    UINT Type = 0;
    UINT State = 0;
    UINT Id = 0;
    HMENU Sub = nullptr;
    ULONG_PTR Data = 0;
};

// Entries are asked for by position, not by id, because all separators share the id 0 and could
// not be told apart.
std::vector<TEntry> Entries(HMENU menu) {
    std::vector<TEntry> out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &mii);
        out.push_back({mii.fType, mii.fState, mii.wID, mii.hSubMenu, mii.dwItemData});
    }
    return out;
}

// A break flag marks the entry that begins a further column, so the count starts at 1: ten entries
// in ten columns carry nine breaks.
int Columns(HMENU menu) {
    int c = 1;
    for (const TEntry& e : Entries(menu))
        if (e.Type & MFT_MENUBREAK) ++c;
    return c;
}

// Starts xdotool with ARGS and returns at once (the menu's own loop runs
// meanwhile).
HANDLE XdotoolLater(const std::string& args) {
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    std::string exe = std::string(sys) + "\\start.exe";
    // The command line repeats the quoted program as its first word, since start.exe skips that
    // one when it reads its arguments. The caller owns the returned handle, which is that of
    // start.exe, and gets null when the start failed.
    std::string cmd = "\"" + exe + "\" /unix /usr/bin/xdotool " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// A screenshot of the whole screen into QVX_SCREENSHOT_DIR (when set) while
// a menu is up, for looking at the drawing.
void ScreenshotLater(const std::string& name, double delay) {
    char dir[MAX_PATH] = {};
    // The call gives 0 for a variable that is unset or empty, so an ordinary run takes no
    // screenshots.
    if (!GetEnvironmentVariableA("QVX_SCREENSHOT_DIR", dir, MAX_PATH)) return;
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    std::string exe = std::string(sys) + "\\start.exe";
    // The delay is slept in the shell, not here: the caller goes on to Popup, which returns only
    // when the menu has closed. The folder is used by a host program, so the variable must hold a
    // host path.
    std::string cmd = "\"" + exe + "\" /unix /bin/sh -c \"sleep " + std::to_string(delay) + "; xwd -root | convert xwd:- " +
                      dir + "/" + name + ".png\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

bool MenuWindowVisible() {
    // "#32768" is the system's window class for popup menus. The search is not tied to a menu of
    // this test.
    HWND h = FindWindowA("#32768", nullptr);
    return h && IsWindowVisible(h);
}

// Class and TitlePart are the question, Found collects the answer while EnumWindows calls
// FindWindows.
struct TFoundWindow {
    std::string Class;
    std::string TitlePart;
    std::vector<HWND> Found;
};

BOOL CALLBACK FindWindows(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<TFoundWindow*>(lp);
    char cls[128] = {}, title[512] = {};
    GetClassNameA(h, cls, sizeof cls);
    GetWindowTextA(h, title, sizeof title);
    // The class is compared without regard to case, the title part with it. An empty part is found
    // in every title, so WindowsOf("Notepad", "") gives all top-level windows of that class.
    if (lstrcmpiA(cls, f->Class.c_str()) == 0 && std::string(title).find(f->TitlePart) != std::string::npos)
        f->Found.push_back(h);
    return TRUE;
}

std::vector<HWND> WindowsOf(const std::string& cls, const std::string& titlePart) {
    TFoundWindow f{cls, titlePart, {}};
    EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&f));
    return f.Found;
}

// The item a timer clicks while the menu's own loop runs.
struct TClickTarget {
    HWND Window = nullptr;
    HMENU Menu = nullptr;
    int Index = 0;
    bool Started = false;
    RECT Rect{};
};
// Global because a timer procedure gets no parameter of the caller's. The test fills it before the
// menu opens and reads Started and Rect after it has closed.
TClickTarget ClickTarget;

// Runs from the menu's own message loop. The timer is stopped first, so there is one attempt: if
// the item has no rectangle yet, Started stays false and the test reports that instead of waiting
// for a click that never comes.
void CALLBACK ClickItemOnce(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    RECT r{};
    if (ClickTarget.Started || !GetMenuItemRect(ClickTarget.Window, ClickTarget.Menu, UINT(ClickTarget.Index), &r)) return;
    ClickTarget.Started = true;
    // Wine gives the place inside the menu's window, Windows on the screen.
    HWND popup = FindWindowA("#32768", nullptr);
    RECT w{};
    // A rectangle that begins left of or above the popup cannot be a place on the screen, so it is
    // moved by the window's corner. With the popup at 100,400 an item at 3,60 becomes 103,460,
    // while one already at 103,460 is left alone.
    if (popup && GetWindowRect(popup, &w) && (r.left < w.left || r.top < w.top)) OffsetRect(&r, w.left, w.top);
    ClickTarget.Rect = r;
    // The click goes to the middle of the item, half a second after the pointer got there, so the
    // menu can select the item first.
    HANDLE x = XdotoolLater("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                            std::to_string((r.top + r.bottom) / 2) + " sleep 0.5 click 1");
    if (x) CloseHandle(x);
}

class StartMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFileUtils();
        InitEnvUtils();
        InitHooks();
        InitStrtprop();
        InitSettingsGroups();
        ReadWindowsSettings();
        InitResource();
        InitLaunch();
    }
    void SetUp() override {
        // Both names must point into this test's folder before the settings are opened and loaded,
        // so that each test has its own files and TearDown can remove quorvex.ini from there.
        IniFolder = Tmp.Path();
        StartIniName = Tmp / "start.ini";
        OpenMainIni();
        LoadSettings();
        // The flag is static, so the icons are loaded by the first test that gets here and kept
        // for the later ones, although each test has a fixture object of its own.
        static bool icons = false;
        if (!icons) {
            icons = true;
            LoadIconResources();
        }
        // Blanks in both the folder and the file name make the path one that must be split
        // correctly when a command names it without quotes.
        Recorder = Tmp.Path() + "Program Files q\\rec ord.exe";
        CreateDirectoryA((Tmp.Path() + "Program Files q").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "qvxrecord.exe").c_str(), Recorder.c_str(), FALSE));
        Log = Tmp.Path() + "record.log";
        // Programs started later inherit the variable, which is how the recorder learns where to
        // write.
        SetEnvironmentVariableA("QVX_RECORD_LOG", Log.c_str());
        // A message box would stop the test in its modal loop. Its text is kept and a click on OK
        // is posted, not sent, so that it is handled once that loop runs.
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Messages.push_back(d.Message()->Caption());
            PostMessageA(d.Button(vcl::mbOK)->Handle(), BM_CLICK, 0, 0);
        };
        vcl::Application->OnException = [this](vcl::TObject*, const std::exception& e) { Errors.push_back(e.what()); };
        // Tests put lambdas into these links that refer to their own local variables. TearDown
        // puts the saved links back, as such a lambda must not be called after its test has ended.
        SavedDesktop = DesktopLinks;
        SavedMacros = MacroLinks;
        Menu = new TStartMenu(nullptr);
        Menu->FileName = StartIniName;
    }
    void TearDown() override {
        delete Menu;
        SetEnvironmentVariableA("QVX_RECORD_LOG", nullptr);
        vcl::Application->OnException = nullptr;
        DesktopLinks = SavedDesktop;
        MacroLinks = SavedMacros;
        StartMenu3D = true;
        LargeRootMenu = true;
        MenuRebuilding = false;
        for (HWND h : WindowsOf("Notepad", "")) {
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            // Only notepads that this test brought up are closed. Those that were open when the
            // fixture was built belong to someone else.
            if (std::find(NotepadsBefore.begin(), NotepadsBefore.end(), h) == NotepadsBefore.end())
                PostMessageA(h, WM_CLOSE, 0, 0);
        }
        for (vcl::TForm* f : Folders) delete f;
        DeleteFileA((Tmp / "quorvex.ini").c_str());
    }
    // The order matters: the file is written, the profile cache is dropped, and only then is the
    // menu loaded. Load replaces the items, so callers fetch them again after each Build.
    void Build(const std::string& ini) {
        WriteFileText(StartIniName, ini);
        // The system's cache of the file of the last test is dropped.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, StartIniName.c_str());
        Menu->Load();
    }
    // Waits until the log has at least COUNT lines and returns what is there, which can be fewer
    // after a timeout or more than asked for. The count covers the whole log, not the lines since
    // the last call.
    std::vector<std::string> Recorded(size_t count, int ms = 10000) {
        std::vector<std::string> lines;
        PumpUntil(
            [&] {
                lines = FileExists(Log) ? TextLines(ReadFileText(Log)) : std::vector<std::string>{};
                return lines.size() >= count;
            },
            ms);
        return lines;
    }
    // The second argument chooses the kind of item: the fixture test shows that 0 finds a submenu,
    // that 1 finds a command but not a submenu, and that 2, used here, finds either.
    TStartMenuItem* Find(const std::string& caption) { return Menu->FindMenuItem(caption, 2); }

    TempFolder Tmp;
    std::string Recorder, Log;
    std::vector<std::string> Messages, Errors;
    // Filled when the fixture object is made, before SetUp and the test body can start a notepad.
    std::vector<HWND> NotepadsBefore = WindowsOf("Notepad", "");
    std::vector<vcl::TForm*> Folders;
    TDesktopLinks SavedDesktop;
    TMacroLinks SavedMacros;
    TStartMenu* Menu = nullptr;
};

} // namespace

TEST(StartInfo, RecordsOfEveryFormReadBack) {
    const std::string longFolder = "c:\\" + std::string(300, 'f');
    // A full record is command;folder;show;icon;index. It is split from the right, so "cmd /c echo
    // a;b & dir;c:\x;2;;5" with its five separators gives up the last four and keeps the first
    // inside the command. A number that is not one as a whole, such as "oops" or "12x", counts as
    // 0.
    struct {
        std::string Text;
        std::string Command, Folder;
        int Show;
        std::string Icon;
        int Index;
    } cases[] = {
        {"notepad.exe readme.txt;c:\\docs;1;moricons.dll;3", "notepad.exe readme.txt", "c:\\docs", 1, "moricons.dll", 3},
        {"$Find c:\\;;0;<find>;0", "$Find c:\\", "", 0, "<find>", 0},
        // A command with ";" (hand-made files): all before the last four.
        {"cmd /c echo a;b & dir;c:\\x;2;;5", "cmd /c echo a;b & dir", "c:\\x", 2, "", 5},
        {"\"C:\\Program Files\\A\\a.exe\" -x;C:\\Program Files\\A;0;;0", "\"C:\\Program Files\\A\\a.exe\" -x",
         "C:\\Program Files\\A", 0, "", 0},
        {"x;" + longFolder + ";0;" + longFolder + "\\i.ico;1", "x", longFolder, 0, longFolder + "\\i.ico", 1},
        // Older and shorter records fill their fields from the left.
        {"notepad.exe;c:\\", "notepad.exe", "c:\\", 0, "", 0},
        {"notepad.exe;c:\\;2", "notepad.exe", "c:\\", 2, "", 0},
        {"a;b;oops;c;12x", "a", "b", 0, "c", 0},
        {"no separator at all", "", "", 0, "", 0},
        {"", "", "", 0, "", 0},
        {"éditeur.exe;c:\\日本;3;;-1", "éditeur.exe", "c:\\日本", 3, "", -1},
    };
    for (auto& c : cases) {
        TStartInfo i = ExtractStartInfo(c.Text);
        EXPECT_EQ(i.Command, c.Command) << c.Text;
        EXPECT_EQ(i.Folder, c.Folder) << c.Text;
        EXPECT_EQ(i.ShowMode, c.Show) << c.Text;
        EXPECT_EQ(i.IconFile, c.Icon) << c.Text;
        EXPECT_EQ(i.IconIndex, c.Index) << c.Text;
    }
    // What PackStartInfo writes reads back whole.
    TStartInfo i = ExtractStartInfo(PackStartInfo("c:\\a b\\p.exe -x", longFolder, "c:\\i.ico", 2, 4));
    // PackStartInfo takes the icon file before the show mode, while the record holds them the
    // other way round. The different numbers 2 and 4 would show a mix-up of mode and index.
    EXPECT_EQ(i.Command, "c:\\a b\\p.exe -x");
    EXPECT_EQ(i.Folder, longFolder);
    EXPECT_EQ(i.ShowMode, 2);
    EXPECT_EQ(i.IconIndex, 4);
}

TEST(StartMenuLayout, ColumnCountsStayBetweenOneAndTheItems) {
    // The character after "*" counts by its distance from "0", raised to 2 at least and then held
    // to the number of items, but never under 1. "z" is 122 - 48 = 74, so 100 items get 74 columns
    // and 10 items get 10. "!" lies below "0" and gives 2, and "*3" without items gives 1.
    struct { const char* Caption; int Count; int Columns; } cases[] = {
        {"Word", 8, 1}, {"*", 8, 1}, {"*3Word", 8, 3}, {"*1", 8, 2}, {"*0", 8, 2}, {"*2", 2, 2},
        {"*9", 4, 4}, {"*z", 10, 10}, {"*z", 100, 74}, {"*3", 0, 1}, {"*!", 5, 2},
    };
    for (auto& c : cases) EXPECT_EQ(ColumnCount(c.Caption, c.Count), c.Columns) << c.Caption << " " << c.Count;
}

// A doubled "&" is a plain ampersand and marks no letter, so in "R&&D &x" only the x counts. A
// caption without a mark matches nothing, not even its first letter.
TEST(StartMenuLayout, AcceleratorsMatchWithoutRegardToCase) {
    EXPECT_TRUE(AcceleratorMatches("&Programs", L'p'));
    EXPECT_TRUE(AcceleratorMatches("&Programs", L'P'));
    EXPECT_FALSE(AcceleratorMatches("&Programs", L'r'));
    EXPECT_TRUE(AcceleratorMatches("&Éditeur", L'é'));
    EXPECT_TRUE(AcceleratorMatches("Fichier &édition", L'É'));
    EXPECT_TRUE(AcceleratorMatches("R&&D &x", L'X'));
    EXPECT_FALSE(AcceleratorMatches("R&&D", L'D'));
    EXPECT_FALSE(AcceleratorMatches("No letter", L'n'));
}

TEST_F(StartMenuTest, StartIniFixturesBuildTheirMenus) {
    const std::string longCaption(200, 'L');
    const std::string deep = "Start\\Programs\\" + std::string(150, 'D');
    // A key that ends in "*" is a submenu, and its items stand in the section named by the path of
    // captions without that star. A star in front stays part of the caption and asks for columns,
    // so "*2Two*" leads to [Start\*2Two]. "-" and "--" are separators.
    std::string ini =
        "[Start]\r\n"
        "Programs*=;;0;;0\r\n"
        "-=;;0;;0\r\n"
        "*2Two*=;;0;;0\r\n"
        "*9Nine*=;;0;;0\r\n"
        "*zMany*=;;0;;0\r\n"
        "Empty*=;;0;;0\r\n"
        "No record=notepad.exe\r\n"
        "Semicolon=cmd /c echo a;b;c:\\;0;;0\r\n"
        "With blanks=\"C:\\Program Files\\x\\a b.exe\" -p q;;0;;0\r\n" +
        longCaption + "=notepad.exe;;0;;0\r\n"
        "Éditeur 日本語=notepad.exe;;0;;0\r\n"
        "[Start\\Programs]\r\n"
        "Accessories*=;;0;;0\r\n" + std::string(150, 'D') + "*=;;0;;0\r\n"
        "--=;;0;;0\r\n"
        "Notepad=notepad.exe;;0;;0\r\n"
        "[Start\\Programs\\Accessories]\r\n"
        "Deep*=;;0;;0\r\n"
        "[Start\\Programs\\Accessories\\Deep]\r\n"
        "Bottom=notepad.exe;;0;;0\r\n"
        "[" + deep + "]\r\n"
        "In a long section=notepad.exe;;0;;0\r\n"
        "[Start\\*2Two]\r\na=;;0;;0\r\nb=;;0;;0\r\n"
        "[Start\\*9Nine]\r\na=;;0;;0\r\nb=;;0;;0\r\nc=;;0;;0\r\nd=;;0;;0\r\n"
        "[Start\\*zMany]\r\n";
    // The text so far ends with the header of "*zMany", so these ten lines become its items.
    // Anything added to the fixture must go before that header or after this loop.
    for (int i = 0; i < 10; ++i) ini += "m" + std::to_string(i) + "=;;0;;0\r\n";

    for (bool owner : {true, false}) {
        StartMenu3D = owner;
        Build(ini);
        SCOPED_TRACE(owner ? "owner-drawn" : "plain");
        TStartMenuItem* root = Menu->Items();
        EXPECT_EQ(root->Caption(), "Start");
        std::string captions;
        // The captions are joined only for the failure messages, and cut to 20 bytes so that the
        // long one does not fill them.
        for (int i = 0; i < root->Count(); ++i) captions += root->Item(i)->Caption().substr(0, 20) + "|";
        ASSERT_EQ(root->Count(), 11) << captions;
        for (const std::string& c : {std::string("Empty"), longCaption, std::string("Éditeur 日本語"), std::string("No record"),
                                     std::string("Semicolon"), std::string("With blanks"), std::string("*2Two"),
                                     std::string("*9Nine"), std::string("*zMany"), std::string("Notepad")})
            ASSERT_NE(Find(c), nullptr) << c << " in " << captions;
        TStartMenuItem* programs = root->Item(0);
        EXPECT_EQ(programs->Caption(), "Programs");
        ASSERT_EQ(programs->Count(), 4);
        EXPECT_EQ(programs->Item(0)->Item(0)->Item(0)->Caption(), "Bottom");
        EXPECT_EQ(programs->Item(1)->Caption(), std::string(150, 'D'));
        ASSERT_EQ(programs->Item(1)->Count(), 1) << "a section name of 164 characters is read whole";
        EXPECT_EQ(Find("Empty")->Count(), 0);
        EXPECT_TRUE(Find("Empty")->IsSubmenu);
        EXPECT_EQ(Find(longCaption)->Caption().size(), 200u);
        EXPECT_NE(Find("Éditeur 日本語"), nullptr);
        // Text without a separator is no record, so its command is empty. The item stays in the
        // menu all the same and takes its place in the numbering used below.
        EXPECT_EQ(ExtractStartInfo(Find("No record")->Data).Command, "");
        EXPECT_EQ(ExtractStartInfo(Find("Semicolon")->Data).Command, "cmd /c echo a;b");
        EXPECT_EQ(ExtractStartInfo(Find("With blanks")->Data).Command, "\"C:\\Program Files\\x\\a b.exe\" -p q");
        EXPECT_EQ(Menu->FindMenuItem("programs", 0), programs);
        EXPECT_EQ(Menu->FindMenuItem("Programs", 1), nullptr);
        EXPECT_EQ(Menu->FindMenuItem("NOTEPAD", 1), programs->Item(3));

        // The system's menu: separators are no commands, commands have
        // their item's number, submenus their handles.
        std::vector<TEntry> top = Entries(Menu->Handle());
        ASSERT_EQ(top.size(), 11u);
        EXPECT_EQ(top[1].Id, 0u);
        if (owner) {
            // An owner-drawn separator is an ordinary disabled entry for the system, recognised by
            // the item's own flag and half as high as a small item. Its data points to the item,
            // which must therefore live as long as the menu handle.
            EXPECT_TRUE(top[1].Type & MFT_OWNERDRAW);
            EXPECT_TRUE(top[1].State & MFS_DISABLED);
            EXPECT_EQ(top[1].Data, reinterpret_cast<ULONG_PTR>(root->Item(1)));
            EXPECT_TRUE(root->Item(1)->Flags & sfSeparator);
            EXPECT_EQ(root->Item(1)->ItemHeight, SmallItemHeight / 2);
            EXPECT_TRUE(root->Item(0)->Flags & sfLarge);
            EXPECT_TRUE(root->Item(0)->Flags & sfFirstInColumn);
            EXPECT_TRUE(root->Item(10)->Flags & sfLastInColumn);
            EXPECT_EQ(programs->Item(0)->Flags & sfLarge, 0);
            EXPECT_EQ(programs->Item(2)->Flags & sfSeparator, sfSeparator) << "\"--\" is a separator too";
            EXPECT_EQ(Entries(programs->SubMenu)[2].Id, 0u);
            // Ten large items and one separator of half a small item's height, plus 2 for the
            // edge.
            EXPECT_EQ(Menu->GetHeight(), 2 + 10 * LargeItemHeight + SmallItemHeight / 2);
            // Columns: "*2" with 2 items, "*9" with 4, "*z" with 10.
            EXPECT_EQ(Columns(Find("*2Two")->SubMenu), 2);
            EXPECT_EQ(Columns(Find("*9Nine")->SubMenu), 4);
            EXPECT_EQ(Columns(Find("*zMany")->SubMenu), 10);
            // Two items in two columns stand alone in theirs, so each is first and last at once.
            // The next two checks mask both neighbour flags, to see that exactly one of them is
            // set.
            for (TStartMenuItem* two : {Find("*2Two")->Item(0), Find("*2Two")->Item(1)})
                EXPECT_EQ(two->Flags & (sfFirstInColumn | sfLastInColumn), sfFirstInColumn | sfLastInColumn);
            EXPECT_EQ(Find("*2Two")->Item(0)->Flags & (sfNotLastColumn | sfNotFirstColumn), sfNotLastColumn);
            EXPECT_EQ(Find("*2Two")->Item(1)->Flags & (sfNotLastColumn | sfNotFirstColumn), sfNotFirstColumn);
            EXPECT_GT(Find(longCaption)->MeasureWidth(), Find("Notepad")->MeasureWidth() + 100);
            // Images: a submenu shows the programs cell, a URL the internet cell.
            EXPECT_EQ(static_cast<TSmallMenuItem*>(programs->Item(0))->ImageLeft, 16);
        } else {
            EXPECT_TRUE(top[1].Type & MFT_SEPARATOR);
            EXPECT_FALSE(top[0].Type & MFT_OWNERDRAW);
            EXPECT_EQ(Entries(programs->SubMenu)[2].Type & MFT_SEPARATOR, UINT(MFT_SEPARATOR));
            // Without owner drawing the "*z" prefix makes no columns, and the separator counts as
            // a full row in the height, which gives 11 rows here.
            EXPECT_EQ(Columns(Find("*zMany")->SubMenu), 1);
            EXPECT_EQ(Menu->GetHeight(), 2 + 11 * GetSystemMetrics(SM_CYMENU));
        }
        EXPECT_EQ(top[0].Sub, programs->SubMenu);
        EXPECT_EQ(top[6].Id, UINT(Find("No record")->Command()));
        EXPECT_EQ(Menu->ItemOfMenu(programs->SubMenu), programs);
        // A separator's command, or a submenu's, runs nothing.
        EXPECT_FALSE(Menu->DispatchCommand(UINT(root->Item(1)->Command())));
        // Items that run nothing have command numbers too, so DispatchCommand must answer false
        // for them and not only for numbers it does not know.
        EXPECT_FALSE(Menu->DispatchCommand(UINT(programs->Command())));
        EXPECT_FALSE(Menu->DispatchCommand(0));
    }
}

TEST_F(StartMenuTest, AMissingFileOrSectionGivesAnEmptyMenu) {
    // Load is called directly because Build would write the file again.
    DeleteFileA(StartIniName.c_str());
    Menu->Load();
    EXPECT_EQ(Menu->Items()->Count(), 0);
    Build("[Other]\r\nx=y\r\n");
    EXPECT_EQ(Menu->Items()->Count(), 0);
    // What remains is the fixed 2 that the heights in the fixture test also contain.
    EXPECT_EQ(Menu->GetHeight(), 2);
}

TEST_F(StartMenuTest, ItemsRunTheirProgramsWithFolderAndShowMode) {
    // The recorder reports its folder without the trailing backslash, so the folder is given and
    // compared in that form.
    const std::string folder = RemoveSlash(Tmp.Path());
    const std::string doc = Tmp.Path() + "note & more.txt";
    WriteFileText(doc, "hello");
    CreateDirectoryA((Tmp.Path() + "sub folder").c_str(), nullptr);
    std::vector<std::string> opened;
    // Stands in for the desktop: it notes the path and opens a real folder window, which goes into
    // Folders so that TearDown deletes it.
    DesktopLinks.OpenFolder = [&](const std::string& path) {
        opened.push_back(path);
        TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, path, "*.*");
        w->Show();
        Folders.push_back(w);
    };
    Build("[Start]\r\n"
          "Recorder=\"" + Recorder + "\" one \"two three\";" + folder + ";0;;0\r\n"
          "Unquoted=" + Recorder + ";" + folder + ";0;;0\r\n"
          "Minimised=notepad.exe \"" + doc + "\";" + folder + ";1;;0\r\n"
          "Maximised=notepad.exe \"" + doc + "\";;2;;0\r\n"
          "Document=" + doc + ";;0;;0\r\n"
          "Folder=" + Tmp.Path() + "sub folder;;0;;0\r\n"
          "Missing=" + Tmp.Path() + "gone.exe -x;;0;;0\r\n"
          "Nothing=no separators\r\n");
    Find("Recorder")->Click();
    Find("Unquoted")->Click();
    auto lines = Recorded(2);
    ASSERT_EQ(lines.size(), 2u);
    // A line of the log is the working folder followed by each argument after a bar. The quoted
    // "two three" must arrive as one argument, and the unquoted path with blanks must not leave
    // pieces of itself as arguments.
    EXPECT_EQ(lines[0], folder + "|one|two three");
    EXPECT_EQ(lines[1], folder);

    // The third field of the record is the show mode: 1 starts minimised, 2 maximised, 0 normal.
    // The window's state is polled, since notepad needs time to appear.
    Find("Minimised")->Click();
    HWND minimised = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        auto w = WindowsOf("Notepad", "note & more");
        for (HWND h : w)
            if (IsIconic(h)) minimised = h;
        return minimised != nullptr;
    }, 15000)) << "notepad with the file, minimised";
    PostMessageA(minimised, WM_CLOSE, 0, 0);
    Find("Maximised")->Click();
    HWND maximised = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (HWND h : WindowsOf("Notepad", "note & more"))
            if (IsZoomed(h)) maximised = h;
        return maximised != nullptr;
    }, 15000)) << "notepad with the file, maximised";
    PostMessageA(maximised, WM_CLOSE, 0, 0);

    // A .txt document through its association (or the default viewer).
    DefaultProg = "%windir%\\notepad.exe";
    Find("Document")->Click();
    // The windows of the two steps before may still be closing. They are minimised or maximised,
    // so the test for a normal window cannot take one of them for this one.
    EXPECT_TRUE(PumpUntil([&] {
        for (HWND h : WindowsOf("Notepad", "note & more"))
            if (IsWindowVisible(h) && !IsIconic(h) && !IsZoomed(h)) return true;
        return false;
    }, 15000));

    Find("Folder")->Click();
    // The link is called within Click, so nothing has to be waited for, unlike with the programs
    // above.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Tmp.Path() + "sub folder");
    ASSERT_EQ(Folders.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(Folders[0]->Handle()));

    size_t before = TextLines(ReadFileText(Log)).size();
    Find("Missing")->Click();
    Find("Nothing")->Click();
    // Gives a program started by mistake time to write its line. The missing program must bring
    // exactly one message, and the item without a record none.
    PumpFor(800);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(Tmp.Path() + "gone.exe"), std::string::npos) << Messages[0];
    EXPECT_EQ(TextLines(ReadFileText(Log)).size(), before);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(StartMenuTest, MacrosGoToTheirRunner) {
    Build("[Start]\r\n"
          "Find here=$Find c:\\some folder;;0;;0\r\n"
          "Find=$Find;;0;;0\r\n"
          "Windows=$Folder %windir%;;0;;0\r\n");
    std::vector<std::string> calls;
    // With neither the link nor the menu's own handler set, a macro has no runner and the click
    // throws.
    MacroLinks.RunMacro = nullptr;
    Menu->OnStartMacro = nullptr;
    EXPECT_THROW(Find("Find")->Click(), ENotAvailable);
    try {
        // Clicked again because EXPECT_THROW does not hand out the exception, whose text must name
        // the macro.
        Find("Find")->Click();
    } catch (const ENotAvailable& e) {
        EXPECT_NE(std::string(e.what()).find("$Find"), std::string::npos) << e.what();
    }
    MacroLinks.RunMacro = [&](const std::string& m, const std::string& p) { calls.push_back("link " + m + "|" + p); };
    Find("Find here")->Click();
    Menu->OnStartMacro = [&](TStartMenu* sender, const std::string& m, const std::string& p) {
        EXPECT_EQ(sender, Menu);
        calls.push_back(m + "|" + p);
    };
    // From here the menu's handler is set as well and goes before the link: only the first of the
    // three calls carries the "link" prefix.
    Find("Find")->Click();
    Find("Windows")->Click();
    char windir[MAX_PATH];
    GetWindowsDirectoryA(windir, MAX_PATH);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "link $Find|c:\\some folder");
    EXPECT_EQ(calls[1], "$Find|");
    // The parameter reaches the runner with %windir% already expanded. The case of the folder's
    // name may differ, so both sides are lowered.
    EXPECT_EQ(vcl::AnsiLowerCase(calls[2]), vcl::AnsiLowerCase(std::string("$Folder|") + windir));
}

TEST_F(StartMenuTest, TheStartupGroupRunsInOrderWithoutTheClickSound) {
    SoundList->SetValue("MenuClick", "click.wav");
    std::vector<std::string> played;
    vcl::TestHooks.PlaySoundProc = [&](const char* name, UINT) {
        played.push_back(name ? name : "(stop)");
        return true;
    };
    Menu->RunStartup();   // no group: nothing
    Build("[Start]\r\nPrograms*=;;0;;0\r\n"
          "[Start\\Programs]\r\nStartup*=;;0;;0\r\n"
          "[Start\\Programs\\Startup]\r\n"
          "First=\"" + Recorder + "\" first;;0;;0\r\n"
          "Broken=$NoSuchMacro;;0;;0\r\n"
          "Inner*=;;0;;0\r\n"
          "Second=\"" + Recorder + "\" second;;0;;0\r\n"
          "[Start\\Programs\\Startup\\Inner]\r\n"
          "Not run=\"" + Recorder + "\" inner;;0;;0\r\n");
    // The group is found by its default name below Programs. Its direct items run in turn, a
    // failing one ends up in Errors without stopping those after it, and submenus are passed over.
    Menu->RunStartup();
    auto lines = Recorded(2);
    PumpFor(500);
    // Read again after the pause, so that a line from the nested item would be seen if it had run.
    lines = TextLines(ReadFileText(Log));
    // Both ran (the two programs may write their lines in either order),
    // the nested submenu's item did not.
    ASSERT_EQ(lines.size(), 2u);
    const std::string all = ReadFileText(Log);
    EXPECT_NE(all.find("|first"), std::string::npos) << all;
    EXPECT_NE(all.find("|second"), std::string::npos) << all;
    EXPECT_EQ(all.find("|inner"), std::string::npos) << all;
    EXPECT_TRUE(played.empty()) << played[0];
    // The failing item was told, and the sound came back.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("$NoSuchMacro"), std::string::npos);
    EXPECT_EQ(SoundList->Values("MenuClick"), "click.wav");
    // An ordinary click plays it.
    Find("First")->Click();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "click.wav");

    // A group named in the settings.
    MainIni->WriteString("Start Menu", "StartupGroup", "Inner");
    // The name is looked up at this call, without loading the menu again. The log then holds two
    // lines from the first start, one from the click and one from Inner, which makes 4.
    Menu->RunStartup();
    EXPECT_EQ(Recorded(4).size(), 4u);
}

TEST_F(StartMenuTest, WritingStartIniReplacesItWhole) {
    Build("[Start]\r\nOld=notepad.exe;;0;;0\r\n");
    vcl::TOutline outline(nullptr);
    // Each node's record is a string made with new that stays the test's own. Add returns the
    // node's number, which AddChild takes as the parent.
    int p = outline.Add(0, "Programs", new std::string(";;0;<programs>;0"));
    outline.AddChild(p, "Tool", new std::string("tool.exe;c:\\;0;;0"));
    outline.Add(0, "Top", new std::string("x.exe;;1;;0"));
    Menu->RebuildFromOutline(outline);
    EXPECT_EQ(Menu->Items()->Count(), 2);
    EXPECT_EQ(Find("Tool")->Data, "tool.exe;c:\\;0;;0");
    EXPECT_EQ(Find("Old"), nullptr);
    EXPECT_FALSE(FileExists(Tmp / "start.ini.new"));
    // A caption that cannot be stored leaves the old file as it was.
    std::string before = ReadFileText(StartIniName);
    // In an ini file the first "=" ends the key, so such a caption would read back as "a" with
    // another record.
    outline.Add(0, "a=b", new std::string(";;0;;0"));
    EXPECT_THROW(Menu->RebuildFromOutline(outline), EStartInfoError);
    EXPECT_EQ(ReadFileText(StartIniName), before);
    // The tree goes back into an outline as it came.
    vcl::TOutline back(nullptr);
    Menu->AssignToOutline(back);
    // The refused outline has four nodes, but the menu still holds the three of the last one that
    // was accepted. They are numbered from 1 with children right after their parent: Programs,
    // Tool, Top.
    ASSERT_EQ(back.ItemCount(), 3);
    EXPECT_EQ(back.Items(2)->Text(), "Tool");
    EXPECT_EQ(*static_cast<std::string*>(back.Items(2)->Data), "tool.exe;c:\\;0;;0");
    // AssignToOutline gives each node a string of its own, so both outlines are freed here. If the
    // two shared their strings, this loop would delete them twice.
    for (vcl::TOutline* o : {&outline, &back})
        for (int i = 1; i <= o->ItemCount(); ++i) delete static_cast<std::string*>(o->Items(i)->Data);
}

TEST_F(StartMenuTest, ThePoppedMenuClosesOnEscapeAndRunsAClickedItemOnce) {
    const std::string ini = "[Start]\r\n"
                            "Programs*=;;0;;0\r\n"
                            "Settings*=;;0;<settings>;0\r\n"
                            "-=;;0;;0\r\n"
                            "&Record=\"" + Recorder + "\" clicked;;0;;0\r\n"
                            "Find=$Find;;0;<find>;0\r\n"
                            "Shut Down...=$Shutdown;;0;<shutdown>;0\r\n"
                            "[Start\\Programs]\r\n"
                            "*3Accessories*=;;0;;0\r\n"
                            "Notepad=notepad.exe;;0;;0\r\n"
                            "Minesweeper=winemine.exe;;0;;0\r\n"
                            "Internet=http://example.test/;;0;;0\r\n"
                            "[Start\\Programs\\*3Accessories]\r\n"
                            "Notepad=notepad.exe;;0;;0\r\nRegistry Editor=regedit.exe;;0;;0\r\n"
                            "Wine File=winefile.exe;;0;;0\r\nCommand Prompt=cmd.exe;;0;;0\r\n"
                            "Minesweeper=winemine.exe;;0;;0\r\nÉditeur=notepad.exe;;0;;0\r\n"
                            "Seven=notepad.exe;;0;;0\r\nEight=notepad.exe;;0;;0\r\n";
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner ? "owner-drawn" : "plain");
        StartMenu3D = owner;
        Build(ini);
        // Escape closes it, and nothing runs.
        // (The test's X server has no window manager: keys go to the
        // window under the pointer.)
        HANDLE x = XdotoolLater("mousemove 300 300 sleep 0.5 mousemove 140 " + std::to_string(600 - Menu->GetHeight() / 2) +
                                " sleep 1.2 key Escape");
        // Started before Popup, which does not return while the menu is up. The pointer is first
        // sent elsewhere and then to the menu's middle: the menu's top is at 600 less its height,
        // so 600 less half of it lies halfway down.
        ASSERT_NE(x, nullptr);
        ScreenshotLater(owner ? "owner-top" : "plain-top", 1.2);
        DWORD start = GetTickCount();
        Menu->Popup(100, 600 - Menu->GetHeight(), true);
        DWORD took = GetTickCount() - start;
        WaitForSingleObject(x, 5000);
        CloseHandle(x);
        // Escape comes after sleeps of 0.5 and 1.2 seconds, so a menu that closed at once, or
        // never opened, stays under the lower bound.
        EXPECT_GT(took, 500u) << "the menu stayed up until Escape";
        EXPECT_LT(took, 8000u);
        PumpFor(300);
        EXPECT_FALSE(MenuWindowVisible());
        EXPECT_FALSE(FileExists(Log) && !ReadFileText(Log).empty());

        // A click on an item runs it once: once the menu is up, the mouse
        // goes to the middle of the item's place on the screen.
        ClickTarget = {Menu->WindowHandle(), Menu->Handle(), 3};
        // The timer's message is handled by the menu's own loop, 700 ms after this, when the popup
        // is on the screen. Item 3 is Record, after Programs, Settings and the separator.
        UINT_PTR timer = SetTimer(nullptr, 0, 700, ClickItemOnce);
        if (owner) ScreenshotLater("owner-selected", 2.0);
        Menu->Popup(100, 600 - Menu->GetHeight(), true);
        // Needed when the menu closed before the first tick; otherwise the timer has already
        // stopped itself.
        KillTimer(nullptr, timer);
        ASSERT_TRUE(ClickTarget.Started) << "the menu was up";
        PumpFor(1000);
        auto lines = Recorded(1, 5000);
        PumpFor(800);
        // The first wait ends with one line. The log is read again after a pause, since a second
        // run of the item would only show then.
        lines = FileExists(Log) ? TextLines(ReadFileText(Log)) : std::vector<std::string>{};
        ASSERT_EQ(lines.size(), 1u) << "the clicked item ran once; it was at " << ClickTarget.Rect.left << ","
                                    << ClickTarget.Rect.top << "-" << ClickTarget.Rect.right << "," << ClickTarget.Rect.bottom;
        EXPECT_NE(lines[0].find("|clicked"), std::string::npos);
        // The second pass counts lines from an empty log, and its Escape check expects none.
        DeleteFileA(Log.c_str());
    }
}

namespace {
RECT SeenMenu{};
// Ticks until a menu is visible, then notes its place and stops. The place must be taken while the
// menu is up, because the test can look at it only after Popup has returned and the window is
// gone.
void CALLBACK NoteMenuPlace(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = FindWindowA("#32768", nullptr);
    if (popup && IsWindowVisible(popup)) {
        GetWindowRect(popup, &SeenMenu);
        KillTimer(nullptr, id);
    }
}
} // namespace

TEST_F(StartMenuTest, TheWindowsKeyCallOpensTheMenuAtTheFootOfTheScreenWithoutAStartButton) {
    Build("[Start]\r\nOne=notepad.exe;;0;;0\r\nTwo=notepad.exe;;0;;0\r\n");
    // What the Computer window calls for the Windows key.
    InitStartMenu();
    // The links open the menu in this global variable, so the test's own menu is put there for the
    // call and the former one is put back afterwards.
    TStartMenu* saved = StartMenu;
    StartMenu = Menu;
    SeenMenu = RECT{};
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The pointer is placed where the menu should open, 40 to the right of the work area's left
    // edge and 20 above its foot, so that Escape reaches it. The 1.5 seconds leave room for
    // several ticks of the 200 ms timer.
    HANDLE x = XdotoolLater("mousemove " + std::to_string(work.left + 40) + " " + std::to_string(work.bottom - 20) +
                            " sleep 1.5 key Escape");
    UINT_PTR timer = SetTimer(nullptr, 0, 200, NoteMenuPlace);
    StartMenuLinks.PopupStartMenu();
    KillTimer(nullptr, timer);
    if (x) {
        WaitForSingleObject(x, 5000);
        CloseHandle(x);
    }
    StartMenu = saved;
    // Cleared before TearDown deletes the menu, so that no later call goes through the links set
    // by InitStartMenu.
    StartMenuLinks = TStartMenuLinks();
    // SeenMenu was emptied before the call, so on an ordinary screen a menu that never appeared
    // fails at the bottom edge. That edge may be off by up to 4 pixels, the left one by none.
    EXPECT_EQ(SeenMenu.left, work.left);
    EXPECT_NEAR(SeenMenu.bottom, work.bottom, 4);
    EXPECT_FALSE(MenuWindowVisible());
    EXPECT_TRUE(Messages.empty());
}
