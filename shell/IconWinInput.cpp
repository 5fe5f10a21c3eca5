// The folder window's mouse, keyboard and drops: selection by clicks and the
// rubber band, the keys, the in-place rename, the first-letter and the
// incremental search, drags between folder windows and to and from other
// programs.
#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "common/Basics.h"
#include "common/DriveInfo.h"
#include "common/FileUtils.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/SoundDialogs.h"
#include "common/Strings.h"
#include "common/TextUtils.h"
#include "common/WaitCursor.h"
#include "framework/Dialogs.h"
#include "framework/DragEngine.h"
#include "resources/StringIds.h"
#include "shell/Desktop.h"
#include "shell/DiskProp.h"
#include "shell/FileOps.h"
#include "common/components/ExtForm.h"
#include "shell/IconWin.h"

using namespace vcl;

namespace quorvex {

namespace {

// The selected items of a folder window's model, in grid order.
std::vector<TDirItem*> SelectedItemsOf(TDirectory& dir, TMultiGrid& grid) {
    // Index i names both a grid cell and a model item, so the scan stops at the smaller of the two
    // counts. The pointers still belong to the model; the vector just lists them.
    std::vector<TDirItem*> items;
    const int n = std::min(dir.Count(), grid.Limit());
    for (int i = 0; i < n; ++i)
        if (grid.Selected(i)) items.push_back(dir.Item(i));
    return items;
}

// Runs TRANSFER on each item as one file operation; FINISH runs after it,
// also when an item fails (the failure then goes on to the caller).
void TransferItems(const std::vector<TDirItem*>& items, const std::function<void(TDirItem&)>& transfer,
                   const std::function<void()>& finish) {
    // The guard lives until the function is left, so FINISH still runs under it, on success as
    // well as on failure.
    TFileOpGuard busy;
    ResetYesToAll();
    try {
        // The first item that throws ends the loop: the items before it stay transferred, those
        // after it are not touched.
        for (TDirItem* item : items) transfer(*item);
    } catch (...) {
        // FINISH must cope with a half-done batch here. If it throws itself, its exception
        // replaces the one that stopped the loop.
        finish();
        throw;
    }
    finish();
}

// Posted to a folder window: free the rename editor (never inside its own
// event handler).
constexpr UINT CM_RELEASERENAME = WM_APP + 0x3F22;

// The one-line editor of the in-place rename: it reports the loss of the
// focus and keeps Enter and Esc for itself.
class TRenameEdit : public TEdit {
public:
    explicit TRenameEdit(TComponent* owner) : TEdit(owner) {}
    TNotifyEvent OnExit;
    void WndProc(TMessage& m) override {
        // Answered without the base class, so that dialog key handling leaves Enter and Esc to the
        // editor; they then arrive as characters 13 and 27 in RenameEditKeyPress.
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
            return;
        }
        TEdit::WndProc(m);
        // Runs after the base class has dealt with the message, but still inside this window
        // procedure. The handler must therefore not delete the editor, which is why
        // ReleaseRenameEdit posts a message instead.
        if (m.Msg == WM_KILLFOCUS && OnExit) OnExit(this);
    }
};

// GetKeyState returns a SHORT whose high bit is set while the key is down, hence the test for a
// negative value, here and in the handlers below.
bool AltHeld() { return GetKeyState(VK_MENU) < 0; }

// The drag engine's report of a drag over no window of ours: the drop
// server of the source window tests the window there.
void DragOutside(TControl* source, POINT, bool& accept) {
    // The refusal stands first, so a source that is no folder window's grid leaves with it.
    accept = false;
    TIconWindow* w = FolderWindowOfGrid(source);
    if (!w || !w->DropServer) return;
    try {
        accept = w->DropServer->CanDrop();
    } catch (...) {
        // A failing test counts as a refusal; no exception leaves the drag engine's callback.
        accept = false;
    }
    if (accept) {
        w->Grid->DragCursor = crDropFileAlias;
    } else {
        // Brings back the copy or move cursor after a window that accepted, where the alias cursor
        // was shown. DragCopy itself did not change meanwhile.
        w->SetDragMode(w->DragCopy);
    }
}

bool IsComputerGrid(TObject* source) {
    auto* c = dynamic_cast<TControl*>(source);
    // The null test on Computer comes before the comparison, so a control without an owner does
    // not match a computer window that does not exist.
    return c && DesktopForms.Computer && c->Owner() == DesktopForms.Computer;
}

// The cursor of a drag follows Ctrl (copy), Shift (move) and Alt (aliases).
void FollowDragKeys(TIconWindow* w) {
    if (!w) return;
    if (AltHeld()) {
        w->Grid->DragCursor = crDropFileAlias;
        return;
    }
    // The default applies without keys, and Ctrl wins when both are held. With DefDragCopy true,
    // Shift alone gives copy = false, while Ctrl+Shift gives true.
    bool copy = DefDragCopy;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (ctrl || shift) copy = ctrl;
    // Nothing to do if the mode is unchanged, except after Alt: Alt replaces the cursor without
    // touching DragCopy, so equal modes alone would leave the alias cursor in place after Alt is
    // let go.
    if (w->Grid->DragCursor != crDropFileAlias && copy == w->DragCopy) return;
    w->SetDragMode(copy);
}

} // namespace

// Finds the window behind a drag source. The grid must be the very one in the window's Grid field;
// another grid with the same owner, or a source that is no grid, gives nullptr, and callers use
// that to tell folder drags from others.
TIconWindow* FolderWindowOfGrid(TObject* control) {
    auto* grid = dynamic_cast<TMultiGrid*>(control);
    if (!grid) return nullptr;
    auto* w = dynamic_cast<TIconWindow*>(grid->Owner());
    return w && w->Grid == grid ? w : nullptr;
}

void TIconWindow::BindInputEvents() {
    Grid->OnMouseDown = Method(this, &TIconWindow::GridMouseDown);
    Grid->OnMouseMove = Method(this, &TIconWindow::GridMouseMove);
    Grid->OnMouseUp = Method(this, &TIconWindow::GridMouseUp);
    Grid->OnDblClick = Method(this, &TIconWindow::GridDblClick);
    Grid->OnSelectCell = Method(this, &TIconWindow::GridSelectCell);
    Grid->OnKeyDown = Method(this, &TIconWindow::GridKeyDown);
    Grid->OnKeyPress = Method(this, &TIconWindow::GridKeyPress);
    // The other half of FEnterHeld: RenameEditKeyPress sets it while Enter is down, and the
    // release reported here lets Enter open items again.
    Grid->OnKeyUp = [this](TObject*, WORD& key, TShiftState) {
        if (key == VK_RETURN) FEnterHeld = false;
    };
    Grid->OnDragOver = Method(this, &TIconWindow::GridDragOver);
    Grid->OnDragDrop = Method(this, &TIconWindow::GridDragDrop);
    Grid->OnEndDrag = Method(this, &TIconWindow::GridEndDrag);
    Grid->OnCaptureLost = Method(this, &TIconWindow::GridCaptureLost);
    OnDragOver = Method(this, &TIconWindow::FormDragOver);
    OnDragDrop = Method(this, &TIconWindow::FormDragDrop);
    OnMouseDown = Method(this, &TIconWindow::FormMouseDown);
    // The labels would otherwise take the drag themselves; with the form's handlers a drop on them
    // counts as a drop on the window.
    for (TLabel* l : {TotalLabel, SelLabel}) {
        l->OnDragOver = Method(this, &TIconWindow::FormDragOver);
        l->OnDragDrop = Method(this, &TIconWindow::FormDragDrop);
    }
    TotalLabel->OnClick = Method(this, &TIconWindow::TotalLabelClick);
    TotalLabel->OnMouseDown = Method(this, &TIconWindow::TotalLabelMouseDown);
    SelLabel->OnMouseDown = Method(this, &TIconWindow::SelLabelMouseDown);

    DropServer = new TDropServer(this);
    DropServer->DesktopDrop = true;
    DropServer->OnFileDrop = Method(this, &TIconWindow::DropServerFileDrop);
    DropServer->OnDeskDrop = Method(this, &TIconWindow::DropServerDeskDrop);
    DropClient = new TDropClient(this);
    DropClient->OnDropFiles = Method(this, &TIconWindow::DropClientDropFiles);
}

void TIconWindow::ShowError(const std::exception& e) {
    // EAbort is the silent exception: it stops an operation without a message box.
    if (dynamic_cast<const EAbort*>(&e)) return;
    SoundMessageDlg(e.what(), mtError, mbOKOnly, 0);
}

// ---------------------------------------------------------------- selection

void TIconWindow::SetDragMode(bool copy) {
    DragCopy = copy;
    // The cursor shows both the mode and whether several items go along: a copy with three
    // selected gives crDropMultiFileCopy, a move with one gives crDropFile. Any alias cursor is
    // overwritten.
    const bool many = Grid->SelCount() > 1;
    Grid->DragCursor = copy ? (many ? crDropMultiFileCopy : crDropFileCopy) : (many ? crDropMultiFile : crDropFile);
    if (!Grid->Dragging()) RefreshCursor();
}

void TIconWindow::SelectItemNamed(const std::string& name) {
    if (!Dir) return;
    int index = 0;
    // The lookup is by lower-case name. An item the model knows but the grid has no cell for is
    // treated like one not found, and the selection stays.
    if (!Dir->FindName(LowerName(name), index) || index >= Grid->Limit()) return;
    Grid->SelectIndex(index);
    // SelectIndex may leave the cell unmarked, so it is marked here before GridSelect is told
    // about it.
    if (!Grid->Selected(index)) Grid->SetSelected(index, true);
    GridSelect(Grid, index);
}

void TIconWindow::SelectByMask(const std::string& mask, bool select) {
    if (!Dir) return;
    // Items that don't match keep their state, so calls add up: selecting "*.txt" and then "*.bak"
    // leaves both groups selected.
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i)
        if (WildcardMatch(Dir->Item(i)->Name, mask)) Grid->SetSelected(i, select);
    GridSelect(Grid, Grid->Focus());
}

void TIconWindow::IncrementalSearch(const std::string& text) {
    if (text.empty() || !Dir) return;
    const bool large = ViewMode == vmLargeIcons;
    // A space at the end asks for the whole name: "read " finds "read" but not "readme", while
    // "read" finds whichever of them comes first.
    const bool whole = text.back() == ' ';
    const std::string want = LowerCase(whole ? text.substr(0, text.size() - 1) : text);
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i) {
        TDirItem* item = Dir->Item(i);
        // The text compared is what the view mode calls for, the caption with large icons and the
        // name otherwise. It is cut to 31 characters, so a longer search text matches nothing.
        std::string s = LowerCase((large ? item->GetCaption() : item->Name).substr(0, 31));
        if (whole ? s == want : s.compare(0, want.size(), want) == 0) {
            // The first match in grid order wins, wherever the focus is. Without a match the
            // selection stays as it was.
            SelectItemNamed(item->Name);
            return;
        }
    }
}

void TIconWindow::GetSelectedNames(TStrings& names) {
    if (!Dir) return;
    // The names are added to whatever the list holds; a caller that wants the selection alone
    // clears it first, as DropServerFileDrop does.
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i)
        if (Grid->Selected(i)) names.Add(Dir->Item(i)->FullName());
}

// Tells whether PATH is a selected folder or lies below one; the drag and drop code uses it to
// refuse such targets. With c:\work selected, both c:\work and c:\work\old give true. Selected
// files are skipped, as nothing can lie below them.
bool TIconWindow::SelectionHolds(const std::string& path) {
    if (!Dir) return false;
    const std::string target = CanonicalPath(path);
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i) {
        if (!Grid->Selected(i) || !Dir->Item(i)->IsFolder()) continue;
        const std::string folder = CanonicalPath(Dir->Item(i)->FullName());
        if (SamePath(folder, target) || IsAncestorFolder(folder, target)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- rubber band

void TIconWindow::DrawBand() {
    if (!Grid->HandleAllocated()) return;
    RECT r{std::min(BandAnchor.x, BandPoint.x), std::min(BandAnchor.y, BandPoint.y),
           std::max(BandAnchor.x, BandPoint.x), std::max(BandAnchor.y, BandPoint.y)};
    // A band without width or height draws nothing. The same test holds when it is erased, so
    // drawing and erasing stay in pairs.
    if (r.right == r.left || r.bottom == r.top) return;
    HDC dc = GetDC(Grid->Handle());
    // DrawFocusRect inverts pixels, so a second call with the same corners erases the first.
    // BandAnchor and BandPoint must not change between the two.
    DrawFocusRect(dc, &r);
    ReleaseDC(Grid->Handle(), dc);
}

void TIconWindow::EndBand(bool apply) {
    if (!Selecting) return;
    // Cleared before the capture is released: ReleaseCapture reports the loss of the capture,
    // which can come back here through GridCaptureLost, and that inner call must find nothing left
    // to end.
    Selecting = false;
    ClipCursor(nullptr);
    if (Grid->HandleAllocated() && GetCapture() == Grid->Handle()) ReleaseCapture();
    // Erases the band, whose corners are still those last drawn.
    DrawBand();
    if (!apply || !Dir) return;
    // The right and bottom edges of a RECT lie outside it, hence the + 1. A straight vertical band
    // from (40,10) to (40,60) thus becomes one pixel wide and can still meet cells.
    const RECT band{std::min(BandAnchor.x, BandPoint.x), std::min(BandAnchor.y, BandPoint.y),
                    std::max(BandAnchor.x, BandPoint.x) + 1, std::max(BandAnchor.y, BandPoint.y) + 1};
    const int cols = Grid->ColCount();
    // Tests just the cells on view, with one row more for a row cut off at the bottom. With 4
    // columns, top row 2 and 5 visible rows, first is 8 and last at most (5 + 1) * 4 + 8 - 1 = 31;
    // with 20 items in all it is 19.
    const int first = Grid->TopRow() * cols;
    const int last = std::min({Dir->Count(), Grid->Limit(), (Grid->VisibleRowCount() + 1) * cols + first}) - 1;
    for (int i = first; i <= last; ++i) {
        RECT cell = Grid->CellBounds(i), both;
        // The band adds to the selection; items selected before and outside it stay selected.
        if (!IsRectEmpty(&cell) && IntersectRect(&both, &cell, &band)) Grid->SetSelected(i, true);
    }
}

void TIconWindow::GridCaptureLost(TObject*) { EndBand(false); }

// ---------------------------------------------------------------- mouse

void TIconWindow::GridMouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    // The second press of a double click starts neither a drag nor a band; GridDblClick handles
    // it.
    if (shift & ssDouble) return;
    if (button == mbLeft) {
        // A flag left from an earlier drag would keep GridMouseUp from clearing the selection
        // after this press.
        DragEnded = false;
        if (ItemAtPos(x, y, false) && Grid->SelCount() > 0) {
            SetDragMode(DefDragCopy);
            // The hook is one for the whole program, so it is set at each start of a drag;
            // DragOutside finds the window from the source it is given.
            vcl::OnDragOutside = DragOutside;
            Grid->BeginDrag(false);
            return;
        }
        Selecting = true;
        // Pending painting is done before the band appears. A repaint under an inverted rectangle
        // would wipe part of it, and the next erasing call would then draw that part anew.
        Grid->Update();
        // Both corners start at the same point, an empty band, so the first erasing call in
        // GridMouseMove draws nothing.
        BandAnchor = BandPoint = POINT{x, y};
        RECT r = Grid->ClientRect();
        // ClipCursor wants screen coordinates; the rectangle is converted as two points, its top
        // left and bottom right corners.
        MapWindowPoints(Grid->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        ClipCursor(&r);
        // With the capture the grid gets the button's release even when it happens elsewhere.
        SetCapture(Grid->Handle());
        return;
    }
    // Any other button pressed during a drag cancels it, and does nothing else.
    if (Grid->Dragging()) {
        Grid->EndDrag(false);
        return;
    }
    if (Selecting) return;
    if (ItemAtPos(x, y, true)) {
        const int index = Grid->CellAtPos(x, y);
        // A plain click whatever keys are held: a selection that holds the
        // item stays.
        Grid->AllowMulti = false;
        // AllowMulti must be on again on both ways out, or later clicks could no longer select
        // several items.
        try {
            Grid->SelectIndex(index);
        } catch (...) {
            Grid->AllowMulti = true;
            throw;
        }
        Grid->AllowMulti = true;
    }
}

void TIconWindow::GridMouseMove(TObject*, TShiftState, int x, int y) {
    if (!Selecting || Grid->Dragging()) return;
    const RECT r = Grid->ClientRect();
    // The last pixel inside the client area is the limit: in a grid 300 wide, x = 320 becomes 299.
    // The band thus never leaves the area it is drawn in.
    POINT p{std::clamp(x, 0, int(r.right) - 1), std::clamp(y, 0, int(r.bottom) - 1)};
    if (p.x == BandPoint.x && p.y == BandPoint.y) return;
    // Erase, move, draw, in this order: the first call needs the old BandPoint to hit the pixels
    // it inverted before.
    DrawBand();
    BandPoint = p;
    DrawBand();
}

void TIconWindow::GridMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    ClipCursor(nullptr);
    // Taken before the band is applied, so that the comparison below shows whether the band
    // selected anything new.
    const int oldCount = Grid->SelCount();
    if (Selecting) {
        // The release may come at a point no move was reported for; the band is brought there
        // before it is applied.
        GridMouseMove(Grid, 0, x, y);
        EndBand(true);
    }
    // A press and release that changed nothing, away from every item, clears the selection: with
    // three selected and a band around empty space, the count stays 3 and all are deselected.
    // DragEnded prevents this for the release that ends a drag.
    if (Grid->SelCount() == oldCount && !DragEnded) {
        if (!ItemAtPos(x, y, true) && Dir && Dir->Count() > 0) Grid->DeselectAll();
    }
    GridSelect(Grid, Grid->Focus());
    DragEnded = false;
}

void TIconWindow::GridSelectCell(TObject*, int, bool& canSelect) {
    // While the band is out, the grid must not pick cells by itself under the mouse; EndBand
    // clears Selecting before it marks the cells.
    if (Selecting) canSelect = false;
}

void TIconWindow::GridDblClick(TObject*) {
    try {
        // With Shift a folder opens in Explorer; for anything else Shift makes no difference.
        if ((GetKeyState(VK_SHIFT) < 0) && CurrentItem && CurrentItem->IsFolder()) {
            ExplorerLinks.ShowExplorer(CurrentItem->FullName());
            return;
        }
        OpenCurrent();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TIconWindow::OpenCurrent() {
    // Failures are not caught here; GridDblClick and GridKeyDown show them.
    if (!CurrentItem || !Dir) return;
    // Opening may refresh or close this window: the item goes first.
    CurrentItem->Open();
}

void TIconWindow::DeleteSelection(bool withoutBin) {
    (void)withoutBin;   // the bin is not there yet: a delete always deletes
    if (!Dir || Grid->SelCount() == 0) return;
    // The items are listed before the first one is deleted, so the loop does not depend on the
    // grid's selection or on indices while it works.
    std::vector<TDirItem*> items;
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i)
        if (Grid->Selected(i)) items.push_back(Dir->Item(i));
    TFileOpGuard busy;
    ResetYesToAll();
    try {
        for (TDirItem* item : items) item->Delete();
    } catch (...) {
        // The items deleted before the failure are really gone, so the model and the other windows
        // are brought up to date before the exception goes on.
        Dir->Flush();
        RefreshChangedFolders();
        throw;
    }
    Dir->Flush();
    RefreshChangedFolders();
}

void TIconWindow::GoParent() {
    if (!Dir) return;
    const std::string p = Dir->PathNoSlash();
    // Three characters or fewer, such as "c:" or "c:\", mean a drive's root, which has no parent
    // folder; the computer window comes up in its place.
    if (p.size() <= 3) {
        if (DesktopForms.Computer) DesktopForms.Computer->ShowNormal();
        return;
    }
    DesktopLinks.OpenFolder(ExtractFolder(p));
}

void TIconWindow::FormMouseDown(TObject*, TMouseButton button, TShiftState, int, int) {
    (void)button;   // the window menu comes with the menus
}

void TIconWindow::TotalLabelClick(TObject*) {
    // The press with Shift was already passed to SelLabelMouseDown, so the click that follows must
    // not refresh as well.
    if (GetKeyState(VK_SHIFT) < 0) return;
    RefreshWindow();
}

void TIconWindow::TotalLabelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    if (shift & ssShift) {
        SelLabelMouseDown(sender, button, shift, x, y);
        return;
    }
    if (button != mbRight || !Dir) return;
    try {
        // The first character of the path is the drive letter. The cast matters because toupper is
        // undefined for negative char values.
        ShowDiskProperties(char(std::toupper(static_cast<unsigned char>(Dir->PathNoSlash()[0]))));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TIconWindow::SelLabelMouseDown(TObject*, TMouseButton button, TShiftState shift, int, int) {
    if (button != mbLeft || !Dir) return;
    const int n = std::min(Dir->Count(), Grid->Limit());
    // Ctrl inverts the selection. A plain click switches between nothing and everything: any
    // selected item means deselect all, none means select all.
    if (shift & ssCtrl) {
        for (int i = 0; i < n; ++i) Grid->SetSelected(i, !Grid->Selected(i));
        GridSelect(Grid, Grid->Focus());
        UpdateStatus(false, true);
    } else if (Grid->SelCount() > 0) {
        Grid->DeselectAll();
    } else {
        Grid->SelectAll();
    }
}

// ---------------------------------------------------------------- keyboard

void TIconWindow::GridKeyDown(TObject*, WORD& key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl, sh = shift & ssShift, alt = shift & ssAlt;
    // The band has the keyboard to itself: Esc drops it without selecting, and the other keys are
    // swallowed.
    if (Selecting) {
        if (key == VK_ESCAPE) EndBand(false);
        key = 0;
        return;
    }
    try {
        switch (key) {
        case VK_RETURN:
            // An Enter still held from a rename opens nothing until GridKeyUp's counterpart in
            // BindInputEvents clears FEnterHeld. Enter with a modifier is swallowed too.
            if (!ctrl && !sh && !alt && !FEnterHeld) OpenCurrent();
            key = 0;
            return;
        case VK_DELETE:
            DeleteSelection(sh);
            key = 0;
            return;
        case VK_F2:
            StartRename();
            key = 0;
            return;
        case VK_BACK:
            GoParent();
            key = 0;
            return;
        case VK_F5:
            // Ctrl is tested first, so Ctrl+Shift+F5 cascades the windows like Ctrl+F5.
            if (ctrl) { if (DesktopManager) DesktopManager->CascadeFolderWindows(); }
            else if (sh) { if (DesktopManager) DesktopManager->ArrangeTaskIcons(); }
            else RefreshWindow();
            key = 0;
            return;
        case VK_HOME:
        case VK_END:
            // The first and the last item, whatever the columns.
            if (Dir && std::min(Dir->Count(), Grid->Limit()) > 0)
                Grid->SelectIndex(key == VK_HOME ? 0 : std::min(Dir->Count(), Grid->Limit()) - 1);
            key = 0;
            return;
        case VK_F12:
            // Every window of the program goes down.
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (TForm* f = Screen->Forms(i); f->HandleAllocated() && IsWindowVisible(f->Handle()))
                    f->SetWindowState(wsMinimized);
            key = 0;
            return;
        default: break;
        }
        if (ctrl && !sh && !alt) {
            switch (key) {
            case 'A': Grid->SelectAll(); key = 0; return;
            case 'Z': CopyListingToClipboard(); key = 0; return;
            default: break;
            }
        }
        // Letter keys arrive as their upper-case codes, so Ctrl+Shift+D opens "d:\". For a letter
        // without a valid drive the key is left as it is.
        if (ctrl && sh && key >= 'A' && key <= 'Z') {
            const char letter = char(key);
            if (ValidDrives.count(letter)) {
                DesktopLinks.OpenFolder(std::string(1, char(std::tolower(letter))) + ":\\");
                key = 0;
            }
        }
    } catch (const std::exception& e) {
        // A command that threw did not reach its own reset of the key, so it is done here.
        key = 0;
        ShowError(e);
    }
}

void TIconWindow::GridKeyPress(TObject*, char& key) {
    const char c = key;
    // Control characters such as Enter (13) and Esc (27) stay untouched. The cast keeps characters
    // above 127 from counting as negative and being turned away here.
    if (!Dir || static_cast<unsigned char>(c) < 32) return;
    // From here on the character is used up, whichever branch returns and even if nothing matches.
    key = 0;
    try {
        switch (c) {
        case ' ': {
            const int f = Grid->Focus();
            if (f >= 0 && f < std::min(Dir->Count(), Grid->Limit())) {
                Grid->SetSelected(f, !Grid->Selected(f));
                // A deselected item also stops being the current one, so Enter and F2 then do
                // nothing, as OpenCurrent and StartRename return on null.
                CurrentItem = Grid->Selected(f) ? Dir->Item(f) : nullptr;
                UpdateStatus(false, true);
            }
            return;
        }
        case '*': if (DesktopManager) DesktopManager->CloseOtherFolderWindows(this); return;
        case '+': if (DesktopManager) DesktopManager->CloseSubfolderWindows(Dir->PathNoSlash()); return;
        case '-': if (DesktopManager) DesktopManager->CloseParentWindows(Dir->PathNoSlash()); return;
        case '/': if (DesktopManager) DesktopManager->CloseAllFolderWindows(); return;
        case ',':
            if (Grid->SelCount() == std::min(Dir->Count(), Grid->Limit())) Grid->DeselectAll();
            else Grid->SelectAll();
            return;
        case '\\':
            // Goes to the root of this window's drive: from c:\work\old to "c:\".
            DesktopLinks.OpenFolder(std::string(1, char(std::tolower(static_cast<unsigned char>(Dir->PathNoSlash()[0])))) + ":\\");
            return;
        // Upper-case letters are commands: these four sort, G, M and E change the view. Lower-case
        // ones fall through to the first-letter search.
        case 'D': case 'N': case 'S': case 'T': {
            const int order = c == 'D' ? soDate : c == 'N' ? soName : c == 'S' ? soSize : soType;
            // The name is copied because sorting changes the positions; the item is found again by
            // name afterwards.
            const std::string keep = CurrentItem ? CurrentItem->Name : std::string();
            Dir->SortOrder = order;
            Dir->Resort();
            UpdateGrid();
            if (!keep.empty()) SelectItemNamed(keep);
            return;
        }
        case 'G': SetViewMode(vmLargeIcons); return;
        case 'M': SetViewMode(vmSmallIcons); return;
        case 'E': SetViewMode(vmDetails); return;
        default: break;
        }
        // The remaining capitals do nothing, so that they are not mistaken for a search.
        if (c >= 'A' && c <= 'Z') return;
        // First-letter search: the items after the focused one, wrapping
        // around, up to the focused one.
        const int n = std::min(Dir->Count(), Grid->Limit());
        if (n < 2) return;
        // Folds just the letters A to Z; other characters must match exactly.
        auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
        const int focus = std::clamp(Grid->Focus(), 0, n - 1);
        // With 5 items and the focus on 2, the order is 3, 4, 0, 1. The focused item itself is not
        // tested, so repeating a letter moves on through the matches.
        for (int step = 1; step < n; ++step) {
            const int i = (focus + step) % n;
            const std::string caption = Dir->Item(i)->GetCaption();
            if (!caption.empty() && lower(caption[0]) == lower(c)) {
                Grid->SelectIndex(i);
                return;
            }
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ---------------------------------------------------------------- rename

void TIconWindow::CreateRenameEdit() {
    if (RenameEdit) {
        // One left over from a rename that ended: gone before the next.
        delete RenameEdit;
        RenameEdit = nullptr;
        // The message posted for the old editor may still be waiting. With the flag down,
        // InputWndProc leaves the new editor alone when it arrives.
        FRenameReleasing = false;
    }
    // A rename confirmed with Enter whose message has not come yet is carried out now. The flag
    // goes down first, so the late message does not run it twice.
    if (FRenamePending) {
        FRenamePending = false;
        FinishRename(std::move(FPendingRename));
    }
    auto* edit = new TRenameEdit(this);
    edit->MaxLength = MAX_PATH - 1;
    edit->OnKeyPress = Method(this, &TIconWindow::RenameEditKeyPress);
    edit->OnExit = Method(this, &TIconWindow::RenameEditExit);
    edit->Font().Assign(Grid->Font());
    RenameEdit = edit;
    const RECT r = Grid->CellBounds(Grid->Focus());
    // Cell bounds count from the grid's corner, but the editor becomes a child of the form, so the
    // grid's position is added.
    const int gx = Grid->Left(), gy = Grid->Top();
    if (ViewMode == vmLargeIcons) {
        // With large icons a cell 75 wide and 70 high gives an editor of 77 by 36, starting 34
        // below the cell's top. The minimum of 20 by 16 keeps it usable in small cells.
        edit->SetBounds(gx + r.left, gy + r.top + 34, std::max(20, int(r.right - r.left) + 2),
                        std::max(16, int(r.bottom - r.top) - 34));
    } else {
        edit->SetBounds(gx + r.left + 20, gy + r.top - 2, 100, 20);
    }
    // Hidden before it gets its parent, so it does not appear until StartRename has filled in the
    // name.
    edit->Hide();
    edit->SetParent(this);
}

void TIconWindow::StartRename() {
    if (!CurrentItem || !Dir) return;
    CreateRenameEdit();
    RenameEdit->SetText(CurrentItem->Name);
    RenameEdit->Show();
    RenameEdit->BringToFront();
    SetFocus(RenameEdit->Handle());
    // From 0 to -1 selects the whole text, so typing replaces the name.
    RenameEdit->Perform(EM_SETSEL, 0, -1);
}

void TIconWindow::ReleaseRenameEdit() {
    // Hiding the editor or moving the focus can lead here again; the second call must not post a
    // second message.
    if (!RenameEdit || FRenameReleasing) return;
    FRenameReleasing = true;
    // With both handlers gone, the loss of focus caused by hiding the editor no longer reaches
    // this window.
    RenameEdit->OnKeyPress = nullptr;
    static_cast<TRenameEdit*>(RenameEdit)->OnExit = nullptr;
    if (HandleAllocated()) PostMessageA(Handle(), CM_RELEASERENAME, 0, 0);
    if (RenameEdit->HandleAllocated()) ShowWindow(RenameEdit->Handle(), SW_HIDE);
}

void TIconWindow::RenameEditKeyPress(TObject*, char& key) {
    if (!RenameEdit) return;
    if (key != 27 && key != 13) return;
    // The rename itself runs once the editor is gone, after this handler
    // has returned: its messages may open boxes, and those must not free
    // the editor under its own key handler.
    if (key == 13) {
        FPendingRename = RenameEdit->Text();
        FRenamePending = true;
        // The Enter that ended the rename, held or repeating, opens nothing.
        FEnterHeld = GetKeyState(VK_RETURN) < 0;
    }
    // The character is used up here and does not go on to the edit control.
    key = 0;
    // Comes before the focus moves: it removes OnExit, so SetFocus below does not set off
    // RenameEditExit. After Esc no rename is pending, and the editor just goes away.
    ReleaseRenameEdit();
    if (Grid->HandleAllocated()) SetFocus(Grid->Handle());
}

void TIconWindow::FinishRename(std::string text) {
    TDirItem* item = CurrentItem;
    if (!item || !Dir) return;
    // Cuts the name to 259 characters, the same limit the editor has.
    if (text.size() >= MAX_PATH) text.resize(MAX_PATH - 1);
    try {
        if (text.empty() || text.find_first_not_of(' ') == std::string::npos)
            throw ERenameError(FmtLoadStr(SInvalidFilename, {"\"" + text + "\""}));
        if (UseDescriptions && Simul4DOS) Dir->Desc.LoadFromFolder(Dir->Fullname);
        // The refreshed model is searched by this name, since the item may have moved to another
        // place in the order.
        const std::string newName = LowerName(text);
        item->Rename(text);
        Dir->Update();
        SelectItemNamed(newName);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The keys go on to the grid, also after a message box.
    if (HandleAllocated() && GetActiveWindow() == Handle() && Grid->HandleAllocated()) SetFocus(Grid->Handle());
}

void TIconWindow::RenameEditExit(TObject*) {
    // Leaving the editor by a loss of focus stores no text, so the name stays unchanged.
    ReleaseRenameEdit();
    // The grid takes the focus just while this window is the active one; otherwise it would pull
    // it away from the window the user went to.
    if (HandleAllocated() && IsWindowVisible(Handle()) && GetActiveWindow() == Handle() && Grid->HandleAllocated())
        SetFocus(Grid->Handle());
}

// ---------------------------------------------------------------- drags in the shell

void TIconWindow::GridEndDrag(TObject*, TObject* target, int, int) {
    ClipCursor(nullptr);
    // Tells GridMouseUp that the release belongs to a drag, so it keeps the selection.
    DragEnded = true;
    Grid->SetDropFocus(-1);
    // Replaces an alias cursor left over from Alt or from a foreign window.
    SetDragMode(DragCopy);
    // With a target, a control of this program has dealt with the drop; the rest is for drops
    // outside.
    if (target || !DropServer) return;
    if (GetKeyState(VK_LBUTTON) < 0) return;   // cancelled with the button still down
    try {
        // The window under the cursor now, not one passed on the way (a
        // drop refused over one of ours delivers nothing elsewhere).
        DropServer->CanDrop();
        DropServer->EndDrag();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TIconWindow::GridDragOver(TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
    FollowDragKeys(FolderWindowOfGrid(source));
    // Scrolling while dragging over the scroll bar's arrows.
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    if (Grid->RowCount() > Grid->VisibleRowCount() && x > Grid->Width() - GetSystemMetrics(SM_CXVSCROLL)) {
        // Each drag-over report above an arrow scrolls one row, up to the first or last full page.
        if (y < arrow && Grid->TopRow() > 0) Grid->SetTopRow(Grid->TopRow() - 1);
        else if (y > Grid->Height() - arrow && Grid->TopRow() < Grid->RowCount() - Grid->VisibleRowCount())
            Grid->SetTopRow(Grid->TopRow() + 1);
    }
    if (IsComputerGrid(source)) {
        accept = false;
        Grid->SetDropFocus(-1);
        return;
    }
    TDirItem* item = ItemAtPos(x, y, true);
    const bool takes = item && item->AcceptsDrop();
    const int index = Grid->CellAtPos(x, y);
    // Drags from elsewhere may land anywhere in the grid. The window's own items need an item that
    // takes drops and is not the focused one, since dropping them on free space would leave them
    // where they are.
    accept = source != Grid || (index != Grid->Focus() && takes);
    // A folder never goes into itself or below itself, whatever window the
    // drag came from.
    if (TIconWindow* from = FolderWindowOfGrid(source)) {
        // The folder the drop would end in: the item's own if it is a folder, this window's if no
        // item takes the drop. An item that takes drops but is no folder gives an empty path and
        // skips the test.
        const std::string into = takes && item->IsFolder() ? item->FullName() : (takes ? "" : Dir->PathNoSlash());
        if (!into.empty() && from->SelectionHolds(into)) accept = false;
        if (source == Grid && takes && Grid->Selected(index) && item->IsFolder()) accept = false;
    }
    // The mark is removed when the drag leaves or the drop is refused, so it does not stay behind
    // on a cell.
    Grid->SetDropFocus(accept && takes && state != dsDragLeave ? index : -1);
}

void TIconWindow::GridDragDrop(TObject*, TObject* source, int x, int y) {
    Grid->SetDropFocus(-1);
    try {
        TDirItem* item = ItemAtPos(x, y, true);
        // An item that takes drops has precedence over the window's folder and gets the source
        // control itself.
        if (item && item->AcceptsDrop()) {
            item->DragDrop(source);
            return;
        }
        TIconWindow* from = FolderWindowOfGrid(source);
        if (!from || !Dir) return;
        if (AltHeld()) throw ENotAvailable("Aliases are not available yet.");
        // The source window does the work, as the selection and the copy or move mode are its own.
        from->DropSelectionIntoFolder(*Dir);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TIconWindow::FormDragOver(TObject*, TObject* source, int, int, TDragState, bool& accept) {
    TIconWindow* from = FolderWindowOfGrid(source);
    FollowDragKeys(from);
    // Beside the grid there is no item to hit, so the window's own items are refused outright.
    accept = source != Grid && !IsComputerGrid(source);
    if (accept && from && Dir && from->SelectionHolds(Dir->PathNoSlash())) accept = false;
}

void TIconWindow::FormDragDrop(TObject*, TObject* source, int, int) {
    try {
        if (TIconWindow* from = FolderWindowOfGrid(source); from && Dir) from->DropSelectionIntoFolder(*Dir);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The transfers of a drop. They run the file operations directly; the
// confirmations, progress and aliases of the transfers replace this.
void TIconWindow::DropSelectionIntoFolder(TDirectory& target) {
    if (!Dir) return;
    // Compares paths as well as pointers, because another model may stand for the same folder.
    // This case ends with a box, the one below with an exception that the drop handlers show.
    if (&target == Dir || SamePath(target.PathNoSlash(), Dir->PathNoSlash())) {
        ErrorBoxRes(SItemsOntoThemselves);
        return;
    }
    if (SelectionHolds(target.PathNoSlash())) throw EFileOpError(LoadStr(SFolderIntoSub));
    if (UseDescriptions && Simul4DOS) target.Desc.LoadFromFolder(target.Fullname);
    // The mode is read once, so the whole batch goes the same way even if DragCopy changes while
    // it runs.
    const bool copy = DragCopy;
    TDirectory* own = Dir;
    TransferItems(
        SelectedItemsOf(*Dir, *Grid),
        [&](TDirItem& item) {
            if (copy) item.CopyToDir(target);
            else item.MoveToDir(target);
        },
        [&] {
            // A copy takes nothing out of the source, so its own Flush is needed after a move
            // alone. Both folders are flushed before either is read again.
            if (!copy) own->Flush();
            target.Flush();
            own->Update();
            target.Update();
            RefreshChangedFolders();
        });
}

void TIconWindow::DropSelectionIntoPath(const std::string& path) {
    if (!Dir) return;
    const std::string dest = AddSlash(path);
    CheckPathLength(dest);
    if (SamePath(dest, Dir->Fullname)) {
        ErrorBoxRes(SItemsOntoThemselves);
        return;
    }
    // If the target folder has a window open, its model takes the drop, so that window is updated
    // along with the files.
    if (TIconWindow* w = DesktopLinks.WindowOf(RemoveSlash(dest)); w && w->Dir) {
        DropSelectionIntoFolder(*w->Dir);
        return;
    }
    if (SelectionHolds(dest)) throw EFileOpError(LoadStr(SFolderIntoSub));
    const bool copy = DragCopy;
    TDirectory* own = Dir;
    TransferItems(
        SelectedItemsOf(*Dir, *Grid),
        [&](TDirItem& item) {
            if (copy) item.CopyToPath(dest);
            else item.MoveToPath(dest);
        },
        [&] {
            if (!copy) own->Flush();
            own->Update();
            // No model stands for the target here, so its path is noted for RefreshChangedFolders
            // instead of an Update.
            ChangedFolders.Add(RemoveSlash(dest));
            RefreshChangedFolders();
        });
}

// ---------------------------------------------------------------- other programs

void TIconWindow::DropServerFileDrop(TObject*, int, int, HWND target) {
    (void)target;
    // GetSelectedNames adds to the list, so the names of an earlier drop have to go first.
    DropServer->Files.Clear();
    GetSelectedNames(DropServer->Files);
}

void TIconWindow::DropServerDeskDrop(TObject*, int x, int y, HWND) {
    if (!CurrentItem || !CanEditSettings) return;
    TObject* made = ShortcutLinks.ShortcutMaker(*CurrentItem);
    // The place is 16 up and left of the drop point: a drop at (200,100) gives (184,84). If no
    // TExtForm comes back, there is nothing to place.
    if (auto* form = dynamic_cast<TExtForm*>(made)) form->SetMinimizedPos(POINT{x - 16, y - 16});
}

void TIconWindow::DropClientDropFiles(TObject*) {
    if (!Dir || !DropClient) return;
    TStringList files;
    // A copy of its own keeps the list independent of DropClient while the files are worked on.
    files.Assign(DropClient->Files);
    try {
        // A minimized window shows no grid to aim at, so the files go straight to its folder.
        if (WindowState() != wsMinimized) {
            POINT p = DropClient->DropPos;
            const RECT g = Grid->BoundsRect();
            if (PtInRect(&g, p)) {
                // The drop point counts from the form, ItemAtPos from the grid: with the grid at
                // (4,24), a drop at (50,80) is looked up at (46,56).
                TDirItem* item = ItemAtPos(p.x - g.left, p.y - g.top, true);
                if (item && item->AcceptsDrop()) {
                    item->DragDrop(&files);
                    return;
                }
            }
        }
        DropFileListInto(files, Dir->PathNoSlash());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TIconWindow::InputWndProc(TMessage& m) {
    if (m.Msg == CM_RELEASERENAME) {
        // The editor goes first and the rename follows, so any message box opens when no editor is
        // left.
        if (FRenameReleasing && RenameEdit) {
            TEdit* edit = RenameEdit;
            // Cleared before the deletion, so messages sent while the editor is destroyed do not
            // find it through this field.
            RenameEdit = nullptr;
            FRenameReleasing = false;
            delete edit;
        }
        if (FRenamePending) {
            // Lowered before the call: a message box in FinishRename handles messages, and another
            // release message must not start the same rename again.
            FRenamePending = false;
            FinishRename(std::move(FPendingRename));
        }
        m.Result = 0;
        return;
    }
    // When the window loses activation, the band is dropped without selecting and an open rename
    // ends unapplied. The message is not marked as handled.
    if (m.Msg == WM_ACTIVATE && LOWORD(m.WParam) == WA_INACTIVE) {
        EndBand(false);
        if (RenameEdit) ReleaseRenameEdit();
    }
}

} // namespace quorvex
