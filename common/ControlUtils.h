// Helpers for controls and windows: arrays of radio buttons, speed buttons
// and controls, combo-box histories, header section edges, the minimised
// position of a window.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/StdCtrls.h"

namespace quorvex {

// Arrays of controls.
int GetRadioIndex(std::initializer_list<vcl::TRadioButton*> buttons);
void SetRadioIndex(std::initializer_list<vcl::TRadioButton*> buttons, int index);
template <class TSpeed> void SetDownIndex(std::initializer_list<TSpeed*> buttons, int index) {
    int i = 0;
    for (TSpeed* b : buttons) b->SetDown(i++ == index);
}
void EnableControlArray(std::initializer_list<vcl::TControl*> controls, bool value);

// Combo-box histories, newest first, at most MaxHistorySize entries.
bool AddToHistory(vcl::TComboBox& combo);
void SetComboDefault(vcl::TComboBox& combo, const std::string& s);

// Windows.
POINT GetMinPosition(HWND wnd);
void SetMinPosition(HWND wnd, POINT p);
// Right edges of the header sections, stored through the targets (null
// targets are skipped but counted).
void GetHeaderPositions(const std::vector<int>& sectionWidths, std::initializer_list<int*> targets);

} // namespace quorvex
