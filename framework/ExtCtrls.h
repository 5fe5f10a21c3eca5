// Panels, pictures and timers.
#pragma once
#include "framework/Controls.h"

namespace vcl {

enum TPanelBevel { bvNone, bvLowered, bvRaised };
enum TBorderStyle { bsNoBorder, bsSingleBorder };

// A frame for other controls: an optional single border of BorderWidth
// pixels in clWindowFrame, and bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);
    TPanelBevel BevelOuter = bvRaised;
    TPanelBevel BevelInner = bvNone;
    TBorderStyle BorderStyle = bsNoBorder;
    int BorderWidth = 0;

protected:
    void Paint(TCanvas& canvas) override;
};

// A picture, drawn at the top left or stretched over the control.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    TBitmap Picture;
    bool Stretch = false;

protected:
    void Paint(TCanvas& canvas) override;
};

// A timer: OnTimer every Interval milliseconds while Enabled (a thread
// timer of the thread that made it, dispatched by its message loop).
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool e);
    UINT Interval() const { return FInterval; }
    void SetInterval(UINT ms);
    TNotifyEvent OnTimer;

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
    void UpdateTimer();
    UINT_PTR FId = 0;
    bool FEnabled = true;
    UINT FInterval = 1000;
};

void RegisterExtControls();

} // namespace vcl
