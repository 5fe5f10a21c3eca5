/*
 * Reads the options from the Windows ini files and the main settings file into globals, and tells
 * the rest of the program when they change. InitSettingsStore must come first, since it creates
 * the lists and the font that LoadSettings fills, and OpenMainIni next, since LoadSettings reads
 * through MainIni. LoadSettings may run again at a reload: it fills the same objects anew instead
 * of replacing them. AnnounceSettingsChanged does that reload if asked, then calls the linked
 * units and posts a message to the forms. The exit procedure frees what the globals own.
 */
#include "common/SettingsStore.h"

#include <set>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Links.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

std::string BaseIniFolder;
std::string IniFolder;
TProfile* MainIni = nullptr;
std::string StartIniName;

bool IsShell = false;
std::string ProgramExtensions = " com exe bat pif ";
int DoubleClickSpeed = 452;
bool LoadFromWinDir = false;
bool MultipleProfiles = false;

bool FirstRun = true;
int NormalHintPause = 800;
int MaxHistorySize = 24;
bool CanEditSettings = true;
TFont* GlobalFont = nullptr;
int RepaintBeforeHourglass = 2;
TStringList* SoundList = nullptr;
TStringList* CaptionList = nullptr;
TStringList* WindowPosList = nullptr;
TStringList* KeyboardList = nullptr;
int DescriptionWidth = -1;
int ColumnPadding = 8;
std::string AliasExtension = ".als";
std::string AliasExtensionUpper = ".ALS";

// The keys, the defaults and the current colours share one index, so an element must be added or
// moved in all three arrays alike: entry 5 is "Percent bar" with clNavy.
const char* const ElementColorKeys[ElementColorCount] = {
    "Window frames", "Icon background", "Icon selection", "Shortcut arrows", "Alias arrows", "Percent bar",
    "Percent back", "Taskbar", "Startmenu", "Start highlight", "Checklist"};
const TColor ElementColorDefaults[ElementColorCount] = {
    clBtnFace, clWindow, clHighlight, clBlack, clBlack, clNavy, clSilver, clSilver, clSilver, clHighlight, clSilver};
TColor ElementColors[ElementColorCount] = {
    clBtnFace, clWindow, clHighlight, clBlack, clBlack, clNavy, clSilver, clSilver, clSilver, clHighlight, clSilver};

namespace {

const char* const kColorScheme =
    "808000,808080,FFFFFF,0,C0C0C0,0,800000,808080,FFFFFF,C0C0C0,C0C0C0,0,10E0E0E0,C0C0C0,808080,0,808080,800000,"
    "FFFFFF,C0C0C0,FFFFFF";

// A colon separates as well, so "c:shell.exe" gives "shell.exe"; a path without any separator
// comes back whole.
std::string FileNamePart(const std::string& path) {
    size_t p = path.find_last_of("\\/:");
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The first N characters of S, never splitting a character.
std::string CutText(const std::string& s, size_t n) {
    // When the text is too long, s[n] is the first byte to be dropped. While that is a UTF-8
    // continuation byte the cut moves left: with n = 79 and a two-byte character at bytes 78 and
    // 79, n becomes 78 and the whole character goes.
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Runs as an exit procedure. The pointers are set to null because ReadWindowsSettings and
// OpenMainIni test or delete them.
void DoneSettingsStore() {
    delete SoundList; SoundList = nullptr;
    delete KeyboardList; KeyboardList = nullptr;
    delete WindowPosList; WindowPosList = nullptr;
    delete CaptionList; CaptionList = nullptr;
    delete MainIni; MainIni = nullptr;
    delete GlobalFont; GlobalFont = nullptr;
}

} // namespace

// Creates only the objects that do not exist yet, so a second call neither leaks them nor
// invalidates pointers to them.
void ReadWindowsSettings() {
    if (!SoundList) SoundList = new TStringList();
    if (!KeyboardList) KeyboardList = new TStringList();
    if (!WindowPosList) WindowPosList = new TStringList();
    if (!CaptionList) CaptionList = new TStringList();
    if (!GlobalFont) GlobalFont = new TFont();

    TIniFile system("system.ini");
    // Both sides are cut to the file name and compared without regard to case, so the folder in
    // the shell line does not matter.
    std::string shell = system.ReadString("boot", "shell", "progman.exe");
    IsShell = AnsiCompareText(FileNamePart(Trim(shell)), FileNamePart(ProgramFileName())) == 0;

    TIniFile win("win.ini");
    std::string programs = win.ReadString("windows", "Programs", "");
    // ValueExists tells an empty key from a missing one: an empty key means no program extensions,
    // a missing one the default list. The blanks at both ends let a search for " exe " match whole
    // words, also the first and the last.
    if (win.ValueExists("windows", "Programs")) ProgramExtensions = " " + AnsiLowerCase(programs) + " ";
    else ProgramExtensions = " com exe bat pif ";
    DoubleClickSpeed = win.ReadInteger("windows", "DoubleClickSpeed", 452);
    LoadFromWinDir = win.ReadBool("Quorvex", "LoadFromWinDir", false);

    IniFolder = LoadFromWinDir ? WinPath : ApplicationPath;
    BaseIniFolder = IniFolder;
}

void InitSettingsStore() {
    ReadWindowsSettings();
    AddExitProc(DoneSettingsStore);
}

// The old profile is deleted, so a pointer or reference taken from MainIni before this call is no
// longer valid. IniFolder must hold its final value by now, since both file names are built from
// it.
void OpenMainIni() {
    delete MainIni;
    MainIni = new TProfile(IniFolder + "quorvex.ini");
    StartIniName = IniFolder + "start.ini";
}

void LoadSettings() {
    TProfile& ini = *MainIni;

    FirstRun = ini.ReadBool("Quorvex", "Quorvex32", true);
    // FirstRun stays true for the rest of this load although the file now says false. If the write
    // fails the key is still missing, and the next start counts as a first run again. Capturing
    // ini by reference is fine because the write runs before the call returns.
    if (FirstRun) WriteSettingsInBackground([&ini] { ini.WriteBool("Quorvex", "Quorvex32", false); });

    ini.LoadFont("Display", *GlobalFont);
    NormalHintPause = ini.ReadInteger("Quorvex", "NormalHintPause", 800);

    {
        TStringList env;
        ini.ReadSectionValues("Environment", env);
        for (int i = 0; i < env.Count(); ++i) EnvList->SetValue(env.Names(i), env.ValueFromIndex(i));
        // Set after the section's own lines, so a QUORVEX line in the file does not win. The
        // trailing backslash is dropped except for a root: "c:\" has three characters and keeps
        // it, as "c:" alone would mean the drive's current folder.
        std::string folder = AnsiLowerCase(ApplicationPath);
        if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
        EnvList->SetValue("QUORVEX", folder);
    }

    ini.ReadSectionValues("Sounds", *SoundList);
    {
        CaptionList->Clear();
        TStringList drives, captions;
        ini.ReadSectionValues("Drives", drives);
        ini.ReadSectionValues("Window captions", captions);
        // Drives come first, so a name that stands in both sections ends up with its text from
        // "Window captions".
        for (const TStringList* part : {&drives, &captions})
            for (int i = 0; i < part->Count(); ++i) {
                std::string name = part->Names(i);
                int at = CaptionList->IndexOfName(name);
                // A caption is at most MaxCaptionText long, whatever the
                // file holds: a window cannot be made with any caption.
                if (name.empty() || name.size() >= MAX_PATH) continue;
                std::string line = name + "=" + CutText(part->ValueFromIndex(i), MaxCaptionText);
                // A repeated name replaces its earlier line in place, which keeps one line for
                // each name.
                if (at >= 0) CaptionList->Put(at, line);
                else CaptionList->Add(line);
            }
    }
    ini.ReadSectionValues("Window positions", *WindowPosList);
    ini.ReadSection("Keyboard", *KeyboardList);
    for (int i = 0; i < KeyboardList->Count(); ++i) {
        TShortCut sc = TextToShortCut(ini.ReadString("Keyboard", KeyboardList->Get(i), ""));
        // The object slot holds the shortcut's number itself, not an address, so it must never be
        // dereferenced or freed.
        KeyboardList->PutObject(i, reinterpret_cast<void*>(uintptr_t(sc)));
    }

    DescriptionWidth = ini.ReadInteger("File system", "DescriptionWidth", -1);
    ColumnPadding = ini.ReadInteger("File system", "ColumnPadding", 8);
    MaxHistorySize = ini.ReadInteger("Quorvex", "MaxHistorySize", 24);
    // The limit of four bytes includes the dot: ".alias" becomes ".ali". The upper-case form is
    // made from the cut text, so the two stay in step.
    AliasExtension = CutText(AnsiLowerCase(ini.ReadString("File system", "AliasExtension", ".als")), 4);
    AliasExtensionUpper = AnsiUpperCase(AliasExtension);
    RepaintBeforeHourglass = ini.ReadInteger("Display", "RepaintBeforeHourglass", 2);
    CanEditSettings = ini.ReadBool("Quorvex", "CanEditSettings", true);

    // Runs after the options above are read, so the group loaders find them already up to date.
    SettingsLinks.LoadGroups();

    if (FirstRun) {
        WriteSettingsInBackground([] {
            TIniFile control("control.ini");
            control.WriteString("Color schemes", "Windows 95 standard", kColorScheme);
        });
    }
}

// The write runs at once on the caller's thread. The set keeps the lower-cased names of files
// whose failure was shown, for as long as the process lives; a name already in it returns
// silently. Only EIniWriteError is caught here, and other exceptions reach the caller.
void WriteSettingsInBackground(const std::function<void()>& write) {
    static std::set<std::string> told;
    try {
        write();
    } catch (const EIniWriteError& e) {
        if (!told.insert(AnsiLowerCase(e.FileName)).second) return;
        Exception shown(e.Message + "\n\nQuorvex goes on with the settings as they were read; changes to them "
                                    "are not saved while the file cannot be written.");
        // Early in the start-up there may be no Application yet, so a plain message box takes its
        // place.
        if (Application) Application->ShowException(shown);
        else MessageBoxA(nullptr, shown.Message.c_str(), "Quorvex", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

void AnnounceSettingsChanged(TSettingsChanges changes) {
    // The reload has to come first: the links and the forms below work from the globals it fills.
    if (changes & Changes(sgReload)) LoadSettings();
    SettingsLinks.ApplyButtonStyle();
    // The groups are bits 5, 6 and 7, so this tests the mask 0xE0: a change of colours or a reload
    // configures the taskbar too.
    if (changes & (Changes(sgTaskbar) | Changes(sgColors) | Changes(sgReload))) TaskbarLinks.ConfigureTaskbar();
    if (changes & Changes(sgColors)) ResourceLinks.RecolorBitmaps();
    if (changes & Changes(sgStartMenu)) StartMenuLinks.ConfigureStartMenu();
    if (!Screen) return;
    // Posted, not sent: the call returns without waiting, and each form reacts when its message
    // loop gets there.
    for (int i = 0; i < Screen->FormCount(); ++i)
        PostMessageA(Screen->Forms(i)->Handle(), WM_SETTINGSCHANGED, changes, 0);
}

} // namespace quorvex
