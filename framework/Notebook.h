// The notebook: a stack of pages of which one is shown. Every page is a
// window of its own holding its controls; pages not shown are hidden, never
// destroyed, so their controls keep their state.
#pragma once
#include <vector>

#include "framework/Controls.h"

namespace vcl {

class TNotebook;

class TPage : public TCustomControl {
public:
    TPage(TNotebook* notebook, const std::string& name);
    TNotebook* Notebook() const { return FNotebook; }
    std::string PageName() const { return FCaption; }

private:
    TNotebook* FNotebook;
};

class TNotebook : public TCustomControl {
public:
    explicit TNotebook(TComponent* owner);
    ~TNotebook() override;

    // Adds a page (owned by the notebook) and returns it.
    TPage* AddPage(const std::string& name);
    void DeletePage(int index);
    int PageCount() const { return int(FPages.size()); }
    TPage* Page(int index) const;
    // The page names, one line each.
    TStringList PageNames() const;
    void SetPageNames(const TStrings& names);

    int PageIndex() const { return FPageIndex; }
    // Shows page INDEX; raises OnPageChanged when it changed. An index out
    // of range is ignored.
    void SetPageIndex(int index);
    TPage* ActivePage() const { return Page(FPageIndex); }

    TNotifyEvent OnPageChanged;
    // Called once while the notebook is being freed, for controls that
    // link to it.
    TNotifyEvent OnFreeNotify;

protected:
    void CreateHandleDone() override;

private:
    void ShowActive();
    std::vector<TPage*> FPages;
    int FPageIndex = -1;
};

} // namespace vcl
