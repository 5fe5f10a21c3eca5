/*
 * Checks the loading and saving of six groups of options: system, desktop, file system, bin,
 * taskbar and start menu. One table pairs option names with pointers to the live global variables,
 * and the helpers walk it to change the options or to print them as text. The tests use these
 * helpers to compare defaults, a round trip through a second process, the keys written by the
 * savers, range limits and parsing. The globals outlive a test, so the fixture reloads from a
 * missing file afterwards. A test that writes the ini file directly must reopen it before loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <variant>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "framework/Dialogs.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Internet.h"
#include "common/components/PicBtn.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"
#include "common/Links.h"

using namespace vcl;
using namespace quorvex;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WindowsFileBackup;
using testing_support::WriteFileText;

namespace {

using TVar = std::variant<bool*, int*, std::string*>;
// Pairs a label for the dump with a pointer to the global variable. The pointer's type decides how
// the helpers print or change it. The label need not be the ini key: ComputerCaption is saved as
// Caption in [Computer].
struct TNamed { const char* Name; TVar Var; };

// Every option of the six groups that its saver writes.
const std::vector<TNamed>& SavedOptions() {
    // A newly saved option has to be added here, or the round trip test will not notice it.
    // Options that are loaded but not saved, such as MinAppHeight, must stay out, because a
    // changed value would not come back. IconStrings and the element colours are saved too, but
    // the two helpers below handle them separately.
    static const std::vector<TNamed> v = {
        {"ComputerCaption", &ComputerCaption}, {"ShowSplash", &ShowSplash}, {"RestoreSys", &RestoreSys},
        {"SysWinQuit", &SysWinQuit}, {"MsgDialogSounds", &MsgDialogSounds}, {"TrackThumb", &TrackThumb},
        {"GlobalHotKeys", &GlobalHotKeys}, {"NotifyNoIcons", &NotifyNoIcons}, {"ShowDailyTips", &ShowDailyTips},
        {"CompIconStart", &CompIconStart}, {"DarkIconStretch", &DarkIconStretch}, {"HQIconStretch", &HQIconStretch},
        {"EnableDosScripts", &EnableDosScripts}, {"EnableWinScripts", &EnableWinScripts},
        {"PicBtnGlyphs", &PicBtnGlyphs}, {"ShowShutDownBMP", &ShowShutDownBMP}, {"InternetBrowser", &InternetBrowser},
        {"URLPrefixes", &URLPrefixes},
        {"SingleStatus", &SingleStatus}, {"SaveWindows", &SaveWindows}, {"ShortArrows", &ShortArrows},
        {"UncoverMenu", &UncoverMenu}, {"ExploreLastFolder", &ExploreLastFolder}, {"StickyShorts", &StickyShorts},
        {"OneClickShorts", &OneClickShorts}, {"BrowseSame", &BrowseSame}, {"RightClose", &RightClose},
        {"RButtonUpClose", &RButtonUpClose}, {"ConfirmDelShort", &ConfirmDelShort}, {"RunAutoClose", &RunAutoClose},
        {"DesktopParent", &DesktopParent}, {"WindowOpen", &WindowOpen}, {"DeskGridX", &DeskGridX},
        {"DeskGridY", &DeskGridY}, {"BrowseGridX", &BrowseGridX}, {"BrowseGridY", &BrowseGridY},
        {"LineHeight", &LineHeight},
        {"DefaultDisplay", &DefaultDisplay}, {"DefaultSort", &DefaultSort}, {"DefaultFilter", &DefaultFilter},
        {"FileHints", &FileHints}, {"HintDelay", &HintDelay}, {"ListKBDecimals", &ListKBDecimals},
        {"ListMBDecimals", &ListMBDecimals}, {"UseDescriptions", &UseDescriptions}, {"DescCaptions", &DescCaptions},
        {"Simul4DOS", &Simul4DOS}, {"FileSysChange", &FileSysChange}, {"EnableLFN", &EnableLFN},
        {"ConfirmCopyStart", &ConfirmCopyStart}, {"ConfirmMoveStart", &ConfirmMoveStart},
        {"ConfirmDelStart", &ConfirmDelStart}, {"ConfirmCopyFile", &ConfirmCopyFile},
        {"ConfirmMoveFile", &ConfirmMoveFile}, {"ConfirmDelFile", &ConfirmDelFile}, {"ConfirmReplace", &ConfirmReplace},
        {"ConfirmProtect", &ConfirmProtect}, {"ConfirmCopyFolder", &ConfirmCopyFolder},
        {"ConfirmMoveFolder", &ConfirmMoveFolder}, {"ConfirmDelFolder", &ConfirmDelFolder},
        {"ConfirmNewAlias", &ConfirmNewAlias}, {"ShowBrowserToolbar", &ShowBrowserToolbar},
        {"ShowBrowserStatusbar", &ShowBrowserStatusbar}, {"FlatToolbarButtons", &FlatToolbarButtons},
        {"ShortWinCaptions", &ShortWinCaptions}, {"ShowHidSys", &ShowHidSys}, {"ProgDrop", &ProgDrop},
        {"FindDlgIcons", &FindDlgIcons}, {"AliasArrows", &AliasArrows}, {"DefDragCopy", &DefDragCopy},
        {"DrawShadedIcons", &DrawShadedIcons}, {"MiniIcons", &MiniIcons}, {"HQMiniIcons", &HQMiniIcons},
        {"UpcaseFirstChar", &UpcaseFirstChar}, {"NoRegExtensions", &NoRegExtensions}, {"HintDesc", &HintDesc},
        {"HintBytes", &HintBytes}, {"HintType", &HintType}, {"HintDate", &HintDate}, {"HintTime", &HintTime},
        {"HintAttrib", &HintAttrib}, {"DefaultColumns", &DefaultColumns}, {"InspectProg", &InspectProg},
        {"DefaultProg", &DefaultProg}, {"UndeleteProg", &UndeleteProg}, {"DiskProg", &DiskProg},
        {"BinCaption", &BinCaption}, {"BinAction", &BinAction}, {"BinCapacity", &BinCapacity},
        {"BinIcons", &BinIcons}, {"DeleteToBin", &DeleteToBin},
        {"DisableTaskbar", &DisableTaskbar}, {"StayVisible", &StayVisible}, {"ShrinkMax", &ShrinkMax},
        {"Clock24", &Clock24}, {"PopupRes", &PopupRes}, {"PopupDate", &PopupDate}, {"Animate", &Animate},
        {"FullAnimate", &FullAnimate}, {"ButtonHints", &ButtonHints}, {"ArrangeMin", &ArrangeMin},
        {"HideMinApps", &HideMinApps}, {"IconWindowTask", &IconWindowTask}, {"ExplorerTask", &ExplorerTask},
        {"FullFolderPath", &FullFolderPath}, {"DocNameFirst", &DocNameFirst}, {"DocNameLower", &DocNameLower},
        {"ShowRealSysMenu", &ShowRealSysMenu}, {"TopTaskbar", &TopTaskbar}, {"TaskbarRowCount", &TaskbarRowCount},
        {"AnimatePixels", &AnimatePixels}, {"AnimateSlowDown", &AnimateSlowDown},
        {"StartMenu3D", &StartMenu3D}, {"BoldSelect", &BoldSelect}, {"ShellStartup", &ShellStartup},
        {"ShellDDE", &ShellDDE}, {"StartMouseUp", &StartMouseUp}, {"LargeRootMenu", &LargeRootMenu},
        {"ColouredBar", &ColouredBar}, {"LargeItemHeight", &LargeItemHeight}, {"Win95Keyboard", &Win95Keyboard},
    };
    return v;
}

// Turns the options into text with one line for each, such as ShowSplash=1. The parent process and
// the child both call it, so two equal texts mean that the saved values came back.
std::string Dump() {
    std::string s;
    for (const TNamed& n : SavedOptions()) {
        s += n.Name;
        s += '=';
        // get_if gives the address of the pointer held in the variant, or null for another type,
        // hence the two stars to reach the option itself.
        if (auto* b = std::get_if<bool*>(&n.Var)) s += **b ? "1" : "0";
        else if (auto* i = std::get_if<int*>(&n.Var)) s += std::to_string(**i);
        else s += *std::get<std::string*>(n.Var);
        s += '\n';
    }
    for (int i = 0; i < ElementColorCount; ++i) s += ElementColorKeys[i] + std::string("=") + ColorToString(ElementColors[i]) + "\n";
    // The brackets make the blanks at both ends visible in the dump, as in [ exe com bat ].
    s += "IconStrings=[" + IconStrings + "]\n";
    return s;
}

// Every option moved away from its default (within its sane range).
void ChangeEverything() {
    // The change starts from the current value, not from the default: a switch is flipped, 0
    // becomes 1, 75 becomes 76, and a text gains an x. A second call would flip the switches back,
    // so call it once on loaded defaults.
    for (const TNamed& n : SavedOptions()) {
        if (auto* b = std::get_if<bool*>(&n.Var)) **b = !**b;
        else if (auto* i = std::get_if<int*>(&n.Var)) **i = (**i == 0 ? 1 : **i + 1);
        else *std::get<std::string*>(n.Var) += "x";
    }
    // A different colour for each element, so two swapped keys would show in the dump.
    for (int i = 0; i < ElementColorCount; ++i) ElementColors[i] = TColor(0x102030 + i);
    // Already in the form the loader produces, in lower case with a blank at both ends, so that it
    // can come back unchanged.
    IconStrings = " exe com bat ";
}

// Gives a test its own ini file and, unlike a plain temporary folder, also puts the global options
// back afterwards, since the tests here change nearly all of them.
class SettingsGroupsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFileUtils();
        InitEnvUtils();
        ReadWindowsSettings();
    }
    void SetUp() override {
        // Replaces the folder that ReadWindowsSettings() chose, and has to precede OpenMainIni(),
        // which takes the file's place from it.
        IniFolder = Tmp.Path();
        OpenMainIni();
        ResetLinks();
    }
    // The links of the later units as the program starts them: unfilled.
    static void ResetLinks() {
        SettingsLinks = TSettingsLinks();
        ResourceLinks = TResourceLinks();
        TaskbarLinks = TTaskbarLinks();
        StartMenuLinks = TStartMenuLinks();
    }
    void TearDown() override {
        // Done before the reload below, so that no hook with references to the finished test's
        // variables can still be called.
        ResetLinks();
        // With the file deleted and opened afresh, the load finds no keys and falls back to the
        // defaults. The hint parts, HintDesc and its like, are an exception: without keys they
        // keep their current value, so a test that depends on them must set them itself.
        DeleteFileA(IniPath().c_str());
        OpenMainIni();
        LoadSettingsGroups();   // defaults again for the other tests
        Application->ExceptionBeep = false;
    }
    std::string IniPath() const { return Tmp / "quorvex.ini"; }
    // Call this after writing or deleting the file directly, so that the next load or save works
    // on the file as it now stands.
    void Reopen() { OpenMainIni(); }
    TempFolder Tmp;
};

} // namespace

TEST_F(SettingsGroupsTest, EmptyFileGivesEveryDefault) {
    // Moves the options off their defaults first, so a default found afterwards must have been set
    // by the loader and was not just left in place.
    ChangeEverything();
    // A stale count, which has to drop to 0 when the file has no [Layouts] section.
    LayoutCount = 5;
    // Set by hand after ChangeEverything(), to opposite values, so that the check below can tell
    // "kept" from "reset to one fixed value".
    HintDesc = true;
    HintBytes = false;
    WriteFileText(IniPath(), "");
    Reopen();
    LoadSettingsGroups();
    // Each row holds a variable and its expected default. The two types must agree, as true for a
    // switch or 75 for a number; otherwise std::get throws when the row is compared. Loaded but
    // unsaved options, such as DescriptionFile, belong here too. The six hint parts are left out
    // because they have no fixed default.
    struct { TVar Var; std::variant<bool, int, const char*> Def; } table[] = {
        {&ComputerCaption, "Computer"}, {&ShowSplash, true}, {&RestoreSys, false}, {&SysWinQuit, false},
        {&MsgDialogSounds, true}, {&TrackThumb, true}, {&GlobalHotKeys, true}, {&NotifyNoIcons, true},
        {&ShowDailyTips, true}, {&CompIconStart, false}, {&DarkIconStretch, true}, {&HQIconStretch, false},
        {&EnableDosScripts, true}, {&EnableWinScripts, true}, {&PicBtnGlyphs, false}, {&ShowShutDownBMP, true},
        {&InternetBrowser, ""}, {&URLPrefixes, "http:// ftp:// gopher:// news: mailto: file:"},
        {&WinScriptExtension, ".run"},
        {&SingleStatus, false}, {&SaveWindows, false}, {&ShortArrows, true}, {&UncoverMenu, true},
        {&ExploreLastFolder, false}, {&StickyShorts, false}, {&OneClickShorts, false}, {&BrowseSame, false},
        {&RightClose, true}, {&RButtonUpClose, false}, {&ConfirmDelShort, true}, {&RunAutoClose, true},
        {&DesktopParent, false}, {&WindowOpen, 0}, {&DeskGridX, 75}, {&DeskGridY, 75}, {&BrowseGridX, 75},
        {&BrowseGridY, 65}, {&LineHeight, 16},
        {&DefaultDisplay, 0}, {&DefaultSort, 0}, {&IconStrings, " exe "}, {&DefaultFilter, "*.*"},
        {&FileHints, true}, {&HintDelay, 800}, {&ListKBDecimals, 0}, {&ListMBDecimals, 2},
        {&UseDescriptions, false}, {&DescriptionFile, "descript.ion"}, {&DescCaptions, false}, {&Simul4DOS, false},
        {&FileSysChange, true}, {&EnableLFN, false}, {&ConfirmCopyStart, false}, {&ConfirmMoveStart, false},
        {&ConfirmDelStart, true}, {&ConfirmCopyFile, false}, {&ConfirmMoveFile, false}, {&ConfirmDelFile, true},
        {&ConfirmReplace, true}, {&ConfirmProtect, true}, {&ConfirmCopyFolder, false}, {&ConfirmMoveFolder, false},
        {&ConfirmDelFolder, true}, {&ConfirmNewAlias, false}, {&ShowBrowserToolbar, true},
        {&ShowBrowserStatusbar, true}, {&FlatToolbarButtons, false}, {&ShortWinCaptions, true},
        {&ShowHidSys, false}, {&ProgDrop, false}, {&FindDlgIcons, true}, {&AliasArrows, true},
        {&DefDragCopy, true}, {&DrawShadedIcons, false}, {&MiniIcons, true}, {&HQMiniIcons, false},
        {&UpcaseFirstChar, true}, {&NoRegExtensions, true}, {&DefaultColumns, 61},
        {&InspectProg, "%windir%\\notepad.exe"}, {&DefaultProg, "%windir%\\notepad.exe"}, {&UndeleteProg, ""},
        {&DiskProg, ""},
        {&BinCaption, "Bin"}, {&BinAction, 0}, {&BinCapacity, 8}, {&BinIcons, false}, {&DeleteToBin, false},
        {&DisableTaskbar, false}, {&StayVisible, false}, {&ShrinkMax, true}, {&Clock24, false}, {&PopupRes, true},
        {&PopupDate, true}, {&Animate, true}, {&FullAnimate, true}, {&ButtonHints, true}, {&ArrangeMin, true},
        {&HideMinApps, true}, {&IconWindowTask, true}, {&ExplorerTask, true}, {&FullFolderPath, false},
        {&DocNameFirst, false}, {&DocNameLower, false}, {&ShowRealSysMenu, true}, {&TopTaskbar, false},
        {&TaskbarRowCount, 1}, {&AnimatePixels, 1}, {&AnimateSlowDown, 0}, {&MinAppHeight, 60},
        {&StartMenu3D, true}, {&BoldSelect, true}, {&ShellStartup, true}, {&ShellDDE, false},
        {&StartMouseUp, true}, {&LargeRootMenu, true}, {&ColouredBar, true}, {&LargeItemHeight, 34},
        {&Win95Keyboard, false},
    };
    int row = 0;
    for (auto& t : table) {
        // The rows carry no names, so a failure is reported by its row number, counted from 0.
        SCOPED_TRACE("row " + std::to_string(row++));
        if (auto* b = std::get_if<bool*>(&t.Var)) EXPECT_EQ(**b, std::get<bool>(t.Def));
        else if (auto* i = std::get_if<int*>(&t.Var)) EXPECT_EQ(**i, std::get<int>(t.Def));
        else EXPECT_EQ(*std::get<std::string*>(t.Var), std::get<const char*>(t.Def));
    }
    // The hint parts keep the value in effect when their keys are missing.
    EXPECT_TRUE(HintDesc);
    EXPECT_FALSE(HintBytes);
    EXPECT_EQ(LayoutCount, 0);
    for (int i = 0; i < ElementColorCount; ++i) EXPECT_EQ(ElementColors[i], ElementColorDefaults[i]) << i;
    // The script file is environment-expanded when read.
    EXPECT_EQ(DosScriptFilename, EnvList->Values("TEMP") + "\\quorvex.run");
    // The classic button look reaches the message dialogs.
    EXPECT_FALSE(MsgDlgGlyphs);
    // PicBtnGlyphs is off by default, which gives a height of 23. The last test switches it on and
    // gets 25.
    EXPECT_EQ(MsgDlgButtonHeight, 23);
}

// Loading in this process would prove little, as the globals already hold the changed values and a
// key the loader ignores would go unnoticed. The child starts from its own initial values, so what
// its dump shows must have come from the file.
TEST_F(SettingsGroupsTest, SavedGroupsLoadBackInAFreshProcess) {
    ChangeEverything();
    SaveSystemSettings();
    SaveDeskSettings();
    SaveFileSystemSettings();
    SaveBinSettings();
    SaveTaskbarSettings();
    SaveStartMenuSettings();
    const std::string expected = Dump();

    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string out = Tmp / "dump.txt";
    // A child process inherits the environment, so this is how it learns which file to load and
    // where to write its dump. The variables have to be set before the start. They can be removed
    // straight after it, since the child has its own copy.
    SetEnvironmentVariableA("QVX_GROUPS_INI", IniPath().c_str());
    SetEnvironmentVariableA("QVX_GROUPS_OUT", out.c_str());
    // The second switch is needed because the DISABLED_ prefix keeps the child test out of
    // ordinary runs.
    HANDLE p = testing_support::StartProgram(
        exe, "--gtest_filter=SettingsGroupsChild.DISABLED_LoadAndDump --gtest_also_run_disabled_tests", "");
    SetEnvironmentVariableA("QVX_GROUPS_INI", nullptr);
    SetEnvironmentVariableA("QVX_GROUPS_OUT", nullptr);
    // Stops here if the program did not start, before the null handle is waited on.
    ASSERT_NE(p, nullptr);
    // Waits up to 60 seconds for the child to end.
    ASSERT_EQ(WaitForSingleObject(p, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so that a failed query of the exit code cannot pass for success.
    DWORD code = 1;
    GetExitCodeProcess(p, &code);
    CloseHandle(p);
    EXPECT_EQ(code, 0u);
    // The real proof that the child did its work: a skipped test also ends with code 0, but it
    // leaves no dump to compare.
    EXPECT_EQ(ReadFileText(out), expected);
}

// Run by the test above in a process of its own.
TEST(SettingsGroupsChild, DISABLED_LoadAndDump) {
    char ini[MAX_PATH] = "", out[MAX_PATH] = "";
    GetEnvironmentVariableA("QVX_GROUPS_INI", ini, MAX_PATH);
    GetEnvironmentVariableA("QVX_GROUPS_OUT", out, MAX_PATH);
    // Without the two paths there is nothing to load, as when disabled tests are run by hand.
    if (!*ini || !*out) GTEST_SKIP();
    InitFileUtils();
    InitEnvUtils();
    ReadWindowsSettings();
    // Opens the parent's file by its full path instead of going through IniFolder and
    // OpenMainIni(), which would use this process's own settings folder.
    delete MainIni;
    MainIni = new TProfile(ini);
    LoadSettingsGroups();
    WriteFileText(out, Dump());
}

TEST_F(SettingsGroupsTest, EachSaverWritesExactlyTheKeysOfItsGroup) {
    // Ties a saver to the keys it should write, each as "section/key". The sets keep their entries
    // sorted, which set_difference below relies on.
    struct TGroup {
        const char* Name;
        void (*Save)();
        std::set<std::string> Keys;   // section/key
    };
    std::set<std::string> colors;
    // The colours share one section, and the desktop saver is the one that writes them.
    for (int i = 0; i < ElementColorCount; ++i) colors.insert(std::string("Colors/") + ElementColorKeys[i]);
    // A group is not the same as a section: the desktop options alone are spread over
    // [Preferences], [Confirmation], [Desktop], [Display] and [Colors], and [Preferences] is
    // shared with the system, file system and start menu savers. A new option must be listed under
    // the group whose saver writes it.
    std::set<std::string> desk = {
        "Preferences/SingleStatus", "Preferences/SaveWindows", "Preferences/ShortArrows", "Preferences/UncoverMenu",
        "Preferences/ExploreLastFolder", "Preferences/StickyShorts", "Preferences/OneClickShorts",
        "Preferences/BrowseSame", "Preferences/RightClose", "Preferences/RButtonUpClose", "Confirmation/DelShort",
        "Preferences/RunAutoClose", "Preferences/DesktopParent", "Preferences/WindowOpen", "Desktop/DeskGridX",
        "Desktop/DeskGridY", "Display/BrowseGridX", "Display/BrowseGridY", "Display/LineHeight"};
    desk.insert(colors.begin(), colors.end());
    std::vector<TGroup> groups = {
        {"system", SaveSystemSettings,
         {"Computer/Caption", "Preferences/ShowSplash", "Preferences/RestoreSys", "Preferences/SysWinQuit",
          "Preferences/MsgDialogSounds", "Preferences/TrackThumb", "Preferences/GlobalHotKeys",
          "Preferences/NotifyNoIcons", "Preferences/ShowDailyTips", "Preferences/CompIconStart",
          "Preferences/DarkIconStretch", "Preferences/HQIconStretch", "Scripts/EnableDosScripts",
          "Scripts/EnableWinScripts", "Preferences/PicBtnGlyphs", "Preferences/ShowShutDownBMP", "Internet/Browser",
          "Internet/URLPrefixes"}},
        {"desktop", SaveDeskSettings, desk},
        {"file system", SaveFileSystemSettings,
         {"File system/DefaultDisplay", "File system/DefaultSort", "File system/IconStrings",
          "File system/FileHints", "File system/HintDelay", "File system/ListKBDecimals",
          "File system/ListMBDecimals", "File system/UseDescriptions", "File system/DescCaptions",
          "File system/Simul4DOS", "File system/FileSysChange", "File system/EnableLFN", "Confirmation/CopyStart",
          "Confirmation/MoveStart", "Confirmation/DelStart", "Confirmation/CopyFile", "Confirmation/MoveFile",
          "Confirmation/DelFile", "Confirmation/Replace", "Confirmation/Protect", "Confirmation/CopyFolder",
          "Confirmation/MoveFolder", "Confirmation/DelFolder", "Confirmation/NewAlias",
          "Preferences/ShowBrowserToolbar", "Preferences/ShowBrowserStatusbar", "Preferences/FlatToolbarButtons",
          "Preferences/ShortWinCaptions", "Preferences/ShowHidSys", "Preferences/ProgDrop",
          "Preferences/FindDlgIcons", "Preferences/AliasArrows", "Preferences/DefDragCopy",
          "Preferences/DrawShadedIcons", "Preferences/MiniIcons", "Preferences/HQMiniIcons",
          "Preferences/UpcaseFirstChar", "Preferences/NoRegExtensions", "Preferences/HintDesc",
          "Preferences/HintBytes", "Preferences/HintType", "Preferences/HintDate", "Preferences/HintTime",
          "Preferences/HintAttrib", "Preferences/DefaultColumns", "Utilities/Inspect", "Utilities/Default",
          "Utilities/Undelete", "Utilities/Disk"}},
        {"bin", SaveBinSettings, {"Bin/Caption", "Bin/Action", "Bin/Capacity", "Bin/Icons", "Bin/DeleteToBin"}},
        {"taskbar", SaveTaskbarSettings,
         {"Taskbar/Disable", "Taskbar/StayVisible", "Taskbar/ShrinkMax", "Taskbar/Clock24", "Taskbar/PopupRes",
          "Taskbar/PopupDate", "Taskbar/Animate", "Taskbar/FullAnimate", "Taskbar/ButtonHints", "Taskbar/ArrangeMin",
          "Taskbar/HideMinApps", "Taskbar/IconWindowTask", "Taskbar/ExplorerTask", "Taskbar/FullFolderPath",
          "Taskbar/DocNameFirst", "Taskbar/DocNameLower", "Taskbar/ShowRealSysMenu", "Taskbar/TopTaskbar",
          "Taskbar/RowCount", "Taskbar/AnimatePixels", "Taskbar/AnimateSlowDown"}},
        {"start menu", SaveStartMenuSettings,
         {"Start menu/StartMenu3D", "Start menu/BoldSelect", "Start menu/ShellStartup", "Start menu/ShellDDE",
          "Start menu/StartMouseUp", "Start menu/LargeRootMenu", "Start menu/ColouredBar",
          "Start menu/LargeItemHeight", "Preferences/Win95Keyboard"}},
    };
    for (const TGroup& g : groups) {
        SCOPED_TRACE(g.Name);
        // Starts each group with no file, so what is found afterwards was written by this saver
        // alone.
        DeleteFileA(IniPath().c_str());
        Reopen();
        g.Save();
        std::set<std::string> written;
        TStringList sections;
        // Collects what is really in the file, section by section, in the same "section/key" form
        // as the expected sets.
        MainIni->ListSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            TStringList keys;
            MainIni->ReadSection(sections[i], keys);
            for (int k = 0; k < keys.Count(); ++k) written.insert(sections[i] + "/" + keys[k]);
        }
        // "File system " (with its blank) is the profile functions' own
        // business: the file system group writes DefaultFilter there.
        if (g.Save == SaveFileSystemSettings) {
            EXPECT_EQ(MainIni->ReadString("File system ", "DefaultFilter", ""), DefaultFilter);
            // The section may be listed with or without its blank, so both spellings are taken
            // out; erasing an absent entry does nothing. Otherwise DefaultFilter would be reported
            // as an extra key.
            written.erase("File system /DefaultFilter");
            written.erase("File system/DefaultFilter");
        }
        std::vector<std::string> missing, extra;
        // Compared in both directions: first the expected keys that were not written, then the
        // written keys that nobody expected.
        std::set_difference(g.Keys.begin(), g.Keys.end(), written.begin(), written.end(), std::back_inserter(missing));
        std::set_difference(written.begin(), written.end(), g.Keys.begin(), g.Keys.end(), std::back_inserter(extra));
        // Only the first difference is named, so after a correction the next one may appear.
        EXPECT_TRUE(missing.empty()) << "missing " << (missing.empty() ? "" : missing[0]);
        EXPECT_TRUE(extra.empty()) << "extra " << (extra.empty() ? "" : extra[0]);
    }
}

TEST_F(SettingsGroupsTest, SaversLeaveOtherKeysByteForByte) {
    // These are lines the savers do not write, some in sections where they do write other keys and
    // some in sections of their own. The double blank, the semicolon and the %user% would reveal a
    // saver that tidies, cuts or expands text it was merely passing by.
    const std::string foreign =
        "[Preferences]\r\nSomethingElse=keep  this ;x\r\n"
        "[File system]\r\nDescriptionFile=files.bbs\r\nAliasExtension=.lnk\r\n"
        "[Scripts]\r\nDosScriptFilename=c:\\x\\%user%.run\r\nWinScriptExtension=.qrs\r\n"
        "[Taskbar]\r\nMinAppHeight=77\r\n"
        "[Layouts]\r\n1..4=2*2\r\n"
        "[Other]\r\nA=1\r\n";
    WriteFileText(IniPath(), foreign);
    Reopen();
    // Loads before saving, so the savers run with this file's values in memory. The script file
    // name is expanded on loading, yet its line in the file must keep %user%.
    LoadSettingsGroups();
    SaveSystemSettings();
    SaveDeskSettings();
    SaveFileSystemSettings();
    SaveBinSettings();
    SaveTaskbarSettings();
    SaveStartMenuSettings();
    const std::string text = ReadFileText(IniPath());
    // The searched text includes the line end and the inner blanks, so a changed byte within a
    // line makes the search fail. For [Layouts] and [Other] the header must also still stand
    // directly above its line.
    for (const char* line : {"SomethingElse=keep  this ;x\r\n", "DescriptionFile=files.bbs\r\n",
                             "AliasExtension=.lnk\r\n", "DosScriptFilename=c:\\x\\%user%.run\r\n",
                             "WinScriptExtension=.qrs\r\n", "MinAppHeight=77\r\n", "[Layouts]\r\n1..4=2*2\r\n",
                             "[Other]\r\nA=1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The lines that were left alone are still read: the three options below take their values
    // from the file.
    EXPECT_EQ(DescriptionFile, "files.bbs");
    EXPECT_EQ(WinScriptExtension, ".qrs");
    EXPECT_EQ(MinAppHeight, 77);
}

TEST_F(SettingsGroupsTest, ValuesThatWouldBreakTheShellAreClampedAtLoad) {
    // Each value lies outside its allowed range, some below and some above, and the load has to
    // move it to the nearest limit.
    WriteFileText(IniPath(),
                  "[Desktop]\r\nDeskGridX=0\r\nDeskGridY=-20\r\n"
                  "[Display]\r\nBrowseGridX=0\r\nBrowseGridY=5\r\nLineHeight=0\r\n"
                  "[Taskbar]\r\nRowCount=0\r\nAnimatePixels=0\r\nAnimateSlowDown=-5\r\n"
                  "[File system]\r\nDefaultSort=9\r\nDefaultDisplay=-1\r\nHintDelay=-100\r\n"
                  "[Preferences]\r\nWindowOpen=7\r\n"
                  "[Bin]\r\nAction=200\r\nCapacity=-3\r\n"
                  "[Start menu]\r\nLargeItemHeight=0\r\n");
    Reopen();
    LoadSettingsGroups();
    // The four grid sizes share a lower limit of 16, whether the file says 0, -20 or 5.
    EXPECT_EQ(DeskGridX, 16);
    EXPECT_EQ(DeskGridY, 16);
    EXPECT_EQ(BrowseGridX, 16);
    EXPECT_EQ(BrowseGridY, 16);
    EXPECT_EQ(LineHeight, 4);
    EXPECT_EQ(TaskbarRowCount, 1);
    EXPECT_EQ(AnimatePixels, 1);
    EXPECT_EQ(AnimateSlowDown, 0);
    // Here the upper limit applies: 9 is cut to 3, as WindowOpen is from 7 to 2 and BinAction from
    // 200 to 3.
    EXPECT_EQ(DefaultSort, 3);
    // Negative values end at 0, for HintDelay and BinCapacity as well.
    EXPECT_EQ(DefaultDisplay, 0);
    EXPECT_EQ(HintDelay, 0);
    EXPECT_EQ(WindowOpen, 2);
    EXPECT_EQ(BinAction, 3);
    EXPECT_EQ(BinCapacity, 0);
    EXPECT_EQ(LargeItemHeight, 8);
}

TEST_F(SettingsGroupsTest, LayoutsAreParsedSkippingBadLinesAndCappedAtSixteen) {
    // A line reads lowest..highest=columns*rows. After one good line come three bad ones: one
    // without the pattern, one with a letter for the columns and one with zero columns.
    std::string text = "[Layouts]\r\n1..4=2*2\r\nrubbish\r\n5..9=x*3\r\n10..20=0*4\r\n";
    // Adds 17 good lines, from 100..109=1*2 to 260..269=17*18. With 1..4=2*2 that makes 18, two
    // more than the table takes.
    for (int i = 0; i < 17; ++i)
        text += std::to_string(100 + i * 10) + ".." + std::to_string(109 + i * 10) + "=" + std::to_string(i + 1) +
                "*" + std::to_string(i + 2) + "\r\n";
    WriteFileText(IniPath(), text);
    Reopen();
    LoadDeskSettings();
    // Has to stop the test on a wrong count, since entries up to index 15 are read below.
    ASSERT_EQ(LayoutCount, 16);
    EXPECT_EQ(LayoutTable[0].Lowest, 1);
    EXPECT_EQ(LayoutTable[0].Highest, 4);
    EXPECT_EQ(LayoutTable[0].Columns, 2);
    EXPECT_EQ(LayoutTable[0].Rows, 2);
    // The bad lines are skipped; the good ones follow in file order.
    EXPECT_EQ(LayoutTable[1].Lowest, 100);
    EXPECT_EQ(LayoutTable[1].Columns, 1);
    // Index 15 is the line made with i = 14, that is 240..249=15*16. The lines for 250 and 260 no
    // longer fit and are dropped.
    EXPECT_EQ(LayoutTable[15].Lowest, 240);
    EXPECT_EQ(LayoutTable[15].Rows, 16);
}

TEST_F(SettingsGroupsTest, IconStringsAreHeldAndSavedAsBlankDelimitedLowerCaseWords) {
    WriteFileText(IniPath(), "[File system]\r\nIconStrings=EXE COM\r\n");
    Reopen();
    LoadFileSystemSettings();
    // "EXE COM" gains a blank at both ends and loses its capitals.
    EXPECT_EQ(IconStrings, " exe com ");
    // The second trip shows that saving and loading again is stable, with no further blanks added
    // at the ends.
    SaveFileSystemSettings();
    Reopen();
    LoadFileSystemSettings();
    EXPECT_EQ(IconStrings, " exe com ");
}

TEST_F(SettingsGroupsTest, DefaultFilterRoundTripsUnderItsOwnSectionName) {
    DefaultFilter = "*.txt";
    SaveFileSystemSettings();
    // The section name ends in a blank, and reading it back has to use the same name.
    EXPECT_EQ(MainIni->ReadString("File system ", "DefaultFilter", ""), "*.txt");
    // A wrong value in memory, so that *.txt can come back just from the file.
    DefaultFilter = "?";
    Reopen();
    LoadFileSystemSettings();
    EXPECT_EQ(DefaultFilter, "*.txt");
}

TEST_F(SettingsGroupsTest, LoadSettingsRunsTheGroupsAndTheHooksOfLaterUnits) {
    // The ini file below has no Quorvex32 key, so LoadSettings() treats this as a first run and
    // writes its colour scheme to control.ini.
    WindowsFileBackup control("control.ini");
    // SetUp emptied the links, and it is through them that LoadSettings() reaches the group
    // loaders. Without this call the bin caption below would not be read.
    InitSettingsGroups();
    int recolored = 0;
    // Stands in for the unit that recolours the bitmaps. The counter shows that one load runs it
    // once.
    ResourceLinks.ColorBitmaps = [&] {
        ++recolored;
        EXPECT_EQ(ElementColors[3], clRed);   // the colours are read before the recolouring
    };
    WriteFileText(IniPath(), "[Colors]\r\nShortcut arrows=clRed\r\n[Bin]\r\nCaption=Trash can\r\n"
                             "[Preferences]\r\nPicBtnGlyphs=1\r\nMsgDialogSounds=0\r\n");
    Reopen();
    LoadSettings();
    EXPECT_EQ(BinCaption, "Trash can");
    EXPECT_EQ(recolored, 1);
    EXPECT_TRUE(MsgDlgGlyphs);
    // With PicBtnGlyphs on, the message dialogs show glyphs and their buttons are 25 high instead
    // of 23. In the same way MsgDialogSounds decides the beep of the exception box.
    EXPECT_EQ(MsgDlgButtonHeight, 25);
    EXPECT_FALSE(Application->ExceptionBeep);
    // A change announced later reaches the exception box and the buttons.
    MsgDialogSounds = true;
    // Both options are changed in memory and not saved, so the file still says the opposite. The
    // announcement must apply the values from memory; reading the file again for the system bit
    // would bring the old ones back.
    PicBtnGlyphs = false;
    AnnounceSettingsChanged(Changes(sgSystem));
    EXPECT_TRUE(Application->ExceptionBeep);
    EXPECT_EQ(MsgDlgButtonHeight, 23);
    Application->ExceptionBeep = false;
}
