// The start menu: a popup menu built from start.ini in the settings
// folder, its items' data (the start-info record), running an item, the
// start-up group and the lookups of other units. How it looks is
// StartMenuDraw.cpp.
//
// start.ini: the top-level items are the keys of [Start] in file order; the
// key is the caption, the value the item's data. A key ending in "*" is a
// submenu whose items are the keys of the section "<parent's section>\
// <caption>". A caption beginning with "-" is a separator; one beginning
// with "*" and a character N is split into columns.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "shell/Strtprop.h"

namespace vcl { class TOutline; }

namespace quorvex {

class TResBitmap;

// ---- The start-info record: one item's command, start folder, show mode
// (0 normal, 1 minimised, 2 maximised, 3 hidden), icon file and index.
struct TStartInfo {
    std::string Command;
    std::string Folder;
    int16_t ShowMode = 0;
    std::string IconFile;
    int16_t IconIndex = 0;
};

// The packed text is made by PackStartInfo (shell/Strtprop.h), which
// refuses fields that would not read back.
// The reverse. A text without ";" gives an empty record; one with fewer
// than four separators fills its fields from the left; a field that is no
// number gives 0.
TStartInfo ExtractStartInfo(const std::string& text);
// ---- The menu's items.
class TStartMenu;

// Flags of an item.
constexpr uint8_t sfFirstInColumn = 0x01, sfLastInColumn = 0x02, sfSeparator = 0x04, sfLarge = 0x08,
                  sfNotLastColumn = 0x10, sfNotFirstColumn = 0x20;

class TStartMenuItem : public vcl::TMenuItem {
public:
    explicit TStartMenuItem(TStartMenu* menu);
    TStartMenu* Menu;
    std::string Data;
    int ItemHeight = 0;
    int TextOffset = 0;
    uint8_t Flags = 0;
    // The submenu's handle while the menu is built (null for a command).
    HMENU SubMenu = nullptr;
    // Whether the key was a submenu ("*" at its end), also when empty.
    bool IsSubmenu = false;

    TStartMenuItem* Item(int i) const { return static_cast<TStartMenuItem*>(Items(i)); }
    bool IsSeparator() const;
    // The click sound, then OnClick; nothing for a separator.
    void Click() override;

    virtual void LoadImage() = 0;
    virtual int MeasureWidth() = 0;
    virtual void DrawImage(vcl::TCanvas& canvas, const RECT& r, UINT state) = 0;
};

// A top-level item when large root items are on: a 32x32 icon.
class TLargeMenuItem : public TStartMenuItem {
public:
    explicit TLargeMenuItem(TStartMenu* menu);
    HICON Icon = nullptr;   // owned by the menu's icon cache or the icon list
    void LoadImage() override;
    int MeasureWidth() override;
    void DrawImage(vcl::TCanvas& canvas, const RECT& r, UINT state) override;
};

// Every other item: a 16x16 cell of the image strip.
class TSmallMenuItem : public TStartMenuItem {
public:
    explicit TSmallMenuItem(TStartMenu* menu);
    int ImageLeft = 0;
    void LoadImage() override;
    int MeasureWidth() override;
    void DrawImage(vcl::TCanvas& canvas, const RECT& r, UINT state) override;
};

// The strip of 16x16 images of the small items: the built-in cells first.
class TStartImages : public vcl::TBitmap {
public:
    int NextX = 0;
    // Draws BITMAP (16x16) at the next free cell; returns its left edge.
    int AddImage(const vcl::TBitmap& bitmap);
};

// ---- The menu.
class TStartMenu : public vcl::TComponent {
public:
    explicit TStartMenu(vcl::TComponent* owner);
    ~TStartMenu() override;

    // The root; its caption is "Start".
    TStartMenuItem* Items() const { return FRoot; }
    // The built menu (null before Load).
    HMENU Handle() const { return FHandle; }
    HWND WindowHandle() const { return FWindow; }
    // The menu font (section "Start menu"), and it without and with bold.
    vcl::TFont MenuFont, PlainFont, BoldFont;
    // The start.ini it reads (StartIniName unless a caller sets another).
    std::string FileName;
    // A "$" macro item: macro name and parameters, expanded.
    std::function<void(TStartMenu* sender, const std::string& macro, const std::string& params)> OnStartMacro;

    void Configure();
    void Clear();
    void Load();
    // Writes start.ini anew from the editor's outline, then loads it.
    void RebuildFromOutline(vcl::TOutline& outline);
    // Fills the editor's outline with the menu tree; each node's Data is a
    // new std::string with the item's data (the editor frees them).
    void AssignToOutline(vcl::TOutline& outline);
    void RunStartup();
    // Kind 0 submenus only, 1 items without children only, 2 either;
    // depth first, each item before its children, case ignored.
    TStartMenuItem* FindMenuItem(const std::string& caption, int kind);
    void Popup(int x, int y, bool leftButton);
    void PopupMenuAt(HMENU menu, int x, int y, bool leftButton);
    int GetHeight();
    // Runs the click of the item with COMMAND; false when none has it.
    bool DispatchCommand(unsigned command);
    // The item whose submenu MENU is (the root for the menu itself).
    TStartMenuItem* ItemOfMenu(HMENU menu) const;

    // Pictures and measures of the owner-drawn style.
    std::unique_ptr<TResBitmap> Banner;
    int BannerWidth = 24;
    std::unique_ptr<TStartImages> Images;
    // The icons the items' images came from, by source, freed with the menu.
    std::map<std::string, HICON> IconCache;
    HICON CachedIcon(const std::string& file, int index, bool large);
    // During a load: the icon found for an item's program and icon, and the
    // strip cell of each icon drawn.
    std::map<std::string, HICON> ItemIcons;
    std::map<HICON, int> IconCells;

    // The built-in cells at the head of a fresh strip.
    void PrepareImageStrip();
    // Heights and offsets of the items after a change of the settings.
    void PrepareItemSizes(TStartMenuItem* menu);

    // Alignment of the popup: 0 left, 1 right, 2 centre.
    int Alignment = 0;

protected:
    void WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

private:
    friend LRESULT CALLBACK StartMenuWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void LoadSection(TStartMenuItem* parent, const std::string& section, int depth);
    HMENU BuildPlain(TStartMenuItem* item);
    // Builds the menu handle from the items in the style of the settings.
    void BuildHandle();
    void FreeIcons();
    TStartMenuItem* FRoot;
    // The file being loaded (during Load only).
    const class TStartIniText* FIni = nullptr;
    HMENU FHandle = nullptr;
    HWND FWindow = nullptr;
};

// The one start menu (made at start-up before the Computer window).
extern TStartMenu* StartMenu;
// True while the editor rebuilds the menu: no popup meanwhile.
extern bool MenuRebuilding;
// The last program started from the menu, for the taskbar's button icon,
// is in LaunchedInstance, LaunchedIconFile and LaunchedIconIndex
// (shell/Compsys.h).

// The drawing globals.
extern int SmallItemHeight;
extern int MenuTextHeight;
extern bool PaintMenuBackground;
extern vcl::TColor MenuBarColors[2];

// The start button's popup (set by the taskbar while its button exists):
// the Windows key and the Computer window's requests open the menu there;
// without it the menu opens at the foot of the screen's left edge.
extern std::function<void()> StartMenuButtonPopup;

// The OnClick of every item that is no submenu.
void RunStartItem(vcl::TObject* sender);
// The built-in image of an icon file in angle brackets ("<programs>"), or
// -1; compared without regard to case.
int BuiltinImageIndex(const std::string& iconFile);
// The shared icon of built-in image INDEX ("Empty" for none).
const char* BuiltinLargeIcon(int index);
// The column count of a submenu's caption ("*3Word" gives 3) for COUNT
// items: at least 1 and at most COUNT.
int ColumnCount(const std::string& caption, int count);
// The menu's layout: flags, heights and images of every item (recursive).
void PrepareItems(TStartMenuItem* menu);
// Columns and owner drawing of the built menu of MENU (recursive).
void ArrangeColumns(TStartMenuItem* menu, HMENU handle);
// Draws one item (WM_DRAWITEM).
void DrawStartItem(TStartMenuItem* item, HDC dc, RECT r, UINT state);
// Whether accelerator text CH (one character, UTF-16) is the "&" letter of
// CAPTION, without regard to case.
bool AcceleratorMatches(const std::string& caption, wchar_t ch);

// The menu at the foot of the screen's left edge (no start button).
void PopupStartMenuAtCorner();
// Fills the taskbar's start-button parts (StartButton.cpp).
void InitStartButton();

// Makes StartMenu and fills StartMenuLinks.
void CreateStartMenu();
void DoneStartMenu();
// Fills StartMenuLinks (creation, loading, the start-up group, popping up).
void InitStartMenu();

} // namespace quorvex
