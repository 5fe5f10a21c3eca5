/*
 * Keeps the shell's settings in global variables and moves them between memory and the settings
 * file, MainIni, one group at a time. Each group has a table that ties a section and key to the
 * address of a global, its default and its limits; LoadKeys and SaveKeys walk that table, so a
 * plain setting needs only a global and a table row. The group's load and save functions add what
 * a table cannot express: expanded paths, colours, layouts, word lists and hint flags.
 * InitSettingsGroups hooks the loader and the button refresh into SettingsLinks and loads nothing
 * itself. MainIni must exist before a load or save runs.
 */
#include "common/SettingsGroups.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "common/Internet.h"
#include "common/Links.h"
#include "common/components/PicBtn.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

// ---- System group ----
std::string ComputerCaption = "Computer";
// The initial values here hold until the first load. After that the defaults in the key tables
// count, because LoadKeys assigns the table default when a key is missing; a changed default
// therefore has to be changed in both places.
bool ShowSplash = true;
bool RestoreSys = false;
bool SysWinQuit = false;
bool TrackThumb = true;
bool GlobalHotKeys = true;
bool NotifyNoIcons = true;
bool ShowDailyTips = true;
bool CompIconStart = false;
bool EnableDosScripts = true;
bool EnableWinScripts = true;
bool ShowShutDownBMP = true;
std::string InternetBrowser;
// Holds the unexpanded text only until LoadSystemSettings has run; from then on it is an expanded
// path, or empty when no usable file name came out.
std::string DosScriptFilename = "%temp%\\quorvex.run";
std::string WinScriptExtension = ".run";

// ---- Desktop group ----
bool SingleStatus = false;
bool SaveWindows = false;
bool ShortArrows = true;
bool UncoverMenu = true;
bool ExploreLastFolder = false;
bool StickyShorts = false;
bool OneClickShorts = false;
bool BrowseSame = false;
bool RightClose = true;
bool RButtonUpClose = false;
bool ConfirmDelShort = true;
bool RunAutoClose = true;
bool DesktopParent = false;
int WindowOpen = 0;
int DeskGridX = 75;
int DeskGridY = 75;
int BrowseGridX = 75;
int BrowseGridY = 65;
int LineHeight = 16;
// Only the first LayoutCount entries are valid; ParseLayouts leaves older entries behind them
// untouched.
TLayout LayoutTable[MaxLayouts];
int LayoutCount = 0;

// ---- File-system group ----
int DefaultDisplay = 0;
int DefaultSort = 0;
// Kept in lower case with a blank at the front, in the form WrapWords gives. The table skips this
// key, and the group's load and save functions handle it themselves.
std::string IconStrings = " exe ";
std::string DefaultFilter = "*.*";
bool FileHints = true;
int HintDelay = 800;
int ListKBDecimals = 0;
int ListMBDecimals = 2;
bool UseDescriptions = false;
// Read from the settings file but not written back, so the fallback that replaces an invalid name
// stays in memory only.
std::string DescriptionFile = "descript.ion";
bool DescCaptions = false;
bool Simul4DOS = false;
bool FileSysChange = true;
bool EnableLFN = false;
bool ConfirmCopyStart = false, ConfirmMoveStart = false, ConfirmDelStart = true;
bool ConfirmCopyFile = false, ConfirmMoveFile = false, ConfirmDelFile = true;
bool ConfirmReplace = true, ConfirmProtect = true;
bool ConfirmCopyFolder = false, ConfirmMoveFolder = false, ConfirmDelFolder = true;
bool ConfirmNewAlias = false;
bool ShowBrowserToolbar = true, ShowBrowserStatusbar = true;
bool FlatToolbarButtons = false;
bool ShortWinCaptions = true;
bool ShowHidSys = false;
bool ProgDrop = false;
bool FindDlgIcons = true;
bool AliasArrows = true;
bool DefDragCopy = true;
bool DrawShadedIcons = false;
bool MiniIcons = true, HQMiniIcons = false;
bool UpcaseFirstChar = true;
bool NoRegExtensions = true;
// These six go through kHintKeys instead of the key table, since a missing key must leave them as
// they are rather than reset them.
bool HintDesc = false, HintBytes = false, HintType = false, HintDate = false, HintTime = false, HintAttrib = false;
int DefaultColumns = 61;
std::string InspectProg = "%windir%\\notepad.exe";
std::string DefaultProg = "%windir%\\notepad.exe";
std::string UndeleteProg;
std::string DiskProg;

// ---- Bin group ----
std::string BinCaption = "Bin";
int BinAction = 0;
int BinCapacity = 8;
bool BinIcons = false;
bool DeleteToBin = false;

// ---- Taskbar group ----
bool DisableTaskbar = false, StayVisible = false, ShrinkMax = true, Clock24 = false, PopupRes = true,
     PopupDate = true, Animate = true, FullAnimate = true;
bool ButtonHints = true, ArrangeMin = true, HideMinApps = true, IconWindowTask = true, ExplorerTask = true,
     FullFolderPath = false;
bool DocNameFirst = false, DocNameLower = false, ShowRealSysMenu = true, TopTaskbar = false;
int TaskbarRowCount = 1;
int AnimatePixels = 1;
int AnimateSlowDown = 0;
int MinAppHeight = 60;

// ---- Start-menu group ----
bool StartMenu3D = true, BoldSelect = true, ShellStartup = true, ShellDDE = false, StartMouseUp = true,
     LargeRootMenu = true, ColouredBar = true;
int LargeItemHeight = 34;
bool Win95Keyboard = false;

namespace {

// One key of a group: where it lives, its global, its default, whether the
// group's saver writes it. Integers are clamped to [Min, Max] when read, so
// that a value edited by hand cannot divide by zero, loop or index outside a
// table; strings are cut to MaxLen bytes (never inside a character).
struct TKey {
    enum TKind { kBool, kInt, kString };
    const char* Section;
    const char* Ident;
    TKind Kind;
    // Address of the global, not a copy: a load writes straight into it and a save picks up its
    // value at that moment.
    void* Var;
    // Serves bools as well, as 0 or 1. StrDef is null for both bools and integers and is read for
    // strings only.
    int IntDef;
    const char* StrDef;
    // False for keys that are read but left out by SaveKeys, so the text a user typed in the
    // settings file survives a save.
    bool Saved;
    int Min;
    int Max;
    // A limit in bytes, not characters; it is looked at for strings only.
    size_t MaxLen;
};

// The range of a 16-bit integer, -32768 to 32767, is the limit for integer rows that name no
// bounds of their own.
constexpr int kShortMin = SHRT_MIN;
constexpr int kShortMax = SHRT_MAX;

TKey B(const char* sec, const char* id, bool* v, bool def, bool saved = true) {
    return TKey{sec, id, TKey::kBool, v, def ? 1 : 0, nullptr, saved, 0, 1, 0};
}
// The bounds come before the saved flag, so a row that only wants saved=false must spell out both,
// as MinAppHeight does. lo must not exceed hi, or std::clamp has undefined behaviour.
TKey I(const char* sec, const char* id, int* v, int def, int lo = kShortMin, int hi = kShortMax, bool saved = true) {
    return TKey{sec, id, TKey::kInt, v, def, nullptr, saved, lo, hi, 0};
}
// def must not be null, as LoadKeys hands it to ReadString as the default text.
TKey S(const char* sec, const char* id, std::string* v, const char* def, size_t len, bool saved = true) {
    return TKey{sec, id, TKey::kString, v, 0, def, saved, 0, 0, len};
}

// Cuts UTF-8 text to at most n bytes. s[n] is the first byte to be dropped; while it is a
// continuation byte (10xxxxxx), the cut would split a character, so n moves back. With the bytes
// 61 C3 A9 and n = 2, s[2] is A9, n becomes 1, s[1] is C3 and the result is the single byte 61.
std::string CutText(const std::string& s, size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Overwrites each global in the table, whether or not its key exists, so a reload returns settings
// without a key to their defaults. Values out of range are pulled to the nearest limit instead of
// being rejected: LineHeight=0 becomes 4, WindowOpen=7 becomes 2.
void LoadKeys(const std::vector<TKey>& keys) {
    const TProfile& ini = *MainIni;
    for (const TKey& k : keys) {
        switch (k.Kind) {
        case TKey::kBool:
            *static_cast<bool*>(k.Var) = ini.ReadBool(k.Section, k.Ident, k.IntDef != 0);
            break;
        case TKey::kInt:
            *static_cast<int*>(k.Var) = std::clamp(ini.ReadInteger(k.Section, k.Ident, k.IntDef), k.Min, k.Max);
            break;
        case TKey::kString:
            *static_cast<std::string*>(k.Var) = CutText(ini.ReadString(k.Section, k.Ident, k.StrDef), k.MaxLen);
            break;
        }
    }
}

// Writes the globals as they stand, without clamping or cutting; a value set out of range at run
// time reaches the file and is corrected at the next load.
void SaveKeys(const std::vector<TKey>& keys) {
    TProfile& ini = *MainIni;
    // Lives until the loop is done. SaveDeskSettings and SaveFileSystemSettings already hold one
    // of their own when they call this, so the two nest.
    TIniUpdate burst(ini);
    for (const TKey& k : keys) {
        if (!k.Saved) continue;
        switch (k.Kind) {
        case TKey::kBool: ini.WriteBool(k.Section, k.Ident, *static_cast<bool*>(k.Var)); break;
        case TKey::kInt: ini.WriteInteger(k.Section, k.Ident, *static_cast<int*>(k.Var)); break;
        case TKey::kString: ini.WriteString(k.Section, k.Ident, *static_cast<std::string*>(k.Var)); break;
        }
    }
}

// The table is built once, on the first call, and then shared by load and save. A group is not the
// same as a section: "Preferences" is spread over several tables, so a new key there must not
// reuse an Ident from another group.
const std::vector<TKey>& SystemKeys() {
    static const std::vector<TKey> keys = {
        S("Computer", "Caption", &ComputerCaption, "Computer", 255),
        B("Preferences", "ShowSplash", &ShowSplash, true),
        B("Preferences", "RestoreSys", &RestoreSys, false),
        B("Preferences", "SysWinQuit", &SysWinQuit, false),
        B("Preferences", "MsgDialogSounds", &MsgDialogSounds, true),
        B("Preferences", "TrackThumb", &TrackThumb, true),
        B("Preferences", "GlobalHotKeys", &GlobalHotKeys, true),
        B("Preferences", "NotifyNoIcons", &NotifyNoIcons, true),
        B("Preferences", "ShowDailyTips", &ShowDailyTips, true),
        B("Preferences", "CompIconStart", &CompIconStart, false),
        B("Preferences", "DarkIconStretch", &DarkIconStretch, true),
        B("Preferences", "HQIconStretch", &HQIconStretch, false),
        B("Scripts", "EnableDosScripts", &EnableDosScripts, true),
        B("Scripts", "EnableWinScripts", &EnableWinScripts, true),
        B("Preferences", "PicBtnGlyphs", &PicBtnGlyphs, false),
        B("Preferences", "ShowShutDownBMP", &ShowShutDownBMP, true),
        S("Internet", "Browser", &InternetBrowser, "", 79),
        S("Internet", "URLPrefixes", &URLPrefixes, "http:// ftp:// gopher:// news: mailto: file:", 255),
        S("Scripts", "DosScriptFilename", &DosScriptFilename, "%temp%\\quorvex.run", 79, false),
        S("Scripts", "WinScriptExtension", &WinScriptExtension, ".run", 4, false),
    };
    return keys;
}

// Grid cells and line heights below these would overlap every icon or make
// the views divide by zero.
constexpr int kMinGrid = 16;
constexpr int kMinLineHeight = 4;

// The grid and line-height rows give a lower bound only; their upper one is kShortMax. Colours and
// layouts also belong to this group but are read separately in LoadDeskSettings.
const std::vector<TKey>& DeskKeys() {
    static const std::vector<TKey> keys = {
        B("Preferences", "SingleStatus", &SingleStatus, false),
        B("Preferences", "SaveWindows", &SaveWindows, false),
        B("Preferences", "ShortArrows", &ShortArrows, true),
        B("Preferences", "UncoverMenu", &UncoverMenu, true),
        B("Preferences", "ExploreLastFolder", &ExploreLastFolder, false),
        B("Preferences", "StickyShorts", &StickyShorts, false),
        B("Preferences", "OneClickShorts", &OneClickShorts, false),
        B("Preferences", "BrowseSame", &BrowseSame, false),
        B("Preferences", "RightClose", &RightClose, true),
        B("Preferences", "RButtonUpClose", &RButtonUpClose, false),
        B("Confirmation", "DelShort", &ConfirmDelShort, true),
        B("Preferences", "RunAutoClose", &RunAutoClose, true),
        B("Preferences", "DesktopParent", &DesktopParent, false),
        I("Preferences", "WindowOpen", &WindowOpen, 0, 0, 2),
        I("Desktop", "DeskGridX", &DeskGridX, 75, kMinGrid),
        I("Desktop", "DeskGridY", &DeskGridY, 75, kMinGrid),
        I("Display", "BrowseGridX", &BrowseGridX, 75, kMinGrid),
        I("Display", "BrowseGridY", &BrowseGridY, 65, kMinGrid),
        I("Display", "LineHeight", &LineHeight, 16, kMinLineHeight),
    };
    return keys;
}

const char* const kFileSystem = "File system";
// Differs from kFileSystem by its trailing blank. DefaultFilter is read and written under this
// name, so trimming the constant would change the section name passed for that key.
const char* const kFilterSection = "File system ";

const std::vector<TKey>& FileSystemKeys() {
    static const std::vector<TKey> keys = {
        I(kFileSystem, "DefaultDisplay", &DefaultDisplay, 0, 0, 2),
        I(kFileSystem, "DefaultSort", &DefaultSort, 0, 0, 3),
        // IconStrings is read and written by hand (its blanks).
        S(kFilterSection, "DefaultFilter", &DefaultFilter, "*.*", 79),
        B(kFileSystem, "FileHints", &FileHints, true),
        I(kFileSystem, "HintDelay", &HintDelay, 800, 0),
        I(kFileSystem, "ListKBDecimals", &ListKBDecimals, 0, 0, 9),
        I(kFileSystem, "ListMBDecimals", &ListMBDecimals, 2, 0, 9),
        B(kFileSystem, "UseDescriptions", &UseDescriptions, false),
        S(kFileSystem, "DescriptionFile", &DescriptionFile, "descript.ion", 15, false),
        B(kFileSystem, "DescCaptions", &DescCaptions, false),
        B(kFileSystem, "Simul4DOS", &Simul4DOS, false),
        B(kFileSystem, "FileSysChange", &FileSysChange, true),
        B(kFileSystem, "EnableLFN", &EnableLFN, false),
        B("Confirmation", "CopyStart", &ConfirmCopyStart, false),
        B("Confirmation", "MoveStart", &ConfirmMoveStart, false),
        B("Confirmation", "DelStart", &ConfirmDelStart, true),
        B("Confirmation", "CopyFile", &ConfirmCopyFile, false),
        B("Confirmation", "MoveFile", &ConfirmMoveFile, false),
        B("Confirmation", "DelFile", &ConfirmDelFile, true),
        B("Confirmation", "Replace", &ConfirmReplace, true),
        B("Confirmation", "Protect", &ConfirmProtect, true),
        B("Confirmation", "CopyFolder", &ConfirmCopyFolder, false),
        B("Confirmation", "MoveFolder", &ConfirmMoveFolder, false),
        B("Confirmation", "DelFolder", &ConfirmDelFolder, true),
        B("Confirmation", "NewAlias", &ConfirmNewAlias, false),
        B("Preferences", "ShowBrowserToolbar", &ShowBrowserToolbar, true),
        B("Preferences", "ShowBrowserStatusbar", &ShowBrowserStatusbar, true),
        B("Preferences", "FlatToolbarButtons", &FlatToolbarButtons, false),
        B("Preferences", "ShortWinCaptions", &ShortWinCaptions, true),
        B("Preferences", "ShowHidSys", &ShowHidSys, false),
        B("Preferences", "ProgDrop", &ProgDrop, false),
        B("Preferences", "FindDlgIcons", &FindDlgIcons, true),
        B("Preferences", "AliasArrows", &AliasArrows, true),
        B("Preferences", "DefDragCopy", &DefDragCopy, true),
        B("Preferences", "DrawShadedIcons", &DrawShadedIcons, false),
        B("Preferences", "MiniIcons", &MiniIcons, true),
        B("Preferences", "HQMiniIcons", &HQMiniIcons, false),
        B("Preferences", "UpcaseFirstChar", &UpcaseFirstChar, true),
        B("Preferences", "NoRegExtensions", &NoRegExtensions, true),
        // The hint parts are read by hand: a missing key keeps the value in effect.
        I("Preferences", "DefaultColumns", &DefaultColumns, 61, 0, 255),
        S("Utilities", "Inspect", &InspectProg, "%windir%\\notepad.exe", 79),
        S("Utilities", "Default", &DefaultProg, "%windir%\\notepad.exe", 79),
        S("Utilities", "Undelete", &UndeleteProg, "", 79),
        S("Utilities", "Disk", &DiskProg, "", 79),
    };
    return keys;
}

// The flags live in "Preferences", a section name that the load and save loops supply themselves.
// A new hint flag needs only a row here to be both loaded and saved.
struct THintKey { const char* Ident; bool* Var; };
const THintKey kHintKeys[] = {{"HintDesc", &HintDesc}, {"HintBytes", &HintBytes}, {"HintType", &HintType},
                              {"HintDate", &HintDate}, {"HintTime", &HintTime},   {"HintAttrib", &HintAttrib}};

const std::vector<TKey>& BinKeys() {
    static const std::vector<TKey> keys = {
        S("Bin", "Caption", &BinCaption, "Bin", 255),
        I("Bin", "Action", &BinAction, 0, 0, 3),
        I("Bin", "Capacity", &BinCapacity, 8, 0),
        B("Bin", "Icons", &BinIcons, false),
        B("Bin", "DeleteToBin", &DeleteToBin, false),
    };
    return keys;
}

// RowCount and AnimatePixels are held to at least 1, while AnimateSlowDown may be 0. MinAppHeight
// is read only, so a change made at run time does not reach the file.
const std::vector<TKey>& TaskbarKeys() {
    static const char* const T = "Taskbar";
    static const std::vector<TKey> keys = {
        B(T, "Disable", &DisableTaskbar, false),
        B(T, "StayVisible", &StayVisible, false),
        B(T, "ShrinkMax", &ShrinkMax, true),
        B(T, "Clock24", &Clock24, false),
        B(T, "PopupRes", &PopupRes, true),
        B(T, "PopupDate", &PopupDate, true),
        B(T, "Animate", &Animate, true),
        B(T, "FullAnimate", &FullAnimate, true),
        B(T, "ButtonHints", &ButtonHints, true),
        B(T, "ArrangeMin", &ArrangeMin, true),
        B(T, "HideMinApps", &HideMinApps, true),
        B(T, "IconWindowTask", &IconWindowTask, true),
        B(T, "ExplorerTask", &ExplorerTask, true),
        B(T, "FullFolderPath", &FullFolderPath, false),
        B(T, "DocNameFirst", &DocNameFirst, false),
        B(T, "DocNameLower", &DocNameLower, false),
        B(T, "ShowRealSysMenu", &ShowRealSysMenu, true),
        B(T, "TopTaskbar", &TopTaskbar, false),
        I(T, "RowCount", &TaskbarRowCount, 1, 1),
        // A slide of 0 pixels a step would never end.
        I(T, "AnimatePixels", &AnimatePixels, 1, 1),
        I(T, "AnimateSlowDown", &AnimateSlowDown, 0, 0),
        I(T, "MinAppHeight", &MinAppHeight, 60, 0, kShortMax, false),
    };
    return keys;
}

// Win95Keyboard is loaded and saved with this group although its key sits in "Preferences".
// LargeItemHeight cannot drop below 8.
const std::vector<TKey>& StartMenuKeys() {
    static const char* const M = "Start menu";
    static const std::vector<TKey> keys = {
        B(M, "StartMenu3D", &StartMenu3D, true),
        B(M, "BoldSelect", &BoldSelect, true),
        B(M, "ShellStartup", &ShellStartup, true),
        B(M, "ShellDDE", &ShellDDE, false),
        B(M, "StartMouseUp", &StartMouseUp, true),
        B(M, "LargeRootMenu", &LargeRootMenu, true),
        B(M, "ColouredBar", &ColouredBar, true),
        I(M, "LargeItemHeight", &LargeItemHeight, 34, 8),
        B("Preferences", "Win95Keyboard", &Win95Keyboard, false),
    };
    return keys;
}

// " exe com ": one blank, the words in lower case, one blank.
std::string WrapWords(const std::string& s) { return " " + AnsiLowerCase(Trim(s)) + " "; }

} // namespace

// The order matters: the keys are loaded first, then the script name is expanded and checked, and
// last the beep and button look are set from the values just read.
void LoadSystemSettings() {
    LoadKeys(SystemKeys());
    try {
        // Expanded in place, so with TEMP set to C:\Temp the default turns into
        // C:\Temp\quorvex.run. The original text is lost from the variable, and the row's
        // saved=false keeps the expanded path from replacing it in the settings file.
        DosScriptFilename = ExpandEnvVars(DosScriptFilename);
    } catch (const ETextTooLong&) {
        // A name that does not fit is no file: no script is polled.
        DosScriptFilename.clear();
    }
    // The script file is polled on every tick: a device ("COM1") or a name
    // that is no plain file in a folder would hang or fail each time.
    if (!DosScriptFilename.empty() && !IsPlainFilePath(DosScriptFilename)) {
        // A rejected name falls back to the default, which can fail as well: the temp folder's
        // path may be too long or may not lead to a plain file. Hence the second catch and the
        // second check, both of which end in an empty name.
        try {
            DosScriptFilename = ExpandEnvVars("%temp%\\quorvex.run");
        } catch (const ETextTooLong&) {
            DosScriptFilename.clear();
        }
        if (!IsPlainFilePath(DosScriptFilename)) DosScriptFilename.clear();
    }
    // Application may be null here, in which case the beep is left for a later ApplyButtonStyle
    // call to set.
    if (Application) Application->ExceptionBeep = MsgDialogSounds;
    SetButtonStyleMetrics();
}

void SaveSystemSettings() { SaveKeys(SystemKeys()); }

// Rebuilds LayoutTable from lines of the form lowest..highest=columns*rows. "1..4=2*2" gives
// Lowest 1, Highest 4, Columns 2 and Rows 2, whereas "5..9=0*3" is dropped for having no columns.
// Entries keep the order of the lines, and reading stops once MaxLayouts entries are stored.
void ParseLayouts(const TStrings& lines) {
    // Starting from zero makes a reload replace the old layouts instead of adding to them; an
    // empty section leaves no layouts.
    LayoutCount = 0;
    for (int i = 0; i < lines.Count() && LayoutCount < MaxLayouts; ++i) {
        TLayout l;
        // The arguments point into l, so both are created afresh for each line and l is used only
        // after a full scan has filled all four fields.
        std::vector<ScanArg> args{&l.Lowest, &l.Highest, &l.Columns, &l.Rows};
        // Only a line that gives all four numbers is an entry; any other
        // line is skipped and the rest still load.
        try {
            if (ScanFormat(lines.Get(i), "%d..%d=%d*%d", args) != 4) continue;
        } catch (const Exception&) {
            continue;
        }
        if (l.Columns < 1 || l.Rows < 1) continue;   // a layout of no cells shows nothing
        // The loop condition keeps LayoutCount below MaxLayouts here, so the index stays inside
        // the table. Skipped lines do not use up a slot.
        LayoutTable[LayoutCount++] = l;
    }
}

void LoadDeskSettings() {
    LoadKeys(DeskKeys());
    for (int i = 0; i < ElementColorCount; ++i)
        ElementColors[i] = MainIni->LoadColor("Colors", ElementColorKeys[i], ElementColorDefaults[i]);
    TStringList layouts;
    MainIni->ReadSectionValues("Layouts", layouts);
    ParseLayouts(layouts);
    // Has to come after the colour loop, because the bitmaps are given the element colours that
    // were just loaded.
    ResourceLinks.ColorBitmaps();
}

// Writes the keys and the colours. The layouts are not written, so the "Layouts" section changes
// only by hand or through other code.
void SaveDeskSettings() {
    TIniUpdate burst(*MainIni);
    SaveKeys(DeskKeys());
    for (int i = 0; i < ElementColorCount; ++i) MainIni->StoreColor("Colors", ElementColorKeys[i], ElementColors[i]);
}

void LoadFileSystemSettings() {
    LoadKeys(FileSystemKeys());
    // Opened in every folder shown: a device name ("CON", "COM1") would
    // hang or fail each folder, and a path or pattern names no file of the
    // folder.
    if (!IsValidLongName(DescriptionFile)) DescriptionFile = "descript.ion";
    // Trimming before wrapping keeps the blanks from piling up over repeated saves and loads: "
    // exe " is trimmed to "exe" and wrapped to " exe " again, and "EXE COM" becomes " exe com ".
    // The 79-byte limit is applied last and so counts the added blanks.
    IconStrings = CutText(WrapWords(MainIni->ReadString(kFileSystem, "IconStrings", "exe")), 79);
    // The current value is passed as the default. If HintDate is true and its key is missing, it
    // stays true after a reload, where a bool in the key table would go back to its fixed default.
    for (const THintKey& h : kHintKeys) *h.Var = MainIni->ReadBool("Preferences", h.Ident, *h.Var);
}

void SaveFileSystemSettings() {
    TIniUpdate burst(*MainIni);
    SaveKeys(FileSystemKeys());
    // Written with its surrounding blanks; the load works the same whether or not they are still
    // there when the text is read back.
    MainIni->WriteString(kFileSystem, "IconStrings", IconStrings);
    for (const THintKey& h : kHintKeys) MainIni->WriteBool("Preferences", h.Ident, *h.Var);
}

void LoadBinSettings() { LoadKeys(BinKeys()); }
void SaveBinSettings() { SaveKeys(BinKeys()); }
void LoadTaskbarSettings() { LoadKeys(TaskbarKeys()); }
void SaveTaskbarSettings() { SaveKeys(TaskbarKeys()); }
void LoadStartMenuSettings() { LoadKeys(StartMenuKeys()); }
void SaveStartMenuSettings() { SaveKeys(StartMenuKeys()); }

// Can be run again at any time to reread the settings: the globals are overwritten and the layouts
// rebuilt. Changes not saved before are lost, apart from hint flags whose keys are missing.
void LoadSettingsGroups() {
    LoadSystemSettings();
    LoadDeskSettings();
    LoadFileSystemSettings();
    LoadBinSettings();
    LoadTaskbarSettings();
    LoadStartMenuSettings();
}

// Must run before anything calls through these two links. The functions read the globals when
// called, so it may run before the settings are loaded.
void InitSettingsGroups() {
    SettingsLinks.LoadGroups = LoadSettingsGroups;
    // Every announcement brings the button look and the exception box's
    // beep up to date with the system group.
    SettingsLinks.ApplyButtonStyle = [] {
        // The same two steps end LoadSystemSettings; a further effect of the system group that
        // must follow a change at once belongs in both places.
        SetButtonStyleMetrics();
        if (Application) Application->ExceptionBeep = MsgDialogSounds;
    };
}

} // namespace quorvex
