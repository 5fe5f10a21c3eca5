// Progress bars: TAbstractBar keeps a value within a range and knows its
// percentage; TWin95Gauge draws it as a sunken bar of separate blocks, 8
// pixels long every 10 pixels. Both repaint only when what they show changes.
// Values are 64-bit, so byte counts of any size can be shown directly.
#pragma once
#include <cstdint>

#include "framework/Controls.h"

namespace quorvex {

enum TBarKind { bkHorizontal, bkVertical };

class TAbstractBar : public vcl::TGraphicControl {
public:
    explicit TAbstractBar(vcl::TComponent* owner);

    TBarKind Kind() const { return FKind; }
    void SetKind(TBarKind k);
    vcl::TColor ForeColor() const { return FForeColor; }
    void SetForeColor(vcl::TColor c);
    vcl::TColor BackColor() const { return FBackColor; }
    void SetBackColor(vcl::TColor c);
    int64_t MinValue() const { return FMinValue; }
    void SetMinValue(int64_t v);
    int64_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int64_t v);
    int64_t Progress() const { return FProgress; }
    // Values outside MinValue .. MaxValue are dropped.
    virtual void SetProgress(int64_t v);
    void AddProgress(int64_t delta) { SetProgress(FProgress + delta); }
    // 0 .. 100, truncated.
    int PercentDone() const;

protected:
    void EraseBackground(HDC dc) override {}
    void Paint(vcl::TCanvas& canvas) override;
    void Changed() { Invalidate(); }
    TBarKind FKind = bkHorizontal;
    vcl::TColor FForeColor = vcl::clNavy;
    vcl::TColor FBackColor = vcl::clSilver;
    int64_t FMinValue = 0;
    int64_t FMaxValue = 100;
    int64_t FProgress = 0;
};

class TWin95Gauge : public TAbstractBar {
public:
    explicit TWin95Gauge(vcl::TComponent* owner);
    // The length is kept at 10n + 3 pixels (n whole blocks and the frame).
    void SetBounds(int l, int t, int w, int h) override;
    void SetProgress(int64_t v) override;
    // Filled blocks now, and blocks at 100 %.
    int Blocks() const;
    int BlockCapacity() const;

protected:
    void Paint(vcl::TCanvas& canvas) override;
};

} // namespace quorvex
