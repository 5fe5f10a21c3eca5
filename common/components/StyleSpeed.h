// The program's speed button: the class layer's speed button with two more
// looks, the Windows 95 button edge and the flat toolbar button that raises
// itself under the mouse, a bold caption while down, and an optional groove
// on the parent to its left.
#pragma once
#include "framework/SpeedButton.h"

namespace quorvex {

enum TSpeedStyle { sbSpeed, sbWin95, sbFlat };

class TStyleSpeed : public vcl::TSpeedButton {
public:
    explicit TStyleSpeed(vcl::TComponent* owner);
    TSpeedStyle Style() const { return FStyle; }
    void SetStyle(TSpeedStyle s);
    bool BoldOnDown = false;
    // With sbFlat: a groove drawn on the parent 5 pixels left of the button.
    bool Seperator = false;
    bool MouseInside() const { return FMouseInside; }

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void ButtonPressed(vcl::TSpeedButton* sender) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    TSpeedStyle FStyle = sbSpeed;
    bool FMouseInside = false;
};

} // namespace quorvex
