// The icon grid under every item view: cells addressed by one linear index
// (Row x ColCount + Col), one selection flag per cell, and the shell's
// selection rules (plain click, Ctrl toggle, Shift range from an anchor).
// Only the first Limit cells hold items; the owner draws them in OnDrawCell.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Grids.h"

namespace quorvex {

class EGridError : public vcl::Exception { using vcl::Exception::Exception; };

using TGridSelectEvent = std::function<void(vcl::TObject* Sender, int Index)>;
using TCellSelectedEvent = std::function<void(vcl::TObject* Sender, int Index, bool IsSelected)>;
using TMultiDrawCellEvent = std::function<void(vcl::TObject* Sender, int Index, RECT Rect, vcl::TGridDrawState State)>;
using TMultiSelectCellEvent = std::function<void(vcl::TObject* Sender, int Index, bool& CanSelect)>;

class TMultiGrid : public vcl::TCustomGrid {
public:
    explicit TMultiGrid(vcl::TComponent* owner);

    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const { return FSelCount; }
    vcl::TColor SelColor() const { return FSelColor; }
    void SetSelColor(vcl::TColor c);
    bool AllowMulti = true;
    int Limit() const { return FLimit; }
    void SetLimit(int v) { FLimit = v < 0 ? 0 : v; }
    // The linear index of the current cell; setting it moves the current
    // cell without selection changes or events.
    int Focus() const { return Row() * ColCount() + Col(); }
    void SetFocusIndex(int i);
    int DropFocus() const { return FDropFocus; }
    void SetDropFocus(int i);
    bool ThumbTrack() const { return (Options() & vcl::goThumbTracking) != 0; }
    void SetThumbTrack(bool v);
    // Whether the grid holds a multiple selection (Ctrl, Shift or a second
    // selected cell made it so).
    bool MultiSelecting() const { return FMulti; }

    RECT CellBounds(int index);
    // The cell under a client point; negative when there is none.
    int CellAtPos(int x, int y);
    // A programmatic click on a cell, with the same key rules as the user's.
    void SelectIndex(int index);
    void SelectAll();
    void DeselectAll();
    void ClearSelection();
    // Flows Limit items into as many columns as fit the width.
    void SizeToFit();
    // Changes the grid's size; selections and focus stay with their indices.
    void SetDimensions(int cols, int rows);
    void Lock() { ++FLock; }
    void Unlock() { if (FLock > 0) --FLock; }
    virtual void ChangeSelected(int index, bool v);

    TGridSelectEvent OnSelect;
    TCellSelectedEvent OnCellSelected;
    TMultiDrawCellEvent OnDrawCell;
    TMultiSelectCellEvent OnSelectCell;
    vcl::TNotifyEvent OnTopLeftChange;
    // The grid lost the mouse (another window took the capture, or the
    // system cancelled the mode): whatever held it must end now.
    vcl::TNotifyEvent OnCaptureLost;

    void WndProc(vcl::TMessage& m) override;

protected:
    bool SelectCell(int c, int r) override;
    void DrawCell(int c, int r, const RECT& rect, vcl::TGridDrawState state) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void TopLeftChanged() override { if (OnTopLeftChange) OnTopLeftChange(this); }
    void Paint(vcl::TCanvas& canvas) override;
    void PaintOverlay(vcl::TCanvas& canvas) override;

private:
    int CellTotal() const { return ColCount() * RowCount(); }
    void RecountSelection();
    std::vector<uint8_t> FSel;
    int FSelCount = 0;
    vcl::TColor FSelColor = vcl::clHighlight;
    bool FMulti = false;
    int FLock = 0;
    int FLimit = 0;
    int FDropFocus = -1;
    int FAnchor = -1;
    vcl::TFont FNormalFont;
    vcl::TFont FHighlightFont;
};

} // namespace quorvex
