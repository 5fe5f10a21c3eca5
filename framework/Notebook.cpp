/*
 * Keeps a list of page windows and an index to the one on show. Adding, deleting or switching
 * pages changes the list or the index first and then goes through ShowActive, which brings the
 * window visibility into line with them. The index is -1 while there are no pages, and ActivePage
 * is then null.
 */
#include "framework/Notebook.h"

#include <algorithm>

namespace vcl {

TPage::TPage(TNotebook* notebook, const std::string& name) : TCustomControl(notebook), FNotebook(notebook) {
    FWinClassName = "TPage";
    FCaption = name;
    FVisible = false;
    SetAlign(alClient);
    SetParent(notebook);
}

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) {
    FWinClassName = "TNotebook";
    FWidth = 150;
    FHeight = 150;
}

TNotebook::~TNotebook() {
    BeginDestroy();
    if (OnFreeNotify) OnFreeNotify(this);
    OnPageChanged = nullptr;
    // The pages go with the notebook (it owns them).
}

TPage* TNotebook::AddPage(const std::string& name) {
    auto* p = new TPage(this, name);
    FPages.push_back(p);
    if (FPageIndex < 0) FPageIndex = 0;
    ShowActive();
    return p;
}

// The page leaves the list before it is freed, so ShowActive can't reach a dead pointer. With
// three pages and page 2 active, deleting page 2 makes page 1 active; deleting the sole page
// brings the index back to -1.
void TNotebook::DeletePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    TPage* p = FPages[size_t(index)];
    FPages.erase(FPages.begin() + index);
    delete p;
    if (FPageIndex >= PageCount()) FPageIndex = PageCount() - 1;
    ShowActive();
}

TPage* TNotebook::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return FPages[size_t(index)];
}

TStringList TNotebook::PageNames() const {
    TStringList s;
    for (TPage* p : FPages) s.Add(p->PageName());
    return s;
}

// Surplus pages go from the end and the remaining ones are only renamed, so they keep their
// controls.
void TNotebook::SetPageNames(const TStrings& names) {
    while (PageCount() > names.Count()) DeletePage(PageCount() - 1);
    for (int i = 0; i < names.Count(); ++i) {
        if (i < PageCount()) FPages[size_t(i)]->SetCaption(names[i]);
        else AddPage(names[i]);
    }
}

void TNotebook::SetPageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == FPageIndex) return;
    FPageIndex = index;
    ShowActive();
    if (OnPageChanged) OnPageChanged(this);
}

void TNotebook::ShowActive() {
    // The new page is shown before the old one is hidden, so that nothing
    // behind the notebook flashes through.
    if (TPage* a = ActivePage()) {
        a->SetVisible(true);
        a->BringToFront();
    }
    for (int i = 0; i < PageCount(); ++i)
        if (i != FPageIndex) FPages[size_t(i)]->SetVisible(false);
    Realign();
}

void TNotebook::CreateHandleDone() {
    TCustomControl::CreateHandleDone();
    ShowActive();
}

} // namespace vcl
