// Panels and pictures.
#pragma once
#include "Controls.h"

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

void RegisterExtControls();

} // namespace vcl
