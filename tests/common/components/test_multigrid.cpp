/*
 * Drives a grid of selectable cells with mouse and key messages and compares the selected cells,
 * their count, the current cell and the events raised. The fixture shows a grid of 5 columns and 4
 * rows with 20 items and records the OnSelect calls. Painting is checked by rendering the client
 * area into a bitmap and sampling pixels. Cells are addressed by one index that runs along the
 * rows, so an index keeps its meaning when the number of columns changes.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/Forms.h"
#include "common/components/MultiGrid.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;

namespace {

class TGridForm : public TForm {
public:
    explicit TGridForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TGridTestForm";
        SetBounds(40, 40, 400, 300);
        Grid = new TMultiGrid(this);
        Grid->SetParent(this);
        // Five columns of four rows fit exactly (2-pixel client edge).
        Grid->SetBounds(0, 0, 5 * 64 + 4, 4 * 24 + 4);
    }
    TMultiGrid* Grid;
};

// Sets the thread's key state for the modifier keys, as the keyboard does.
void SetModifiers(TShiftState s) {
    BYTE keys[256];
    // The current table is read first so that the other keys keep their state. The value 0x80 sets
    // the high bit, which marks a key as held down.
    GetKeyboardState(keys);
    keys[VK_SHIFT] = (s & ssShift) ? 0x80 : 0;
    keys[VK_CONTROL] = (s & ssCtrl) ? 0x80 : 0;
    SetKeyboardState(keys);
}

class MultiGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateForm<TGridForm>(Application);
        Grid = Form->Grid;
        Form->Show();
        Grid->SetDimensions(5, 4);
        Grid->SetLimit(20);
        // Hooked up after the dimensions and the limit are set, so nothing raised by the setup can
        // get into the record.
        Grid->OnSelect = [this](TObject*, int i) { Selects.push_back(i); };
    }
    void TearDown() override {
        // The key state belongs to the thread and outlives the form, so a modifier left down would
        // reach the next test.
        SetModifiers(0);
        delete Form;
    }
    // Sends a press and a release 5 pixels inside the cell. The modifiers travel in the message's
    // key flags here, not in the thread's key state as they do in Key.
    void Click(int index, TShiftState mods = 0) {
        RECT r = Grid->CellBounds(index);
        WPARAM keys = MK_LBUTTON | ((mods & ssCtrl) ? MK_CONTROL : 0) | ((mods & ssShift) ? MK_SHIFT : 0);
        LPARAM at = MAKELPARAM(r.left + 5, r.top + 5);
        SendMessageA(Grid->Handle(), WM_LBUTTONDOWN, keys, at);
        SendMessageA(Grid->Handle(), WM_LBUTTONUP, keys & ~MK_LBUTTON, at);
    }
    // A key message carries no modifier flags, so they are put into the thread's key state before
    // the message and taken out after it. SendMessage returns when the grid has handled the key,
    // so the state holds long enough.
    void Key(WORD vk, TShiftState mods = 0) {
        SetModifiers(mods);
        SendMessageA(Grid->Handle(), WM_KEYDOWN, vk, 1);
        SendMessageA(Grid->Handle(), WM_KEYUP, vk, 0xC0000001);
        SetModifiers(0);
    }
    // Reads the flags one by one, independently of SelCount, which lets the tests compare the two.
    // The loop stays within columns times rows because Selected raises an exception beyond that.
    std::set<int> SelectedSet() {
        std::set<int> s;
        for (int i = 0; i < Grid->ColCount() * Grid->RowCount(); ++i)
            if (Grid->Selected(i)) s.insert(i);
        return s;
    }
    TGridForm* Form = nullptr;
    TMultiGrid* Grid = nullptr;
    std::vector<int> Selects;
};

// Renders the grid through WM_PRINTCLIENT into a bitmap of its client size.
void Render(TControl* c, TBitmap& bmp) {
    RECT r = c->ClientRect();
    bmp.SetSize(r.right, r.bottom);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    // The message is handled before the call returns, so the bitmap is complete and the drawing
    // handlers have run by the next line.
    SendMessageA(c->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
}

TColor CellCentre(TMultiGrid* g, TBitmap& bmp, int index) {
    RECT r = g->CellBounds(index);
    return bmp.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

// The steps form one continuous session: each starts from the selection, current cell and anchor
// the previous one left. Inserting or moving a step therefore changes what the later ones must
// expect.
TEST_F(MultiGridTest, SelectionRulesThroughMouseAndKeys) {
    enum Kind { Mouse, Keys, SetFlag, Clear };
    struct Step {
        const char* what;
        Kind kind;
        int arg;              // cell index, key, or flag index
        // Used by the mouse and key steps only; SetFlag and Clear call the grid directly.
        TShiftState mods;
        std::set<int> expect;
        // The current cell need not be selected: Ctrl can switch it off, and setting a flag or
        // clearing leaves it where it was.
        int focus;
    };
    // With 5 columns, Down and Up move the index by 5. Shift+Down from 12 thus reaches 17 and
    // selects 12 to 17, and Home goes to 15, the first cell of that row.
    const std::vector<Step> steps = {
        {"plain click", Mouse, 3, 0, {3}, 3},
        {"plain click moves the selection", Mouse, 5, 0, {5}, 5},
        {"Ctrl adds", Mouse, 7, ssCtrl, {5, 7}, 7},
        {"Ctrl on a selected cell removes it only", Mouse, 5, ssCtrl, {7}, 5},
        {"Shift ranges from the current cell", Mouse, 9, ssShift, {5, 6, 7, 8, 9}, 9},
        {"Shift keeps the anchor", Mouse, 2, ssShift, {2, 3, 4, 5}, 2},
        {"plain click inside a multiple selection keeps it", Mouse, 3, 0, {2, 3, 4, 5}, 3},
        {"plain click outside leaves one cell", Mouse, 10, 0, {10}, 10},
        {"Selected[] adds a second cell", SetFlag, 12, 0, {10, 12}, 10},
        {"plain click clears cells set through Selected[]", Mouse, 15, 0, {15}, 15},
        {"clear", Clear, 0, 0, {}, 15},
        {"one flag set through Selected[]", SetFlag, 4, 0, {4}, 15},
        {"plain click clears it too", Mouse, 6, 0, {6}, 6},
        {"Down arrow", Keys, VK_DOWN, 0, {11}, 11},
        {"Shift+Right ranges", Keys, VK_RIGHT, ssShift, {11, 12}, 12},
        {"Shift+Right again", Keys, VK_RIGHT, ssShift, {11, 12, 13}, 13},
        {"Ctrl+Left toggles the cell moved to", Keys, VK_LEFT, ssCtrl, {11, 13}, 12},
        {"Shift after Ctrl takes the anchor from the current cell", Keys, VK_DOWN, ssShift,
         {12, 13, 14, 15, 16, 17}, 17},
        {"Home moves inside the selection and keeps it", Keys, VK_HOME, 0, {12, 13, 14, 15, 16, 17}, 15},
        {"Up arrow", Keys, VK_UP, 0, {10}, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.kind) {
        case Mouse: Click(s.arg, s.mods); break;
        case Keys: Key(WORD(s.arg), s.mods); break;
        case SetFlag: Grid->SetSelected(s.arg, true); break;
        case Clear: Grid->ClearSelection(); break;
        }
        EXPECT_EQ(SelectedSet(), s.expect);
        // Catches a count that drifts away from the flags it should sum up.
        EXPECT_EQ(Grid->SelCount(), int(SelectedSet().size()));
        EXPECT_EQ(Grid->Focus(), s.focus);
    }
}

TEST_F(MultiGridTest, CellsPastLimitAndVetoesRefuseTheMove) {
    // Items are now 0 to 17. Cells 18 and 19 still exist in the grid but hold nothing, so 18 is
    // the first index to be refused.
    Grid->SetLimit(18);
    Click(4);
    Selects.clear();
    Click(19);
    Click(18, ssCtrl);
    EXPECT_EQ(SelectedSet(), std::set<int>{4});
    EXPECT_EQ(Grid->Focus(), 4);
    EXPECT_TRUE(Selects.empty());
    Key(VK_END, ssCtrl);   // the last cell of the grid is past Limit
    EXPECT_EQ(Grid->Focus(), 4);

    // The handler refuses cell 8 alone. The refused click leaves the current cell at 4 and raises
    // no OnSelect, so the record ends up holding just 9.
    Grid->OnSelectCell = [](TObject*, int i, bool& can) { can = i != 8; };
    Click(8);
    EXPECT_EQ(Grid->Focus(), 4);
    Click(9);
    EXPECT_EQ(SelectedSet(), std::set<int>{9});
    EXPECT_EQ(Selects, std::vector<int>{9});
}

// With AllowMulti off, a modified click or key replaces the selection: Shift from 4 to 8 leaves
// only 8 and not the range 4 to 8.
TEST_F(MultiGridTest, WithoutMultipleSelectionCtrlAndShiftArePlain) {
    Grid->AllowMulti = false;
    Click(2);
    Click(4, ssCtrl);
    EXPECT_EQ(SelectedSet(), std::set<int>{4});
    Click(8, ssShift);
    EXPECT_EQ(SelectedSet(), std::set<int>{8});
    Key(VK_RIGHT, ssShift);
    EXPECT_EQ(SelectedSet(), std::set<int>{9});
    EXPECT_FALSE(Grid->AllowMulti);
    // Selecting everything is a multiple selection, and allows it from then on.
    Grid->SelectAll();
    EXPECT_EQ(Grid->SelCount(), 20);
    EXPECT_TRUE(Grid->AllowMulti);
    Grid->DeselectAll();
    EXPECT_EQ(Grid->SelCount(), 0);
}

TEST_F(MultiGridTest, SelectedOutOfRangeRaisesAndChangesNothing) {
    // The grid has cells 0 to 19, so 20 is the first index past the end. Writing and reading raise
    // different exception types, which matters to a caller that catches just one.
    EXPECT_THROW(Grid->SetSelected(20, true), EGridError);
    EXPECT_THROW(Grid->SetSelected(-1, true), EGridError);
    EXPECT_THROW(Grid->Selected(20), EListError);
    EXPECT_EQ(Grid->SelCount(), 0);
    std::vector<std::pair<int, bool>> changes;
    // The event reports changes, not calls: setting cell 3 a second time adds no entry.
    Grid->OnCellSelected = [&](TObject*, int i, bool v) { changes.push_back({i, v}); };
    Grid->SetSelected(3, true);
    Grid->SetSelected(3, true);
    Grid->SetSelected(3, false);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{3, true}, {3, false}}));
}

TEST_F(MultiGridTest, LimitZeroRefusesEverythingAndDrawsNoItem) {
    Grid->SetLimit(0);
    int drawn = 0;
    Grid->OnDrawCell = [&](TObject*, int, RECT, TGridDrawState) { ++drawn; };
    Click(0);
    Click(6, ssShift);
    Key(VK_DOWN);
    EXPECT_EQ(Grid->SelCount(), 0);
    EXPECT_TRUE(Selects.empty());
    TBitmap bmp;
    Render(Grid, bmp);
    EXPECT_EQ(drawn, 0);
    // Even with no items the fit keeps one row, and 5 columns still follow from the width. At 40
    // pixels, less than a 64-pixel column, it keeps one column.
    Grid->SizeToFit();
    EXPECT_EQ(Grid->RowCount(), 1);
    EXPECT_EQ(Grid->ColCount(), 5);
    Grid->SetWidth(40);   // narrower than one column
    Grid->SizeToFit();
    EXPECT_EQ(Grid->ColCount(), 1);
}

TEST_F(MultiGridTest, RenderedCellsShowSelectionAndOnlyItemsAreDrawn) {
    Grid->SetLimit(10);
    Grid->SetDimensions(4, 3);   // cells 10 and 11 hold no item
    ASSERT_EQ(Grid->RowCount(), 3);
    std::set<int> drawn;
    // The owner draws with the brush the grid chose for the cell.
    Grid->OnDrawCell = [&](TObject* s, int i, RECT r, TGridDrawState st) {
        drawn.insert(i);
        auto* g = static_cast<TMultiGrid*>(s);
        // The state passed to the handler must agree with the flag, since an owner may draw from
        // either.
        EXPECT_EQ(bool(st & gdSelected), g->Selected(i)) << i;
        // Filling with the canvas brush as it stands makes the sampled pixels show which colour
        // the grid had chosen.
        g->Canvas()->FillRect(r);
    };
    Click(1);
    Click(6, ssCtrl);
    TBitmap bmp;
    Render(Grid, bmp);
    std::set<int> items;
    for (int i = 0; i < 10; ++i) items.insert(i);
    EXPECT_EQ(drawn, items);
    const TColor hl = TColor(ColorToRGB(clHighlight)), win = TColor(ColorToRGB(clWindow));
    // Runs to 12, not 10, so that the two cells without an item are checked for the plain window
    // colour as well.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(CellCentre(Grid, bmp, i), (i == 1 || i == 6) ? hl : win) << "cell " << i;

    // Drawn by the grid alone.
    Grid->OnDrawCell = nullptr;
    Grid->DefaultDrawing = true;
    Render(Grid, bmp);
    EXPECT_EQ(CellCentre(Grid, bmp, 6), hl);
    EXPECT_EQ(CellCentre(Grid, bmp, 7), win);
}

TEST_F(MultiGridTest, DropFocusIsPaintedFromState) {
    RECT r = Grid->CellBounds(7);
    // Counts the pixels in the cell's left column that differ from the window colour, which is
    // where the mark is looked for.
    auto marked = [&](TBitmap& b) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            if (b.Pixel(r.left, y) != TColor(ColorToRGB(clWindow))) ++n;
        return n;
    };
    Grid->SetDropFocus(7);
    TBitmap a;
    Render(Grid, a);
    EXPECT_GT(marked(a), 0);
    // Every painting shows it, whatever the window got before.
    InvalidateRect(Grid->Handle(), nullptr, TRUE);
    // Forces the window to paint now. The next rendering must still show the same mark, so it
    // cannot depend on how often the grid was painted before.
    UpdateWindow(Grid->Handle());
    TBitmap b;
    Render(Grid, b);
    EXPECT_EQ(marked(b), marked(a));
    Grid->SetDropFocus(-1);
    Render(Grid, b);
    EXPECT_EQ(marked(b), 0);
}

TEST_F(MultiGridTest, ReflowKeepsIndicesFocusAndCount) {
    Click(13);
    // Ctrl adds to the selection but leaves 19 current. The two Ctrl clicks on 13 that follow
    // switch it off and on again, which makes it current without losing the others.
    for (int i : {2, 7, 19}) Click(i, ssCtrl);
    Click(13, ssCtrl);
    Click(13, ssCtrl);   // back on, and 13 is the current cell
    ASSERT_EQ(SelectedSet(), (std::set<int>{2, 7, 13, 19}));
    Selects.clear();
    // Leaves room for four columns and a vertical scroll bar, because 20 items in 4 columns need 5
    // rows and the height shows only 4.
    Grid->SetWidth(4 * 64 + 4 + GetSystemMetrics(SM_CXVSCROLL));
    Grid->SizeToFit();
    EXPECT_EQ(Grid->ColCount(), 4);
    EXPECT_EQ(Grid->RowCount(), 5);
    EXPECT_EQ(SelectedSet(), (std::set<int>{2, 7, 13, 19}));
    EXPECT_EQ(Grid->SelCount(), 4);
    EXPECT_EQ(Grid->Focus(), 13);
    // Index 13 is 3 x 4 + 1, so it now sits in row 3, column 1; with five columns it was in row 2,
    // column 3.
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_TRUE(Selects.empty());
    // Shrinking below an item drops its flag and the count follows.
    Grid->SetDimensions(4, 4);
    // 4 x 4 leaves cells 0 to 15, so 19 is gone while 13 stays.
    EXPECT_EQ(SelectedSet(), (std::set<int>{2, 7, 13}));
    EXPECT_EQ(Grid->SelCount(), 3);
}

TEST_F(MultiGridTest, SelectIndexIsAProgrammaticClick) {
    Grid->SelectIndex(4);
    Grid->SelectIndex(9);
    EXPECT_EQ(SelectedSet(), std::set<int>{9});
    EXPECT_EQ(Grid->Focus(), 9);
    EXPECT_EQ(Selects, (std::vector<int>{4, 9}));
    // Moves the current cell alone and leaves the selection on 9. An index outside the grid, such
    // as 99, is ignored without an exception, unlike in SetSelected.
    Grid->SetFocusIndex(2);
    EXPECT_EQ(Grid->Focus(), 2);
    EXPECT_EQ(SelectedSet(), std::set<int>{9});
    Grid->SetFocusIndex(99);
    EXPECT_EQ(Grid->Focus(), 2);
}
