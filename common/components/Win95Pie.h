// The three-dimensional pie chart of the drive properties: the used part of
// a whole as a sector of a tilted disc with a rim of Depth pixels. Values
// are 64-bit, so a drive of any size is drawn from its byte counts.
#pragma once
#include <cstdint>

#include "framework/Controls.h"

namespace quorvex {

class TWin95PieChart : public vcl::TGraphicControl {
public:
    explicit TWin95PieChart(vcl::TComponent* owner);

    int Depth() const { return FDepth; }
    int64_t Value() const { return FValue; }
    int64_t Maximum() const { return FMaximum; }
    // Negative depths and values, and a whole of 0 or less, are ignored.
    void SetDepth(int v);
    void SetValue(int64_t v);
    void SetMaximum(int64_t v);
    vcl::TColor UsedColor = vcl::clBlue;
    vcl::TColor UsedShadowColor = vcl::clNavy;
    vcl::TColor FreeColor = vcl::clFuchsia;
    vcl::TColor FreeShadowColor = vcl::clPurple;
    vcl::TColor LineColor = vcl::clBlack;
    void SetColors(vcl::TColor used, vcl::TColor usedShadow, vcl::TColor free, vcl::TColor freeShadow,
                   vcl::TColor line);
    // The used part in whole percent (a value above the whole counts as all).
    int Percent() const;
    // The used angle in whole degrees, 0 to 360.
    int UsedAngle() const;

protected:
    void Paint(vcl::TCanvas& canvas) override;

private:
    int FDepth = 10;
    int64_t FValue = 80;
    int64_t FMaximum = 100;
};

} // namespace quorvex
