#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "common/components/Win95Pie.h"
#include "framework/Forms.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace vcl;
using testing_support::RenderClient;

namespace {

// A chart of the dialog's size on a form, drawn into a bitmap.
class Pie : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(40, 40, 200, 140);
        Chart = new TWin95PieChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(10, 10, 122, 62);
        Chart->SetDepth(11);
        Chart->SetColor(clSilver);
        Form->Show();
    }
    void TearDown() override { delete Form; }
    // How many pixels of each colour the chart shows.
    std::map<TColor, int> Colours(int64_t value, int64_t maximum) {
        Chart->SetMaximum(maximum);
        Chart->SetValue(value);
        Image = RenderClient(Chart);
        std::map<TColor, int> n;
        for (int y = 0; y < Image->Height(); ++y)
            for (int x = 0; x < Image->Width(); ++x) ++n[Image->Pixel(x, y)];
        return n;
    }
    TColor At(int x, int y) const { return Image->Pixel(x, y); }
    TForm* Form = nullptr;
    TWin95PieChart* Chart = nullptr;
    std::unique_ptr<TBitmap> Image;
};

// The chart: W 122, H 62, depth 11, the top face 0..51 high (R 25), the
// rim's front below it down to 61.
TEST_F(Pie, EmptyHalfAndFullDrives) {
    const int64_t gb = int64_t(1) << 30;
    struct Case {
        const char* What;
        int64_t Value, Maximum;
        int Percent;
    } cases[] = {
        {"empty", 0, 100, 0},
        {"half", 50, 100, 50},
        {"full", 100, 100, 100},
        {"half of 10 GB", 5 * gb, 10 * gb, 50},
        {"full 6 GB", 6 * gb, 6 * gb, 100},
        {"empty 5 TB", 0, 5 * 1024 * gb, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto n = Colours(c.Value, c.Maximum);
        EXPECT_EQ(Chart->Percent(), c.Percent);
        const TColor top = At(61, 12), front = At(61, 44), rim = At(61, 58);
        if (c.Percent == 0) {
            EXPECT_EQ(n[clBlue], 0);
            EXPECT_EQ(n[clNavy], 0);
            EXPECT_EQ(top, clFuchsia);
            EXPECT_EQ(rim, clPurple);
        } else if (c.Percent == 50) {
            // The used half over the top from the left to the right point,
            // no used rim.
            EXPECT_EQ(top, clBlue);
            EXPECT_EQ(front, clFuchsia);
            EXPECT_EQ(rim, clPurple);
            EXPECT_EQ(n[clNavy], 0);
            EXPECT_NEAR(double(n[clBlue]) / double(n[clFuchsia]), 1.0, 0.15);
        } else {
            EXPECT_EQ(top, clBlue);
            EXPECT_EQ(front, clBlue);
            EXPECT_EQ(rim, clNavy);
            EXPECT_EQ(n[clFuchsia], 0);
            EXPECT_EQ(n[clPurple], 0);
        }
    }
}

TEST_F(Pie, MoreThanHalfShowsTheUsedRimOnTheRight) {
    const int64_t gb = int64_t(1) << 30;
    for (int64_t maximum : {int64_t(100), 8 * gb}) {
        SCOPED_TRACE(maximum);
        Colours(maximum * 3 / 4, maximum);
        // Three quarters: used down the right side to the front's middle.
        EXPECT_EQ(At(100, 51), clNavy);
        EXPECT_EQ(At(20, 51), clPurple);
        EXPECT_EQ(At(95, 40), clBlue);
        EXPECT_EQ(At(25, 40), clFuchsia);
    }
}

TEST_F(Pie, RefusedValuesLeaveTheChartAsItWas) {
    Chart->SetMaximum(200);
    Chart->SetValue(50);
    Chart->SetMaximum(0);
    Chart->SetMaximum(-5);
    Chart->SetValue(-1);
    Chart->SetDepth(-3);
    EXPECT_EQ(Chart->Maximum(), 200);
    EXPECT_EQ(Chart->Value(), 50);
    EXPECT_EQ(Chart->Depth(), 11);
    EXPECT_EQ(Chart->Percent(), 25);
    // A value above the whole counts as all of it.
    Chart->SetValue(500);
    EXPECT_EQ(Chart->Percent(), 100);
    EXPECT_EQ(Chart->UsedAngle(), 360);
}

} // namespace
