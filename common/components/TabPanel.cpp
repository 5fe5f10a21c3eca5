/*
 * Draws a row of tabs over a page frame and keeps the chosen tab and the linked notebook's page in
 * step, in both directions. Clicks and arrow keys go through SetTabIndex, which lets OnChange
 * refuse before it turns the page; a page turned by the notebook itself comes back through
 * NotebookPageChanged. Painting lays the tabs out by text width and stores their right edges in
 * FTabs, and MouseDown finds its tab from those edges, so hit tests depend on an earlier paint.
 */
#include "common/components/TabPanel.h"

#include "framework/Handles.h"

using namespace vcl;

namespace quorvex {

TTabPanel::TTabPanel(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "TTabPanel";
    FWidth = 185;
    FHeight = 140;
    FTabs.Add("General");
    FTabs.OnChange = [this](TObject*) { Invalidate(); };
}

// The list's handler and the notebook's two handlers all point at this object, so they are
// detached before the members go.
TTabPanel::~TTabPanel() {
    BeginDestroy();
    FTabs.OnChange = nullptr;
    SetNotebook(nullptr);
}

void TTabPanel::SetTabs(const TStrings& tabs) {
    FTabs.Assign(tabs);
    Invalidate();
}

void TTabPanel::SetTabHeight(int h) {
    FTabHeight = h;
    if (FNotebook && FNotebook->Align() == alClient && FNotebook->Parent() == this) Realign();
    Invalidate();
}

RECT TTabPanel::ClientRect() {
    return RECT{0, FTabHeight, FWidth - 1, FHeight - 1};
}

int TTabPanel::TabRight(int i) const {
    if (i < 0 || i >= FTabs.Count()) return 0;
    return int(reinterpret_cast<intptr_t>(FTabs.Objects(i)));
}

void TTabPanel::InvalidateTabRow() {
    if (!FHandle) return;
    RECT r{0, 0, FWidth, FTabHeight + 1};
    InvalidateRect(FHandle, &r, FALSE);
}

void TTabPanel::SetTabIndex(int value) {
    if (value < 0 || value >= FTabs.Count() || value == FTabIndex) return;
    if (!Destroying() && OnChange) {
        bool allow = true;
        OnChange(this, value, allow);
        if (!allow) return;
    }
    FTabIndex = value;
    InvalidateTabRow();
    if (FNotebook) {
        // SetPageIndex can call back into NotebookPageChanged; the flag makes that call return at
        // once. It is cleared on an exception too, or later page changes would be ignored.
        FPageChanging = true;
        try {
            FNotebook->SetPageIndex(FTabIndex);
        } catch (...) {
            FPageChanging = false;
            throw;
        }
        FPageChanging = false;
    }
    // Every page keeps its window: hidden pages keep their controls' state.
}

// The old notebook is detached from this panel before the new one is taken over. The new one's
// page names and index replace the tabs without asking OnChange; with null the existing tabs stay.
void TTabPanel::SetNotebook(TNotebook* nb) {
    if (FNotebook == nb) return;
    if (FNotebook) {
        FNotebook->OnPageChanged = nullptr;
        FNotebook->OnFreeNotify = nullptr;
    }
    FNotebook = nb;
    if (!nb) return;
    FTabs.Assign(nb->PageNames());
    FTabIndex = nb->PageIndex();
    nb->OnPageChanged = Method(this, &TTabPanel::NotebookPageChanged);
    nb->OnFreeNotify = Method(this, &TTabPanel::NotebookFreed);
    Invalidate();
}

void TTabPanel::NotebookFreed(TObject*) { FNotebook = nullptr; }

void TTabPanel::NotebookPageChanged(TObject*) {
    if (FPageChanging || !FNotebook) return;
    if (FTabs.Count() != FNotebook->PageCount()) FTabs.Assign(FNotebook->PageNames());
    FTabIndex = FNotebook->PageIndex();
    Invalidate();
}

void TTabPanel::SelectNextTab(bool forward) {
    int count = FTabs.Count();
    if (count < 2) return;
    // Adding count keeps the left operand from going negative: with 3 tabs, back from tab 0 gives
    // (3 + 0 - 1) % 3 = 2.
    SetTabIndex(forward ? (FTabIndex + 1) % count : (count + FTabIndex - 1) % count);
}

void TTabPanel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (b == mbLeft && y < FTabHeight) {
        int before = FTabIndex;
        // The edges rise from left to right, so the first one beyond x belongs to the tab hit:
        // with edges 54 and 100, x = 54 picks tab 1. Right of the last edge no tab is chosen.
        for (int i = 0; i < FTabs.Count(); ++i)
            if (TabRight(i) > x) {
                SetTabIndex(i);
                break;
            }
        // The index is also unchanged when OnChange refuses or no tab is hit; such clicks give the
        // panel the focus as well.
        if (FTabIndex == before && FHandle) SetFocus(FHandle);
    }
    TCustomControl::MouseDown(b, s, x, y);
}

void TTabPanel::KeyDown(WORD& key, TShiftState s) {
    // Fewer than two tabs: the arrows have nothing to step to.
    if (key == VK_RIGHT) SelectNextTab(true);
    else if (key == VK_LEFT) SelectNextTab(false);
    TCustomControl::KeyDown(key, s);
}

void TTabPanel::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move between controls, and
        // KeyDown would not see them.
        m.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateTabRow();
        break;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

namespace {

// Lines as the pen draws them: from the first point up to, but not
// including, the last one.
struct TLines {
    HDC dc;
    void Line(int x1, int y1, int x2, int y2, TColor c) {
        TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, ColorToRGB(c)));
        TSelectObject select(dc, pen.Get());
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    }
    void Pixel(int x, int y, TColor c) { SetPixelV(dc, x, y, ColorToRGB(c)); }
};

} // namespace

void TTabPanel::Paint(TCanvas& canvas) {
    const int w = FWidth, h = FHeight, th = FTabHeight;
    HDC dc = canvas.Handle();
    // The page frame, raised.
    canvas.BrushColor = FColor;
    canvas.BrushStyle = bsSolid;
    RECT page{0, th + 1, w - 2, h - 2};
    canvas.FillRect(page);
    TLines frame{dc};
    frame.Line(0, th, 0, h - 1, clBtnHighlight);
    frame.Line(1, h - 2, w - 2, h - 2, clBtnShadow);
    frame.Line(w - 2, h - 2, w - 2, th, clBtnShadow);
    frame.Line(w - 1, th, w - 1, h - 1, clWindowFrame);
    frame.Line(w - 1, h - 1, -1, h - 1, clWindowFrame);

    // The tab row, drawn off-screen and copied over the top.
    if (w <= 0 || th < 0) return;
    // The bitmap has th + 1 rows, so the copy includes the baseline at y = th and covers what the
    // frame lines put there.
    TGdiObject<HBITMAP> bmp(CreateCompatibleBitmap(dc, w, th + 1));
    TBitmapDC mem(bmp.Get(), dc);
    PaintTabRow(mem.Get(), w);
    BitBlt(dc, 0, 0, w, th + 1, mem.Get(), 0, 0, SRCCOPY);
}

void TTabPanel::PaintTabRow(HDC mem, int w) {
    const int th = FTabHeight;
    TCanvas c(mem);
    c.BrushColor = FColor;
    RECT all{0, 0, w, th + 1};
    c.FillRect(all);
    c.Font = &FFont;
    c.BrushStyle = bsClear;
    TLines l{mem};
    const int sel = FTabIndex;
    const bool focused = FHandle && GetFocus() == FHandle;

    auto rightEdge = [&](int p, bool selected) {
        if (selected) {
            l.Line(p + 1, 2, p + 1, th, clWindowFrame);
            l.Pixel(p, 1, clWindowFrame);
            l.Line(p, 2, p, th + 1, clBtnShadow);
        } else {
            l.Line(p - 1, 4, p - 1, th, clWindowFrame);
            l.Pixel(p - 2, 3, clWindowFrame);
            l.Line(p - 2, 4, p - 2, th, clBtnShadow);
        }
    };

    // Storing the edges is no change of the tabs (it would paint again).
    TNotifyEvent changed = std::move(FTabs.OnChange);
    FTabs.OnChange = nullptr;
    int x = 2;
    const int n = FTabs.Count();
    for (int i = 0; i < n; ++i) {
        std::string text = FTabs[i];
        SIZE ts = c.TextExtent(text);
        // For a text 40 pixels wide in the first tab, right = 2 + 40 + 12 = 54 and tx = 2 + 6 - 1
        // = 7.
        int right = x + ts.cx + 12;
        int top = i == sel ? 0 : 2;
        int tx = x + (right - x - ts.cx) / 2 - 1;
        c.TextOut(tx, top + 3, text);
        if (i == sel && focused) {
            RECT fr{tx - 4, top + 2, tx - 4 + ts.cx + 9, top + 2 + ts.cy + 2};
            DrawFocusRect(mem, &fr);
        }
        // The top line.
        if (i == sel) l.Line(x, top, right, top, clBtnHighlight);
        else if (i == sel - 1) l.Line(x + 2, top, right - 1, top, clBtnHighlight);
        else if (i == sel + 1) l.Line(x, top, right - 2, top, clBtnHighlight);
        else l.Line(x + 2, top, right - 2, top, clBtnHighlight);
        if (i == sel) {
            // Open at the bottom: the baseline stops under the chosen tab.
            l.Line(0, th, x - 1, th, clBtnHighlight);
            l.Line(right + 1, th, w - 1, th, clBtnHighlight);
            l.Line(x - 2, 2, x - 2, th, clBtnHighlight);
            l.Pixel(x - 1, 1, clBtnHighlight);
        } else {
            if (i != sel + 1) {
                l.Line(x, 4, x, th, clBtnHighlight);
                l.Pixel(x + 1, 3, clBtnHighlight);
            }
            // x is the left neighbour's right edge, which is drawn from here. After the chosen tab
            // that edge takes columns x and x + 1, so the left line above is skipped.
            if (i > 0) rightEdge(x, i - 1 == sel);
        }
        if (i == n - 1) rightEdge(right, i == sel);
        FTabs.PutObject(i, reinterpret_cast<void*>(intptr_t(right)));
        x = right;
    }
    FTabs.OnChange = std::move(changed);
    // The copy in Paint overwrites the frame's pixel at this corner, so it is set again here.
    l.Pixel(w - 1, th, clWindowFrame);
}

} // namespace quorvex
