#include "common/components/Win95Pie.h"

#include <algorithm>
#include <cmath>

#include "framework/Handles.h"

using namespace vcl;

namespace quorvex {

TWin95PieChart::TWin95PieChart(TComponent* owner) : TGraphicControl(owner) {
    FWinClassName = "TWin95PieChart";
    SetBounds(0, 0, 122, 62);
}

void TWin95PieChart::SetDepth(int v) {
    if (v < 0 || v == FDepth) return;
    FDepth = v;
    Invalidate();
}

void TWin95PieChart::SetValue(int64_t v) {
    if (v < 0 || v == FValue) return;
    FValue = v;
    Invalidate();
}

void TWin95PieChart::SetMaximum(int64_t v) {
    if (v <= 0 || v == FMaximum) return;
    FMaximum = v;
    Invalidate();
}

void TWin95PieChart::SetColors(TColor used, TColor usedShadow, TColor free, TColor freeShadow, TColor line) {
    UsedColor = used;
    UsedShadowColor = usedShadow;
    FreeColor = free;
    FreeShadowColor = freeShadow;
    LineColor = line;
    Invalidate();
}

namespace {
double Fraction(int64_t value, int64_t maximum) {
    if (maximum <= 0) return 0;
    return std::clamp(double(value) / double(maximum), 0.0, 1.0);
}
} // namespace

int TWin95PieChart::Percent() const { return int(std::lround(Fraction(FValue, FMaximum) * 100)); }

int TWin95PieChart::UsedAngle() const { return int(std::lround(Fraction(FValue, FMaximum) * 360)); }

void TWin95PieChart::Paint(TCanvas& canvas) {
    const HDC dc = canvas.Handle();
    const int w = Width(), h = Height(), d = std::min(FDepth, std::max(0, h - 2));
    const int r = (h - d) / 2;
    const int u = UsedAngle();
    const double a = (270 - u) * 3.14159265358979323846 / 180;
    const int x = int(std::lround(std::sin(a) * w * 0.5)) + w / 2;
    const int y = int(std::lround(std::cos(a) * (h - d) * 0.5)) + r;

    TGdiObject<HPEN> line(CreatePen(PS_SOLID, 1, ColorToRGB(LineColor)));
    TGdiObject<HPEN> rimPen(CreatePen(PS_SOLID, 1, ColorToRGB(FreeShadowColor)));
    TGdiObject<HBRUSH> freeTop(CreateSolidBrush(ColorToRGB(FreeColor)));
    TGdiObject<HBRUSH> freeRim(CreateSolidBrush(ColorToRGB(FreeShadowColor)));
    TGdiObject<HBRUSH> usedTop(CreateSolidBrush(ColorToRGB(UsedColor)));
    TGdiObject<HBRUSH> usedRim(CreateSolidBrush(ColorToRGB(UsedShadowColor)));
    TGdiObject<HBRUSH> back(CreateSolidBrush(ColorToRGB(Color())));
    const HGDIOBJ oldPen = SelectObject(dc, line.Get());
    const HGDIOBJ oldBrush = SelectObject(dc, back.Get());

    RECT all{0, 0, w, h};
    FillRect(dc, &all, back.Get());
    // The lower half of the bottom face: the rim's outline.
    SelectObject(dc, freeRim.Get());
    Pie(dc, 0, d, w, h, 0, (h + d) / 2, w, (h + d) / 2);
    // Its straight edge hidden, the side edges drawn.
    SelectObject(dc, rimPen.Get());
    MoveToEx(dc, 1, r + d, nullptr);
    LineTo(dc, w - 1, r + d);
    SelectObject(dc, line.Get());
    MoveToEx(dc, 0, r, nullptr);
    LineTo(dc, 0, r + d);
    MoveToEx(dc, w - 1, r, nullptr);
    LineTo(dc, w - 1, r + d);
    // The top face free, then the used sector over it: clockwise from the
    // left point over the top. A full disc is one ellipse: a pie whose two
    // points meet is drawn differently by different systems.
    SelectObject(dc, u >= 360 ? usedTop.Get() : freeTop.Get());
    Ellipse(dc, 0, 0, w, h - d);
    if (u > 0 && u < 360) {
        SelectObject(dc, usedTop.Get());
        Pie(dc, 0, 0, w, h - d, x, y, 0, r);
    }
    // The front rim, free; the used part of it once the sector reaches the
    // front (more than half), the whole of it when the drive is full.
    SelectObject(dc, u >= 360 ? usedRim.Get() : freeRim.Get());
    if (d > 2) ExtFloodFill(dc, w / 2, h - 2, ColorToRGB(LineColor), FLOODFILLBORDER);
    if (u > 180 && u < 360 && d > 2) {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x, y + d);
        if (x + 1 < w - 1) {
            SelectObject(dc, usedRim.Get());
            ExtFloodFill(dc, x + 1, y + d - 2, ColorToRGB(LineColor), FLOODFILLBORDER);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

} // namespace quorvex
