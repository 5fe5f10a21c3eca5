/*
 * Shows a tree of text items as rows of a one-column grid. The nodes own their children through
 * unique_ptr, starting at FRoots; FItems and FRows are flat lists of plain pointers derived from
 * that tree, one for numbers and one for rows. A change of structure or expansion marks both lists
 * invalid, and EnsureItems makes them again when next needed. RowsChanged then brings the grid's
 * row count and current row into line, unless BeginUpdate holds it back until the matching
 * EndUpdate. Drawing and mouse handling find their node from the row through these lists.
 */
#include "framework/Outline.h"

#include <algorithm>
#include <functional>

#include "framework/SysUtils.h"

namespace vcl {

// ---- TOutlineNode --------------------------------------------------------

void TOutlineNode::SetText(const std::string& s) {
    FText = s;
    FOutline->Invalidate();
}

int TOutlineNode::Level() const {
    int n = 1;
    for (TOutlineNode* p = FParent; p; p = p->FParent) ++n;
    return n;
}

// The early return keeps OnExpand and OnCollapse to real changes of state.
void TOutlineNode::SetExpanded(bool v) {
    if (v == FExpanded) return;
    FExpanded = v;
    FOutline->ExpandedChanged(this);
}

// The update bracket leaves the grid alone until the whole subtree is open. Items without children
// are skipped, so they raise no OnExpand.
void TOutlineNode::FullExpand() {
    FOutline->BeginUpdate();
    std::function<void(TOutlineNode*)> go = [&](TOutlineNode* n) {
        if (n->HasItems()) n->SetExpanded(true);
        for (auto& c : n->FChildren) go(c.get());
    };
    go(this);
    FOutline->EndUpdate();
}

// The stored number may be out of date after a change, so the lists are brought up to date before
// it is read. The result holds only until items are next inserted or removed.
int TOutlineNode::Index() const {
    FOutline->EnsureItems();
    return FIndex;
}

std::string TOutlineNode::FullPath() const {
    std::string s = FText;
    for (TOutlineNode* p = FParent; p; p = p->FParent) s = p->FText + FOutline->ItemSeparator + s;
    return s;
}

bool TOutlineNode::IsVisible() const {
    for (TOutlineNode* p = FParent; p; p = p->FParent)
        if (!p->FExpanded) return false;
    return true;
}

// ---- TOutline ------------------------------------------------------------

TOutline::TOutline(TComponent* owner) : TCustomGrid(owner) {
    FWinClassName = "TOutline";
    FWidth = 200;
    FHeight = 150;
    SetColCount(1);
    SetRowCount(1);
    SetOptions(0);
    SetScrollBars(ssVertical);
    SetDefaultRowHeight(18);
    SetDefaultColWidth(FWidth);
}

void TOutline::CreateHandleDone() {
    TCustomGrid::CreateHandleDone();
    SetDefaultColWidth(std::max(1, ClientWidth()));
}

void TOutline::Resize() {
    // The one column is as wide as the control.
    if (HandleAllocated()) SetDefaultColWidth(std::max(1, ClientWidth()));
    TCustomGrid::Resize();
}

// A move of the grid's current cell arrives here and becomes the selected item. The blank row of
// an empty outline has no node and leaves the selection as it is.
bool TOutline::SelectCell(int c, int r) {
    (void)c;
    if (TOutlineNode* n = NodeOfRow(r)) FSelected = n;
    return true;
}

// The window goes while the nodes and this class's overrides still exist; the members are
// destroyed only after this body has run.
TOutline::~TOutline() {
    BeginDestroy();
    DestroyHandle();
}

// Walks the tree depth first, a parent before its children. Take A (expanded) holding B
// (collapsed), which holds C, followed by D at the top level: the items are numbered A 1, B 2, C
// 3, D 4, while the rows are A, B, D. An item gets a row only if everything above it is expanded.
void TOutline::EnsureItems() {
    if (FItemsValid) return;
    FItems.clear();
    FRows.clear();
    std::function<void(TOutlineNode*, bool)> walk = [&](TOutlineNode* n, bool visible) {
        FItems.push_back(n);
        n->FIndex = int(FItems.size());
        if (visible) FRows.push_back(n);
        for (auto& c : n->FChildren) walk(c.get(), visible && n->FExpanded);
    };
    for (auto& r : FRoots) walk(r.get(), true);
    FItemsValid = true;
}

void TOutline::StructureChanged() {
    FItemsValid = false;
    RowsChanged();
}

// During an update this does nothing, and the outermost EndUpdate makes up for it with one call.
void TOutline::RowsChanged() {
    if (FUpdateCount > 0) return;
    EnsureItems();
    // The grid keeps at least one row; an empty outline's row shows nothing.
    SetRowCount(std::max<int>(1, int(FRows.size())));
    // The current row follows the selected item, or the nearest visible
    // item above it.
    if (FSelected) {
        // Collapsing a branch that holds the selection moves the selection up to the collapsed
        // item. The climb ends at a top-level item at the latest, since those are visible whatever
        // is collapsed.
        TOutlineNode* n = FSelected;
        while (n && !n->IsVisible()) n = n->FParent;
        auto it = std::find(FRows.begin(), FRows.end(), n);
        if (it != FRows.end()) {
            FSelected = n;
            FocusCell(0, int(it - FRows.begin()));
        }
    }
    Invalidate();
}

// Only the outermost of nested calls refreshes the grid; a call without a matching BeginUpdate is
// ignored.
void TOutline::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) RowsChanged();
}

// The rows are updated before the handler runs, so it sees the new state. BeginUpdate holds back
// the grid refresh but not these events. Without handlers the method returns before asking for the
// index, which could force a renumbering.
void TOutline::ExpandedChanged(TOutlineNode* node) {
    StructureChanged();
    if (!OnExpand && !OnCollapse) return;
    int index = node->Index();
    if (node->FExpanded) { if (OnExpand) OnExpand(this, index); }
    else if (OnCollapse) OnCollapse(this, index);
}

TOutlineNode* TOutline::NodeOf(int index) {
    EnsureItems();
    if (index < 1 || index > int(FItems.size())) return nullptr;
    return FItems[size_t(index - 1)];
}

TOutlineNode* TOutline::Items(int index) {
    TOutlineNode* n = NodeOf(index);
    if (!n) throw Exception("Outline index out of bounds (" + std::to_string(index) + ")");
    return n;
}

int TOutline::ItemCount() {
    EnsureItems();
    return int(FItems.size());
}

// AT may be past the end, and SIZE_MAX means last. The return value is the new item's number, so
// an insertion in the middle renumbers the tree even during an update.
int TOutline::InsertNode(TOutlineNode* parent, size_t at, const std::string& text, void* data) {
    auto& list = parent ? parent->FChildren : FRoots;
    at = std::min(at, list.size());
    // An item added at the very end of the tree order (the common case of
    // filling an outline from the top down) keeps the numbering valid.
    bool appended = FItemsValid && at == list.size();
    // Last among its siblings isn't enough: each ancestor must be the last in its own list too.
    // With top-level items A and D, a new child of A comes before D and shifts D's number, while a
    // new child of D simply takes the next number.
    for (TOutlineNode* p = parent; appended && p; p = p->FParent) {
        const auto& sibs = p->FParent ? p->FParent->FChildren : FRoots;
        appended = !sibs.empty() && sibs.back().get() == p;
    }
    auto* n = new TOutlineNode(this, parent, text);
    n->Data = data;
    list.insert(list.begin() + long(at), std::unique_ptr<TOutlineNode>(n));
    if (appended) {
        FItems.push_back(n);
        n->FIndex = int(FItems.size());
        if (n->IsVisible()) FRows.push_back(n);
        RowsChanged();
    } else {
        StructureChanged();
    }
    return n->Index();
}

int TOutline::Add(int index, const std::string& text, void* data) {
    TOutlineNode* sibling = index ? Items(index) : nullptr;
    TOutlineNode* parent = sibling ? sibling->FParent : nullptr;
    return InsertNode(parent, SIZE_MAX, text, data);
}

int TOutline::AddChild(int index, const std::string& text, void* data) {
    return InsertNode(index ? Items(index) : nullptr, SIZE_MAX, text, data);
}

// The position among the siblings is searched for, because a node knows its number in the whole
// tree but not its place in its parent's list.
int TOutline::Insert(int index, const std::string& text, void* data) {
    if (!index) return InsertNode(nullptr, SIZE_MAX, text, data);
    TOutlineNode* before = Items(index);
    auto& list = before->FParent ? before->FParent->FChildren : FRoots;
    size_t at = 0;
    while (at < list.size() && list[at].get() != before) ++at;
    return InsertNode(before->FParent, at, text, data);
}

void TOutline::Delete(int index) {
    TOutlineNode* n = Items(index);
    // The selection moves to the item before the deleted one.
    for (TOutlineNode* s = FSelected; s; s = s->FParent)
        if (s == n) {
            FSelected = nullptr;
            if (index > 1) {
                // The item numbered just before can be hidden in a collapsed branch; RowsChanged
                // then moves the selection up to a visible ancestor. Deleting item 1 with the
                // selection inside it leaves nothing selected.
                TOutlineNode* prev = NodeOf(index - 1);
                FSelected = prev;
            }
            break;
        }
    auto& list = n->FParent ? n->FParent->FChildren : FRoots;
    auto it = std::find_if(list.begin(), list.end(), [n](const auto& p) { return p.get() == n; });
    // This frees the node and its whole subtree, so FItems and FRows hold dangling pointers until
    // StructureChanged marks them invalid. Nothing may read them in between, and FSelected must
    // already point elsewhere.
    if (it != list.end()) list.erase(it);
    StructureChanged();
}

void TOutline::Clear() {
    FSelected = nullptr;
    FRoots.clear();
    StructureChanged();
}

// Returns the first match in tree order. A null DATA matches the first item that was given no
// data.
int TOutline::GetDataItem(void* data) {
    EnsureItems();
    for (TOutlineNode* n : FItems)
        if (n->Data == data) return n->FIndex;
    return 0;
}

int TOutline::GetTextItem(const std::string& text) {
    EnsureItems();
    for (TOutlineNode* n : FItems)
        if (n->FText == text) return n->FIndex;
    return 0;
}

TOutlineNode* TOutline::NodeOfRow(int r) {
    EnsureItems();
    if (r < 0 || r >= int(FRows.size())) return nullptr;
    return FRows[size_t(r)];
}

int TOutline::ItemOfRow(int r) {
    TOutlineNode* n = NodeOfRow(r);
    return n ? n->FIndex : 0;
}

int TOutline::RowOfItem(int index) {
    TOutlineNode* n = NodeOf(index);
    if (!n) return -1;
    auto it = std::find(FRows.begin(), FRows.end(), n);
    return it == FRows.end() ? -1 : int(it - FRows.begin());
}

int TOutline::SelectedItem() {
    if (!FSelected) return 0;
    return FSelected->Index();
}

// Expanding changes the rows but not the numbers, so INDEX still names the same item afterwards.
// Inside a caller's own update the focus is left to the outer EndUpdate, which finds the row from
// FSelected.
void TOutline::SetSelectedItem(int index) {
    TOutlineNode* n = NodeOf(index);
    if (!n) return;
    // A hidden item is shown by expanding what lies above it.
    BeginUpdate();
    for (TOutlineNode* p = n->FParent; p; p = p->FParent) p->SetExpanded(true);
    FSelected = n;
    EndUpdate();
    if (FUpdateCount == 0) {
        int r = RowOfItem(index);
        if (r >= 0) FocusCell(0, r);
        Invalidate();
    }
}

int TOutline::GetItem(int x, int y) {
    int c, r;
    if (!MouseToCell(x, y, c, r)) return 0;
    return ItemOfRow(r);
}

void TOutline::FullExpand() {
    BeginUpdate();
    for (auto& r : FRoots) r->FullExpand();
    EndUpdate();
}

void TOutline::FullCollapse() {
    BeginUpdate();
    std::function<void(TOutlineNode*)> go = [&](TOutlineNode* n) {
        n->SetExpanded(false);
        for (auto& c : n->FChildren) go(c.get());
    };
    for (auto& r : FRoots) go(r.get());
    EndUpdate();
}

// The handler for owner drawing gets the row, not the item number; ItemOfRow converts it. It is
// also called for the blank row of an empty outline.
void TOutline::DrawCell(int c, int r, const RECT& rect, TGridDrawState state) {
    (void)c;
    TOutlineNode* n = NodeOfRow(r);
    // The selected item is the one marked, wherever the current row is.
    if (!n || n != FSelected) state = 0;
    if (Style == otOwnerDraw && OnDrawItem) {
        TCanvas* cv = Canvas();
        cv->BrushColor = (state & gdSelected) ? clHighlight : FColor;
        cv->BrushStyle = bsSolid;
        TOwnerDrawState st = 0;
        if (state & gdSelected) st |= odSelected;
        if (state & gdFocused) st |= odFocused;
        OnDrawItem(this, r, rect, st);
        return;
    }
    if (n && Canvas()) DrawItemStandard(*Canvas(), n, rect, state);
}

// With Indent 16 and a left edge of 0, a level 2 item has x = 16: its button box spans 19 to 28,
// and its text starts at 34, two pixels inside a highlight that begins at 32.
void TOutline::DrawItemStandard(TCanvas& canvas, TOutlineNode* n, const RECT& rect, TGridDrawState state) {
    canvas.BrushColor = FColor;
    canvas.FillRect(rect);
    int x = rect.left + (n->Level() - 1) * Indent;
    int mid = (rect.top + rect.bottom) / 2;
    if (n->HasItems()) {
        // The button: a framed box with a minus, and a plus when collapsed.
        RECT box{x + 3, mid - 4, x + 12, mid + 5};
        canvas.PenColor = clBtnShadow;
        canvas.FrameRect(box);
        canvas.PenColor = clWindowText;
        canvas.MoveTo(x + 5, mid);
        canvas.LineTo(x + 10, mid);
        if (!n->Expanded()) {
            canvas.MoveTo(x + 7, mid - 2);
            canvas.LineTo(x + 7, mid + 3);
        }
    }
    x += Indent;
    SIZE s = canvas.TextExtent(n->Text());
    RECT tr{x, rect.top, std::min<LONG>(rect.right, x + s.cx + 4), rect.bottom};
    bool selected = state & gdSelected;
    canvas.BrushColor = selected ? clHighlight : FColor;
    if (selected) canvas.FillRect(tr);
    TFont f;
    f.Assign(FFont);
    f.SetColor(selected ? clHighlightText : FFont.Color());
    canvas.Font = &f;
    canvas.BrushStyle = bsClear;
    canvas.TextRect(tr, x + 2, rect.top + (rect.bottom - rect.top - s.cy) / 2, n->Text());
    canvas.BrushStyle = bsSolid;
    // The canvas holds a pointer to the local font, so it must point back to FFont before this
    // method returns.
    canvas.Font = &FFont;
    if (state & gdFocused) DrawFocusRect(canvas.Handle(), &tr);
}

// Setting the key to 0 keeps the grid from acting on it a second time in the inherited call. Left
// collapses an expanded item and otherwise goes to its parent; Right only expands.
void TOutline::KeyDown(WORD& key, TShiftState s) {
    TOutlineNode* n = FSelected;
    if (key == VK_HOME || key == VK_END) {
        FocusCell(0, key == VK_HOME ? 0 : RowCount() - 1);
        key = 0;
    }
    if (n && key == VK_RIGHT) {
        if (n->HasItems() && !n->Expanded()) n->Expand();
        key = 0;
    } else if (n && key == VK_LEFT) {
        if (n->Expanded()) n->Collapse();
        else if (n->FParent) SetSelectedItem(n->FParent->Index());
        key = 0;
    }
    TCustomGrid::KeyDown(key, s);
}

void TOutline::KeyPress(char& key) {
    if (TOutlineNode* n = FSelected) {
        if (key == '+') n->Expand();
        else if (key == '-') n->Collapse();
        else if (key == '*') n->FullExpand();
    }
    TCustomGrid::KeyPress(key);
}

void TOutline::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomGrid::MouseDown(b, s, x, y);
    // In the standard drawing a click on an item's button opens or closes it.
    if (b != mbLeft || Style != otStandard) return;
    int c, r;
    if (!MouseToCell(x, y, c, r)) return;
    TOutlineNode* n = NodeOfRow(r);
    if (!n || !n->HasItems()) return;
    // The whole indent step counts as the button, not just the drawn box: at level 2 with Indent
    // 16, x from 16 to 31 toggles the item.
    int bx = (n->Level() - 1) * Indent;
    if (x >= bx && x < bx + Indent) n->SetExpanded(!n->Expanded());
}

void TOutline::DblClick() {
    if (FSelected && FSelected->HasItems()) FSelected->SetExpanded(!FSelected->Expanded());
    TCustomGrid::DblClick();
}

} // namespace vcl
