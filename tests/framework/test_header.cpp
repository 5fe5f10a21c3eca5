#include <gtest/gtest.h>

#include <memory>

#include <vector>

#include "framework/Forms.h"
#include "framework/Header.h"
#include "tests/support/TestSupport.h"

using namespace vcl;

namespace {

struct HeaderHost {
    TForm* form;
    THeader* header;
    HeaderHost() {
        form = CreateForm<TForm>(Application);
        form->SetBounds(20, 20, 360, 120);
        header = new THeader(form);
        header->SetParent(form);
        header->SetBounds(0, 0, 300, 24);
        header->Sections().Add("Name");
        header->Sections().Add("");
        header->SetSectionWidth(0, 100);
        form->Show();
        header->HandleNeeded();
    }
    ~HeaderHost() { delete form; }
    LRESULT Mouse(UINT msg, int x, int y, WPARAM keys) {
        return SendMessageA(header->Handle(), msg, keys, MAKELPARAM(x, y));
    }
};


} // namespace

TEST(Header, DraggingAnEdgeGivesOnSizedWithTheNewWidthAndTheLastSectionFills) {
    HeaderHost h;
    std::vector<std::pair<int, int>> sized;
    std::vector<int> sizing;
    h.header->OnSized = [&](TObject*, int s, int w) { sized.push_back({s, w}); };
    h.header->OnSizing = [&](TObject*, int, int w) { sizing.push_back(w); };
    ASSERT_EQ(h.header->SectionCount(), 2);
    RECT last = h.header->SectionRect(1);
    EXPECT_EQ(last.left, 100);
    EXPECT_EQ(last.right, 300);  // the rest of the width, whatever its own

    // The last section's right end is the control's: nothing to grip there.
    EXPECT_EQ(h.header->EdgeAt(299), -1);
    EXPECT_EQ(h.header->EdgeAt(101), 0);

    h.Mouse(WM_LBUTTONDOWN, 101, 10, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), h.header->Handle());
    h.Mouse(WM_MOUSEMOVE, 121, 10, MK_LBUTTON);
    h.Mouse(WM_MOUSEMOVE, 161, 12, MK_LBUTTON);
    EXPECT_TRUE(sized.empty());  // not before the button is released
    h.Mouse(WM_LBUTTONUP, 161, 12, 0);
    EXPECT_NE(GetCapture(), h.header->Handle());
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].first, 0);
    EXPECT_EQ(sized[0].second, 160);
    EXPECT_EQ(sizing, (std::vector<int>{120, 160}));
    EXPECT_EQ(h.header->SectionWidth(0), 160);
    EXPECT_EQ(h.header->SectionRect(1).left, 160);
    EXPECT_EQ(h.header->SectionRect(1).right, 300);

    // Dragged to the left past its start, a section is 0 wide, and can be
    // gripped again from there.
    h.Mouse(WM_LBUTTONDOWN, 160, 10, MK_LBUTTON);
    h.Mouse(WM_MOUSEMOVE, -40, 10, MK_LBUTTON);
    h.Mouse(WM_LBUTTONUP, -40, 10, 0);
    EXPECT_EQ(h.header->SectionWidth(0), 0);
    EXPECT_EQ(h.header->EdgeAt(1), 0);

    // A click away from an edge drags nothing.
    sized.clear();
    h.Mouse(WM_LBUTTONDOWN, 200, 10, MK_LBUTTON);
    h.Mouse(WM_LBUTTONUP, 230, 10, 0);
    EXPECT_TRUE(sized.empty());
}

TEST(Header, ResizingTheControlKeepsTheLastSectionFilling) {
    HeaderHost h;
    h.header->SetWidth(420);
    EXPECT_EQ(h.header->SectionRect(1).right, 420);
    // A last section wider than the rest keeps its own width.
    h.header->SetSectionWidth(1, 500);
    EXPECT_EQ(h.header->SectionRect(1).right, 600);
}

TEST(Header, SectionsAreRaisedFramesOnePixelWide) {
    HeaderHost h;
    auto bp = testing_support::RenderClient(h.header);
    TBitmap& b = *bp;
    COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
    // Section 0 spans x 0..99, section 1 x 100..299.
    EXPECT_EQ(COLORREF(b.Pixel(0, 12)), hi);
    EXPECT_EQ(COLORREF(b.Pixel(50, 0)), hi);
    EXPECT_EQ(COLORREF(b.Pixel(99, 12)), sh);
    EXPECT_EQ(COLORREF(b.Pixel(50, 23)), sh);
    EXPECT_EQ(COLORREF(b.Pixel(1, 12)), face);    // one pixel, then the face
    EXPECT_EQ(COLORREF(b.Pixel(98, 3)), face);
    EXPECT_EQ(COLORREF(b.Pixel(100, 12)), hi);    // the next section starts raised
    EXPECT_EQ(COLORREF(b.Pixel(299, 12)), sh);    // the last one reaches the end
    // The title is drawn inside section 0.
    bool ink = false;
    for (int x = 2; x < 60 && !ink; ++x)
        for (int y = 3; y < 21 && !ink; ++y) ink = COLORREF(b.Pixel(x, y)) != face;
    EXPECT_TRUE(ink);
}
