// The folder window: one folder of the file system in a multi-selection
// grid, as large icons, small icons or a details list under a column
// header, with a status bar of two sections (or one) at the bottom.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/ExtCtrls.h"
#include "shell/Links.h"
#include "shell/FolderModel.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "common/components/DropClnt.h"
#include "common/components/DropServ.h"
#include "common/components/MultiGrid.h"
#include "common/components/QuoForm.h"
#include "common/components/SortHdr.h"
#include "framework/StdCtrls.h"

namespace quorvex {

// The explorer's form; null until the explorer exists.
extern vcl::TForm* ExplorerForm;

// The views.
constexpr int vmLargeIcons = 0, vmSmallIcons = 1, vmDetails = 2;

class TIconWindow : public TQuoForm {
public:
    explicit TIconWindow(vcl::TComponent* owner);
    ~TIconWindow() override;

    // Makes a window for PATH (not shown yet); raises EScanError when the
    // folder is missing. The window is owned by OWNER (the application when
    // null).
    static TIconWindow* CreateForFolder(vcl::TComponent* owner, const std::string& path, const std::string& filter);

    // Components.
    vcl::TLabel* TotalLabel = nullptr;
    vcl::TLabel* SelLabel = nullptr;
    TMultiGrid* Grid = nullptr;
    TSortHeader* Header = nullptr;
    vcl::TPanel* TreePanel = nullptr;    // explorer-owned windows only
    vcl::TPanel* DragPanel = nullptr;    // explorer-owned windows only
    vcl::TMainMenu* MainMenu = nullptr;  // File, Edit, View, Tools, Help
    vcl::TMenuItem* FileMenu = nullptr;
    vcl::TMenuItem* EditMenu = nullptr;
    vcl::TMenuItem* ViewMenu = nullptr;
    vcl::TMenuItem* ToolsMenu = nullptr;
    vcl::TMenuItem* HelpMenu = nullptr;
    vcl::TMenuItem* ViewStatusbar = nullptr;
    vcl::TMenuItem* ToolsMapNetwork = nullptr;         // null without a network
    vcl::TMenuItem* ToolsDisconnectNetwork = nullptr;  // null without a network
    vcl::TMenuItem* ToolsNetworkSeparator = nullptr;   // null without a network
    TDropServer* DropServer = nullptr;   // drags out to other programs and the desktop
    TDropClient* DropClient = nullptr;   // drops from other programs
    vcl::TEdit* RenameEdit = nullptr;    // the in-place editor while a rename runs

    // State.
    TDirectory* Dir = nullptr;            // the folder model (Dir->PathNoSlash())
    int64_t SelectedBytes = 0;            // the sizes of the selected items
    bool DragCopy = false;
    TDirItem* CurrentItem = nullptr;      // the focused item while anything is selected
    TFileList* Selection = nullptr;
    bool PositionRestored = false;        // bounds from a saved place: never sized automatically
    bool OneSectionStatus = false;
    bool ToolbarShown = false;
    bool StatusbarShown = true;
    vcl::TWindowState LastWindowState = vcl::wsNormal;
    int ViewMode = vmLargeIcons;          // 0 large, 1 small, 2 details
    bool DragEnded = false;               // the last button-up ended a drag
    bool Selecting = false;               // a rubber band is under way
    POINT BandAnchor{0, 0}, BandPoint{0, 0};

    // Mouse, keyboard and drops.
    void SetDragMode(bool copy);
    void SelectItemNamed(const std::string& name);
    void CreateRenameEdit();
    // The Rename command: the editor over the focused item, holding its name.
    void StartRename();
    void RenameEditKeyPress(vcl::TObject* sender, char& key);
    void RenameEditExit(vcl::TObject* sender);
    void IncrementalSearch(const std::string& text);
    void SelectByMask(const std::string& mask, bool select);
    // The Open command on the current item; Delete on the selection.
    void OpenCurrent();
    void DeleteSelection(bool withoutBin);
    void GoParent();
    // Whether the selection holds the folder PATH or a folder above it: a
    // drop there would put a folder into itself.
    bool SelectionHolds(const std::string& path);
    // The full names of the selected items in index order.
    void GetSelectedNames(vcl::TStrings& names);
    // Transfers of the selection into another folder (copy when DragCopy,
    // else move), started by the drops. One call site for the transfers.
    void DropSelectionIntoFolder(TDirectory& target);
    void DropSelectionIntoPath(const std::string& path);
    // The rubber band ends: APPLY selects what it covers; the cursor is
    // free again on every way out.
    void EndBand(bool apply);

    void GridMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void GridMouseMove(vcl::TObject* sender, vcl::TShiftState shift, int x, int y);
    void GridMouseUp(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void GridDblClick(vcl::TObject* sender);
    void GridSelectCell(vcl::TObject* sender, int index, bool& canSelect);
    void GridKeyDown(vcl::TObject* sender, WORD& key, vcl::TShiftState shift);
    void GridKeyPress(vcl::TObject* sender, char& key);
    void GridDragOver(vcl::TObject* sender, vcl::TObject* source, int x, int y, vcl::TDragState state, bool& accept);
    void GridDragDrop(vcl::TObject* sender, vcl::TObject* source, int x, int y);
    void GridEndDrag(vcl::TObject* sender, vcl::TObject* target, int x, int y);
    void GridCaptureLost(vcl::TObject* sender);
    void FormDragOver(vcl::TObject* sender, vcl::TObject* source, int x, int y, vcl::TDragState state, bool& accept);
    void FormDragDrop(vcl::TObject* sender, vcl::TObject* source, int x, int y);
    void FormMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void TotalLabelClick(vcl::TObject* sender);
    void TotalLabelMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void SelLabelMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
    void DropServerFileDrop(vcl::TObject* sender, int x, int y, HWND target);
    void DropServerDeskDrop(vcl::TObject* sender, int x, int y, HWND target);
    void DropClientDropFiles(vcl::TObject* sender);

    void RefreshWindow();
    void ChangeFolder(const std::string& path);
    void RetargetFolder(const std::string& oldPath, const std::string& newPath);
    void WindowSizeFor(int cols, int rows, int& width, int& height) const;
    bool Reposition();
    void StorePosition();
    bool IsExplorerOwned() const;
    TDirItem* ItemAtPos(int x, int y, bool loose);
    // The view commands' switch: header shown or hidden, draw routine, cell
    // sizes; a window in a saved place is resized by nothing but the user.
    void SetViewMode(int mode);

    void ApplyAppearance();
    void PlaceWindow();
    void AutoSize();
    void BuildHeader();
    void UpdateGrid();
    void UpdateStatus(bool showTotal, bool showSelection);
    void UpdateCaption();
    void CopyListingToClipboard();
    // The lines of the listing (the clipboard's text without the empty
    // selection case).
    void ListingLines(vcl::TStrings& lines);
    void SettingsChanged(TSettingsChanges changes) override;
    void ShowHeader();
    void HideHeader();
    void ShowStatusbar();
    void HideStatusbar();

    // Event handlers.
    void FormCreate(vcl::TObject* sender);
    void FormDestroy(vcl::TObject* sender);
    void FormShow(vcl::TObject* sender);
    void FormHide(vcl::TObject* sender);
    void FormActivate(vcl::TObject* sender);
    void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
    void FormResize(vcl::TObject* sender);
    void HeaderSized(vcl::TObject* sender, int section, int width);
    void GridDrawCell(vcl::TObject* sender, int index, RECT rect, vcl::TGridDrawState state);
    void GridDrawSmall(vcl::TObject* sender, int index, RECT rect, vcl::TGridDrawState state);
    void GridDrawDetails(vcl::TObject* sender, int index, RECT rect, vcl::TGridDrawState state);
    void GridCellSelected(vcl::TObject* sender, int index, bool isSelected);
    void GridSelect(vcl::TObject* sender, int index);

    void WndProc(vcl::TMessage& m) override;

    void SetBounds(int l, int t, int w, int h) override;
    // The client size now: of the window, or the one it will have.
    void ClientSizeNow(int& w, int& h);

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void CreateHandleDone() override;

private:
    bool FDestroying = false;
    bool FLaidOut = false;
    bool FRegistered = false;
    void Register();
    void Unregister();
    void SetEnvironment();
    void CellSizesForView();
    bool FRenameReleasing = false;
    bool FRenamePending = false;
    bool FEnterHeld = false;
    std::string FPendingRename;
    void FinishRename(std::string text);
    void BindInputEvents();
    void InputWndProc(vcl::TMessage& m);
    void ReleaseRenameEdit();
    void DrawBand();
    void ShowError(const std::exception& e);
};

// The folder window whose grid CONTROL is, or null.
TIconWindow* FolderWindowOfGrid(vcl::TObject* control);

// Widths of the detail columns are NameColWidth... of FolderModel.h; these
// are the window sizes beyond the cells and the widest date and time texts.
extern int GridWidthExtra, GridHeightExtra;
extern std::string SampleDateText, SampleTimeText;
extern int SelLabelLeft;
// The view of the next window made: 0 the default, 1 large, 2 small, 3 details.
extern int NextWindowView;

// Columns and rows of a new window for N items, by the [Layouts] table.
void LayoutForCount(int n, int& cols, int& rows);
// The screen's work area (the screen less the bars that keep their room).
RECT WorkAreaRect();
// Brings a window's place into the work area: its size at least the
// minimum and at most the work area's, and the whole window inside it.
void FitIntoWorkArea(int& left, int& top, int& width, int& height, int minWidth, int minHeight);
// The column widths from [File System], or measured defaults; every width
// at least 1.
void LoadColumnWidths();
void SaveColumnWidths();
void InitIconWin();

} // namespace quorvex
