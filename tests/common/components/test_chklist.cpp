/*
 * Puts a check list on a shown form and compares what its own calls report with what raw list box
 * messages and rendered pixels show. A ListHost owns the form and its list for the length of a
 * test, and most expectations start from SetData and are read back through Checks. Mouse input is
 * sent as window messages, so its effect is complete when the call returns. The checkbox style is
 * shared between lists, so the drawing test has to put it back at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include <vector>

#include "common/components/ChkList.h"
#include "framework/Forms.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;

namespace {

// The list is made with the form as its owner and parent, so deleting the form in the destructor
// ends both. Handles and item rectangles taken from the list are therefore good only while the
// host lives.
struct ListHost {
    TForm* form;
    TCheckList* list;
    explicit ListHost(int items, int height = 120) {
        form = CreateForm<TForm>(Application);
        form->SetBounds(40, 40, 300, height + 60);
        list = new TCheckList(form);
        list->SetParent(form);
        list->SetBounds(8, 8, 240, height);
        // Captions count from 1 while indexes count from 0: item 3 reads "Option 4", which a later
        // test relies on.
        for (int i = 0; i < items; ++i) list->Items().Add("Option " + std::to_string(i + 1));
        form->Show();
    }
    ~ListHost() { delete form; }
    std::vector<bool> Checks() const {
        std::vector<bool> v;
        for (int i = 0; i < list->Items().Count(); ++i) v.push_back(list->Checked(i));
        return v;
    }
    RECT ItemRect(int i) {
        RECT r{};
        SendMessageA(list->Handle(), LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Presses in the middle of the row, 30 pixels in. The box is drawn from 4 to 16 pixels, so the
    // click lands on the text beside it and shows that the whole row toggles.
    void ClickItem(int i) {
        RECT r = ItemRect(i);
        LPARAM at = MAKELPARAM(r.left + 30, (r.top + r.bottom) / 2);
        SendMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list->Handle(), WM_LBUTTONUP, 0, at);
    }
};


// Seven values are true (indexes 0, 3, 4, 6, 10, 11 and 13). The first is true, so a write to the
// first target would show.
const std::vector<bool> kFifteen = {true, false, false, true, true, false, true, false,
                                    false, false, true, true, false, true, false};

} // namespace

TEST(CheckList, SetDataChecksExactlyTheTrueOnesAndShowsTheFirstItem) {
    ListHost h(15);
    EXPECT_EQ(SendMessageA(h.list->Handle(), LB_GETITEMHEIGHT, 0, 0), 20);
    // Fifteen rows of 20 pixels need 300, but the list is 120 high, so it can scroll. The
    // assertion proves it did, otherwise the later check for top index 0 would hold without
    // SetData doing anything.
    SendMessageA(h.list->Handle(), LB_SETTOPINDEX, 12, 0);
    ASSERT_GT(SendMessageA(h.list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
    h.list->SetData(kFifteen);
    EXPECT_EQ(h.Checks(), kFifteen);
    EXPECT_EQ(SendMessageA(h.list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
    // A checked item is a selected item of the list box, so the selection count equals the number
    // of true values.
    EXPECT_EQ(SendMessageA(h.list->Handle(), LB_GETSELCOUNT, 0, 0), 7);

    std::vector<bool> back(15);
    // GetData writes through bool pointers, and a std::vector<bool> packs its values into bits
    // that have no such address, so a plain array receives them first.
    bool b[15];
    std::vector<bool*> targets;
    for (bool& x : b) targets.push_back(&x);
    h.list->GetData(targets);
    for (int i = 0; i < 15; ++i) back[size_t(i)] = b[i];
    EXPECT_EQ(back, kFifteen);
}

TEST(CheckList, TheRangeCheckRefusesWrongSizesBeforeAnythingChanges) {
    ListHost h(15);
    h.list->SetData(kFifteen);
    struct Case { size_t n; const char* message; };
    for (Case c : {Case{14, "Not enough elements in data array"}, Case{16, "Too many elements in data array"}}) {
        std::vector<bool> all(c.n, true);
        try {
            h.list->SetData(all);
            ADD_FAILURE() << c.n << " values were taken";
        } catch (const ECheckListError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        EXPECT_EQ(h.Checks(), kFifteen);
        // Sixteen places, so that the oversized case also hands over valid pointers.
        bool sink[16];
        std::fill(std::begin(sink), std::end(sink), false);
        std::vector<bool*> t;
        for (size_t i = 0; i < c.n; ++i) t.push_back(&sink[i]);
        EXPECT_THROW(h.list->GetData(t), ECheckListError);
        EXPECT_FALSE(sink[0]);  // nothing written
    }

    // Without the check the shorter length is used and nothing is raised.
    h.list->RangeCheck = false;
    // Values go to items 0, 1 and 2. Items 1 and 2 were already clear, so just item 0 changes and
    // the other twelve keep their state.
    h.list->SetData(std::vector<bool>(3, false));
    std::vector<bool> expect = kFifteen;
    expect[0] = expect[1] = expect[2] = false;
    EXPECT_EQ(h.Checks(), expect);
    std::vector<bool> more(20, true);
    // Twenty values for fifteen items: the last five have no item and are dropped.
    h.list->SetData(more);
    EXPECT_EQ(h.Checks(), std::vector<bool>(15, true));
    bool x = false, y = false;
    h.list->GetData({&x, &y});
    EXPECT_TRUE(x && y);
}

TEST(CheckList, AClickTogglesOnlyTheClickedItem) {
    ListHost h(6);
    h.list->SetData({true, true, false, true, false, false});
    h.ClickItem(1);
    EXPECT_EQ(h.Checks(), (std::vector<bool>{true, false, false, true, false, false}));
    h.ClickItem(4);
    EXPECT_EQ(h.Checks(), (std::vector<bool>{true, false, false, true, true, false}));
}

TEST(CheckList, ChecksSurviveTheWindowBeingMadeAgain) {
    ListHost h(5);
    h.list->SetData({false, true, false, true, true});
    HWND before = h.list->Handle();
    // Changing this property makes the list box window again. The two handle checks prove it, so
    // the checks and items read below come from the new window.
    h.list->SetCtl3D(false);
    EXPECT_NE(h.list->Handle(), before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(h.Checks(), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(h.list->Items()[3], "Option 4");
    EXPECT_EQ(SendMessageA(h.list->Handle(), LB_GETCOUNT, 0, 0), 5);
}

TEST(CheckList, DrawsTheBoxesAndTheirStyleForEveryList) {
    ListHost a(3), b(3);
    a.list->SetData({true, false, true});
    COLORREF white = ColorToRGB(clWindow), ink = ColorToRGB(clWindowText), shadow = ColorToRGB(clBtnShadow),
             frame = ColorToRGB(clWindowFrame);
    // The box is 13 pixels square, 4 from the left and centred in the row: with a height of 20 it
    // starts (20 - 13) / 2 = 3 pixels down. Offset 12 is thus its last column or row.
    auto boxAt = [&](ListHost& h, int item) {
        RECT r = h.ItemRect(item);
        return POINT{r.left + 4, r.top + (r.bottom - r.top - 13) / 2};
    };
    auto picp = testing_support::RenderClient(a.list);
    TBitmap& pic = *picp;
    POINT p0 = boxAt(a, 0), p1 = boxAt(a, 1);
    EXPECT_EQ(COLORREF(pic.Pixel(p0.x, p0.y)), shadow);         // sunken: dark at top-left
    EXPECT_EQ(COLORREF(pic.Pixel(p0.x + 1, p0.y + 1)), frame);
    EXPECT_EQ(COLORREF(pic.Pixel(p0.x + 12, p0.y + 12)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(COLORREF(pic.Pixel(p0.x + 6, p0.y + 7)), ink);    // the tick
    EXPECT_EQ(COLORREF(pic.Pixel(p1.x + 6, p1.y + 7)), white);  // no tick
    // A checked item is not highlighted: its background stays the list's.
    RECT r0 = a.ItemRect(0);
    EXPECT_EQ(COLORREF(pic.Pixel(r0.right - 3, r0.top + 1)), white);
    // Its text stands right of the box.
    bool text = false;
    for (int x = r0.left + 22; x < r0.left + 60 && !text; ++x)
        for (int y = r0.top + 2; y < r0.bottom - 2 && !text; ++y) text = COLORREF(pic.Pixel(x, y)) == ink;
    EXPECT_TRUE(text);

    // One list's style changes the pictures of every list.
    b.list->SetCheckboxStyle(csIE4);
    auto ie4p = testing_support::RenderClient(a.list);
    TBitmap& ie4 = *ie4p;
    EXPECT_EQ(COLORREF(ie4.Pixel(p0.x, p0.y)), shadow);
    EXPECT_EQ(COLORREF(ie4.Pixel(p0.x + 1, p0.y + 1)), white);  // flat: one frame only
    EXPECT_EQ(COLORREF(ie4.Pixel(p0.x + 12, p0.y + 12)), shadow);
    EXPECT_EQ(COLORREF(ie4.Pixel(p0.x + 6, p0.y + 7)), ink);
    // The style outlives both lists, so it is set back for the tests that follow.
    b.list->SetCheckboxStyle(csWin95);
}
