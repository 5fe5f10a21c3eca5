/*
 * Checks how the program's main settings are loaded into global variables, how the Windows files
 * choose the settings folder, and how a change is announced to open forms. Tests write a small ini
 * file, call the loader and compare the globals it fills. Since those globals and the link hooks
 * are shared by the whole process, the fixture points the settings folder at a temporary one and
 * empties the hooks around its tests. The last test follows an announcement from the hooks,
 * through the reread file, to the message that arrives at the forms.
 */
#include <gtest/gtest.h>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"
#include "common/Links.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpUntil;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WindowsFileBackup;
using testing_support::WriteFileText;

namespace {

// Gives a test a settings folder of its own and empty links. Tests that need a particular file
// content write it through IniPath() and then call LoadSettings().
class SettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitFileUtils();
        InitEnvUtils();
        // This sets IniFolder too, from win.ini. SetUp runs later and puts the temporary folder in
        // its place.
        ReadWindowsSettings();
    }
    void SetUp() override {
        // Must come before OpenMainIni(), which builds the names of quorvex.ini and start.ini from
        // IniFolder.
        IniFolder = Tmp.Path();
        OpenMainIni();
        ResetLinks();
    }
    // The hooks set by tests are lambdas that refer to the test's local variables, so they must be
    // gone before another test loads settings.
    void TearDown() override { ResetLinks(); }
    // The links of the later units as the program starts them: unfilled.
    static void ResetLinks() {
        SettingsLinks = TSettingsLinks();
        ResourceLinks = TResourceLinks();
        TaskbarLinks = TTaskbarLinks();
        StartMenuLinks = TStartMenuLinks();
    }
    std::string IniPath() const { return Tmp / "quorvex.ini"; }
    TempFolder Tmp;
    // A first run writes a colour scheme to control.ini, which lies outside the temporary folder,
    // so it needs a backup of its own.
    WindowsFileBackup Control{"control.ini"};
};


} // namespace

TEST_F(SettingsTest, OpenMainIniNamesTheFilesInTheSettingsFolder) {
    EXPECT_EQ(MainIni->FileName(), Tmp / "quorvex.ini");
    EXPECT_EQ(StartIniName, Tmp / "start.ini");
}

TEST_F(SettingsTest, MissingOrEmptyFileGivesEveryDefault) {
    // Two passes, first with no file and then with an empty one. The second write also wipes the
    // Quorvex32=0 left by the first pass, so both count as a first run.
    for (bool create : {false, true}) {
        if (create) WriteFileText(IniPath(), "");
        else DeleteFileA(IniPath().c_str());
        OpenMainIni();
        // A leftover entry shows that loading clears the list instead of adding to it.
        SoundList->Add("stale=1");
        LoadSettings();
        EXPECT_TRUE(FirstRun);
        EXPECT_EQ(NormalHintPause, 800);
        EXPECT_EQ(MaxHistorySize, 24);
        EXPECT_TRUE(CanEditSettings);
        EXPECT_EQ(RepaintBeforeHourglass, 2);
        EXPECT_EQ(DescriptionWidth, -1);
        EXPECT_EQ(ColumnPadding, 8);
        EXPECT_EQ(AliasExtension, ".als");
        EXPECT_EQ(AliasExtensionUpper, ".ALS");
        EXPECT_EQ(SoundList->Count(), 0);
        EXPECT_EQ(CaptionList->Count(), 0);
        EXPECT_EQ(WindowPosList->Count(), 0);
        EXPECT_EQ(KeyboardList->Count(), 0);
        // The first run is over as soon as it has been seen.
        EXPECT_NE(ReadFileText(IniPath()).find("Quorvex32=0"), std::string::npos);
    }
}

TEST_F(SettingsTest, FirstRunWritesTheColourSchemeOnce) {
    TIniFile control("control.ini");
    // With the key gone beforehand, the text read below can come just from LoadSettings().
    control.DeleteKey("Color schemes", "Windows 95 standard");
    LoadSettings();
    EXPECT_TRUE(FirstRun);
    std::string scheme = control.ReadString("Color schemes", "Windows 95 standard", "");
    // The first 14 characters are two six-digit colours, each with its comma.
    EXPECT_EQ(scheme.substr(0, 14), "808000,808080,");
    // Removed once more before the second load. That load finds Quorvex32=0 from the first one, so
    // FirstRun is false and the key stays missing, which the fallback "none" makes visible.
    control.DeleteKey("Color schemes", "Windows 95 standard");
    LoadSettings();
    EXPECT_FALSE(FirstRun);
    EXPECT_EQ(control.ReadString("Color schemes", "Windows 95 standard", "none"), "none");
}

TEST_F(SettingsTest, MainGroupValuesAndLists) {
    // Quorvex32=0 marks the first run as over. C stands in both [Drives] and [Window captions],
    // and the later section wins while C keeps its place between A and c:\games.
    WriteFileText(IniPath(),
                  "[Quorvex]\r\nQuorvex32=0\r\nNormalHintPause=300\r\nMaxHistorySize=5\r\nCanEditSettings=0\r\n"
                  "[Display]\r\nFontName=Arial\r\nFontSize=10\r\nFontStyle=Bold\r\nRepaintBeforeHourglass=0\r\n"
                  "[File system]\r\nDescriptionWidth=120\r\nColumnPadding=4\r\nAliasExtension=.ALIAS\r\n"
                  "[Sounds]\r\nWindowOpen=c:\\open.wav\r\n"
                  "[Drives]\r\nA=Floppy\r\nC=Hard disk\r\n"
                  "[Window captions]\r\nC=System disk\r\nc:\\games=Games\r\n"
                  "[Window positions]\r\nc:\\work=10,20,300,200\r\n"
                  "[Keyboard]\r\nExplorer=Ctrl+Alt+E\r\nBroken=not a key\r\n");
    LoadSettings();
    EXPECT_FALSE(FirstRun);
    EXPECT_EQ(NormalHintPause, 300);
    EXPECT_EQ(MaxHistorySize, 5);
    EXPECT_FALSE(CanEditSettings);
    EXPECT_EQ(GlobalFont->Name(), "Arial");
    EXPECT_EQ(GlobalFont->Size(), 10);
    EXPECT_EQ(GlobalFont->Style(), fsBold);
    EXPECT_EQ(RepaintBeforeHourglass, 0);
    EXPECT_EQ(DescriptionWidth, 120);
    EXPECT_EQ(ColumnPadding, 4);
    // The extension is cut to the dot and three letters and put in lower case, so .ALIAS becomes
    // .ali. The upper-case twin is made from the same cut text.
    EXPECT_EQ(AliasExtension, ".ali");
    EXPECT_EQ(AliasExtensionUpper, ".ALI");
    EXPECT_EQ(SoundList->Values("WindowOpen"), "c:\\open.wav");
    // [Window captions] replaces the same name from [Drives].
    EXPECT_EQ(CaptionList->CommaText(), "A=Floppy,\"C=System disk\",c:\\games=Games");
    EXPECT_EQ(WindowPosList->Values("c:\\work"), "10,20,300,200");
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(KeyboardList->Count(), 2);
    EXPECT_EQ(KeyboardList->Get(0), "Explorer");
    // The shortcut number is stored in the object slot beside the name. A text that is no key,
    // such as "not a key", keeps its entry but gets 0.
    EXPECT_EQ(uintptr_t(KeyboardList->Objects(0)), uintptr_t(scCtrl | scAlt | 'E'));
    EXPECT_EQ(uintptr_t(KeyboardList->Objects(1)), 0u);
}

TEST_F(SettingsTest, EnvironmentSectionReplacesVariablesAndNamesTheProgramFolder) {
    // The name is in upper case here and in lower case in the file, so the load has to match it
    // without regard to case.
    EnvList->SetValue("PATH", "c:\\dos");
    WriteFileText(IniPath(), "[Environment]\r\npath=c:\\tools\r\nQUORVEXTEST=yes\r\n");
    LoadSettings();
    // Counts the entries by name, as a lookup of the value alone would not reveal a second PATH
    // beside the first.
    int paths = 0;
    for (int i = 0; i < EnvList->Count(); ++i)
        if (SameText(EnvList->Names(i), "PATH")) ++paths;
    EXPECT_EQ(paths, 1);
    EXPECT_EQ(EnvList->Values("PATH"), "c:\\tools");
    EXPECT_EQ(EnvList->Values("QUORVEXTEST"), "yes");
    std::string folder = AnsiLowerCase(ApplicationPath);
    // QUORVEX holds the folder in lower case without the closing backslash of ApplicationPath.
    folder.pop_back();
    EXPECT_EQ(EnvList->Values("QUORVEX"), folder);
}

TEST_F(SettingsTest, LoadSettingsRunsTheGroupLoadersAfterTheMainGroup) {
    WriteFileText(IniPath(), "[Quorvex]\r\nNormalHintPause=123\r\n");
    int seenPause = 0;
    // Copies the pause at the moment the hook runs. Had the groups been loaded before the main
    // group, 123 would not be there yet.
    SettingsLinks.LoadGroups = [&] { seenPause = NormalHintPause; };
    LoadSettings();
    EXPECT_EQ(seenPause, 123);
}

// Stands outside the fixture because it tests the choice of IniFolder itself, which SetUp would
// overwrite. It edits system.ini and win.ini, hence the two backups.
TEST(WindowsFiles, ShellProgramsExtensionsAndSettingsFolder) {
    WindowsFileBackup system("system.ini");
    WindowsFileBackup win("win.ini");
    InitFileUtils();
    TIniFile sys("system.ini");
    TIniFile w("win.ini");
    std::string exe = ProgramFileName();
    std::string name = exe.substr(exe.find_last_of('\\') + 1);

    struct Case { std::string shell; bool present; bool isShell; };
    // A full path and a bare name both count, whatever their case. The row ending in .bak contains
    // the program's name but is not equal to it, so a mere substring match would fail here.
    const Case cases[] = {
        {"C:\\SHELL\\" + AnsiUpperCase(name), true, true},
        {name, true, true},
        {"progman.exe", true, false},
        {"", false, false},
        {"C:\\other\\" + name + ".bak", true, false},
    };
    for (const auto& c : cases) {
        if (c.present) sys.WriteString("boot", "shell", c.shell);
        else sys.DeleteKey("boot", "shell");
        ReadWindowsSettings();
        EXPECT_EQ(IsShell, c.isShell) << c.shell;
    }

    w.DeleteKey("windows", "Programs");
    w.DeleteKey("windows", "DoubleClickSpeed");
    w.DeleteKey("Quorvex", "LoadFromWinDir");
    ReadWindowsSettings();
    // The list is kept in lower case with a blank before and after each word, so "COM EXE Bat"
    // further down becomes " com exe bat ".
    EXPECT_EQ(ProgramExtensions, " com exe bat pif ");
    EXPECT_EQ(DoubleClickSpeed, 452);
    EXPECT_FALSE(LoadFromWinDir);
    // LoadFromWinDir decides the folder: missing gives the program's own folder, 1 gives the
    // Windows folder.
    EXPECT_EQ(IniFolder, ApplicationPath);
    EXPECT_EQ(BaseIniFolder, ApplicationPath);

    w.WriteString("windows", "Programs", "COM EXE Bat");
    w.WriteString("windows", "DoubleClickSpeed", "300");
    w.WriteString("Quorvex", "LoadFromWinDir", "1");
    ReadWindowsSettings();
    EXPECT_EQ(ProgramExtensions, " com exe bat ");
    EXPECT_EQ(DoubleClickSpeed, 300);
    EXPECT_TRUE(LoadFromWinDir);
    EXPECT_EQ(IniFolder, WinPath);
    EXPECT_EQ(BaseIniFolder, WinPath);
    OpenMainIni();
    EXPECT_EQ(MainIni->FileName(), WinPath + "quorvex.ini");
    EXPECT_EQ(StartIniName, WinPath + "start.ini");
}

namespace {

// A form that records the change bits of each settings message, together with the hint pause in
// effect when the message arrived.
class TListener : public TForm {
public:
    explicit TListener(TComponent* owner) : TForm(owner) { FWinClassName = "TListener"; }
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_SETTINGSCHANGED) {
            Got.push_back(TSettingsChanges(m.WParam));
            PauseWhenSeen = NormalHintPause;
            return;
        }
        TForm::WndProc(m);
    }
    std::vector<TSettingsChanges> Got;
    int PauseWhenSeen = 0;
};

} // namespace

TEST_F(SettingsTest, AnnouncedChangesReachEveryFormWithTheirBits) {
    // The links are still empty here, so this load adds nothing to the calls recorded below.
    LoadSettings();
    std::vector<TListener*> forms;
    for (int i = 0; i < 3; ++i) forms.push_back(CreateForm<TListener>(Application));
    // A form without a window yet gets one to receive the message.
    EXPECT_FALSE(forms[2]->HandleAllocated());
    std::vector<std::string> calls;
    SettingsLinks.LoadGroups = [&] { calls.push_back("groups"); };
    SettingsLinks.ApplyButtonStyle = [&] { calls.push_back("buttons"); };
    TaskbarLinks.ConfigureTaskbar = [&] { calls.push_back("taskbar"); };
    ResourceLinks.RecolorBitmaps = [&] { calls.push_back("bitmaps"); };
    StartMenuLinks.ConfigureStartMenu = [&] { calls.push_back("startmenu"); };

    const TSettingsChanges bits = Changes(sgDesktop) | Changes(sgColors);
    AnnounceSettingsChanged(bits);
    // No "groups" entry, since these two bits do not reload the groups. The button hook runs for
    // all three announcements in this test.
    EXPECT_EQ(calls, (std::vector<std::string>{"buttons", "taskbar", "bitmaps"}));
    // Pumps messages until the last form has been reached, then checks all three.
    EXPECT_TRUE(PumpUntil([&] { return forms[2]->Got.size() == 1; }));
    for (auto* f : forms) EXPECT_EQ(f->Got, std::vector<TSettingsChanges>{bits});

    // Everything: the file is read again before any form hears of it.
    calls.clear();
    WriteFileText(IniPath(), "[Quorvex]\r\nNormalHintPause=4321\r\n");
    AnnounceSettingsChanged(AllSettingsChanges);
    EXPECT_EQ(calls, (std::vector<std::string>{"groups", "buttons", "taskbar", "bitmaps", "startmenu"}));
    EXPECT_TRUE(PumpUntil([&] { return forms[2]->Got.size() == 2; }));
    for (auto* f : forms) {
        EXPECT_EQ(f->Got.back(), AllSettingsChanges);
        // Proves the order: the new value was already loaded when the form got its message.
        EXPECT_EQ(f->PauseWhenSeen, 4321);
    }

    calls.clear();
    AnnounceSettingsChanged(Changes(sgStartMenu));
    EXPECT_EQ(calls, (std::vector<std::string>{"buttons", "startmenu"}));
    // Application owns the forms and outlives the test, so without this they would remain to
    // receive later announcements.
    for (auto* f : forms) delete f;
}
