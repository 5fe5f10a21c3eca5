// The row of tabs of the property dialogs, drawn above a linked notebook:
// choosing a tab shows the notebook page of the same index.
#pragma once
#include <functional>

#include "framework/Controls.h"
#include "framework/Notebook.h"

namespace quorvex {

using TTabChangeEvent = std::function<void(vcl::TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabPanel : public vcl::TCustomControl {
public:
    explicit TTabPanel(vcl::TComponent* owner);
    ~TTabPanel() override;

    // One line per tab; after each paint the object of line i holds the x
    // of tab i's right edge.
    vcl::TStringList& Tabs() { return FTabs; }
    void SetTabs(const vcl::TStrings& tabs);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int h);
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int value);
    vcl::TNotebook* Notebook() const { return FNotebook; }
    void SetNotebook(vcl::TNotebook* nb);
    // The next tab (wrapping round), or the previous one.
    void SelectNextTab(bool forward);
    // The right edge of tab I as last painted (0 before the first paint).
    int TabRight(int i) const;

    TTabChangeEvent OnChange;

    // The area for aligned children: under the tab row, inside the frame.
    RECT ClientRect() override;
    void WndProc(vcl::TMessage& m) override;

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void MouseDown(vcl::TMouseButton b, vcl::TShiftState s, int x, int y) override;
    void KeyDown(WORD& key, vcl::TShiftState s) override;

private:
    void NotebookPageChanged(vcl::TObject*);
    void NotebookFreed(vcl::TObject*);
    void InvalidateTabRow();
    void PaintTabRow(HDC dc, int width);
    vcl::TStringList FTabs;
    int FTabHeight = 20;
    int FTabIndex = 0;
    vcl::TNotebook* FNotebook = nullptr;
    bool FPageChanging = false;
};

} // namespace quorvex
