/*
 * Drives a TOutline on a real, visible form, partly through its methods and partly through window
 * messages sent to its handle. OutlineHost builds the form and tree for each test, and Fill loads
 * a large regular tree whose item numbers can be computed. The tests keep two numberings apart:
 * items count from 1 through the whole tree, hidden ones included, while rows count from 0 over
 * the items currently visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "framework/Outline.h"
#include "tests/support/TestSupport.h"

using namespace vcl;

namespace {

struct OutlineHost {
    TForm* form;
    TOutline* tree;
    OutlineHost() {
        form = CreateForm<TForm>(Application);
        form->SetBounds(60, 60, 320, 400);
        tree = new TOutline(form);
        tree->SetParent(form);
        // Leaves room for 20 rows of 18 pixels plus 4 more; the scrolling test hits rows down to
        // the twentieth, k = 19.
        tree->SetBounds(0, 0, 300, 18 * 20 + 4);
        form->Show();
    }
    // The tree was created with the form as its owner, so it is not deleted separately.
    ~OutlineHost() { delete form; }
    // 100 top-level items with 49 children each: 5,000 items.
    void Fill() {
        tree->BeginUpdate();
        for (int t = 0; t < 100; ++t) {
            // Top t becomes item 50 * t + 1, since each earlier top item takes 50 numbers with its
            // children. Its data pointer is t + 1, so data 3 belongs to "Top 2", which is item
            // 101.
            int top = tree->Add(0, "Top " + std::to_string(t), reinterpret_cast<void*>(intptr_t(t + 1)));
            for (int c = 0; c < 49; ++c) tree->AddChild(top, "Child " + std::to_string(c));
        }
        tree->EndUpdate();
    }
    // Gives a y inside the row, 5 pixels below its top edge, relative to the current scroll
    // position. Call it again after any scrolling, as an older result then points at another row.
    int RowY(int row) { return (row - tree->TopRow()) * tree->DefaultRowHeight() + 5; }
};

} // namespace

TEST(Outline, FiveThousandItemsExpandedCollapsedScrolledAndHitTested) {
    OutlineHost h;
    h.Fill();
    TOutline* t = h.tree;
    ASSERT_EQ(t->ItemCount(), 5000);
    EXPECT_EQ(t->RowCount(), 100);  // collapsed: the top level only
    EXPECT_EQ(t->Items(1)->Text(), "Top 0");
    EXPECT_EQ(t->Items(2)->Level(), 2);
    EXPECT_EQ(t->Items(51)->Text(), "Top 1");
    EXPECT_EQ(t->Items(52)->FullPath(), "Top 1\\Child 0");
    EXPECT_EQ(t->GetDataItem(reinterpret_cast<void*>(intptr_t(3))), 101);
    EXPECT_EQ(t->Items(101)->Parent(), nullptr);
    EXPECT_EQ(t->Items(102)->Parent(), t->Items(101));
    EXPECT_FALSE(t->Items(102)->IsVisible());

    std::vector<int> expanded, collapsed;
    t->OnExpand = [&](TObject*, int i) { expanded.push_back(i); };
    t->OnCollapse = [&](TObject*, int i) { collapsed.push_back(i); };
    t->FullExpand();
    EXPECT_EQ(t->RowCount(), 5000);
    EXPECT_EQ(expanded.size(), 100u);
    // Item 51 is "Top 1". Closing it hides 49 rows and leaves 4951, and "Top 2" moves up to row 51
    // because "Top 0" and its children still fill rows 0 to 49.
    t->Items(51)->Collapse();
    EXPECT_EQ(t->RowCount(), 5000 - 49);
    EXPECT_EQ(collapsed, std::vector<int>{51});
    EXPECT_EQ(t->ItemOfRow(51), 101);  // row 50 is "Top 1", then "Top 2"

    // Scrolled to row 3000 and hit-tested by point.
    t->SetTopRow(3000);
    EXPECT_EQ(t->TopRow(), 3000);
    for (int k : {0, 1, 7, 19}) {
        int row = 3000 + k;
        EXPECT_EQ(t->GetItem(40, h.RowY(row)), t->ItemOfRow(row)) << k;
        EXPECT_EQ(t->RowOfItem(t->ItemOfRow(row)), row);
    }
    // A point above the first row hits nothing, reported as 0, which is not a valid item number.
    EXPECT_EQ(t->GetItem(40, -3), 0);
    // Scrolling to the end stops at the last full page.
    t->SetTopRow(100000);
    EXPECT_EQ(t->TopRow(), t->RowCount() - t->VisibleRowCount());

    t->FullCollapse();
    EXPECT_EQ(t->RowCount(), 100);
    EXPECT_EQ(t->GetItem(40, h.RowY(t->TopRow())), t->ItemOfRow(t->TopRow()));
}

TEST(Outline, MouseAndKeysSelectExpandAndCollapse) {
    OutlineHost h;
    h.Fill();
    TOutline* t = h.tree;
    HWND w = t->Handle();
    // Click on row 2: "Top 2" is selected.
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, h.RowY(2)));
    // SendMessageA returns only after the window has handled the message, so the selection can be
    // checked right away.
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(60, h.RowY(2)));
    EXPECT_EQ(t->SelectedItem(), 101);
    SendMessageA(w, WM_KEYDOWN, VK_RIGHT, 1);   // opens it
    EXPECT_TRUE(t->Items(101)->Expanded());
    EXPECT_EQ(t->RowCount(), 149);
    SendMessageA(w, WM_KEYDOWN, VK_DOWN, 1);    // its first child
    EXPECT_EQ(t->SelectedItem(), 102);
    SendMessageA(w, WM_KEYDOWN, VK_LEFT, 1);    // back to the parent
    EXPECT_EQ(t->SelectedItem(), 101);
    SendMessageA(w, WM_CHAR, '-', 1);
    EXPECT_FALSE(t->Items(101)->Expanded());
    SendMessageA(w, WM_CHAR, '+', 1);
    EXPECT_TRUE(t->Items(101)->Expanded());
    SendMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, h.RowY(2)));
    EXPECT_FALSE(t->Items(101)->Expanded());
    // A click on an item's button opens it.
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, h.RowY(0)));
    // At x = 6 the click lands on the button, while x = 60 in the earlier clicks lands on the item
    // itself and selects it.
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(6, h.RowY(0)));
    EXPECT_TRUE(t->Items(1)->Expanded());
    SendMessageA(w, WM_KEYDOWN, VK_END, 1);
    // 99 * 50 + 1 = 4951.
    EXPECT_EQ(t->SelectedItem(), 4951);  // "Top 99"
    EXPECT_EQ(t->TopRow(), t->RowCount() - t->VisibleRowCount());

    // The selection stays on its item while items above are deleted.
    t->Delete(1);
    // The 49 children go with their parent, so 50 items disappear and "Top 99" moves from number
    // 4951 to 4901. The selected number has to move with it.
    EXPECT_EQ(t->ItemCount(), 4950);
    EXPECT_EQ(t->Items(t->SelectedItem())->Text(), "Top 99");
    // Deleting the selected item moves the selection to the item before it
    // (here a hidden child), shown by the nearest visible item above.
    t->SetSelectedItem(t->GetTextItem("Top 50"));
    // The item just before "Top 50" is "Child 48" of the collapsed "Top 49", so the selection ends
    // on that parent.
    t->Delete(t->SelectedItem());
    EXPECT_EQ(t->Items(t->SelectedItem())->Text(), "Top 49");
    t->Clear();
    EXPECT_EQ(t->ItemCount(), 0);
    EXPECT_EQ(t->SelectedItem(), 0);
    EXPECT_EQ(t->GetItem(40, h.RowY(0)), 0);
}

TEST(Outline, OwnerDrawingGetsEachVisibleRowAndTheSelectedState) {
    OutlineHost h;
    TOutline* t = h.tree;
    int a = t->Add(0, "Alpha");
    t->AddChild(a, "Beta");
    t->Add(0, "Gamma");
    // The new item takes number 1 and pushes Alpha to 2, so the variable a no longer refers to
    // Alpha after this call.
    t->Insert(a, "Before alpha");
    EXPECT_EQ(t->Items(1)->Text(), "Before alpha");
    t->SetSelectedItem(t->GetTextItem("Beta"));  // shows it: Alpha opens
    EXPECT_TRUE(t->Items(2)->Expanded());
    t->Style = otOwnerDraw;
    struct Drawn { int row; RECT r; TOwnerDrawState st; };
    std::vector<Drawn> drawn;
    t->OnDrawItem = [&](TWinControl* c, int row, RECT r, TOwnerDrawState st) {
        EXPECT_EQ(c, t);
        drawn.push_back({row, r, st});
    };
    // Update paints at once instead of waiting for the message loop, so drawn is filled before the
    // checks below.
    t->Invalidate();
    t->Update();
    ASSERT_EQ(drawn.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[size_t(i)].row, i);
        EXPECT_EQ(drawn[size_t(i)].r.top, i * t->DefaultRowHeight());
        EXPECT_EQ(drawn[size_t(i)].r.right, t->ClientWidth());
        // The rows are Before alpha, Alpha, Beta and Gamma, so only row 2, the selected Beta, may
        // carry the flag.
        EXPECT_EQ((drawn[size_t(i)].st & odSelected) != 0, i == 2) << i;
    }
}
