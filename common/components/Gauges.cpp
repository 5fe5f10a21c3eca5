/*
 * Turns a 64-bit value within a range into a percentage or a number of blocks and paints it. Both
 * SetProgress versions work out the visible amount before and after storing the value and ask for
 * a repaint only when it differs. A range has to be set before a value that needs it, because
 * values outside the current range are ignored, not clamped.
 */
#include "common/components/Gauges.h"

#include <cmath>

using namespace vcl;

namespace quorvex {

TAbstractBar::TAbstractBar(TComponent* owner) : TGraphicControl(owner) {
    FWinClassName = "TAbstractBar";
    FWidth = 100;
    FHeight = 100;
}

void TAbstractBar::SetKind(TBarKind k) { if (k != FKind) { FKind = k; Changed(); } }
void TAbstractBar::SetForeColor(TColor c) { if (c != FForeColor) { FForeColor = c; Changed(); } }
void TAbstractBar::SetBackColor(TColor c) { if (c != FBackColor) { FBackColor = c; Changed(); } }
void TAbstractBar::SetMinValue(int64_t v) { if (v != FMinValue) { FMinValue = v; Changed(); } }
void TAbstractBar::SetMaxValue(int64_t v) { if (v != FMaxValue) { FMaxValue = v; Changed(); } }

int TAbstractBar::PercentDone() const {
    // An empty range would divide by zero, so it counts as 0 percent.
    if (FMaxValue == FMinValue || FProgress == FMinValue) return 0;
    // long double keeps 64 bits of mantissa: exact for any 64-bit span.
    long double p = (static_cast<long double>(FProgress) - FMinValue) /
                    (static_cast<long double>(FMaxValue) - FMinValue) * 100.0L;
    return int(p);
}

void TAbstractBar::SetProgress(int64_t v) {
    if (v == FProgress || v < FMinValue || v > FMaxValue) return;
    int before = PercentDone();
    FProgress = v;
    // In a range of 0 to 1000, going from 500 to 505 stores the value but stays at 50 percent, so
    // nothing is repainted.
    if (PercentDone() != before) Changed();
}

void TAbstractBar::Paint(TCanvas& canvas) {
    // The plain bar: the filled share in ForeColor, the rest in BackColor.
    RECT r = ClientRect();
    RECT done = r;
    const int pct = PercentDone();
    // Multiplying before dividing keeps the precision: 33 percent of 250 pixels gives 82. A
    // vertical bar grows from the bottom up.
    if (FKind == bkHorizontal) done.right = r.left + (r.right - r.left) * pct / 100;
    else done.top = r.bottom - (r.bottom - r.top) * pct / 100;
    canvas.BrushColor = FBackColor;
    canvas.FillRect(r);
    canvas.BrushColor = FForeColor;
    canvas.FillRect(done);
}

TWin95Gauge::TWin95Gauge(TComponent* owner) : TAbstractBar(owner) { FWinClassName = "TWin95Gauge"; }

void TWin95Gauge::SetBounds(int l, int t, int w, int h) {
    // Rounds down to 10n + 3: 100 becomes 93, while 103 stays. Only the length along the bar's
    // direction is changed.
    auto snap = [](int v) { return (v - 3) % 10 != 0 ? ((v - 3) / 10) * 10 + 3 : v; };
    if (FKind == bkHorizontal) w = snap(w);
    else h = snap(h);
    TAbstractBar::SetBounds(l, t, w, h);
}

int TWin95Gauge::BlockCapacity() const {
    int len = FKind == bkHorizontal ? FWidth : FHeight;
    // A length of 103 holds 10 blocks; 3 or less holds none.
    return len > 3 ? (len - 3) / 10 : 0;
}

int TWin95Gauge::Blocks() const {
    // Halves go to the even neighbour (the default rounding mode).
    return int(std::nearbyint(PercentDone() / 100.0 * BlockCapacity()));
}

void TWin95Gauge::SetProgress(int64_t v) {
    if (v == FProgress || v < FMinValue || v > FMaxValue) return;
    // Compares blocks where the base compares percent: with a capacity of 10, 41 and 44 percent
    // both show 4 blocks, so no repaint is needed.
    int before = Blocks();
    FProgress = v;
    if (Blocks() != before) Changed();
}

void TWin95Gauge::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    // The 2-pixel gaps between the blocks show the face colour.
    canvas.BrushColor = FColor;
    canvas.FillRect(r);
    canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    InflateRect(&r, -1, -1);
    const int blocks = Blocks();
    canvas.BrushColor = FForeColor;
    if (FKind == bkHorizontal) {
        RECT b{r.left, r.top, r.left + 8, r.bottom};
        for (int i = 0; i < blocks; ++i) {
            canvas.FillRect(b);
            OffsetRect(&b, 10, 0);
        }
        // After the loop b stands where the next block would begin; it is stretched to the end to
        // cover the unfilled part. When the bar is full that start lies beyond the end, and the
        // test leaves it out.
        b.right = FWidth - 3;
        canvas.BrushColor = FBackColor;
        if (b.right > b.left) canvas.FillRect(b);
    } else {
        // Vertical blocks run from the top downwards, unlike the base bar.
        RECT b{r.left, r.top, r.right, r.top + 8};
        for (int i = 0; i < blocks; ++i) {
            canvas.FillRect(b);
            OffsetRect(&b, 0, 10);
        }
        b.bottom = FHeight - 3;
        canvas.BrushColor = FBackColor;
        if (b.bottom > b.top) canvas.FillRect(b);
    }
}

} // namespace quorvex
