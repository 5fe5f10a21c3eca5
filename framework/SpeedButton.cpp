/*
 * Draws a button without a window of its own making and turns mouse input into its state. FDown is
 * the lasting state and FState the look, which also follows a press in progress. A press captures
 * the mouse, and the release either ends a plain click or goes through SetDown for a grouped
 * button. SetDown then informs the group through UpdateExclusive, and each other member adjusts
 * itself in ButtonPressed.
 */
#include "framework/SpeedButton.h"

#include "framework/Handles.h"

namespace vcl {

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    FWinClassName = "TSpeedButton";
    FWidth = 25;
    FHeight = 25;
}

void TSpeedButton::SetGroupIndex(int v) {
    if (v == FGroupIndex) return;
    FGroupIndex = v;
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool v) {
    if (v == FAllowAllUp) return;
    FAllowAllUp = v;
    UpdateExclusive();
}

// Without a group the button can't stay down. In a group without AllowAllUp a down button refuses
// to be raised here; it comes up when another member goes down, because ButtonPressed writes FDown
// directly.
void TSpeedButton::SetDown(bool v) {
    if (FGroupIndex == 0) v = false;
    if (v == FDown) return;
    if (FDown && !FAllowAllUp) return;
    FDown = v;
    FState = v ? bsExclusive : bsUp;
    Invalidate();
    UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
    if (FGroupIndex == 0 || !FParent) return;
    // A copy: a handler may change the parent's list.
    std::vector<TSpeedButton*> group;
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i)))
            if (b->FGroupIndex == FGroupIndex) group.push_back(b);
    for (TSpeedButton* b : group) b->ButtonPressed(this);
}

// Copying AllowAllUp keeps the setting the same across the group. The fields are set directly, as
// the setters would notify the group again.
void TSpeedButton::ButtonPressed(TSpeedButton* sender) {
    if (sender == this || sender->FGroupIndex != FGroupIndex) return;
    if (sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        Invalidate();
    }
    FAllowAllUp = sender->FAllowAllUp;
}

bool TSpeedButton::Inside(int x, int y) { return x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight(); }

void TSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !FEnabled) return;
    if (!FDown) {
        FState = bsDown;
        Repaint();
    }
    FDragging = true;
    SetCapture(FHandle);
}

void TSpeedButton::MouseMove(TShiftState s, int x, int y) {
    TGraphicControl::MouseMove(s, x, y);
    if (!FDragging) return;
    // A button that is already down looks the same wherever the pointer goes; only a raised one
    // follows it in and out.
    TButtonState ns = Inside(x, y) ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
    if (ns != FState) {
        FState = ns;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (b == mbLeft && FDragging) {
        // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
        // at once and that case would take the drag for an interrupted one.
        FDragging = false;
        if (GetCapture() == FHandle) ReleaseCapture();
        if (FGroupIndex == 0) {
            FState = bsUp;
            Invalidate();
        } else if (Inside(x, y)) {
            if (FDown && FAllowAllUp) SetDown(false);
            else SetDown(true);
        } else {
            FState = FDown ? bsExclusive : bsUp;
            Invalidate();
        }
    }
    TGraphicControl::MouseUp(b, s, x, y);
}

void TSpeedButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        if (!FMouseInControl && FEnabled) {
            // Windows reports a leave once per request, so tracking is asked for again at each
            // entry.
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, FHandle, 0};
            TrackMouseEvent(&t);
            FMouseInControl = true;
            MouseEnter();
        }
        break;
    case WM_MOUSELEAVE:
        FMouseInControl = false;
        MouseLeave();
        m.Result = 0;
        return;
    case WM_CAPTURECHANGED:
        // Another window took the capture: the press ends without a click and the look returns to
        // the lasting state.
        if (FDragging && reinterpret_cast<HWND>(m.LParam) != FHandle) {
            FDragging = false;
            FState = FDown ? bsExclusive : bsUp;
            Invalidate();
        }
        break;
    default:
        break;
    }
    TGraphicControl::WndProc(m);
}

void TSpeedButton::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    const bool down = FState == bsDown || FState == bsExclusive;
    canvas.BrushColor = FColor;   // clBtnFace unless the owner gives the button its own face
    canvas.FillRect(r);
    canvas.PenColor = clWindowFrame;
    canvas.FrameRect(r);
    InflateRect(&r, -1, -1);
    if (down) canvas.Frame3D(r, clBtnShadow, clBtnFace, 1);
    else canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);

    // Picture and caption side by side, centred as one unless Margin is set.
    canvas.Font = &FFont;
    SIZE text = FCaption.empty() ? SIZE{0, 0} : canvas.TextExtent(FCaption);
    const int gw = Glyph.Empty() ? 0 : Glyph.Width(), gh = Glyph.Empty() ? 0 : Glyph.Height();
    const int gap = (gw && text.cx) ? Spacing : 0;
    // With a width of 80, a 16 pixel picture, a gap of 4 and 30 pixels of text, the total is 50,
    // so the picture starts at 15 and the text at 35. When down, both move by one pixel.
    const int total = gw + gap + text.cx;
    int x = Margin >= 0 ? Margin : (FWidth - total) / 2;
    const int shift = down ? 1 : 0;
    if (gw) {
        TBitmapDC mem(Glyph.Handle(), canvas.Handle());
        COLORREF transparent = GetPixel(mem.Get(), 0, gh - 1);
        GdiTransparentBlt(canvas.Handle(), x + shift, (FHeight - gh) / 2 + shift, gw, gh, mem.Get(), 0, 0, gw, gh,
                          transparent);
    }
    if (text.cx) {
        canvas.BrushStyle = bsClear;
        TFont gray;
        if (!FEnabled) {
            gray.Assign(FFont);
            gray.SetColor(clGrayText);
            canvas.Font = &gray;
        }
        canvas.TextOut(x + gw + gap + shift, (FHeight - text.cy) / 2 + shift, FCaption);
        canvas.Font = &FFont;
        canvas.BrushStyle = bsSolid;
    }
}

} // namespace vcl
