/*
 * Gives a grid of columns and rows a multiple selection addressed by one linear index, row *
 * columns + column. FSel has one flag per cell and FSelCount is the number of set flags;
 * SetSelected keeps the two in step, repaints the cell and reports it, while bulk changes recount
 * or reset. SelectCell holds the rules for plain, Ctrl and Shift selection and refuses cells from
 * FLimit on. While the lock count is above zero it agrees to everything without touching the
 * selection, which lets the focus and the dimensions be changed internally.
 */
#include "common/components/MultiGrid.h"

#include <algorithm>

using namespace vcl;

namespace quorvex {

TMultiGrid::TMultiGrid(TComponent* owner) : TCustomGrid(owner) {
    FWinClassName = "TMultiGrid";
    DefaultDrawing = false;
    SetGridLineWidth(0);
    SetOptions(Options() & ~goRangeSelect);
    FSel.assign(size_t(CellTotal()), 0);
}

bool TMultiGrid::Selected(int index) const {
    if (index < 0 || index >= CellTotal()) throw EListError("Index out of range");
    return FSel[size_t(index)] != 0;
}

void TMultiGrid::SetSelected(int index, bool v) {
    if (index < 0 || index >= CellTotal()) throw EGridError("Index of out range");
    // A flag that already has the value returns here; otherwise FSelCount would drift from the
    // flags.
    if ((FSel[size_t(index)] != 0) == v) return;
    FSel[size_t(index)] = v ? 1 : 0;
    if (v) {
        ++FSelCount;
        // A second selected cell switches multiple selection on, even where AllowMulti was off.
        if (!FMulti && FSelCount > 1) {
            FMulti = true;
            AllowMulti = true;
        }
    } else {
        --FSelCount;
    }
    // With 4 columns, index 6 is column 2 in row 1.
    InvalidateCell(index % ColCount(), index / ColCount());
    if (OnCellSelected) OnCellSelected(this, index, v);
}

void TMultiGrid::ChangeSelected(int index, bool v) {
    // The setter repaints the cell and reports the change.
    SetSelected(index, v);
}

void TMultiGrid::SetSelColor(TColor c) {
    if (c == FSelColor) return;
    FSelColor = c;
    if (FSelCount > 0) Invalidate();
}

void TMultiGrid::SetFocusIndex(int i) {
    if (i < 0 || i >= CellTotal()) return;
    // Row and column are set one after the other, so the focus may pass through a cell in between;
    // the lock keeps that cell from being selected or refused. The handler below has to unlock
    // too, or the grid would stay locked after an exception.
    Lock();
    try {
        SetRow(i / ColCount());
        SetCol(i % ColCount());
    } catch (...) {
        Unlock();
        throw;
    }
    Unlock();
}

// Repaints both the cell that loses the mark and the one that gets it. A negative index means no
// mark.
void TMultiGrid::SetDropFocus(int i) {
    if (i == FDropFocus) return;
    int cols = ColCount();
    if (FDropFocus >= 0) InvalidateCell(FDropFocus % cols, FDropFocus / cols);
    FDropFocus = i;
    if (i >= 0) InvalidateCell(i % cols, i / cols);
}

void TMultiGrid::SetThumbTrack(bool v) {
    SetOptions(v ? (Options() | goThumbTracking) : (Options() & ~goThumbTracking));
}

RECT TMultiGrid::CellBounds(int index) { return CellRect(index % ColCount(), index / ColCount()); }

int TMultiGrid::CellAtPos(int x, int y) {
    int c, r;
    if (!MouseToCell(x, y, c, r)) return -1;
    return r * ColCount() + c;
}

bool TMultiGrid::SelectCell(int c, int r) {
    if (FLock > 0) return true;
    const int index = r * ColCount() + c;
    // The handler is asked only about cells below FLimit and can still refuse them.
    bool can = index < FLimit;
    if (can && OnSelectCell) OnSelectCell(this, index, can);
    if (!can) return false;
    const TShiftState s = InputShift();
    const bool focused = HandleAllocated() && GetFocus() == FHandle;
    // Ctrl and Shift count only while the grid has the focus; otherwise the click is treated as a
    // plain one.
    if (AllowMulti && focused && (s & ssCtrl)) {
        FMulti = true;
        SetSelected(index, !Selected(index));
        FAnchor = -1;
    } else if (AllowMulti && focused && (s & ssShift)) {
        FMulti = true;
        if (FAnchor == -1) FAnchor = Focus();
        const int lo = std::min(FAnchor, index), hi = std::max(FAnchor, index);
        // Sets the range and clears everything outside it. The anchor stays: with the anchor at 3,
        // Shift on 7 selects 3 to 7, and Shift on 1 afterwards selects 1 to 3.
        for (int i = 0; i < FLimit; ++i) SetSelected(i, i >= lo && i <= hi);
    } else {
        FAnchor = -1;
        // A click on a cell of the selection keeps it (ready for dragging);
        // a click elsewhere leaves that one cell selected, whatever made the
        // others selected.
        if (!FSel[size_t(index)]) {
            // The old selection is cleared before the new cell is set, so the count goes through 0
            // to 1. In the other order SetSelected would see more than one and turn multiple
            // selection on again.
            FMulti = false;
            for (int i = 0; i < CellTotal(); ++i)
                if (FSel[size_t(i)]) SetSelected(i, false);
            SetSelected(index, true);
        }
    }
    if (OnSelect) OnSelect(this, index);
    return true;
}

void TMultiGrid::SelectIndex(int index) {
    if (index < 0 || index >= CellTotal()) return;
    const int oldC = Col(), oldR = Row();
    // The selection rules run first, and a refusal leaves the focus where it was. SetFocusIndex
    // then moves it under the lock, so the rules don't apply a second time.
    if (!SelectCell(index % ColCount(), index / ColCount())) return;
    SetFocusIndex(index);
    InvalidateCell(oldC, oldR);
    Update();
}

void TMultiGrid::SelectAll() {
    // FLimit may be larger than the number of cells, so both bounds are needed. Each changed cell
    // is reported singly, then OnSelect once.
    for (int i = 0; i < FLimit && i < CellTotal(); ++i) SetSelected(i, true);
    if (OnSelect) OnSelect(this, Focus());
}

void TMultiGrid::DeselectAll() {
    for (int i = 0; i < FLimit && i < CellTotal(); ++i) SetSelected(i, false);
    if (OnSelect) OnSelect(this, Focus());
}

// Writes the flags directly, so OnCellSelected is not called for the cells that lose their
// selection.
void TMultiGrid::ClearSelection() {
    std::fill(FSel.begin(), FSel.end(), 0);
    FSelCount = 0;
    FMulti = false;
    Invalidate();
}

void TMultiGrid::SizeToFit() {
    const int dcw = DefaultColWidth(), drh = DefaultRowHeight();
    int cols = std::max(1, Width() / dcw);
    int rows = FLimit / cols + (FLimit % cols > 0 ? 1 : 0);
    // When the rows don't fit the height, the columns are worked out again without the scroll
    // bar's width. With 10 cells 100 wide in a width of 400 there are 4 columns and 3 rows; a bar
    // 17 wide leaves 383, so 3 columns and 4 rows.
    if ((Height() - 4) / drh < rows) {
        cols = std::max(1, (Width() - GetSystemMetrics(SM_CXVSCROLL)) / dcw);
        rows = FLimit / cols + (FLimit % cols > 0 ? 1 : 0);
    }
    SetDimensions(cols, rows);
}

void TMultiGrid::SetDimensions(int cols, int rows) {
    if (cols == ColCount() && rows == RowCount()) return;
    cols = std::max(1, cols);
    rows = std::max(1, rows);
    Lock();
    try {
        const int focus = Focus();
        const size_t n = size_t(std::min(cols * rows, CellTotal()));
        // Columns and rows change in two steps, and SizeChanged cuts the flags to the size in
        // between. From 4 x 3 to 2 x 6 the grid has only 6 cells for a moment, which would lose
        // flags 6 to 11; the copy brings them back.
        std::vector<uint8_t> copy(FSel.begin(), FSel.begin() + std::ptrdiff_t(n));
        SetColCount(cols);
        SetRowCount(rows);
        std::copy(copy.begin(), copy.end(), FSel.begin());
        RecountSelection();
        // The focus keeps its linear index, not its column and row; an index beyond the new size
        // is ignored.
        SetFocusIndex(focus);
    } catch (...) {
        Unlock();
        throw;
    }
    Unlock();
    Invalidate();
}

void TMultiGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TCustomGrid::SizeChanged(oldColCount, oldRowCount);
    // Flags stay with their linear indices as far as the new size reaches.
    FSel.resize(size_t(CellTotal()), 0);
    RecountSelection();
    if (FDropFocus >= CellTotal()) FDropFocus = -1;
}

void TMultiGrid::RecountSelection() {
    // A resize can drop set flags without SetSelected, so the number is counted afresh. It relies
    // on a set flag being exactly 1.
    FSelCount = int(std::count(FSel.begin(), FSel.end(), uint8_t(1)));
}

namespace {
// FONT in COLOR as the grid's font: a font that already is keeps its handle,
// so that a paint does not make the same font again.
void FollowFont(TFont& font, const TFont& grid, TColor color) {
    if (font.Name() != grid.Name() || font.Size() != grid.Size() || font.Style() != grid.Style()) font.Assign(grid);
    font.SetColor(color);
}
} // namespace

void TMultiGrid::Paint(TCanvas& canvas) {
    // Both fonts are made ready before the cells are drawn, because DrawCell only points the
    // canvas at one of them.
    FollowFont(FNormalFont, FFont, clWindowText);
    FollowFont(FHighlightFont, FFont, clHighlightText);
    TCustomGrid::Paint(canvas);
}

void TMultiGrid::DrawCell(int c, int r, const RECT& rect, TGridDrawState state) {
    if (FLock > 0) return;
    TCanvas* canvas = Canvas();
    const int index = r * ColCount() + c;
    const bool sel = index < FLimit && FSel[size_t(index)];
    if (sel) {
        canvas->BrushColor = clHighlight;
        canvas->Font = &FHighlightFont;
        // With DefaultDrawing off, as the constructor sets it, a selected cell isn't filled here
        // and its background is left to OnDrawCell.
        if (DefaultDrawing) canvas->FillRect(rect);
    } else {
        canvas->BrushColor = FColor;
        canvas->Font = &FNormalFont;
        canvas->FillRect(rect);
    }
    // The handler gets the selection from FSel instead of the state passed in by the base grid.
    state = TGridDrawState(sel ? (state | gdSelected) : (state & ~gdSelected));
    state = TGridDrawState(state & ~gdFixed);
    if (index < FLimit && OnDrawCell) OnDrawCell(this, index, rect, state);
}

void TMultiGrid::WndProc(TMessage& m) {
    TCustomGrid::WndProc(m);
    if (m.Msg == WM_GETDLGCODE) {
        // Enter opens and Esc ends a band or a drag here: the dialog
        // manager does not take them for the form's buttons.
        const MSG* msg = reinterpret_cast<const MSG*>(m.LParam);
        // Added to the base's answer, which is why the base runs first. LParam is null when the
        // dialog manager asks in general and not about one message.
        m.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == '\r' || msg->wParam == 27))
            m.Result |= DLGC_WANTMESSAGE;
        return;
    }
    if (!OnCaptureLost) return;
    // Capture that goes to the grid's own window is not a loss, so it isn't reported.
    if ((m.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.LParam) != FHandle) || m.Msg == WM_CANCELMODE)
        OnCaptureLost(this);
}

void TMultiGrid::PaintOverlay(TCanvas& canvas) {
    if (FLock > 0 || FDropFocus < 0 || FDropFocus >= CellTotal()) return;
    RECT r = CellBounds(FDropFocus);
    // DrawFocusRect inverts pixels, so drawing it twice would erase it. SetDropFocus therefore
    // only invalidates cells and leaves the drawing to this overlay.
    if (!IsRectEmpty(&r)) DrawFocusRect(canvas.Handle(), &r);
}

} // namespace quorvex
