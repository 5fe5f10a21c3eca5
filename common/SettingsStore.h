// The shell's options: one global per option, the settings folder, the
// main settings file, and the announcement of changed settings.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "common/IniProfile.h"

namespace quorvex {

// Folders and files; folders end with a backslash.
extern std::string BaseIniFolder;   // settings folder before the logon
extern std::string IniFolder;       // settings folder in use
extern TProfile* MainIni;           // IniFolder + "quorvex.ini"
extern std::string StartIniName;    // IniFolder + "start.ini"

// From the Windows files, read once at start-up.
extern bool IsShell;
extern std::string ProgramExtensions;   // " com exe bat pif ": blank-delimited words
extern int DoubleClickSpeed;
extern bool LoadFromWinDir;
extern bool MultipleProfiles;           // from the users file, read by the logon

// The main group of quorvex.ini.
extern bool FirstRun;
extern int NormalHintPause;
extern int MaxHistorySize;
extern bool CanEditSettings;
extern vcl::TFont* GlobalFont;
extern int RepaintBeforeHourglass;
extern vcl::TStringList* SoundList;
extern vcl::TStringList* CaptionList;
// The longest caption that CaptionList holds (longer entries are cut when
// they are read).
constexpr size_t MaxCaptionText = 79;
extern vcl::TStringList* WindowPosList;
extern vcl::TStringList* KeyboardList;  // key names, each with its shortcut as object
extern int DescriptionWidth;
extern int ColumnPadding;
extern std::string AliasExtension;       // lower case, at most 4 characters
extern std::string AliasExtensionUpper;

// Element colours, section [Colors].
constexpr int ElementColorCount = 11;
extern vcl::TColor ElementColors[ElementColorCount];
extern const char* const ElementColorKeys[ElementColorCount];
extern const vcl::TColor ElementColorDefaults[ElementColorCount];

enum TSettingsGroup : uint16_t {
    sgSystem, sgFileSystem, sgDesktop, sgStartMenu, sgBin, sgTaskbar, sgColors, sgReload, sgFolderContents, sgDrives
};
// A set of groups, one bit each.
using TSettingsChanges = uint16_t;
constexpr TSettingsChanges Changes(TSettingsGroup g) { return TSettingsChanges(1u << g); }
constexpr TSettingsChanges AllSettingsChanges = 0x3FF;

// Posted to every form: wParam the changes, lParam 0.
constexpr UINT WM_SETTINGSCHANGED = WM_USER + 100;

// The work that other units do when settings are loaded or change goes
// through their links (common/Links.h): SettingsLinks, ResourceLinks,
// TaskbarLinks, StartMenuLinks.

void InitSettingsStore();
void ReadWindowsSettings();
void OpenMainIni();
void LoadSettings();
void AnnounceSettingsChanged(TSettingsChanges changes);

// Runs WRITE, a write of settings that the user did not ask for (a window
// closing, the start-up's own marks). A settings file that cannot be
// written never stops the caller: the first failure of each file in a run
// is shown, naming the file and the reason, and the shell goes on with the
// settings as they were read.
void WriteSettingsInBackground(const std::function<void()>& write);

} // namespace quorvex
