// The hint window: a small pale window with a one-pixel frame that shows a
// text next to the mouse. The application keeps one for the hints of its
// controls; a window may have one of its own (the taskbar does).
#pragma once
#include <string>

#include "framework/Controls.h"

namespace vcl {

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);
    ~THintWindow() override;

    // The rectangle (at 0,0) that TEXT needs, lines broken at MAXWIDTH
    // pixels, frame and margins included.
    RECT CalcHintRect(int maxWidth, const std::string& text);
    // Shows TEXT in RECT (screen), moved inside the screen where it would
    // leave it; the window never takes the activation or the mouse.
    void ActivateHint(RECT rect, const std::string& text);
    // Hides the window (it is kept for the next hint).
    void ReleaseHandle();
    bool Showing();

    void WndProc(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& p) override;
    void Paint(TCanvas& canvas) override;
    void EraseBackground(HDC dc) override;
};

// The short and the long part of a hint "short|long" (either is the whole
// text when it has no '|').
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

} // namespace vcl
