/*
 * Panels and pictures paint themselves here, and timers run without a window of their own. Each
 * change to a timer goes through UpdateTimer, which keeps the system timer, FId and the map of ids
 * in step; TimerProc needs that map to get from an id back to its object.
 */
#include "framework/ExtCtrls.h"

#include <map>

#include "framework/Forms.h"

namespace vcl {

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "TPanel";
    FWidth = 185;
    FHeight = 41;
}

void TPanel::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    if (BorderStyle == bsSingleBorder) {
        canvas.PenColor = clWindowFrame;
        canvas.FrameRect(r);
        InflateRect(&r, -1, -1);
    }
    auto bevel = [&](TPanelBevel b) {
        if (b == bvRaised) canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
        else if (b == bvLowered) canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    };
    bevel(BevelOuter);
    InflateRect(&r, -BorderWidth, -BorderWidth);
    bevel(BevelInner);
    canvas.Font = &FFont;
    if (!FCaption.empty()) {
        SIZE s = canvas.TextExtent(FCaption);
        canvas.BrushStyle = bsClear;
        // Centred in what the insets leave: on a panel 185 wide, a caption of 85 starts at 50.
        canvas.TextOut((r.left + r.right - s.cx) / 2, (r.top + r.bottom - s.cy) / 2, FCaption);
    }
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    FWinClassName = "TImage";
    FWidth = 105;
    FHeight = 105;
}

void TImage::Paint(TCanvas& canvas) {
    if (Stretch) canvas.StretchDraw(ClientRect(), Picture);
    else canvas.Draw(0, 0, Picture);
}

void RegisterExtControls() {
    RegisterControlClass("TPanel", [](TComponent* o) -> TControl* { return new TPanel(o); });
    RegisterControlClass("TImage", [](TComponent* o) -> TControl* { return new TImage(o); });
}

namespace {
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}
} // namespace

// A new timer is enabled with an interval of 1000, so it runs from construction on.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() {
    // With the flag cleared UpdateTimer only stops the timer; otherwise it would start a new one
    // for a dying object.
    FEnabled = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool e) {
    if (e == FEnabled) return;
    FEnabled = e;
    UpdateTimer();
}

void TTimer::SetInterval(UINT ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    UpdateTimer();
}

// The old timer is killed first, so a new interval starts counting from zero. An interval of 0
// means no timer.
void TTimer::UpdateTimer() {
    if (FId) {
        KillTimer(nullptr, FId);
        Timers().erase(FId);
        FId = 0;
    }
    if (!FEnabled || FInterval == 0) return;
    FId = SetTimer(nullptr, 0, FInterval, TimerProc);
    if (FId) Timers()[FId] = this;
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    // KillTimer leaves WM_TIMER messages already queued, so an id no longer in the map can still
    // arrive and is ignored.
    if (it == Timers().end()) return;
    TTimer* t = it->second;
    try {
        if (t->OnTimer) t->OnTimer(t);
    } catch (...) {
        if (Application) Application->HandleException(t);
    }
}

} // namespace vcl
