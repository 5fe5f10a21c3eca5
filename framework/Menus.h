// Shortcut keys in their text form ("Ctrl+Alt+E").
#pragma once
#include <cstdint>
#include <string>

namespace vcl {

// A virtual-key code with modifier bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

TShortCut ShortCut(uint16_t key, uint16_t modifiers);
std::string ShortCutToText(TShortCut sc);
// 0 when the text names no shortcut.
TShortCut TextToShortCut(const std::string& text);

} // namespace vcl
