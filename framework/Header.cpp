/*
 * Lays out titled sections from left to right and lets the mouse drag the right edge of any but
 * the last. The change event of the title list keeps one stored width per title; rectangles, hit
 * tests and painting are worked out from those widths on every call. FDragSection holds a drag
 * from button down until button up or loss of capture: moves that change the width report it
 * through Sizing, and the end reports it through Sized.
 */
#include "framework/Header.h"

#include <algorithm>

namespace vcl {

namespace {
// How far from a section's right edge the mouse may be to grip it.
constexpr int kGrip = 2;
}

THeader::THeader(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "THeader";
    FWidth = 250;
    FHeight = 25;
    FSections.OnChange = Method(this, &THeader::SectionsChanged);
}

// FWidths is destroyed before FSections, so a change reported while the titles go would resize a
// dead vector; the handler is taken off first.
THeader::~THeader() { FSections.OnChange = nullptr; }

void THeader::SectionsChanged(TObject*) {
    // Widths belong to positions, not titles: with 40, 90 and 70, removing the first title leaves
    // 40 and 90.
    FWidths.resize(size_t(FSections.Count()), DefaultSectionWidth);
    Invalidate();
}

int THeader::SectionWidth(int i) const {
    if (i < 0 || i >= int(FWidths.size())) return 0;
    return FWidths[size_t(i)];
}

void THeader::SetSectionWidth(int i, int width) {
    if (i < 0 || i >= SectionCount()) return;
    FWidths.resize(size_t(SectionCount()), DefaultSectionWidth);
    // Only negative widths are raised here; MinSectionWidth applies to dragging alone.
    FWidths[size_t(i)] = std::max(0, width);
    Invalidate();
}

RECT THeader::SectionRect(int i) {
    RECT r{0, 0, 0, 0};
    if (i < 0 || i >= SectionCount()) return r;
    RECT c = ClientRect();
    int x = 0;
    for (int k = 0; k < i; ++k) x += SectionWidth(k);
    r.left = x;
    r.top = 0;
    r.bottom = c.bottom;
    r.right = x + SectionWidth(i);
    // Three sections of 64 in a client area 250 wide: the last starts at 128 and is stretched from
    // 192 to 250.
    if (i == SectionCount() - 1 && r.right < c.right) r.right = c.right;
    return r;
}

int THeader::EdgeAt(int x) {
    // The last section's edge is the control's own: it cannot be gripped.
    // Of edges close together the later one wins, so that a section dragged
    // down to nothing can be widened again.
    int found = -1;
    // Widths 50, 0, 60 and 40 give the edges 50, 50 and 110. At x = 51 section 0 matches, then
    // section 1, which is returned. Edges never decrease, so the loop may stop at the first one
    // too far right.
    int edge = 0;
    for (int i = 0; i + 1 < SectionCount(); ++i) {
        edge += SectionWidth(i);
        if (x >= edge - kGrip && x <= edge + kGrip) found = i;
        else if (edge > x + kGrip) break;
    }
    return found;
}

int THeader::SectionAt(int x) {
    for (int i = 0; i < SectionCount(); ++i) {
        RECT r = SectionRect(i);
        if (x >= r.left && x < r.right) return i;
    }
    return -1;
}

void THeader::Paint(TCanvas& canvas) {
    RECT c = ClientRect();
    canvas.BrushColor = FColor;
    canvas.FillRect(c);
    canvas.Font = &FFont;
    for (int i = 0; i < SectionCount(); ++i) {
        RECT r = SectionRect(i);
        if (r.right <= r.left) continue;
        DrawSection(canvas, i, r);
    }
}

void THeader::DrawSection(TCanvas& canvas, int index, const RECT& rect) {
    RECT r = rect;
    canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
    canvas.BrushColor = FColor;
    canvas.FillRect(r);
    std::string text = FSections[index];
    if (text.empty()) return;
    SIZE s = canvas.TextExtent(text);
    // The title must not paint over the face; the brush is set solid again because the next
    // section fills with the same canvas.
    canvas.BrushStyle = bsClear;
    RECT clip{r.left + 1, r.top, r.right - 1, r.bottom};
    canvas.TextRect(clip, r.left + 3, rect.top + (rect.bottom - rect.top - s.cy) / 2, text);
    canvas.BrushStyle = bsSolid;
}

void THeader::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_SETCURSOR:
        if (LOWORD(m.LParam) == HTCLIENT && AllowResize) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(FHandle, &pt);
            if (FDragSection >= 0 || EdgeAt(pt.x) >= 0) {
                ::SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
                m.Result = 1;
                return;
            }
        }
        break;
    case WM_LBUTTONDOWN: {
        int x = short(LOWORD(m.LParam));
        int edge = AllowResize ? EdgeAt(x) : -1;
        if (edge >= 0) {
            FDragSection = edge;
            FDragStartX = x;
            FDragStartWidth = SectionWidth(edge);
            SetCapture(FHandle);
            m.Result = 0;
            return;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (FDragSection >= 0) {
            int x = short(LOWORD(m.LParam));
            // Measured from the start of the drag, so limited moves do not add up: width 80
            // gripped at x = 100 becomes 110 at x = 130, and at x = 10 the -10 is raised to
            // MinSectionWidth.
            int w = std::max(MinSectionWidth, FDragStartWidth + x - FDragStartX);
            if (w != SectionWidth(FDragSection)) {
                SetSectionWidth(FDragSection, w);
                Update();
                Sizing(FDragSection, w);
            }
            m.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FDragSection >= 0) {
            int section = FDragSection;
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case
            // would otherwise report Sized a second time.
            FDragSection = -1;
            ReleaseCapture();
            Sized(section, SectionWidth(section));
            m.Result = 0;
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        if (FDragSection >= 0 && reinterpret_cast<HWND>(m.LParam) != FHandle) {
            // The drag was taken away: what was dragged so far stays.
            int section = FDragSection;
            FDragSection = -1;
            Sized(section, SectionWidth(section));
        }
        break;
    case WM_SIZE:
        TCustomControl::WndProc(m);
        Invalidate();
        return;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

} // namespace vcl
