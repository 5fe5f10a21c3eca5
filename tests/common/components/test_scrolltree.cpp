#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "common/components/ScrollTree.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpUntil;

namespace {

struct TreeHost {
    TForm* form;
    TScrollTree* tree;
    explicit TreeHost(int tops = 100, int children = 49) {
        form = CreateForm<TForm>(Application);
        form->SetBounds(70, 70, 320, 420);
        tree = new TScrollTree(form);
        tree->SetParent(form);
        tree->SetBounds(0, 0, 300, 18 * 20 + 4);
        tree->BeginUpdate();
        for (int t = 0; t < tops; ++t) {
            int top = tree->Add(0, "Top " + std::to_string(t));
            for (int c = 0; c < children; ++c) tree->AddChild(top, "Child " + std::to_string(c));
        }
        tree->EndUpdate();
        form->Show();
        SetForegroundWindow(form->Handle());
    }
    ~TreeHost() { delete form; }
    void VScroll(WORD code, int pos) {
        SendMessageA(tree->Handle(), WM_VSCROLL, MAKEWPARAM(code, pos), 0);
    }
    int RowY(int row) { return (row - tree->TopRow()) * tree->DefaultRowHeight() + 5; }
};


// Pixels of row R's left edge (x 0) that differ from the background, as the
// window shows them now.
int MarkedPixels(TScrollTree* t, int screenRow) {
    HDC dc = GetDC(t->Handle());
    COLORREF bg = ColorToRGB(clWindow);
    int n = 0;
    int top = screenRow * t->DefaultRowHeight();
    for (int y = top; y < top + t->DefaultRowHeight(); ++y) n += GetPixel(dc, 0, y) != bg;
    ReleaseDC(t->Handle(), dc);
    return n;
}

} // namespace

TEST(ScrollTree, TheThumbScrollsWhileDraggedOnlyWithThumbTracking) {
    TreeHost h;
    h.tree->FullExpand();
    ASSERT_EQ(h.tree->RowCount(), 5000);
    EXPECT_FALSE(h.tree->ThumbTracking);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(h.tree->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nMax, 4999);

    h.VScroll(SB_THUMBTRACK, 2500);
    EXPECT_EQ(h.tree->TopRow(), 0);       // off: nothing while dragged
    h.VScroll(SB_THUMBPOSITION, 2500);
    EXPECT_EQ(h.tree->TopRow(), 2500);    // released: there
    h.tree->ThumbTracking = true;
    h.VScroll(SB_THUMBTRACK, 1200);
    EXPECT_EQ(h.tree->TopRow(), 1200);    // on: follows the thumb
    h.VScroll(SB_THUMBTRACK, 4999);
    EXPECT_EQ(h.tree->TopRow(), 5000 - h.tree->VisibleRowCount());
    h.VScroll(SB_LINEUP, 0);
    EXPECT_EQ(h.tree->TopRow(), 5000 - h.tree->VisibleRowCount() - 1);
    si.fMask = SIF_POS;
    GetScrollInfo(h.tree->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nPos, h.tree->TopRow());

    // Hit tests after the scroll: items and rows by point, nothing below.
    int row = h.tree->TopRow() + 4;
    EXPECT_EQ(h.tree->ItemAtPos(30, h.RowY(row)), h.tree->ItemOfRow(row));
    EXPECT_EQ(h.tree->RowAtPos(30, h.RowY(row)), row);
}

TEST(ScrollTree, APointBelowTheLastRowGivesNoItemAndRowZero) {
    TreeHost h(3, 0);
    EXPECT_EQ(h.tree->ItemAtPos(30, h.RowY(1)), 2);
    EXPECT_EQ(h.tree->RowAtPos(30, h.RowY(2)), 2);
    EXPECT_EQ(h.tree->ItemAtPos(30, h.RowY(5)), 0);
    EXPECT_EQ(h.tree->RowAtPos(30, h.RowY(5)), 0);
    EXPECT_EQ(h.tree->ItemAtPos(30, 1000), 0);
}

TEST(ScrollTree, TheDropRowIsPaintedFromStateAndLeavesNothingBehind) {
    TreeHost h(40, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h.tree->Handle()); }));
    h.tree->Update();
    EXPECT_EQ(h.tree->DropRow(), -1);
    EXPECT_EQ(MarkedPixels(h.tree, 3), 0);
    h.tree->SetDropTarget(3);
    h.tree->SetDropTarget(3);  // the same row twice: still marked once
    h.tree->Update();
    EXPECT_EQ(h.tree->DropRow(), 3);
    int marked = MarkedPixels(h.tree, 3);
    EXPECT_GT(marked, 3);
    // Scrolled by two rows: the mark moves with its row, none stays behind.
    h.tree->SetTopRow(2);
    h.tree->Update();
    EXPECT_EQ(MarkedPixels(h.tree, 3), 0);
    EXPECT_EQ(MarkedPixels(h.tree, 1), marked);
    // Painted again without a change: still exactly one mark.
    h.tree->Invalidate();
    h.tree->Update();
    EXPECT_EQ(MarkedPixels(h.tree, 1), marked);
    h.tree->SetDropTarget(5);
    h.tree->Update();
    EXPECT_EQ(MarkedPixels(h.tree, 1), 0);
    EXPECT_EQ(MarkedPixels(h.tree, 3), marked);
    h.tree->SetDropTarget(-1);
    h.tree->Update();
    EXPECT_EQ(MarkedPixels(h.tree, 3), 0);
}

TEST(ScrollTree, SubItemSelectionAndDeletingTheSelectedItem) {
    TreeHost h(3, 2);  // 1 Top 0, 2-3 its children, 4 Top 1, 5-6, 7 Top 2, 8-9
    TScrollTree* t = h.tree;
    EXPECT_FALSE(t->HasSubItemSelected());
    t->DeleteSelected();  // nothing selected: nothing happens
    EXPECT_EQ(t->ItemCount(), 9);
    t->SetSelectedItem(4);
    EXPECT_FALSE(t->HasSubItemSelected());
    t->SetSelectedItem(6);
    EXPECT_TRUE(t->Items(4)->Expanded());  // shown: its parent opened
    EXPECT_TRUE(t->HasSubItemSelected());

    t->AddChild(5, "Deeper");
    t->Items(5)->Expand();
    int sel = t->SelectedItem();
    ASSERT_EQ(t->Items(sel)->Text(), "Child 1");
    t->AddChild(sel, "Grandchild");
    t->Items(sel)->Expand();
    EXPECT_EQ(t->ItemCount(), 11);
    t->DeleteSelected();  // with its child; its previous sibling closes
    EXPECT_EQ(t->ItemCount(), 9);
    EXPECT_EQ(t->GetTextItem("Grandchild"), 0);
    EXPECT_FALSE(t->Items(5)->Expanded());
    EXPECT_EQ(t->Items(5)->Text(), "Child 0");
    EXPECT_TRUE(t->Items(4)->Expanded());

    // A top-level item: the one before it at the top level closes.
    t->SetSelectedItem(t->GetTextItem("Top 2"));
    t->DeleteSelected();
    EXPECT_EQ(t->GetTextItem("Top 2"), 0);
    EXPECT_FALSE(t->Items(4)->Expanded());
    EXPECT_EQ(t->ItemCount(), 6);
}

TEST(ScrollTree, DottedLinesInAnOwnerDrawnTree) {
    TreeHost h(4, 0);
    h.tree->Style = otOwnerDraw;
    h.tree->OnDrawItem = [&](TWinControl*, int, RECT r, TOwnerDrawState) {
        TCanvas* c = h.tree->Canvas();
        ASSERT_NE(c, nullptr);
        c->FillRect(r);
        c->PenColor = clBlack;
        int mid = (r.top + r.bottom) / 2;
        c->MoveTo(8, r.top);
        h.tree->DottedLineTo(8, mid);    // down
        h.tree->DottedLineTo(20, mid);   // then right
        h.tree->DottedLineTo(30, mid + 5);  // neither: nothing, the pen moves
        h.tree->DottedLineTo(30, r.top);    // up from there
    };
    auto bp = testing_support::RenderClient(h.tree);
    TBitmap& b = *bp;
    const COLORREF ink = 0, bg = ColorToRGB(clWindow);
    const int top = 18, mid = top + 9;  // row 1
    for (int y = top; y < mid; ++y) EXPECT_EQ(COLORREF(b.Pixel(8, y)), (y - top) % 2 ? bg : ink) << y;
    for (int x = 8; x < 20; ++x) EXPECT_EQ(COLORREF(b.Pixel(x, mid)), (x - 8) % 2 ? bg : ink) << x;
    EXPECT_EQ(COLORREF(b.Pixel(20, mid)), bg);  // the end point is not drawn
    for (int x = 21; x < 30; ++x) EXPECT_EQ(COLORREF(b.Pixel(x, mid + 2)), bg);  // no diagonal
    for (int y = mid + 5; y > top; y -= 2) EXPECT_EQ(COLORREF(b.Pixel(30, y)), ink) << y;
    EXPECT_EQ(COLORREF(b.Pixel(30, mid + 4)), bg);
    EXPECT_EQ(h.tree->Canvas(), nullptr);  // only while painting
}
