// Grids: the one grid engine behind the icon grids, the drawing grid and the
// outline tree. Cells of one width and one height in ColCount columns and
// RowCount rows; a current cell (Col, Row) that mouse clicks and the
// navigation keys move, each move first asked of SelectCell; the visible
// part starts at (LeftCol, TopRow) and scrolls with the scroll bars.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "framework/Controls.h"
#include "framework/Handles.h"
#include "framework/SysUtils.h"

namespace vcl {

// The list error of the class layer (same definition as the string lists').
class EListError : public Exception { using Exception::Exception; };

using TGridOptions = uint32_t;
enum : uint32_t {
    goVertLine = 1,        // lines between the columns (GridLineWidth wide)
    goHorzLine = 2,        // lines between the rows
    goRangeSelect = 4,     // kept for the grids that clear it; the engine keeps one current cell
    goDrawFocusSelected = 8,
    goThumbTracking = 16,  // the grid scrolls while the scroll-bar thumb is dragged
    goTabs = 32            // Tab and Shift+Tab move between the cells
};

using TGridDrawState = uint8_t;
enum : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    void SetColCount(int v);
    void SetRowCount(int v);
    int DefaultColWidth() const { return FDefaultColWidth; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultColWidth(int v);
    void SetDefaultRowHeight(int v);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int v);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    // Whether the grid fills its selected cells itself before DrawCell.
    bool DefaultDrawing = true;

    // The current cell. Setting it asks SelectCell first, like a user's move.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCol(int c) { FocusCell(c, FRow); }
    void SetRow(int r) { FocusCell(FCol, r); }
    // Moves the current cell to (C, R) when SelectCell allows it, and
    // scrolls it into view; false when refused.
    bool FocusCell(int c, int r);

    int TopRow() const { return FTopRow; }
    int LeftCol() const { return FLeftCol; }
    void SetTopRow(int r);
    void SetLeftCol(int c);
    // Columns and rows that fit whole into the client area (at least 1).
    int VisibleColCount();
    int VisibleRowCount();

    // The client rectangle of a cell (empty when it is not in view).
    RECT CellRect(int c, int r);
    // The cell under a client point; false (C and R -1) when there is none.
    bool MouseToCell(int x, int y, int& c, int& r);
    void InvalidateCell(int c, int r);
    void InvalidateGrid() { Invalidate(); }
    // The canvas being painted on, while DrawCell runs (else null).
    TCanvas* Canvas() const { return FCanvas; }
    // The shift state of the input message being handled (the keys and
    // buttons down when it was made); the keyboard state outside input.
    TShiftState InputShift() const;

    void WndProc(TMessage& m) override;

protected:
    // Asked before every move of the current cell.
    virtual bool SelectCell(int c, int r) { (void)c; (void)r; return true; }
    // Draws one visible cell; STATE holds gdSelected for the current cell
    // and gdFocused when the grid has the focus too.
    virtual void DrawCell(int c, int r, const RECT& rect, TGridDrawState state);
    // ColCount or RowCount changed (the old values).
    virtual void SizeChanged(int oldColCount, int oldRowCount) { (void)oldColCount; (void)oldRowCount; }
    // TopRow or LeftCol changed.
    virtual void TopLeftChanged() {}
    // Drawn after all cells, on the same canvas (drop marks and the like).
    virtual void PaintOverlay(TCanvas& canvas) { (void)canvas; }

    void Paint(TCanvas& canvas) override;
    void EraseBackground(HDC dc) override {}
    void CreateParams(TCreateParams& p) override;
    void CreateHandleDone() override;
    void KeyDown(WORD& key, TShiftState s) override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void Resize() override;

    void UpdateScrollBars();
    // Keeps the current cell in view.
    void ClampInView();
    int ColPitch() const { return FDefaultColWidth + ((FOptions & goVertLine) ? FGridLineWidth : 0); }
    int RowPitch() const { return FDefaultRowHeight + ((FOptions & goHorzLine) ? FGridLineWidth : 0); }
    int MaxTopRow();
    int MaxLeftCol();

private:
    void ScrollTo(int leftCol, int topRow);
    void Scroll(int bar, WORD code, WORD thumb);
    int FColCount = 5, FRowCount = 5;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TGridOptions FOptions = goVertLine | goHorzLine;
    TScrollStyle FScrollBars = ssBoth;
    int FCol = 0, FRow = 0, FTopRow = 0, FLeftCol = 0;
    TCanvas* FCanvas = nullptr;
    // The picture a paint is drawn into before one copy to the window.
    TGdiObject<HBITMAP> FBuffer;   // the off-screen picture of the last paint
    int FBufferW = 0, FBufferH = 0;
    bool FUpdatingScrollBars = false;
    bool FInInput = false;
    TShiftState FInputShift = 0;
};

// A grid whose cells are drawn by its owner.
using TDrawCellEvent = std::function<void(TObject* Sender, int Col, int Row, RECT Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int Col, int Row, bool& CanSelect)>;

class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* owner);
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    bool SelectCell(int c, int r) override;
    void DrawCell(int c, int r, const RECT& rect, TGridDrawState state) override;
    void TopLeftChanged() override { if (OnTopLeftChanged) OnTopLeftChanged(this); }
};

} // namespace vcl
