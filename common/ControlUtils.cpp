/*
 * Treats lists of radio buttons and controls as one value, keeps combo-box lists as histories, and
 * reads or moves the spot of a minimised window. Nothing is stored here: the controls and windows
 * hold the state, and MaxHistorySize is the one setting read. The order of a button list defines
 * its index, counted from 0.
 */
#include "common/ControlUtils.h"

#include <algorithm>

#include "common/SettingsStore.h"
#include "framework/ForeignWindows.h"

using namespace vcl;

namespace quorvex {

int GetRadioIndex(std::initializer_list<TRadioButton*> buttons) {
    int i = 0;
    for (TRadioButton* b : buttons) {
        if (b->Checked()) return i;
        ++i;
    }
    return -1;
}

// The other buttons are cleared before the chosen one is set; an index outside the list, such as
// -1, leaves them all cleared.
void SetRadioIndex(std::initializer_list<TRadioButton*> buttons, int index) {
    int i = 0;
    for (TRadioButton* b : buttons) {
        if (i != index) b->SetChecked(false);
        ++i;
    }
    i = 0;
    for (TRadioButton* b : buttons)
        if (i++ == index) b->SetChecked(true);
}

void EnableControlArray(std::initializer_list<TControl*> controls, bool value) {
    for (TControl* c : controls) c->SetEnabled(value);
}

bool AddToHistory(TComboBox& combo) {
    const std::string text = combo.Text();
    if (text.empty()) return false;
    TStringList& items = combo.Items();
    bool changed = false;
    items.BeginUpdate();
    int at = items.IndexOf(text);
    if (at < 0) {
        items.Insert(0, text);
        changed = true;
    } else if (at > 0) {
        std::string same = items.Get(at);
        items.Delete(at);
        items.Insert(0, same);
        changed = true;
    }
    // With a limit of 3, adding d to a, b, c leaves d, a, b; a limit of 0 or less empties the
    // list.
    while (items.Count() > std::max(MaxHistorySize, 0)) {
        items.Delete(items.Count() - 1);
        changed = true;
    }
    items.EndUpdate();
    if (at > 0) combo.SetText(items.Count() > 0 ? items.Get(0) : text);
    else combo.SetText(text);
    return changed;
}

void SetComboDefault(TComboBox& combo, const std::string& s) {
    if (!s.empty()) combo.SetText(s);
    if (combo.Text().empty() && combo.Items().Count() > 0) combo.SetText(combo.Items().Get(0));
}

POINT GetMinPosition(HWND wnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(wnd, &wp);
    return wp.ptMinPosition;
}

void SetMinPosition(HWND wnd, POINT p) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // Read first because the whole structure is written back below, the normal rectangle included.
    GetWindowPlacement(wnd, &wp);
    if (wp.ptMinPosition.x == p.x && wp.ptMinPosition.y == p.y) return;
    wp.ptMinPosition = p;
    wp.flags = WPF_SETMINPOSITION;
    if (IsIconic(wnd)) {
        ShowWindowNoWait(wnd, SW_HIDE);
        wp.showCmd = SW_SHOWMINNOACTIVE;
    } else {
        wp.showCmd = SW_SHOWNA;
    }
    // Also another program's window: neither call waits for it.
    SetWindowPlacementNoWait(wnd, wp);
}

void GetHeaderPositions(const std::vector<int>& sectionWidths, std::initializer_list<int*> targets) {
    int sum = 0;
    size_t i = 0;
    for (int* t : targets) {
        // Widths 50, 30, 20 with a null second target store 50 and 100; targets beyond the last
        // width keep their old value.
        if (i >= sectionWidths.size()) break;
        sum += sectionWidths[i];
        if (t) *t = sum;
        ++i;
    }
}

} // namespace quorvex
