// Options of the settings groups that the property dialogs edit: system,
// desktop, file system, bin, taskbar and start menu. Each group has a loader
// (run by LoadSettings, in that order) and a saver (run by its dialog's OK),
// which writes only the keys of its own group. The globals hold their
// defaults until the loaders read them.
//
// A few options of these groups live in the units that use them:
// MsgDialogSounds in SoundDialogs, DarkIconStretch and HQIconStretch in Drawing,
// PicBtnGlyphs in PicBtn, URLPrefixes in Internet.
#pragma once
#include <functional>
#include <string>

#include "framework/Classes.h"

namespace quorvex {

// ---- System group ([Computer], [Preferences], [Scripts], [Internet]) ----
extern std::string ComputerCaption;
extern bool ShowSplash;
extern bool RestoreSys;
extern bool SysWinQuit;
extern bool TrackThumb;
extern bool GlobalHotKeys;
extern bool NotifyNoIcons;
extern bool ShowDailyTips;
extern bool CompIconStart;
extern bool EnableDosScripts;
extern bool EnableWinScripts;
extern bool ShowShutDownBMP;
extern std::string InternetBrowser;
extern std::string DosScriptFilename;     // environment variables expanded
extern std::string WinScriptExtension;

// ---- Desktop group ----
extern bool SingleStatus;
extern bool SaveWindows;
extern bool ShortArrows;
extern bool UncoverMenu;
extern bool ExploreLastFolder;
extern bool StickyShorts;
extern bool OneClickShorts;
extern bool BrowseSame;
extern bool RightClose;
extern bool RButtonUpClose;
extern bool ConfirmDelShort;
extern bool RunAutoClose;
extern bool DesktopParent;
extern int WindowOpen;          // 0 cascade, 1 random, 2 last place
extern int DeskGridX;
extern int DeskGridY;
extern int BrowseGridX;
extern int BrowseGridY;
extern int LineHeight;

// One line of [Layouts]: item counts Lowest..Highest get Columns x Rows.
struct TLayout {
    int Lowest = 0;
    int Highest = 0;
    int Columns = 0;
    int Rows = 0;
};
constexpr int MaxLayouts = 16;
extern TLayout LayoutTable[MaxLayouts];
extern int LayoutCount;

// ---- File-system group ----
extern int DefaultDisplay;
extern int DefaultSort;
extern std::string IconStrings;     // " exe com ": blank-delimited, lower case
extern std::string DefaultFilter;   // kept in section "File system " (trailing blank)
extern bool FileHints;
extern int HintDelay;
extern int ListKBDecimals;
extern int ListMBDecimals;
extern bool UseDescriptions;
extern std::string DescriptionFile;
extern bool DescCaptions;
extern bool Simul4DOS;
extern bool FileSysChange;
extern bool EnableLFN;
extern bool ConfirmCopyStart, ConfirmMoveStart, ConfirmDelStart;
extern bool ConfirmCopyFile, ConfirmMoveFile, ConfirmDelFile;
extern bool ConfirmReplace, ConfirmProtect;
extern bool ConfirmCopyFolder, ConfirmMoveFolder, ConfirmDelFolder;
extern bool ConfirmNewAlias;
extern bool ShowBrowserToolbar, ShowBrowserStatusbar;
extern bool FlatToolbarButtons;
extern bool ShortWinCaptions;
extern bool ShowHidSys;
extern bool ProgDrop;
extern bool FindDlgIcons;
extern bool AliasArrows;
extern bool DefDragCopy;
extern bool DrawShadedIcons;
extern bool MiniIcons, HQMiniIcons;
extern bool UpcaseFirstChar;
extern bool NoRegExtensions;
extern bool HintDesc, HintBytes, HintType, HintDate, HintTime, HintAttrib;
extern int DefaultColumns;          // 1 size, 2 type, 4 date, 8 time, $10 attributes, $20 description
extern std::string InspectProg;
extern std::string DefaultProg;
extern std::string UndeleteProg;
extern std::string DiskProg;

// ---- Bin group ----
extern std::string BinCaption;
extern int BinAction;               // 0 to 3
extern int BinCapacity;             // MB
extern bool BinIcons;
extern bool DeleteToBin;

// ---- Taskbar group ([Taskbar]) ----
extern bool DisableTaskbar, StayVisible, ShrinkMax, Clock24, PopupRes, PopupDate, Animate, FullAnimate;
extern bool ButtonHints, ArrangeMin, HideMinApps, IconWindowTask, ExplorerTask, FullFolderPath;
extern bool DocNameFirst, DocNameLower, ShowRealSysMenu, TopTaskbar;
extern int TaskbarRowCount;         // at least 1
extern int AnimatePixels;           // at least 1
extern int AnimateSlowDown;         // ms
extern int MinAppHeight;

// ---- Start-menu group ----
extern bool StartMenu3D, BoldSelect, ShellStartup, ShellDDE, StartMouseUp, LargeRootMenu, ColouredBar;
extern int LargeItemHeight;
extern bool Win95Keyboard;

void LoadSystemSettings();
void SaveSystemSettings();
void LoadDeskSettings();
void SaveDeskSettings();
void LoadFileSystemSettings();
void SaveFileSystemSettings();
void LoadBinSettings();
void SaveBinSettings();
void LoadTaskbarSettings();
void SaveTaskbarSettings();
void LoadStartMenuSettings();
void SaveStartMenuSettings();

// The six loaders in their order: system, desktop, file system, bin,
// taskbar, start menu.
void LoadSettingsGroups();

// The lines of a [Layouts] section parsed into the table (at most 16; a line
// that does not parse is skipped).
void ParseLayouts(const vcl::TStrings& lines);

// Wires the loaders and the button look into the settings store
// (SettingsLinks, common/Links.h).
void InitSettingsGroups();

} // namespace quorvex
