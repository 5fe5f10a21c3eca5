// The speed button: a flat-faced button with a picture and a caption that
// can stay down. Buttons of one parent with the same GroupIndex (above 0)
// act as a group: one of them is down at a time, and with AllowAllUp a click
// on the down one raises it too.
#pragma once
#include "framework/Controls.h"

namespace vcl {

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);

    // The picture; the pixel at its bottom left is its transparent colour.
    TBitmap Glyph;
    // Distance of the picture from the left edge; -1 centres picture and caption.
    int Margin = -1;
    // Pixels between picture and caption.
    int Spacing = 4;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v);
    bool Down() const { return FDown; }
    void SetDown(bool v);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool v);
    TButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }

    void WndProc(TMessage& m) override;

protected:
    void Paint(TCanvas& canvas) override;
    void EraseBackground(HDC dc) override {}
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    // A button of this button's group (this one too) changed its state.
    virtual void ButtonPressed(TSpeedButton* sender);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Tells every button of the group that SENDER changed.
    void UpdateExclusive();

    TButtonState FState = bsUp;

private:
    bool Inside(int x, int y);
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FDragging = false;
    bool FMouseInControl = false;
};

} // namespace vcl
