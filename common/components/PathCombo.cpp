/*
 * Keeps the list of places in FEntries and mirrors it, index for index, into an owner-drawn combo
 * box. ListDrives lays down the root at level 0 and the drives at level 1; it belongs before
 * SetPath, which replaces the folder entries beneath the matching drive. An entry's path is not
 * stored apart: GetPathAt reads it back from the brackets in the caption. A choice by the user
 * arrives through CommandNotify and Change, which rebuilds the folder chain before OnChange runs.
 * Without a window, edits stay in FEntries until SyncWindow fills one.
 */
#include "common/components/PathCombo.h"

#include <algorithm>

#include "common/Strings.h"
#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

namespace {
// Entries shown when the list drops down.
constexpr int kDropDownCount = 8;
}

TPathComboBox::TPathComboBox(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "COMBOBOX";
    FColor = clWindow;
    FWidth = 145;
    FHeight = 24;
}

TPathComboBox::~TPathComboBox() { BeginDestroy(); DestroyHandle(); }

void TPathComboBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    // A combo box's window height is the height of its dropped-down list.
    p.Height = std::max(p.Height, FItemHeight * kDropDownCount + 24);
}

void TPathComboBox::CreateHandleDone() {
    // Index -1 addresses the selection field, 0 the list entries. The two heights (14 and 16 by
    // default) must differ, because CN_DRAWITEM tells field and entry apart by height alone.
    SendMessageA(FHandle, CB_SETITEMHEIGHT, WPARAM(-1), FItemHeight - 2);
    SendMessageA(FHandle, CB_SETITEMHEIGHT, 0, FItemHeight);
    SyncWindow();
    TWinControl::CreateHandleDone();
}

void TPathComboBox::SyncWindow() {
    if (!FHandle) return;
    SendMessageA(FHandle, CB_RESETCONTENT, 0, 0);
    for (const Entry& e : FEntries) {
        LRESULT i = SendMessageA(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        SendMessageA(FHandle, CB_SETITEMDATA, WPARAM(i), LPARAM(e.level));
    }
    // Refilling the list drops the selection, so it is set again from FItemIndex.
    SendMessageA(FHandle, CB_SETCURSEL, WPARAM(FItemIndex), 0);
}

int TPathComboBox::Count() const { return int(FEntries.size()); }

std::string TPathComboBox::Text(int index) const {
    if (index < 0 || index >= Count()) return "";
    return FEntries[size_t(index)].text;
}

int TPathComboBox::Level(int index) const {
    if (index < 0 || index >= Count()) return -1;
    return FEntries[size_t(index)].level;
}

void TPathComboBox::SetText(int index, const std::string& text) {
    if (index < 0 || index >= Count()) return;
    FEntries[size_t(index)].text = text;
    if (FHandle) {
        // A combo box cannot change a string in place, so the entry is deleted and inserted again.
        // That loses its item data and, if it was selected, the selection; both are put back.
        int sel = ItemIndex();
        SendMessageA(FHandle, CB_DELETESTRING, WPARAM(index), 0);
        SendMessageA(FHandle, CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageA(FHandle, CB_SETITEMDATA, WPARAM(index), LPARAM(FEntries[size_t(index)].level));
        SendMessageA(FHandle, CB_SETCURSEL, WPARAM(sel), 0);
    }
}

// The user can move the window's selection before FItemIndex hears of it, so the window's answer
// wins while there is one.
int TPathComboBox::ItemIndex() const {
    if (FHandle) return int(SendMessageA(FHandle, CB_GETCURSEL, 0, 0));
    return FItemIndex;
}

void TPathComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= Count()) index = -1;
    FItemIndex = index;
    if (FHandle) SendMessageA(FHandle, CB_SETCURSEL, WPARAM(index), 0);
}

// Leaves the selection alone, so callers choose the item once their inserts are done.
void TPathComboBox::Insert(int at, const std::string& text, int level) {
    at = std::clamp(at, 0, Count());
    FEntries.insert(FEntries.begin() + at, Entry{text, level});
    if (FHandle) {
        SendMessageA(FHandle, CB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageA(FHandle, CB_SETITEMDATA, WPARAM(at), LPARAM(level));
    }
}

void TPathComboBox::Delete(int at) {
    if (at < 0 || at >= Count()) return;
    FEntries.erase(FEntries.begin() + at);
    if (FHandle) SendMessageA(FHandle, CB_DELETESTRING, WPARAM(at), 0);
}

void TPathComboBox::ListDrives() {
    FPath.clear();
    FEntries.clear();
    FEntries.push_back(Entry{"(root)", 0});
    char root[] = "A:\\";
    for (char d = 'A'; d <= 'Z'; ++d) {
        root[0] = d;
        // No root folder (1) and unknown (0) are no drives.
        if (GetDriveTypeA(root) > DRIVE_NO_ROOT_DIR) FEntries.push_back(Entry{std::string("(") + d + ":)", 1});
    }
    FItemIndex = -1;
    SyncWindow();
}

void TPathComboBox::DeleteFolderEntries() {
    // Runs backwards so that a deletion shifts only entries already visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (FEntries[size_t(i)].level > 1) Delete(i);
}

void TPathComboBox::SetPath(const std::string& pathIn) {
    // Checked before anything changes: a refused path leaves the list and FPath as they were.
    if (pathIn.size() >= MAX_PATH) throw EConvertError("The path \"" + pathIn + "\" is too long");
    std::string path = pathIn;
    // A folder's name may come with its trailing backslash; a root keeps it.
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    DeleteFolderEntries();
    FPath = path;
    if (path.empty()) {
        SetItemIndex(Count() > 0 ? 0 : -1);
        return;
    }
    // Drives are found by letter and colon anywhere in the caption, so a caption given through
    // SetText has to keep its "(C:)". If none matches, the last entry serves as the drive.
    std::string key = std::string(1, char(toupper((unsigned char)path[0]))) + ":";
    int drive = Count() - 1;
    for (int i = 0; i < Count(); ++i)
        if (FEntries[size_t(i)].text.find(key) != std::string::npos) {
            drive = i;
            break;
        }
    if (path.size() > 3) {
        // For "C:\A\B" n is 2 and the deepest level 3. "(C:\A\B)" goes in right after the drive at
        // level 3, then "(C:\A)" at the same position with level 2, pushing the deeper one down.
        // The loop ends at the drive's root, and drive + 2 selects "(C:\A\B)".
        int n = int(std::count(path.begin(), path.end(), '\\'));
        int level = n + 1;
        std::string rest = path;
        int inserted = 0;
        while (rest.size() > 3) {
            Insert(drive + 1, "(" + rest + ")", level);
            ++inserted;
            std::string up = ExtractFolder(rest);
            // Stops when the parent is no shorter than the path, which would otherwise loop
            // forever.
            if (up.size() >= rest.size()) break;
            rest = up;
            --level;
        }
        SetItemIndex(std::min(drive + n, Count() - 1));
    } else {
        SetItemIndex(drive);
    }
}

std::string TPathComboBox::GetPathAt(int index) const {
    if (index < 0 || index >= Count()) return "";
    const Entry& e = FEntries[size_t(index)];
    size_t open = e.text.find('(');
    if (open == std::string::npos) return "";
    // A folder entry is "(" + path + ")", and a folder name may hold
    // brackets itself; the other entries end at their first closing bracket.
    size_t close = e.level > 1 ? e.text.rfind(')') : e.text.find(')', open + 1);
    if (close == std::string::npos || close < open) close = e.text.size();
    std::string s = e.text.substr(open + 1, close - open - 1);
    if (s.size() == 2 && s[1] == ':') s += '\\';
    return s;
}

void TPathComboBox::CommandNotify(WORD code) {
    // Windows sends CBN_SELCHANGE for the user's choice only, not for CB_SETCURSEL, so
    // SetItemIndex inside Change does not come back here.
    if (code == CBN_SELCHANGE) Change();
}

void TPathComboBox::Change() {
    int index = ItemIndex();
    FItemIndex = index;
    if (index > 0) {
        // The path is taken out as a copy first, since SetPath deletes the folder entry it came
        // from.
        SetPath(GetPathAt(index));
    } else if (index == 0) {
        DeleteFolderEntries();
        FPath.clear();
        SetItemIndex(0);
    }
    if (OnChange) OnChange(this);
}

void TPathComboBox::DrawItem(int index, RECT r, UINT state, HDC dc) {
    // The item's font outlives the canvas, which deselects it.
    TFont f;
    TCanvas c(dc);
    c.Font = &FFont;
    bool selected = (state & ODS_SELECTED) != 0;
    c.BrushColor = selected ? clHighlight : FColor;
    // Filled before the index check, so the field is still painted when no item is selected.
    c.FillRect(r);
    if (index < 0 || index >= Count()) return;
    f.Assign(FFont);
    f.SetColor(selected ? clHighlightText : FFont.Color());
    c.Font = &f;
    c.BrushStyle = bsClear;
    // List entries move in 10 pixels per level, so a folder at level 3 starts 30 pixels further
    // right; the closed field shows its text without indent.
    int indent = FDrawingEdit ? 0 : 10 * std::max(0, Level(index));
    SIZE s = c.TextExtent(Text(index));
    c.TextRect(r, r.left + 2 + indent, r.top + (r.bottom - r.top - s.cy) / 2, Text(index));
}

void TPathComboBox::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = UINT(FItemHeight);
        m.Result = 1;
        return;
    case CN_MEASUREITEM:
        // Asked by the parent for the selection field: two pixels less, as
        // the field is drawn one pixel larger all round.
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = UINT(FItemHeight - 2);
        m.Result = 1;
        return;
    case CN_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        RECT r = d->rcItem;
        // A full-height rectangle is a list entry. The field is two pixels lower, and growing it
        // by one on each side brings it to the same height.
        if (r.bottom - r.top == FItemHeight) {
            FDrawingEdit = false;
        } else {
            FDrawingEdit = true;
            InflateRect(&r, 1, 1);
        }
        int index = int(d->itemID);
        if (OnDrawItem) {
            TCanvas c(d->hDC);
            c.Font = &FFont;
            OnDrawItem(this, index, r, d->itemState, c);
        } else {
            DrawItem(index, r, d->itemState, d->hDC);
        }
        m.Result = 1;
        return;
    }
    default:
        break;
    }
    TWinControl::WndProc(m);
}

} // namespace quorvex
