/*
 * Shows a scrollable grid of equally sized cells with one focused cell, and leaves the cell
 * contents to subclasses or event handlers. FLeftCol and FTopRow name the cell in the top-left
 * corner, and the conversions between cells and pixels start from them. Scroll bars, wheel and
 * keyboard lead to ScrollTo, which limits the position, moves the pixels and refreshes the bars.
 * Painting goes through an off-screen bitmap into Paint, which calls DrawCell for the cells in the
 * update area and sets FCanvas for the time of these calls.
 */
#include "framework/Grids.h"

#include <algorithm>

namespace vcl {

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "TCustomGrid";
    FColor = clWindow;
    FWidth = 320;
    FHeight = 120;
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::CreateHandleDone() {
    TCustomControl::CreateHandleDone();
    // UpdateScrollBars does nothing without a window, so counts and sizes set earlier reach the
    // bars here.
    UpdateScrollBars();
}

// While an input message is handled this is the state WndProc recorded for that message; otherwise
// the keyboard is read now.
TShiftState TCustomGrid::InputShift() const { return FInInput ? FInputShift : KeyboardShift(); }

// Pulls the focused column back into range without asking SelectCell: going from 10 columns to 4
// with FCol 9 leaves FCol 3. The bars come before ScrollTo because showing or hiding one changes
// the client size that limits the scroll position. SizeChanged gets the old counts, once the new
// ones are in force.
void TCustomGrid::SetColCount(int v) {
    v = std::max(1, v);
    if (v == FColCount) return;
    int oldC = FColCount, oldR = FRowCount;
    FColCount = v;
    if (FCol >= v) FCol = v - 1;
    UpdateScrollBars();
    ScrollTo(FLeftCol, FTopRow);
    Invalidate();
    SizeChanged(oldC, oldR);
}

void TCustomGrid::SetRowCount(int v) {
    v = std::max(1, v);
    if (v == FRowCount) return;
    int oldC = FColCount, oldR = FRowCount;
    FRowCount = v;
    if (FRow >= v) FRow = v - 1;
    UpdateScrollBars();
    ScrollTo(FLeftCol, FTopRow);
    Invalidate();
    SizeChanged(oldC, oldR);
}

void TCustomGrid::SetDefaultColWidth(int v) {
    v = std::max(1, v);
    if (v == FDefaultColWidth) return;
    FDefaultColWidth = v;
    UpdateScrollBars();
    ScrollTo(FLeftCol, FTopRow);
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
    v = std::max(1, v);
    if (v == FDefaultRowHeight) return;
    FDefaultRowHeight = v;
    UpdateScrollBars();
    ScrollTo(FLeftCol, FTopRow);
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int v) {
    v = std::max(0, v);
    if (v == FGridLineWidth) return;
    FGridLineWidth = v;
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions v) {
    if (v == FOptions) return;
    FOptions = v;
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
    if (v == FScrollBars) return;
    FScrollBars = v;
    UpdateScrollBars();
}

// Counts whole columns, but at least one: 200 pixels at a pitch of 65 make a page of 3, and with
// 10 columns scrolled to column 8 just 2 remain.
int TCustomGrid::VisibleColCount() {
    int page = std::max(1, ClientWidth() / ColPitch());
    return std::max(1, std::min(page, FColCount - FLeftCol));
}

int TCustomGrid::VisibleRowCount() {
    int page = std::max(1, ClientHeight() / RowPitch());
    return std::max(1, std::min(page, FRowCount - FTopRow));
}

// The highest top row that still fills the page: 100 rows with 4 to a page give 96, so rows 96 to
// 99 are shown.
int TCustomGrid::MaxTopRow() {
    int page = std::max(1, ClientHeight() / RowPitch());
    return std::max(0, FRowCount - page);
}

int TCustomGrid::MaxLeftCol() {
    int page = std::max(1, ClientWidth() / ColPitch());
    return std::max(0, FColCount - page);
}

// Returns an empty rectangle for a cell out of range or scrolled out of view. The grid line is
// left out, and a cell cut by the client edge keeps its full size.
RECT TCustomGrid::CellRect(int c, int r) {
    RECT e{0, 0, 0, 0};
    if (c < FLeftCol || r < FTopRow || c >= FColCount || r >= FRowCount) return e;
    RECT cl = ClientRect();
    int x = (c - FLeftCol) * ColPitch(), y = (r - FTopRow) * RowPitch();
    if (x >= cl.right || y >= cl.bottom) return e;
    return RECT{x, y, x + FDefaultColWidth, y + FDefaultRowHeight};
}

// Dividing by the pitch counts a point on a grid line to the cell on its left or above. c and r
// are -1 whenever the result is false.
bool TCustomGrid::MouseToCell(int x, int y, int& c, int& r) {
    c = r = -1;
    RECT cl = ClientRect();
    if (x < 0 || y < 0 || x >= cl.right || y >= cl.bottom) return false;
    int cc = FLeftCol + x / ColPitch(), rr = FTopRow + y / RowPitch();
    if (cc >= FColCount || rr >= FRowCount) return false;
    c = cc;
    r = rr;
    return true;
}

void TCustomGrid::InvalidateCell(int c, int r) {
    if (!HandleAllocated()) return;
    RECT rc = CellRect(c, r);
    if (IsRectEmpty(&rc)) return;
    InvalidateRect(FHandle, &rc, FALSE);
}

// SelectCell may refuse, and then nothing changes. The old cell is invalidated before FCol and
// FRow move, since its highlight has to go as well.
bool TCustomGrid::FocusCell(int c, int r) {
    if (c < 0 || r < 0 || c >= FColCount || r >= FRowCount) return false;
    if (!SelectCell(c, r)) return false;
    if (c != FCol || r != FRow) {
        InvalidateCell(FCol, FRow);
        FCol = c;
        FRow = r;
    }
    InvalidateCell(FCol, FRow);
    ClampInView();
    return true;
}

// Scrolls by the least amount that brings the focused cell onto the page: with top row 0, 4 rows
// to a page and FRow 6, top becomes 6 - 4 + 1 = 3 and rows 3 to 6 show.
void TCustomGrid::ClampInView() {
    if (!HandleAllocated()) return;
    int pageR = std::max(1, ClientHeight() / RowPitch());
    int pageC = std::max(1, ClientWidth() / ColPitch());
    int top = FTopRow, left = FLeftCol;
    if (FRow < top) top = FRow;
    else if (FRow >= top + pageR) top = FRow - pageR + 1;
    if (FCol < left) left = FCol;
    else if (FCol >= left + pageC) left = FCol - pageC + 1;
    ScrollTo(left, top);
}

void TCustomGrid::SetTopRow(int r) { ScrollTo(FLeftCol, r); }
void TCustomGrid::SetLeftCol(int c) { ScrollTo(c, FTopRow); }

void TCustomGrid::ScrollTo(int leftCol, int topRow) {
    leftCol = std::clamp(leftCol, 0, MaxLeftCol());
    topRow = std::clamp(topRow, 0, MaxTopRow());
    if (leftCol == FLeftCol && topRow == FTopRow) return;
    int dx = (FLeftCol - leftCol) * ColPitch(), dy = (FTopRow - topRow) * RowPitch();
    // Stored before UpdateScrollBars runs, because it takes the thumb positions from these fields.
    FLeftCol = leftCol;
    FTopRow = topRow;
    if (HandleAllocated()) {
        RECT cl = ClientRect();
        if (std::abs(dx) < cl.right && std::abs(dy) < cl.bottom)
            ScrollWindowEx(FHandle, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        else
            InvalidateRect(FHandle, nullptr, FALSE);
        UpdateScrollBars();
    }
    TopLeftChanged();
}

void TCustomGrid::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area, and Resize calls back into this method; the
    // flag stops that recursion.
    if (!HandleAllocated() || FUpdatingScrollBars) return;
    FUpdatingScrollBars = true;
    // Decide from the client size without bars: a bar that is needed only
    // because the other one is shown must not keep both alive.
    RECT cl = ClientRect();
    const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    const int cxV = GetSystemMetrics(SM_CXVSCROLL), cyH = GetSystemMetrics(SM_CYHSCROLL);
    int w = cl.right + ((style & WS_VSCROLL) ? cxV : 0);
    int h = cl.bottom + ((style & WS_HSCROLL) ? cyH : 0);
    const bool allowV = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const bool allowH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const int cp = ColPitch(), rp = RowPitch();
    // Whole rows and columns must fit; the last line is not needed.
    auto fitsRows = [&](int height) { return FRowCount <= std::max(1, height / rp); };
    auto fitsCols = [&](int width) { return FColCount <= std::max(1, width / cp); };
    // The bars affect each other. With 200 by 100 pixels, pitches of 50 and 20, and 5 columns and
    // 5 rows, the rows fit but the columns do not; a horizontal bar 17 pixels high leaves 83, room
    // for 4 rows, so the vertical bar is needed too.
    bool needV = allowV && !fitsRows(h);
    bool needH = allowH && !fitsCols(w - (needV ? cxV : 0));
    if (needH && !needV) needV = allowV && !fitsRows(h - cyH);
    if (needV) w -= cxV;
    if (needH) h -= cyH;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (needV) {
        si.nMin = 0;
        // nMax is the last index, and Windows lets the thumb reach nMax - nPage + 1: 100 rows with
        // a page of 4 give 96, the same as MaxTopRow.
        si.nMax = FRowCount - 1;
        si.nPage = UINT(std::max(1, h / rp));
        si.nPos = FTopRow;
        SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
    }
    ShowScrollBar(FHandle, SB_VERT, needV);
    if (needH) {
        si.nMin = 0;
        si.nMax = FColCount - 1;
        si.nPage = UINT(std::max(1, w / cp));
        si.nPos = FLeftCol;
        SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
    }
    ShowScrollBar(FHandle, SB_HORZ, needH);
    FUpdatingScrollBars = false;
}

void TCustomGrid::Scroll(int bar, WORD code, WORD thumb) {
    bool vert = bar == SB_VERT;
    int pos = vert ? FTopRow : FLeftCol;
    int page = vert ? std::max(1, ClientHeight() / RowPitch()) : std::max(1, ClientWidth() / ColPitch());
    int maxPos = vert ? MaxTopRow() : MaxLeftCol();
    switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = maxPos; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Without goThumbTracking the grid stays put during the drag and moves on
        // SB_THUMBPOSITION.
        if (code == SB_THUMBTRACK && !(FOptions & goThumbTracking)) return;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(FHandle, bar, &si);
        // The message carries the low 16 bits; the tracking position the rest.
        pos = int((unsigned(si.nTrackPos) & ~0xFFFFu) | thumb);
        if (pos > maxPos + page) pos = thumb;
        break;
    }
    default: return;
    }
    if (vert) ScrollTo(FLeftCol, pos);
    else ScrollTo(pos, FTopRow);
}

void TCustomGrid::Resize() {
    UpdateScrollBars();
    // A larger client area lowers MaxTopRow and MaxLeftCol, so the old position may now be too
    // far.
    ScrollTo(FLeftCol, FTopRow);
    Invalidate();
    TCustomControl::Resize();
}

void TCustomGrid::DrawCell(int c, int r, const RECT& rect, TGridDrawState state) {
    // Paint sets FCanvas for its own duration; a call without it draws nothing.
    if (!DefaultDrawing || !FCanvas) return;
    FCanvas->BrushColor = (state & gdSelected) ? clHighlight : FColor;
    FCanvas->FillRect(rect);
    if (state & gdFocused) DrawFocusRect(FCanvas->Handle(), &rect);
}

void TCustomGrid::Paint(TCanvas& canvas) {
    RECT cl = ClientRect();
    RECT clip;
    if (GetClipBox(canvas.Handle(), &clip) == NULLREGION) return;
    IntersectRect(&clip, &clip, &cl);
    const int cp = ColPitch(), rp = RowPitch();
    const bool focused = HandleAllocated() && GetFocus() == FHandle;
    // Starts at the first cell the clip touches: clip.top 130 at a pitch of 25 skips 5 rows from
    // FTopRow on.
    const int firstCol = FLeftCol + std::max(0, int(clip.left) / cp);
    const int firstRow = FTopRow + std::max(0, int(clip.top) / rp);
    TCanvas* saved = FCanvas;
    FCanvas = &canvas;
    TFont* cellFont = canvas.Font;
    TGdiObject<HBRUSH> lineBrush;
    for (int r = firstRow; r < FRowCount; ++r) {
        int y = (r - FTopRow) * rp;
        if (y >= clip.bottom) break;
        for (int c = firstCol; c < FColCount; ++c) {
            int x = (c - FLeftCol) * cp;
            if (x >= clip.right) break;
            RECT rc{x, y, x + FDefaultColWidth, y + FDefaultRowHeight};
            TGridDrawState st = 0;
            if (c == FCol && r == FRow) {
                st |= gdSelected;
                if (focused) st |= gdFocused;
            }
            // Set anew for each cell, as DrawCell may have changed the brush or font for the one
            // before.
            canvas.BrushColor = FColor;
            canvas.BrushStyle = bsSolid;
            canvas.Font = cellFont;
            DrawCell(c, r, rc, st);
            if (cp > FDefaultColWidth || rp > FDefaultRowHeight) {
                if (!lineBrush.Valid()) lineBrush.Reset(CreateSolidBrush(ColorToRGB(clBtnFace)));
                RECT v{rc.right, y, x + cp, y + rp}, h{x, rc.bottom, x + cp, y + rp};
                if (v.right > v.left) ::FillRect(canvas.Handle(), &v, lineBrush.Get());
                if (h.bottom > h.top) ::FillRect(canvas.Handle(), &h, lineBrush.Get());
            }
        }
    }
    FCanvas = saved;
    canvas.Font = cellFont;
    lineBrush.Reset();
    // What lies beyond the last column and the last row.
    TGdiObject<HBRUSH> background(CreateSolidBrush(ColorToRGB(FColor)));
    const HBRUSH bg = background.Get();
    // The reused buffer is not cleared beforehand, so the area beyond the cells has to be filled
    // here. With 3 columns at a pitch of 65 shown from column 0, endX is 195 and the strip from
    // there to the clip edge is filled.
    int endX = (FColCount - FLeftCol) * cp, endY = (FRowCount - FTopRow) * rp;
    if (endX < clip.right) { RECT r{std::max(endX, int(clip.left)), clip.top, clip.right, clip.bottom}; ::FillRect(canvas.Handle(), &r, bg); }
    if (endY < clip.bottom) { RECT r{clip.left, std::max(endY, int(clip.top)), clip.right, clip.bottom}; ::FillRect(canvas.Handle(), &r, bg); }
    PaintOverlay(canvas);
}

// A double click does not move the focused cell. The inherited handler runs last, when FCol and
// FRow have already changed.
void TCustomGrid::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (b == mbLeft && !(s & ssDouble)) {
        if (HandleAllocated() && GetFocus() != FHandle) ::SetFocus(FHandle);
        int c, r;
        if (MouseToCell(x, y, c, r)) FocusCell(c, r);
    }
    TCustomControl::MouseDown(b, s, x, y);
}

void TCustomGrid::KeyDown(WORD& key, TShiftState s) {
    TCustomControl::KeyDown(key, s);
    if (key == 0) return;
    int c = FCol, r = FRow;
    int pageR = std::max(1, ClientHeight() / RowPitch());
    const bool ctrl = (s & ssCtrl) != 0;
    switch (key) {
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_PRIOR: r -= pageR; break;
    case VK_NEXT: r += pageR; break;
    case VK_HOME: c = 0; if (ctrl) r = 0; break;
    case VK_END: c = FColCount - 1; if (ctrl) r = FRowCount - 1; break;
    case VK_TAB:
        if (!(FOptions & goTabs)) return;
        // Tab runs through the cells row by row: with 3 columns, column 2 of row 1 leads to column
        // 0 of row 2, and Shift+Tab goes the other way.
        if (s & ssShift) { if (--c < 0) { c = FColCount - 1; --r; } }
        else if (++c >= FColCount) { c = 0; ++r; }
        break;
    default: return;
    }
    c = std::clamp(c, 0, FColCount - 1);
    r = std::clamp(r, 0, FRowCount - 1);
    if (c != FCol || r != FRow) FocusCell(c, r);
    key = 0;
}

void TCustomGrid::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_PAINT: {
        // Drawn off screen, then copied in one go: no flicker, and far
        // fewer trips to the display.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        const RECT r = ps.rcPaint;
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w > 0 && h > 0) {
            // The buffer only grows, each side to the largest seen, so smaller repaints reuse it.
            if (!FBuffer.Valid() || FBufferW < w || FBufferH < h) {
                FBuffer.Reset();
                FBufferW = std::max(w, FBufferW);
                FBufferH = std::max(h, FBufferH);
                FBuffer.Reset(CreateCompatibleBitmap(dc, FBufferW, FBufferH));
            }
            TBitmapDC buffer(FBuffer.Get(), dc);
            const HDC mem = buffer.Get();
            // Shifts the origin so that Paint can use client coordinates: with r.left 100, x 100
            // lands in column 0 of the buffer. The clip region set next is what tells Paint which
            // cells to draw.
            SetWindowOrgEx(mem, r.left, r.top, nullptr);
            IntersectClipRect(mem, r.left, r.top, r.right, r.bottom);
            {
                // The inner block ends the canvas, which puts the old font back, while the
                // buffer's DC still exists.
                TCanvas canvas(mem);
                canvas.Font = &FFont;
                canvas.BrushColor = FColor;
                Paint(canvas);
            }
            BitBlt(dc, r.left, r.top, w, h, mem, r.left, r.top, SRCCOPY);
        }
        EndPaint(FHandle, &ps);
        m.Result = 0;
        return;
    }
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | ((FOptions & goTabs) ? DLGC_WANTTAB : 0);
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(m.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(m.WParam), HIWORD(m.WParam));
        m.Result = 0;
        return;
    case WM_MOUSEWHEEL: {
        // The high word is signed, with 120 to a notch: -240 gives -2 notches and raises the top
        // row by 6.
        int notches = short(HIWORD(m.WParam)) / WHEEL_DELTA;
        ScrollTo(FLeftCol, FTopRow - notches * 3);
        m.Result = 0;
        return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Paint decides on the focus rectangle by GetFocus, so the cell must be repainted when the
        // focus comes or goes.
        InvalidateCell(FCol, FRow);
        break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MOUSEMOVE:
    case WM_KEYDOWN: case WM_KEYUP: {
        // The previous values are put back on both ways out, so a message handled inside another
        // leaves the outer shift state intact. Mouse messages carry their state in WParam; key
        // messages do not.
        bool wasIn = FInInput;
        TShiftState was = FInputShift;
        FInInput = true;
        FInputShift = (m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) ? KeyboardShift() : KeysToShift(m.WParam);
        try {
            TCustomControl::WndProc(m);
        } catch (...) {
            FInInput = wasIn;
            FInputShift = was;
            throw;
        }
        FInInput = wasIn;
        FInputShift = was;
        return;
    }
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

// ---- TDrawGrid ---------------------------------------------------------

TDrawGrid::TDrawGrid(TComponent* owner) : TCustomGrid(owner) { FWinClassName = "TDrawGrid"; }

bool TDrawGrid::SelectCell(int c, int r) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, c, r, can);
    return can;
}

// OnDrawCell draws over the default background. With DefaultDrawing off the handler must fill rect
// itself, or older buffer contents show through.
void TDrawGrid::DrawCell(int c, int r, const RECT& rect, TGridDrawState state) {
    if (DefaultDrawing) TCustomGrid::DrawCell(c, r, rect, state);
    if (OnDrawCell) OnDrawCell(this, c, r, rect, state);
}

} // namespace vcl
