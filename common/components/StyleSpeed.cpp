/*
 * Gives a speed button two further edge styles by drawing over what the base class has painted.
 * Paint picks the edge from FStyle, the pressed state and, for sbFlat, the mouse flag, which
 * MouseEnter and MouseLeave set and follow with a repaint. ButtonPressed can also switch the
 * caption font to bold.
 */
#include "common/components/StyleSpeed.h"

#include "framework/Handles.h"

using namespace vcl;

namespace quorvex {

TStyleSpeed::TStyleSpeed(TComponent* owner) : TSpeedButton(owner) { FWinClassName = "TStyleSpeed"; }

void TStyleSpeed::SetStyle(TSpeedStyle s) {
    if (s == FStyle) return;
    FStyle = s;
    Invalidate();
}

namespace {

// Joins the points in order; the pen leaves out the end pixel, so the last point given is not
// painted. pts must hold at least one point, since the first is read before the loop.
void Line(TCanvas& c, TColor color, std::initializer_list<POINT> pts) {
    c.PenColor = color;
    auto it = pts.begin();
    c.MoveTo(it->x, it->y);
    for (++it; it != pts.end(); ++it) c.LineTo(it->x, it->y);
}

void Outline(TCanvas& c, TColor color, RECT r) {
    c.PenColor = color;
    c.FrameRect(r);
}

} // namespace

void TStyleSpeed::Paint(TCanvas& canvas) {
    TSpeedButton::Paint(canvas);
    const int w = FWidth, h = FHeight;
    const bool down = FState == bsDown || FState == bsExclusive;
    HDC dc = canvas.Handle();
    switch (FStyle) {
    case sbSpeed:
        break;
    case sbWin95:
        if (!down) {
            Line(canvas, clBtnHighlight, {{0, h - 1}, {0, 0}, {w - 1, 0}});
            Line(canvas, clBtnFace, {{1, h - 2}, {1, 1}, {w - 2, 1}});
            SetPixelV(dc, 0, h - 1, ColorToRGB(clWindowFrame));
            SetPixelV(dc, 1, h - 2, ColorToRGB(clBtnShadow));
        } else {
            Line(canvas, clBtnHighlight, {{w - 1, 1}, {w - 1, h - 1}, {0, h - 1}});
        }
        break;
    case sbFlat:
        Outline(canvas, clBtnFace, RECT{1, 1, w - 1, h - 1});
        if (FMouseInside || down) {
            Line(canvas, down ? clBtnShadow : clBtnHighlight, {{0, h - 1}, {0, 0}, {w - 1, 0}});
            // Ending at y = -1 makes this line include the top right pixel (w - 1, 0), which the
            // line before leaves out.
            Line(canvas, down ? clBtnHighlight : clBtnShadow, {{0, h - 1}, {w - 1, h - 1}, {w - 1, -1}});
        } else {
            Outline(canvas, clBtnFace, RECT{0, 0, w, h});
        }
        if (Seperator && FParent && FParent->HandleAllocated()) {
            // The groove lies outside the button, hence the parent's DC and coordinates: with
            // FLeft 40 its lines stand at x = 35 and 36.
            TWindowDC pdc(FParent->Handle());
            TCanvas pc(pdc.Get());
            Line(pc, clBtnShadow, {{FLeft - 5, FTop}, {FLeft - 5, FTop + h}});
            Line(pc, clBtnHighlight, {{FLeft - 4, FTop}, {FLeft - 4, FTop + h}});
        }
        break;
    }
}

void TStyleSpeed::ButtonPressed(TSpeedButton* sender) {
    TSpeedButton::ButtonPressed(sender);
    if (BoldOnDown) FFont.SetStyle(Down() ? TFontStyles(fsBold) : TFontStyles(0));
}

void TStyleSpeed::MouseEnter() {
    TSpeedButton::MouseEnter();
    if (FStyle == sbFlat) {
        FMouseInside = true;
        Invalidate();
    }
}

void TStyleSpeed::MouseLeave() {
    TSpeedButton::MouseLeave();
    if (FStyle == sbFlat) {
        FMouseInside = false;
        Invalidate();
    }
}

} // namespace quorvex
