// The outline tree: items with a text, a level, an expanded state and a
// data pointer, shown one visible item per row of a one-column grid (the
// grid engine), the column as wide as the control.
// Items are numbered 1..ItemCount in tree order (a parent before its
// children); 0 is no item.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Grids.h"

namespace vcl {

class TOutline;

class TOutlineNode {
public:
    const std::string& Text() const { return FText; }
    void SetText(const std::string& s);
    void* Data = nullptr;
    // 1 for a top-level item.
    int Level() const;
    bool Expanded() const { return FExpanded; }
    void Expand() { SetExpanded(true); }
    void Collapse() { SetExpanded(false); }
    void SetExpanded(bool v);
    // This item and everything below it expanded.
    void FullExpand();
    bool HasItems() const { return !FChildren.empty(); }
    int ChildCount() const { return int(FChildren.size()); }
    TOutlineNode* Child(int i) const { return FChildren[size_t(i)].get(); }
    // Null for a top-level item.
    TOutlineNode* Parent() const { return FParent; }
    // The number of this item (1..ItemCount).
    int Index() const;
    // The texts from the top-level item down to this one, joined with the
    // outline's ItemSeparator.
    std::string FullPath() const;
    // Whether every item above this one is expanded.
    bool IsVisible() const;
    TOutline* Outline() const { return FOutline; }

private:
    friend class TOutline;
    TOutlineNode(TOutline* o, TOutlineNode* parent, std::string text) : FOutline(o), FParent(parent), FText(std::move(text)) {}
    TOutline* FOutline;
    TOutlineNode* FParent;
    std::string FText;
    bool FExpanded = false;
    std::vector<std::unique_ptr<TOutlineNode>> FChildren;
    int FIndex = 0;
};

enum TOutlineStyle { otStandard, otOwnerDraw };
using TOwnerDrawState = uint8_t;
enum : uint8_t { odSelected = 1, odFocused = 2 };

using TOutlineEvent = std::function<void(TObject* Sender, int Index)>;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, RECT Rect, TOwnerDrawState State)>;

class TOutline : public TCustomGrid {
public:
    explicit TOutline(TComponent* owner);
    ~TOutline() override;

    // As the last sibling of item INDEX (0: at the end of the top level).
    int Add(int index, const std::string& text, void* data = nullptr);
    // As the last child of item INDEX (0: at the end of the top level).
    int AddChild(int index, const std::string& text, void* data = nullptr);
    // Before item INDEX, as its sibling (0: at the end of the top level).
    int Insert(int index, const std::string& text, void* data = nullptr);
    // Deletes item INDEX with everything below it.
    void Delete(int index);
    void Clear();
    int ItemCount();
    // Item INDEX (1..ItemCount); EListError otherwise.
    TOutlineNode* Items(int index);
    // The item with this data, or 0.
    int GetDataItem(void* data);
    // The item with this text (exact), or 0.
    int GetTextItem(const std::string& text);

    int SelectedItem();
    void SetSelectedItem(int index);
    // The item shown in row R, or 0.
    int ItemOfRow(int r);
    // The row that shows item INDEX, or -1 when it is not visible.
    int RowOfItem(int index);
    // The item in the row under a client point (0: none).
    int GetItem(int x, int y);

    void FullExpand();
    void FullCollapse();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    std::string ItemSeparator = "\\";
    TOutlineStyle Style = otStandard;
    // Pixels of indentation per level in the standard drawing.
    int Indent = 16;

    TOutlineEvent OnExpand;
    TOutlineEvent OnCollapse;
    // Owner drawing: INDEX is the row being drawn.
    TDrawItemEvent OnDrawItem;

protected:
    void DrawCell(int c, int r, const RECT& rect, TGridDrawState state) override;
    virtual void DrawItemStandard(TCanvas& canvas, TOutlineNode* node, const RECT& rect, TGridDrawState state);
    void KeyDown(WORD& key, TShiftState s) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void DblClick() override;
    bool SelectCell(int c, int r) override;
    void Resize() override;
    void CreateHandleDone() override;
    TOutlineNode* NodeOfRow(int r);
    // Structure or expansion changed: numbers and rows are made again.
    void StructureChanged();

private:
    friend class TOutlineNode;
    void EnsureItems();
    void RowsChanged();
    void ExpandedChanged(TOutlineNode* node);
    TOutlineNode* NodeOf(int index);
    int InsertNode(TOutlineNode* parent, size_t at, const std::string& text, void* data);
    std::vector<std::unique_ptr<TOutlineNode>> FRoots;
    std::vector<TOutlineNode*> FItems;   // by number - 1
    std::vector<TOutlineNode*> FRows;    // the visible ones, by row
    bool FItemsValid = true;
    int FUpdateCount = 0;
    TOutlineNode* FSelected = nullptr;
};

} // namespace vcl
