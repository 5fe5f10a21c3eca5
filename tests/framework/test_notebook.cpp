/*
 * Builds a form with a two-page notebook and switches between the pages, checking that only the
 * current page's window is visible and that a control on a hidden page survives. The form owns the
 * controls, so deleting it at the end is the only cleanup.
 */
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "framework/Notebook.h"
#include "framework/StdCtrls.h"
#include "tests/support/TestSupport.h"

using namespace vcl;

TEST(Notebook, ShowsOnePageAndHiddenPagesKeepTheirControlsAndState) {
    auto* form = CreateForm<TForm>(Application);
    form->SetBounds(10, 10, 300, 200);
    auto* nb = new TNotebook(form);
    nb->SetParent(form);
    nb->SetAlign(alClient);
    TPage* p0 = nb->AddPage("General");
    TPage* p1 = nb->AddPage("Advanced");
    auto* edit = new TEdit(form);
    edit->SetParent(p0);
    edit->SetBounds(8, 8, 120, 21);
    int changed = 0;
    // Attached after both pages were added, so the counter sees only the later switches.
    nb->OnPageChanged = [&](TObject*) { ++changed; };
    form->Show();
    EXPECT_EQ(nb->PageIndex(), 0);
    EXPECT_TRUE(IsWindowVisible(p0->Handle()));
    EXPECT_FALSE(IsWindowVisible(p1->Handle()));
    RECT r;
    GetClientRect(p0->Handle(), &r);
    EXPECT_EQ(r.right, nb->ClientWidth());  // a page fills the notebook

    SetWindowTextA(edit->Handle(), "typed text");
    // Kept to compare after the switch back: the same handle proves that the edit's window was
    // hidden and not recreated.
    HWND editWnd = edit->Handle();
    nb->SetPageIndex(1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(IsWindowVisible(p1->Handle()));
    EXPECT_FALSE(IsWindowVisible(p0->Handle()));
    EXPECT_TRUE(IsWindow(editWnd));
    nb->SetPageIndex(1);   // no change, no event
    nb->SetPageIndex(7);   // out of range
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(nb->PageIndex(), 1);
    nb->SetPageIndex(0);
    EXPECT_EQ(edit->Handle(), editWnd);
    EXPECT_EQ(edit->Text(), "typed text");
    EXPECT_EQ(nb->PageNames().CommaText(), "General,Advanced");
    delete form;
}
