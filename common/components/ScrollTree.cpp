#include "common/components/ScrollTree.h"

using namespace vcl;

namespace quorvex {

TScrollTree::TScrollTree(TComponent* owner) : TOutline(owner) { FWinClassName = "TScrollTree"; }

void TScrollTree::WndProc(TMessage& m) {
    if (m.Msg == WM_VSCROLL && (LOWORD(m.WParam) == SB_THUMBTRACK || LOWORD(m.WParam) == SB_THUMBPOSITION)) {
        // While the thumb is dragged the rows follow it only with
        // ThumbTracking; when it is released they always do. The scroll
        // range is the rows themselves; beyond 16 bits the position comes
        // from the scroll bar's tracking position.
        if (LOWORD(m.WParam) == SB_THUMBPOSITION || ThumbTracking) {
            int pos = HIWORD(m.WParam);
            if (RowCount() > 0xFFFF) {
                SCROLLINFO si{};
                si.cbSize = sizeof si;
                si.fMask = SIF_TRACKPOS;
                if (GetScrollInfo(Handle(), SB_VERT, &si)) pos = si.nTrackPos;
            }
            if (pos >= 0) SetTopRow(pos);
        }
        m.Result = 0;
        return;
    }
    TOutline::WndProc(m);
}

void TScrollTree::SetDropTarget(int row) {
    if (row == FDropRow) return;
    // Both rows are painted again; the mark itself is drawn from state.
    if (FDropRow != -1) InvalidateCell(0, FDropRow);
    FDropRow = row;
    if (row != -1) InvalidateCell(0, row);
}

void TScrollTree::PaintOverlay(TCanvas& canvas) {
    if (FDropRow < 0) return;
    RECT r = CellRect(0, FDropRow);
    if (r.bottom <= r.top) return;
    // The row's background is fresh at every paint, so the inverting
    // focus rectangle shows once and leaves nothing behind.
    SetTextColor(canvas.Handle(), RGB(0, 0, 0));
    SetBkColor(canvas.Handle(), RGB(255, 255, 255));
    DrawFocusRect(canvas.Handle(), &r);
}

int TScrollTree::RowAtPos(int x, int y) {
    int c, r;
    if (!MouseToCell(x, y, c, r) || !ItemOfRow(r)) return 0;
    RECT rc = CellRect(0, r);
    POINT pt{x, y};
    return PtInRect(&rc, pt) ? r : 0;
}

int TScrollTree::ItemAtPos(int x, int y) {
    int c, r;
    if (!MouseToCell(x, y, c, r) || !ItemOfRow(r)) return 0;
    RECT rc = CellRect(0, r);
    POINT pt{x, y};
    return PtInRect(&rc, pt) ? ItemOfRow(r) : 0;
}

bool TScrollTree::HasSubItemSelected() {
    int i = SelectedItem();
    return i > 0 && Items(i)->Level() > 1;
}

void TScrollTree::DeleteSelected() {
    int i = SelectedItem();
    if (i <= 0) return;
    TOutlineNode* n = Items(i);
    n->Collapse();
    TOutlineNode* parent = n->Parent();
    // Its previous sibling, when there is one, is closed too.
    TOutlineNode* prev = nullptr;
    int count = parent ? parent->ChildCount() : 0;
    if (parent) {
        for (int k = 0; k < count; ++k)
            if (parent->Child(k) == n) { prev = k > 0 ? parent->Child(k - 1) : nullptr; break; }
    } else {
        // Top-level siblings: the item before it at level 1.
        for (int k = n->Index() - 1; k >= 1; --k)
            if (Items(k)->Level() == 1) { prev = Items(k); break; }
    }
    if (prev) prev->Collapse();
    Delete(n->Index());
}

void TScrollTree::DottedLineTo(int x, int y) {
    TCanvas* c = Canvas();
    if (!c) return;
    HDC dc = c->Handle();
    POINT p{0, 0};
    GetCurrentPositionEx(dc, &p);
    COLORREF ink = ColorToRGB(c->PenColor);
    if (x == p.x && y != p.y) {
        int step = y > p.y ? 2 : -2;
        for (int yy = p.y; step > 0 ? yy < y : yy > y; yy += step) SetPixelV(dc, p.x, yy, ink);
    } else if (y == p.y && x != p.x) {
        int step = x > p.x ? 2 : -2;
        for (int xx = p.x; step > 0 ? xx < x : xx > x; xx += step) SetPixelV(dc, xx, p.y, ink);
    }
    MoveToEx(dc, x, y, nullptr);
}

} // namespace quorvex
