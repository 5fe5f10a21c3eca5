/*
 * Checks a tab panel linked to a notebook: choosing tabs by mouse, keys and code, refusing a
 * change, layout, and the drawing of the frame. A click or key goes to the panel, which asks
 * OnChange and, if allowed, moves both its own index and the notebook's page. A page changed on
 * the notebook itself moves the tab without asking. The tab edges are measured in painting, so the
 * host paints the panel before a test works out where to click.
 */
#include <gtest/gtest.h>

#include <memory>

#include <vector>

#include "framework/Forms.h"
#include "framework/Notebook.h"
#include "framework/StdCtrls.h"
#include "common/components/TabPanel.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpUntil;

namespace {

// A shown form with the panel, its notebook and an edit on page 0. The OnChange handler keeps a
// pointer to this object, so a host must stay where it was built.
struct TabHost {
    TForm* form;
    TTabPanel* panel;
    TNotebook* notebook;
    TEdit* edit;
    // The tabs OnChange was asked about, in order, refused ones included.
    std::vector<int> asked;
    // The tab to refuse; -1 matches none, so changes are allowed by default.
    int refuse = -1;
    explicit TabHost(std::initializer_list<const char*> pages) {
        form = CreateForm<TForm>(Application);
        form->SetBounds(30, 30, 340, 260);
        panel = new TTabPanel(form);
        panel->SetParent(form);
        panel->SetBounds(8, 8, 300, 200);
        notebook = new TNotebook(form);
        notebook->SetParent(panel);
        notebook->SetAlign(alClient);
        for (const char* p : pages) notebook->AddPage(p);
        edit = new TEdit(form);
        edit->SetParent(notebook->Page(0));
        edit->SetBounds(10, 10, 100, 21);
        // The pages are already there when the notebook is linked, and the panel takes its tab
        // captions from them.
        panel->SetNotebook(notebook);
        panel->OnChange = [this](TObject*, int tab, bool& allow) {
            asked.push_back(tab);
            if (tab == refuse) allow = false;
        };
        form->Show();
        SetForegroundWindow(form->Handle());
        panel->Update();  // the tab edges are known once painted
    }
    ~TabHost() { delete form; }
    void Click(int x, int y) {
        SendMessageA(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void Key(WORD vk) { SendMessageA(panel->Handle(), WM_KEYDOWN, vk, 1); }
    // The first tab starts at 2, later ones at the right edge of the one before. With right edges
    // at 60 and 130, the middles are 31 and 95.
    int TabMiddle(int i) { return ((i ? panel->TabRight(i - 1) : 2) + panel->TabRight(i)) / 2; }
};


} // namespace

TEST(TabPanel, ClickedVetoedAndChangedFromOutside) {
    TabHost h{"General", "Advanced", "Users"};
    EXPECT_EQ(h.panel->Tabs().CommaText(), "General,Advanced,Users");
    // Tabs without a measured width would make the click positions below meaningless, so the test
    // stops here.
    ASSERT_GT(h.panel->TabRight(2), h.panel->TabRight(1));
    // Kept to compare at the end: a window created anew would have another handle.
    HWND editWnd = h.edit->Handle();
    SetWindowTextA(editWnd, "kept");

    h.Click(h.TabMiddle(1), 10);
    EXPECT_EQ(h.asked, std::vector<int>{1});
    EXPECT_EQ(h.panel->TabIndex(), 1);
    EXPECT_EQ(h.notebook->PageIndex(), 1);
    EXPECT_TRUE(IsWindowVisible(h.notebook->Page(1)->Handle()));

    h.refuse = 2;
    h.Click(h.TabMiddle(2), 10);
    // The refused tab was asked about, yet neither the tab nor the page moved.
    EXPECT_EQ(h.asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.panel->TabIndex(), 1);
    EXPECT_EQ(h.notebook->PageIndex(), 1);

    // The page changed directly: the tab follows, nobody is asked.
    h.notebook->SetPageIndex(2);
    EXPECT_EQ(h.panel->TabIndex(), 2);
    EXPECT_EQ(h.asked.size(), 2u);

    // A click below the tab row selects nothing.
    h.Click(h.TabMiddle(0), 40);
    EXPECT_EQ(h.panel->TabIndex(), 2);

    h.Click(h.TabMiddle(0), 10);
    EXPECT_EQ(h.panel->TabIndex(), 0);
    // Page 0's edit kept its window and its text through all this.
    EXPECT_EQ(h.edit->Handle(), editWnd);
    EXPECT_EQ(h.edit->Text(), "kept");
}

TEST(TabPanel, ClickRightOfTheLastTabSelectsNothingAndFocusesThePanel) {
    TabHost h{"General", "Advanced"};
    // The focus starts elsewhere, so finding it on the panel afterwards is the work of the click.
    SetFocus(h.edit->Handle());
    h.Click(h.panel->TabRight(1) + 20, 10);
    EXPECT_EQ(h.panel->TabIndex(), 0);
    EXPECT_TRUE(h.asked.empty());
    EXPECT_EQ(GetFocus(), h.panel->Handle());
    // With this answer a dialog leaves the arrow keys to the panel instead of moving the focus
    // with them.
    EXPECT_EQ(SendMessageA(h.panel->Handle(), WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS));
}

TEST(TabPanel, ArrowsAndSelectNextTabWrapAndDoNothingWithOneTab) {
    TabHost three{"A", "B", "C"};
    // Left from tab 0 wraps to the last, 2, and Right from there back to 0.
    three.Key(VK_LEFT);
    EXPECT_EQ(three.panel->TabIndex(), 2);
    three.Key(VK_RIGHT);
    EXPECT_EQ(three.panel->TabIndex(), 0);
    three.panel->SelectNextTab(false);
    EXPECT_EQ(three.panel->TabIndex(), 2);
    three.panel->SelectNextTab(true);
    EXPECT_EQ(three.panel->TabIndex(), 0);

    TabHost one{"Only"};
    one.Key(VK_RIGHT);
    one.Key(VK_LEFT);
    one.panel->SelectNextTab(true);
    one.panel->SelectNextTab(false);
    EXPECT_EQ(one.panel->TabIndex(), 0);
    EXPECT_TRUE(one.asked.empty());

    // No tabs at all: nothing to step to either.
    one.panel->SetNotebook(nullptr);
    one.panel->Tabs().Clear();
    one.Key(VK_RIGHT);
    one.panel->SelectNextTab(true);
    // The index stays 0 even with no tabs; it does not become -1.
    EXPECT_EQ(one.panel->TabIndex(), 0);
}

TEST(TabPanel, TabHeightMovesAClientAlignedNotebook) {
    TabHost h{"General"};
    // The notebook starts below the tab row and leaves one pixel free at the right and bottom: 300
    // - 1 = 299 wide and 200 - 1 - 20 = 179 high. A tab height of 26 makes that 173.
    EXPECT_EQ(h.notebook->Top(), 20);
    EXPECT_EQ(h.notebook->Left(), 0);
    EXPECT_EQ(h.notebook->Width(), 299);
    EXPECT_EQ(h.notebook->Height(), 200 - 1 - 20);
    h.panel->SetTabHeight(26);
    EXPECT_EQ(h.notebook->Top(), 26);
    EXPECT_EQ(h.notebook->Height(), 200 - 1 - 26);
}

TEST(TabPanel, FreeingTheNotebookClearsTheLink) {
    TabHost h{"General", "Advanced"};
    delete h.notebook;
    EXPECT_EQ(h.panel->Notebook(), nullptr);
    // The tabs outlive the notebook, and choosing one still works with no page to switch.
    h.Click(h.TabMiddle(1), 10);
    EXPECT_EQ(h.panel->TabIndex(), 1);
}

TEST(TabPanel, RaisedFrameAndTheOpenTabJoinedToItsPage) {
    TabHost h{"General", "Advanced", "Users"};
    h.notebook->Hide();  // the panel's own drawing, nothing over it
    // The middle tab is chosen so that it has a closed neighbour on each side to compare with.
    h.Click(h.TabMiddle(1), 10);
    auto bp = testing_support::RenderClient(h.panel);
    TBitmap& b = *bp;
    const int w = 300, hh = 200, th = 20;
    COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow), fr = ColorToRGB(clWindowFrame),
             face = ColorToRGB(clBtnFace);
    // The page frame: light at the left, shadow then frame at right and bottom.
    EXPECT_EQ(COLORREF(b.Pixel(0, 100)), hi);
    EXPECT_EQ(COLORREF(b.Pixel(1, 100)), face);
    EXPECT_EQ(COLORREF(b.Pixel(w - 1, 100)), fr);
    EXPECT_EQ(COLORREF(b.Pixel(w - 2, 100)), sh);
    EXPECT_EQ(COLORREF(b.Pixel(w - 3, 100)), face);
    EXPECT_EQ(COLORREF(b.Pixel(150, hh - 1)), fr);
    EXPECT_EQ(COLORREF(b.Pixel(150, hh - 2)), sh);
    EXPECT_EQ(COLORREF(b.Pixel(150, hh - 3)), face);
    // Under the chosen tab the baseline is open: the tab joins its page.
    int left = h.panel->TabRight(0), right = h.panel->TabRight(1);
    // Row th is the first below the tabs. Face colour here is the gap in the light line that runs
    // under the other two.
    EXPECT_EQ(COLORREF(b.Pixel((left + right) / 2, th)), face);
    EXPECT_EQ(COLORREF(b.Pixel(h.TabMiddle(0), th)), hi);
    EXPECT_EQ(COLORREF(b.Pixel(h.TabMiddle(2), th)), hi);
    // The chosen tab stands two pixels higher than the others.
    EXPECT_EQ(COLORREF(b.Pixel((left + right) / 2, 0)), hi);
    // Row 0 is still background above a tab that is not chosen; its top line comes at row 2.
    EXPECT_EQ(COLORREF(b.Pixel(h.TabMiddle(0), 0)), face);
    EXPECT_EQ(COLORREF(b.Pixel(h.TabMiddle(0), 2)), hi);
    // Its left edge is light, its right edge shadow inside a frame line.
    EXPECT_EQ(COLORREF(b.Pixel(left - 2, 10)), hi);
    // The chosen tab also reaches two pixels past its measured edges on each side. With edges at
    // 60 and 130, light is at column 58, shadow at 130 and the frame line at 131.
    EXPECT_EQ(COLORREF(b.Pixel(right, 10)), sh);
    EXPECT_EQ(COLORREF(b.Pixel(right + 1, 10)), fr);
    EXPECT_EQ(COLORREF(b.Pixel(w - 1, th)), fr);
}
