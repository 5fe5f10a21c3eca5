// The desktop manager: the registry of open folder windows by folder path,
// opening and refreshing folders, the cursor stack of long operations, the
// forms disabled around the progress box, saving and restoring the desktop
// (shortcuts, folder windows, places), and arranging icons and windows.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "common/components/ExtForm.h"
#include "common/FileUtils.h"
#include "shell/Links.h"
#include "framework/Forms.h"
#include "common/IniProfile.h"
#include "common/Strings.h"

namespace quorvex {

// A desktop shortcut form as the desktop saves and restores it. The
// shortcut unit's form derives from TExtForm and from this.
class TDesktopShortcut {
public:
    virtual ~TDesktopShortcut() = default;
    // Writes the shortcut into SECTION (the section is empty beforehand).
    virtual void SaveToIni(TProfile& ini, const std::string& section) = 0;
    // Reads the shortcut from SECTION and shows it at its place.
    virtual void LoadFromIni(const TProfile& ini, const std::string& section) = 0;
};
// The shortcut forms come from ShortcutLinks.CreateShortcutForm, the
// explorer from ExplorerLinks, the taskbar's height from TaskbarLinks and
// the bin's trimming from BinLinks (Links.h). Tests see the steps of Save
// and steer the Ctrl key through TestHooks.

// ---- Geometry of the arrangements, apart from the windows. WORK is the
// part of the screen that icons and windows may use.

// A rounded to the nearest multiple of G, the larger one on a tie.
int SnapToGrid(int a, int g);
// The place of an icon lined up on the desktop grid (cells of GX x GY from
// the work area's top left, the picture centred in its cell), in a cell
// that lies inside the work area.
POINT LineUpPlace(POINT p, const RECT& work, int gx, int gy);
// The places of COUNT shortcut icons in columns from the top left.
std::vector<POINT> ShortcutPlaces(int count, const RECT& work, int gx, int gy);
// The places of COUNT minimised windows' icons in rows from the bottom
// left, cells of CX x CY, the first row at SCREENHEIGHT - (MINAPPHEIGHT + 32)
// or higher when the work area ends above it.
std::vector<POINT> TaskIconPlaces(int count, const RECT& work, int screenHeight, int cx, int cy,
                                  int minAppHeight);
// COUNT windows side by side across BAND: one above the other when
// HORIZONTALLY, else next to each other; the last takes the remainder.
std::vector<RECT> TileRects(int count, const RECT& band, bool horizontally);
class TIconWindow;
// WINDOWS from the one in front to the one at the back.
std::vector<TIconWindow*> InStackingOrder(std::vector<TIconWindow*> windows);
// The offsets of COUNT cascaded windows of W x H on a screen of SCREENWIDTH
// x SCREENHEIGHT, STEP apart, from 0 again when a window would stick out.
std::vector<int> CascadeOffsets(int count, int w, int h, int screenWidth, int screenHeight, int step);

// The work area: the screen without the bands the system and the taskbar
// keep.
RECT DesktopWorkArea();

class TDesktop : public vcl::TComponent {
public:
    explicit TDesktop(vcl::TComponent* owner);
    ~TDesktop() override;

    // Scratch list of FormsOfClass; never owns its forms.
    std::vector<vcl::TForm*> FormList;
    // Saved screen cursors, last pushed at the back.
    std::vector<vcl::TCursor> CursorStack;
    // One line per open folder window: its FolderKey, the window as object.
    TUniqueStrings WindowList;
    int CascadeStep = 0;

    // What the desktop serves through DesktopLinks (shell/Links.h) while
    // it is the desktop manager.
    void SetCursor(int cursor);
    void ReleaseCursor();
    void OpenFolder(const std::string& path);
    void OpenOrRefreshFolder(const std::string& path);
    void CloseFolderWindows(const std::string& path);
    void RenameFolderPaths(const std::string& oldPath, const std::string& newPath);
    void UpdateFileEntry(const std::string& name);
    void AddWindow(TIconWindow* window);
    void RemoveWindow(TIconWindow* window);
    TIconWindow* WindowOf(const std::string& path);
    void RefreshFolder(const std::string& path);
    void RefreshChangedFolders();
    void MinimizeFolderWindows();

    void CloseSubfolderWindows(const std::string& path);
    void CloseParentWindows(const std::string& path);
    void CloseOtherFolderWindows(TIconWindow* window);
    void CloseAllFolderWindows();
    void CascadeFolderWindows();

    void Save();
    void Load();

    void ArrangeTaskIcons();
    void ArrangeShortcuts();
    void LineUpIcons();
    void RestoreIconPositions();

    void CascadeWindows(const std::vector<HWND>& windows);
    void TileHorizontally(const std::vector<HWND>& windows);
    void TileVertically(const std::vector<HWND>& windows);

    // Enabled of every form but the progress box and the replace box;
    // enabling again gives back only what disabling took.
    void EnableForms(bool enable);
    void RepaintScreen();
    // Every form of Screen.Forms, from index 0, for which IS holds.
    std::vector<vcl::TForm*>& FormsOfClass(const std::function<bool(vcl::TForm*)>& is);

    // The open folder windows in Screen.Forms order.
    std::vector<TIconWindow*> FolderWindows();
    // The desktop shortcut forms in Screen.Forms order.
    std::vector<vcl::TForm*> ShortcutForms();

private:
    // Explorer entries of [Folders] that could not be opened yet; the next
    // save keeps them.
    std::vector<std::string> FPendingExplorer;
    std::vector<vcl::TForm*> FDisabledForms;
    bool FRefreshQueued = false;
    void WriteDesktop(TProfile& ini, int& step);
};

extern TDesktop* DesktopManager;
// Makes DesktopManager (owner the application) with the hourglass pushed,
// and puts its routines into the file operations' and progress box's hooks.
void CreateDesktopManager();
// Saves the desktop when Windows asks whether the session may end, while
// there is no Computer window to do it.
void SaveDesktopWhenSessionEnds();

} // namespace quorvex
