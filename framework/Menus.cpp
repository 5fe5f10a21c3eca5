#include "Menus.h"

#include <windows.h>

#include "SysUtils.h"

namespace vcl {

namespace {

struct KeyName { uint16_t key; const char* name; };
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

std::string KeyText(uint16_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    for (const auto& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

} // namespace

TShortCut ShortCut(uint16_t key, uint16_t modifiers) { return TShortCut((key & 0xFF) | modifiers); }

std::string ShortCutToText(TShortCut sc) {
    std::string name = KeyText(sc & 0xFF);
    if (name.empty()) return {};
    std::string out;
    if (sc & scShift) out += "Shift+";
    if (sc & scCtrl) out += "Ctrl+";
    if (sc & scAlt) out += "Alt+";
    return out + name;
}

TShortCut TextToShortCut(const std::string& text) {
    std::string t = Trim(text);
    uint16_t mods = 0;
    for (;;) {
        auto starts = [&](const char* p) {
            size_t n = std::char_traits<char>::length(p);
            return t.size() > n && CompareText(t.substr(0, n), p) == 0;
        };
        if (starts("Shift+")) { mods |= scShift; t.erase(0, 6); }
        else if (starts("Ctrl+")) { mods |= scCtrl; t.erase(0, 5); }
        else if (starts("Alt+")) { mods |= scAlt; t.erase(0, 4); }
        else break;
    }
    if (t.empty()) return 0;
    for (uint16_t key = 1; key < 256; ++key) {
        std::string name = KeyText(key);
        if (!name.empty() && CompareText(name, t) == 0) return ShortCut(key, mods);
    }
    return 0;
}

} // namespace vcl
