/*
 * Exercises the draw grid's geometry, scrolling, selection and painting on a real form. A fixture
 * builds a grid of 3 columns and 100 rows, records which cells OnSelectCell is asked about and
 * counts changes of the top row. The tests send keyboard, mouse and scroll messages straight to
 * the grid's window, so the results can be read at once without a message loop.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "framework/Forms.h"
#include "framework/Grids.h"

using namespace vcl;

namespace {

// Fixes the sizes that the tests' numbers rest on: a column takes 64 + 1 pixels and a row 20 + 1.
// The three columns end at 195 in a grid 300 wide, which leaves empty space on the right to click
// in.
class TGridHost : public TForm {
public:
    explicit TGridHost(TComponent* owner) : TForm(owner) {
        FWinClassName = "TGridHostForm";
        BorderStyle = bsNone;
        SetBounds(30, 30, 400, 300);
        Grid = new TDrawGrid(this);
        Grid->SetParent(this);
        Grid->SetColCount(3);
        Grid->SetRowCount(100);
        Grid->SetDefaultColWidth(64);
        Grid->SetDefaultRowHeight(20);
        // Five whole rows of 21 pixels (cell and line) and a part of a sixth.
        Grid->SetBounds(0, 0, 300, 5 * 21 + 10 + 4);
    }
    TDrawGrid* Grid;
};

// A sent WM_KEYDOWN does not alter the thread's key state, so Ctrl is set by hand. The high bit,
// 0x80, means that the key is down.
void SetModifiers(bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateForm<TGridHost>(Application);
        Grid = Form->Grid;
        Form->Show();
        // The handlers go in after Show, so whatever creating and showing the form does is not
        // recorded.
        Grid->OnSelectCell = [this](TObject*, int c, int r, bool& can) {
            Asked.push_back({c, r});
            can = !(c == Refuse.first && r == Refuse.second);
        };
        Grid->OnTopLeftChanged = [this](TObject*) { ++TopLeftChanges; };
    }
    void TearDown() override {
        // The key state belongs to the thread, not to the form, and would carry over into the next
        // test.
        SetModifiers(false);
        delete Form;
    }
    void Key(WORD vk, bool ctrl = false) {
        SetModifiers(ctrl);
        SendMessageA(Grid->Handle(), WM_KEYDOWN, vk, 1);
        SetModifiers(false);
    }
    TGridHost* Form = nullptr;
    TDrawGrid* Grid = nullptr;
    std::vector<std::pair<int, int>> Asked;
    // No cell has these coordinates, so nothing is refused until a test names a cell.
    std::pair<int, int> Refuse{-1, -1};
    int TopLeftChanges = 0;
};

} // namespace

TEST_F(GridTest, CellGeometryFollowsTheTopRow) {
    EXPECT_EQ(Grid->VisibleRowCount(), 5);
    RECT r = Grid->CellRect(1, 2);
    // Column 1 starts after one column and its line, 64 + 1 = 65, and row 2 after two rows, 2 * 21
    // = 42. The line is not part of the cell, so it ends at 65 + 64 = 129 and 42 + 20 = 62.
    EXPECT_EQ(r.left, 65);
    EXPECT_EQ(r.top, 42);
    EXPECT_EQ(r.right, 129);
    EXPECT_EQ(r.bottom, 62);
    int c, row;
    ASSERT_TRUE(Grid->MouseToCell(70, 45, c, row));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(Grid->MouseToCell(3 * 65 + 5, 10, c, row));   // right of the last column
    EXPECT_EQ(c, -1);
    Grid->SetTopRow(10);
    EXPECT_EQ(Grid->TopRow(), 10);
    EXPECT_EQ(TopLeftChanges, 1);
    RECT gone = Grid->CellRect(1, 2);
    EXPECT_TRUE(IsRectEmpty(&gone));
    // Row 12 with top row 10 lies two rows down, just where row 2 was before scrolling.
    RECT moved = Grid->CellRect(1, 12);
    EXPECT_TRUE(EqualRect(&moved, &r));
    Grid->SetTopRow(1000);   // clamped: the last rows fill the view
    EXPECT_EQ(Grid->TopRow(), 100 - 5);
}

TEST_F(GridTest, ScrollBarPagesAndTracksTheThumbWhenAsked) {
    SendMessageA(Grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Grid->TopRow(), 5);
    SendMessageA(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Grid->TopRow(), 6);
    EXPECT_EQ(GetScrollPos(Grid->Handle(), SB_VERT), 6);
    // The bar and the message both say 40, so the result does not depend on which of them the grid
    // reads.
    SetScrollPos(Grid->Handle(), SB_VERT, 40, FALSE);
    SendMessageA(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(Grid->TopRow(), 6);   // no tracking: wait for the release
    Grid->SetOptions(Grid->Options() | goThumbTracking);
    SendMessageA(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(Grid->TopRow(), 40);
    SendMessageA(Grid->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Grid->TopRow(), 0);
    // Page, line, tracked thumb and top make four changes; the thumb message that was ignored must
    // not count.
    EXPECT_EQ(TopLeftChanges, 4);
    // The current cell does not move with the view.
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_TRUE(Asked.empty());
}

TEST_F(GridTest, KeysAndClicksAskBeforeEveryMove) {
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->Col(), 1);
    Key(VK_NEXT);
    // A page is the five whole rows in view, so row 1 becomes 1 + 5 = 6.
    EXPECT_EQ(Grid->Row(), 6);
    EXPECT_GE(6, Grid->TopRow());
    EXPECT_LT(6, Grid->TopRow() + 5);   // kept in view
    Key(VK_END, true);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 99);
    EXPECT_EQ(Grid->TopRow(), 95);
    Key(VK_HOME, true);
    EXPECT_EQ(Grid->Row(), 0);
    EXPECT_EQ(Grid->Col(), 0);
    Key(VK_UP);   // nowhere to go: nothing asked
    // Pairs are column, then row. Ctrl+End and Ctrl+Home each ask once, for the target cell, not
    // for the cells passed on the way.
    const std::vector<std::pair<int, int>> asked = {{0, 1}, {1, 1}, {1, 6}, {2, 99}, {0, 0}};
    EXPECT_EQ(Asked, asked);

    Refuse = {2, 3};
    RECT r = Grid->CellRect(2, 3);
    SendMessageA(Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
    SendMessageA(Grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(Grid->Col(), 0);
    EXPECT_EQ(Grid->Row(), 0);
    r = Grid->CellRect(1, 3);
    SendMessageA(Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_EQ(GetFocus(), Grid->Handle());
}

TEST_F(GridTest, PaintingDrawsTheVisibleCellsOnly) {
    Grid->SetTopRow(20);
    Grid->SetRow(22);
    std::set<std::pair<int, int>> drawn;
    TGridDrawState current = 0;
    Grid->OnDrawCell = [&](TObject*, int c, int r, RECT, TGridDrawState st) {
        drawn.insert({c, r});
        if (c == 0 && r == 22) current = st;
    };
    TBitmap bmp;
    RECT cl = Grid->ClientRect();
    bmp.SetSize(cl.right, cl.bottom);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    SendMessageA(Grid->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(drawn.size(), 3u * 6u);   // five whole rows and a part of the sixth
    // The set sorts by column and then by row, so its first entry is (0, 20) and its last (2, 25).
    EXPECT_EQ(drawn.begin()->second, 20);
    EXPECT_EQ(drawn.rbegin()->second, 25);
    EXPECT_TRUE(current & gdSelected);
    // The default drawing fills the current cell with the highlight.
    RECT r = Grid->CellRect(0, 22);
    EXPECT_EQ(bmp.Pixel(r.left + 10, r.top + 10), TColor(ColorToRGB(clHighlight)));
    // The next column starts 65 pixels further on, so 74 lies 9 pixels inside the unselected
    // neighbour.
    EXPECT_EQ(bmp.Pixel(r.left + 74, r.top + 10), TColor(ColorToRGB(clWindow)));
    EXPECT_EQ(bmp.Pixel(r.right, r.top + 10), TColor(ColorToRGB(clBtnFace)));   // the grid line
}

TEST_F(GridTest, FewerRowsKeepTheCurrentCellInside) {
    Grid->SetRow(50);
    Grid->SetRowCount(10);
    EXPECT_EQ(Grid->Row(), 9);
    // With ten rows and five in view, 10 - 5 = 5 is the last top row that still fills the grid.
    EXPECT_EQ(Grid->TopRow(), 5);
    Grid->SetRowCount(3);
    EXPECT_EQ(Grid->TopRow(), 0);
    // Everything fits now: no vertical scroll bar.
    EXPECT_FALSE(GetWindowLongA(Grid->Handle(), GWL_STYLE) & WS_VSCROLL);
}
