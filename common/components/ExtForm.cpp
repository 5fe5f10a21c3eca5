/*
 * Lets a form be sized from bands inside its client area and keeps its size, place and icon
 * position across runs. Loaded takes the designed size as the minimum and as the first baseline;
 * each Resize then turns the new client size into deltas that StretchControls applies to chosen
 * controls. Mouse moves and presses are tested against the same bands, and a press in one is
 * passed on as a system sizing command.
 */
#include "common/components/ExtForm.h"

#include <algorithm>

using namespace vcl;

namespace quorvex {

namespace {
constexpr int kCorner = 16;
constexpr int kEdge = 4;
} // namespace

TExtForm::TExtForm(TComponent* owner) : TForm(owner) { IconWhenMinimized = true; }

void TExtForm::Loaded() {
    TForm::Loaded();
    // The base has finished loading by now, so these are the designed sizes. Later resizes measure
    // their deltas from this client size.
    MinTrackWidth = Width();
    MinTrackHeight = Height();
    LastClientWidth = ClientWidth();
    LastClientHeight = ClientHeight();
}

POINT TExtForm::GetMinimizedPos() { return IconPosition(); }

void TExtForm::SetMinimizedPos(POINT p) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, x = 2000 becomes 1872, which leaves 48 pixels for the icon.
    if (p.x >= sw) p.x = sw - 48;
    if (p.y >= sh) p.y = sh - 48;
    // An icon left or above the screen could never be reached again.
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    if (Visible()) Invalidate();
    // The placement gets P as its minimised position; the form shows as
    // its icon there, not activated.
    SetIconPosition(p);
    ShowAsIcon();
    SetVisible(true);
    MinPosition = p;
}

void TExtForm::ShowNormal() {
    SetWindowState(wsNormal);
    Show();
}

// Applies the deltas of the last Resize. They aren't reset afterwards, so a second call for the
// same resize would shift the controls again. With DeltaWidth 20, scLeft moves a control 20 pixels
// to the right and scWidth makes it 20 wider.
void TExtForm::StretchControls(std::initializer_list<TControl*> controls, int flags) {
    for (TControl* c : controls)
        c->SetBounds(c->Left() + ((flags & scLeft) ? DeltaWidth : 0), c->Top() + ((flags & scTop) ? DeltaHeight : 0),
                     c->Width() + ((flags & scWidth) ? DeltaWidth : 0),
                     c->Height() + ((flags & scHeight) ? DeltaHeight : 0));
}

void TExtForm::LoadPosition(const TProfile& ini, const std::string& section) {
    // The present bounds are the defaults, so a missing key leaves that value as it is.
    int l = ini.ReadInteger(section, "Left", Left());
    int t = ini.ReadInteger(section, "Top", Top());
    int w = ini.ReadInteger(section, "Width", Width());
    int h = ini.ReadInteger(section, "Height", Height());
    // A size below the designed one, or a place off the screen, edited by
    // hand or left from a larger screen, comes back to the nearest sane one.
    w = std::max(w, MinTrackWidth);
    h = std::max(h, MinTrackHeight);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // At least 32 pixels stay on the screen: with a width of 1920, l = 1900 becomes 1888. A form
    // wider than the screen may start left of it, down to sw - w. The lower bound is at most 0 and
    // the upper at least 0, as std::clamp needs.
    l = std::clamp(l, std::min(0, sw - w), std::max(0, sw - 32));
    t = std::clamp(t, 0, std::max(0, sh - 32));
    SetBounds(l, t, w, h);
}

// Besides reading the position this shows the form as an icon, since it goes through
// SetMinimizedPos.
void TExtForm::LoadMinPosition(const TProfile& ini, const std::string& section) {
    POINT p{ini.ReadInteger(section, "MinLeft", 128), ini.ReadInteger(section, "MinTop", 128)};
    SetMinimizedPos(p);
}

void TExtForm::SavePosition(TProfile& ini, const std::string& section) {
    // The normal rectangle, also while the form is minimised or maximised.
    RECT r = BoundsRect();
    if (HandleAllocated()) {
        WINDOWPLACEMENT wp{};
        // GetWindowPlacement needs the length set before the call.
        wp.length = sizeof wp;
        GetWindowPlacement(Handle(), &wp);
        r = wp.rcNormalPosition;
    }
    TIniUpdate burst(ini);
    ini.WriteInteger(section, "Left", r.left);
    ini.WriteInteger(section, "Top", r.top);
    ini.WriteInteger(section, "Width", r.right - r.left);
    ini.WriteInteger(section, "Height", r.bottom - r.top);
    POINT p = GetMinimizedPos();
    ini.WriteInteger(section, "MinLeft", p.x);
    ini.WriteInteger(section, "MinTop", p.y);
}

int TExtForm::SizingCommand(int x, int y, int w, int h) {
    // Corners come first because their 16-pixel zones overlap the 4-pixel edges. In a 300 x 200
    // area, (2, 10) gives SC_SIZE + 4 for the top left corner, while (2, 100) gives SC_SIZE + 1
    // for the left edge.
    if (x <= kCorner && y <= kCorner) return SC_SIZE + 4;
    if (x <= kCorner && y >= h - kCorner) return SC_SIZE + 7;
    if (x >= w - kCorner && y <= kCorner) return SC_SIZE + 5;
    if (x >= w - kCorner && y >= h - kCorner) return SC_SIZE + 8;
    if (x <= kEdge) return SC_SIZE + 1;
    if (y <= kEdge) return SC_SIZE + 3;
    if (x >= w - kEdge) return SC_SIZE + 2;
    if (y >= h - kEdge) return SC_SIZE + 6;
    return 0;
}

// Uses the same zones in the same order as SizingCommand; a change to one has to be made in the
// other, or the cursor promises a different sizing than the press starts.
TCursor TExtForm::SizingCursor(int x, int y, int w, int h) {
    if ((x <= kCorner && y <= kCorner) || (x >= w - kCorner && y >= h - kCorner)) return crSizeNWSE;
    if ((x >= w - kCorner && y <= kCorner) || (x <= kCorner && y >= h - kCorner)) return crSizeNESW;
    if (x <= kEdge || x >= w - kEdge) return crSizeWE;
    if (y <= kEdge || y >= h - kEdge) return crSizeNS;
    return crDefault;
}

void TExtForm::MouseMove(TShiftState s, int x, int y) {
    if (WindowState() == wsNormal) {
        TCursor c = SizingCursor(x, y, ClientWidth(), ClientHeight());
        SetCursor(c);
        // Shows the shape at once, unless a screen-wide cursor is set, which then takes
        // precedence.
        if (ScreenCursor() == crDefault) ::SetCursor(CursorHandle(c == crDefault ? crArrow : c));
    }
    TForm::MouseMove(s, x, y);
}

void TExtForm::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseDown(b, s, x, y);
    if (b == mbRight || WindowState() != wsNormal) return;
    int cmd = SizingCommand(x, y, ClientWidth(), ClientHeight());
    if (!cmd) return;
    // The system's sizing loop takes the mouse capture itself, so the form's own has to go first.
    // That loop also swallows the button release, which is why the pressed state is cleared here.
    ReleaseCapture();
    FMouseDownInside = false;
    SendMessageA(Handle(), WM_SYSCOMMAND, WPARAM(cmd), 0);
}

void TExtForm::Resize() {
    // An iconic form is skipped, so its tiny client size doesn't become a large negative delta and
    // restoring compares with the size before minimising.
    if (!(HandleAllocated() && IsIconic(FHandle))) {
        const int w = ClientWidth(), h = ClientHeight();
        DeltaWidth = w - LastClientWidth;
        DeltaHeight = h - LastClientHeight;
        LastClientWidth = w;
        LastClientHeight = h;
    }
    TForm::Resize();
}

void TExtForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_GETMINMAXINFO: {
        // The default handling fills the structure first; run later, it could overwrite the limits
        // set here.
        DefaultHandler(m);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
        if (BorderStyle == bsSingle) {
            mmi->ptMaxSize.x = GetSystemMetrics(SM_CXSCREEN) + 2;
            mmi->ptMaxSize.y = GetSystemMetrics(SM_CYSCREEN) + 2;
        }
        mmi->ptMinTrackSize.x = MinTrackWidth;
        mmi->ptMinTrackSize.y = MinTrackHeight;
        m.Result = 0;
        return;
    }
    case WM_GETDLGCODE:
        DefaultHandler(m);
        // Replaces the default answer, so a dialog manager leaves the Tab key to this window.
        m.Result = DLGC_WANTTAB;
        return;
    default:
        break;
    }
    TForm::WndProc(m);
}

void EnableControls(TWinControl& parent, bool enabled) {
    for (int i = 0; i < parent.ControlCount(); ++i) parent.Controls(i)->SetEnabled(enabled);
}

} // namespace quorvex
