/*
 * Checks a percent bar and a segmented gauge on a visible form: the arithmetic from value to block
 * count, the snapping of the length, and which changes ask for a repaint. The fixture builds a
 * fresh form for each test and deletes it afterwards. One test paints the gauge into a bitmap and
 * reads single pixels, so it does not depend on what the screen shows.
 */
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "common/components/Gauges.h"

using namespace vcl;
using namespace quorvex;

namespace {

class TGaugeForm : public TForm {
public:
    explicit TGaugeForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TGaugeTestForm";
        SetBounds(60, 60, 400, 200);
        Gauge = new TWin95Gauge(this);
        Gauge->SetParent(this);
        // 263 is already a snapped length, 26 blocks of 10 pixels plus 3, so the gauge keeps it.
        Gauge->SetBounds(10, 10, 263, 20);
        Bar = new TAbstractBar(this);
        Bar->SetParent(this);
        Bar->SetBounds(10, 50, 100, 20);
    }
    TWin95Gauge* Gauge;
    TAbstractBar* Bar;
};

class GaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateForm<TGaugeForm>(Application);
        Form->Show();
    }
    void TearDown() override { delete Form; }
    // Whether setting the value made the control ask for a repaint.
    static bool Repaints(TControl* c, const std::function<void()>& change) {
        // Emptying the update region first means that whatever is found afterwards came from the
        // change. The form has to be visible, because Windows collects no update region for a
        // hidden window.
        ValidateRect(c->Handle(), nullptr);
        change();
        return GetUpdateRect(c->Handle(), nullptr, FALSE) != 0;
    }
    TGaugeForm* Form = nullptr;
};

} // namespace

TEST_F(GaugeTest, BlockCountsForWidthsAndValues) {
    struct Case { int width; int64_t min, max, progress; int blocks; };
    const int64_t fourGB = int64_t(4) << 30;
    const Case cases[] = {
        {263, 0, 100, 100, 26}, {263, 0, 100, 50, 13}, {263, 0, 100, 0, 0},
        {263, 0, 1000, 20, 1},    // 26 x 2 % = 0.52 rounds up
        {263, 0, 1000, 19, 0},    // 1 % gives 0.26
        {103, 0, 100, 25, 2},     // 2.5 goes to the even neighbour
        {103, 0, 100, 35, 4},     // 3.5 too
        {263, 0, fourGB * 3, fourGB * 3 / 2, 13},
        {263, fourGB, fourGB * 2, fourGB + fourGB / 4, 6},   // 25 % of 26 = 6.5 -> 6
        {263, 0, INT64_MAX, INT64_MAX, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.min << ".." << c.max << " at " << c.progress);
        TWin95Gauge* g = Form->Gauge;
        // The order matters: with the minimum at its lowest, any new maximum lies above it,
        // whatever the case before left. Progress then starts at the new minimum, and the real
        // value comes last, since a value out of range is dropped.
        g->SetMinValue(INT64_MIN);
        g->SetMaxValue(c.max);
        g->SetMinValue(c.min);
        g->SetProgress(c.min);
        g->SetWidth(c.width);
        g->SetProgress(c.progress);
        EXPECT_EQ(g->Progress(), c.progress);
        EXPECT_EQ(g->Blocks(), c.blocks);
    }
}

TEST_F(GaugeTest, LengthSnapsToWholeBlocks) {
    TWin95Gauge* g = Form->Gauge;
    // 270 has room for 26 whole blocks: 26 x 10 + 3 = 263. Setting 263 again must not shrink it
    // further.
    g->SetWidth(270);
    EXPECT_EQ(g->Width(), 263);
    g->SetWidth(263);
    EXPECT_EQ(g->Width(), 263);
    RECT r;
    GetWindowRect(g->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 263);
    g->SetKind(bkVertical);
    // Vertically the height snaps, 5 x 10 + 3 = 53, and the width stays as given.
    g->SetBounds(0, 0, 20, 57);
    EXPECT_EQ(g->Height(), 53);
    EXPECT_EQ(g->Width(), 20);
}

TEST_F(GaugeTest, RepaintsOnlyWhenTheShownValueChanges) {
    TAbstractBar* bar = Form->Bar;
    bar->SetMaxValue(1000);
    // 9 of 1000 is 0.9 %, which still shows as 0; 10 is the first value to reach 1 %.
    for (int v = 1; v <= 9; ++v) EXPECT_FALSE(Repaints(bar, [&] { bar->SetProgress(v); })) << v;
    EXPECT_TRUE(Repaints(bar, [&] { bar->SetProgress(10); }));
    EXPECT_EQ(bar->PercentDone(), 1);

    TWin95Gauge* g = Form->Gauge;
    g->SetMaxValue(1000);
    EXPECT_FALSE(Repaints(g, [&] { g->SetProgress(10); }));   // 1 %: still no block
    EXPECT_FALSE(Repaints(g, [&] { g->SetProgress(19); }));
    // 2 % of 26 blocks is 0.52, which rounds to the first block.
    EXPECT_TRUE(Repaints(g, [&] { g->SetProgress(20); }));
    EXPECT_EQ(g->Blocks(), 1);
    // Out of range: dropped, no repaint.
    EXPECT_FALSE(Repaints(g, [&] { g->SetProgress(1001); }));
    EXPECT_FALSE(Repaints(g, [&] { g->SetProgress(-1); }));
    EXPECT_EQ(g->Progress(), 20);
    EXPECT_TRUE(Repaints(g, [&] { g->SetForeColor(clRed); }));
    EXPECT_FALSE(Repaints(g, [&] { g->SetForeColor(clRed); }));
}

TEST_F(GaugeTest, ZeroRangeAndAddProgress) {
    TAbstractBar* bar = Form->Bar;
    // Minimum and maximum are equal here, so the percentage must come out as 0 without dividing by
    // the range.
    bar->SetMaxValue(0);
    EXPECT_EQ(bar->PercentDone(), 0);
    // These values do not fit in 32 bits, so a narrowed calculation would show up.
    bar->SetMaxValue(int64_t(10) << 32);
    bar->AddProgress(int64_t(5) << 32);
    EXPECT_EQ(bar->PercentDone(), 50);
    bar->AddProgress(int64_t(6) << 32);   // past the end: dropped
    EXPECT_EQ(bar->Progress(), int64_t(5) << 32);
}

TEST_F(GaugeTest, PaintedBlocksAndGaps) {
    TWin95Gauge* g = Form->Gauge;
    g->SetProgress(50);   // 13 blocks
    TBitmap bmp;
    bmp.SetSize(g->Width(), g->Height());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    SendMessageA(g->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    const int y = g->Height() / 2;
    EXPECT_EQ(bmp.Pixel(0, y), TColor(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(bmp.Pixel(g->Width() - 1, y), TColor(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(bmp.Pixel(2, y), clNavy);
    EXPECT_EQ(bmp.Pixel(9, y), clNavy);
    EXPECT_NE(bmp.Pixel(10, y), clNavy);           // the gap
    // Block n, counted from 0, covers x = 2 + 10n to 9 + 10n, so the 13th ends at 129 and the next
    // place starts at 132.
    EXPECT_EQ(bmp.Pixel(2 + 12 * 10 + 7, y), clNavy);  // the 13th block
    EXPECT_EQ(bmp.Pixel(2 + 13 * 10, y), clSilver);    // the empty part
    EXPECT_EQ(bmp.Pixel(g->Width() - 4, y), clSilver);
}
