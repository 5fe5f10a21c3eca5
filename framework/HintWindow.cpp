/*
 * Shows a hint text in a topmost popup that takes neither the activation nor the mouse.
 * CalcHintRect measures with the font and flags that Paint draws with, so a rectangle of that size
 * breaks the lines at the same places. ActivateHint places, shows and paints the window at once;
 * ReleaseHandle only hides it, and the next hint uses the same window again.
 */
#include "framework/HintWindow.h"

#include <algorithm>

#include "framework/Forms.h"
#include "framework/SysUtils.h"

namespace vcl {

namespace {
// Frame and margins: one pixel of frame, then the text three pixels in from
// the sides and two from the top and bottom.
constexpr int kMarginX = 4;
constexpr int kMarginY = 3;
// Shared by measuring and drawing, which must agree. DT_NOPREFIX shows an & as it is instead of
// underlining the next letter.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
} // namespace

std::string GetShortHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "THintWindow";
    FVisible = false;
    FColor = Application ? Application->HintColor : TColor(0x00C0FFFF);
}

// The window is destroyed here, while this class is still whole: once the base destructor runs,
// messages would no longer reach the overrides below.
THintWindow::~THintWindow() {
    BeginDestroy();
    DestroyHandle();
}

void THintWindow::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.Style = WS_POPUP | WS_CLIPSIBLINGS;
    p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    p.ClassStyle = CS_SAVEBITS;
    p.WndParent = Application ? Application->Handle() : nullptr;
    p.ID = 0;
}

RECT THintWindow::CalcHintRect(int maxWidth, const std::string& text) {
    // The text gets the width without margins, at least 1. For maxWidth 200 that is 192; a text
    // measured as 100 by 13 then returns 108 by 19.
    RECT r{0, 0, std::max(1, maxWidth - 2 * kMarginX), 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    std::wstring w = Utf8ToWide(text);
    DrawTextW(dc, w.c_str(), int(w.size()), &r, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    r.right += 2 * kMarginX;
    r.bottom += 2 * kMarginY;
    return r;
}

void THintWindow::ActivateHint(RECT rect, const std::string& text) {
    // Inside the screen: moved left from the right edge, above the point
    // from the bottom edge, never beyond the top-left corner.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    int x = rect.left, y = rect.top;
    if (x + w > sw) x = sw - w;
    if (y + h > sh) y = sh - h;
    // The limit at the top left comes last, so a hint larger than the screen shows its beginning.
    // On a screen 1920 wide, a hint of 300 at x = 1800 moves to 1620.
    x = std::max(0, x);
    y = std::max(0, y);
    SetCaption(text);
    FVisible = true;
    HWND hw = Handle();
    SetWindowPos(hw, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateBoundsFromWindow();
    // The window may already be showing another text at the same size, so all of it is marked for
    // painting.
    InvalidateRect(hw, nullptr, TRUE);
    UpdateWindow(hw);
}

void THintWindow::ReleaseHandle() {
    FVisible = false;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

bool THintWindow::Showing() { return FHandle && IsWindowVisible(FHandle); }

// Paint fills the whole client area itself; erasing first would only make the window flicker.
void THintWindow::EraseBackground(HDC dc) { (void)dc; }

void THintWindow::Paint(TCanvas& canvas) {
    RECT r;
    GetClientRect(FHandle, &r);
    canvas.BrushColor = FColor;
    canvas.FillRect(r);
    canvas.PenColor = clWindowFrame;
    canvas.FrameRect(r);
    HDC dc = canvas.Handle();
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    SetTextColor(dc, ColorToRGB(clWindowText));
    SetBkMode(dc, TRANSPARENT);
    std::wstring w = Utf8ToWide(FCaption);
    RECT t{r.left + kMarginX, r.top + kMarginY, r.right - kMarginX, r.bottom - kMarginY};
    DrawTextW(dc, w.c_str(), int(w.size()), &t, kTextFormat);
    SelectObject(dc, old);
}

void THintWindow::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_NCHITTEST:
        // The mouse goes to what lies below: a hint never stands in the way.
        m.Result = HTTRANSPARENT;
        return;
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        return;
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

} // namespace vcl
