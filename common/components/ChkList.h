// The list of options with check boxes of the property dialogs. An item's
// check is the list box's selection of that item (a multiple-selection list
// box, so a click toggles it).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/SysUtils.h"

namespace quorvex {

class ECheckListError : public vcl::Exception { using vcl::Exception::Exception; };

enum TCheckboxStyle { csWin95, csIE4 };

class TCheckList;

// The items of a check list: kept by the list while it has no window, and
// in the list box while it has one.
class TCheckListItems : public vcl::TStrings {
public:
    explicit TCheckListItems(TCheckList* list) : FList(list) {}
    int Count() const override;
    std::string Get(int i) const override;
    void Put(int i, const std::string& s) override;
    void* Objects(int i) const override;
    void PutObject(int i, void* obj) override;
    void Insert(int i, const std::string& s) override;
    void Delete(int i) override;
    void Clear() override;

private:
    friend class TCheckList;
    struct Item { std::string text; void* obj = nullptr; bool checked = false; };
    TCheckList* FList;
    std::vector<Item> FItems;
};

class TCheckList : public vcl::TWinControl {
public:
    explicit TCheckList(vcl::TComponent* owner);
    ~TCheckList() override;

    vcl::TStrings& Items() { return FItems; }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int h);

    bool Checked(int i) const;
    void SetChecked(int i, bool v);

    // The checks of the first items from DATA; with RangeCheck, DATA must
    // have one element per item (ECheckListError before anything changes).
    void SetData(const std::vector<bool>& data);
    void SetData(std::initializer_list<bool> data) { SetData(std::vector<bool>(data)); }
    // Writes the checks of the first items through TARGETS.
    void GetData(const std::vector<bool*>& targets);
    void GetData(std::initializer_list<bool*> targets) { GetData(std::vector<bool*>(targets)); }

    bool RangeCheck = true;
    // Hints of the items, kept for the form; the list does not use them.
    vcl::TStringList& Hints() { return FHints; }
    void SetHints(const vcl::TStrings& h) { FHints.Assign(h); }

    TCheckboxStyle CheckboxStyle() const { return FStyle; }
    // Replaces the pictures of every check list with those of S.
    void SetCheckboxStyle(TCheckboxStyle s);
    bool Ctl3D() const { return FCtl3D; }
    // Changes the border; the window is made again, the checks stay.
    void SetCtl3D(bool v);
    // Makes the window again, keeping items and checks.
    void RecreateWnd();

    void WndProc(vcl::TMessage& m) override;

protected:
    bool IsSystemClass() const override { return true; }
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateHandleDone() override;
    virtual void DrawItem(int index, const RECT& r, UINT state, HDC dc);

private:
    friend class TCheckListItems;
    void SizeCheck(size_t n) const;
    TCheckListItems FItems{this};
    vcl::TStringList FHints;
    TCheckboxStyle FStyle = csWin95;
    bool FCtl3D = true;
    int FItemHeight = 20;
};

// The shared "checked" and "unchecked" pictures of the current style.
const vcl::TBitmap& CheckListPicture(bool checked);

// Unit initialisation: registers the release of the shared pictures.
void InitChkList();

} // namespace quorvex
