/*
 * Names shortcut keys as text and back, and mirrors a tree of menu items in a Windows menu. A
 * change to an item climbs the parent links to the root, whose FMenu leads to ItemChanged; that
 * patches the check and enabled state in place or rebuilds the whole Windows menu. No Windows menu
 * exists until Handle is first called, so earlier changes touch only the tree. Command numbers
 * come back through DispatchCommand, which searches the same tree.
 */
#include "framework/Menus.h"

#include <windows.h>

#include "framework/SysUtils.h"

namespace vcl {

namespace {

struct KeyName { uint16_t key; const char* name; };
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// Digits and capital letters have virtual key codes equal to their ASCII codes. F keys are counted
// from VK_F1: 0x74 - 0x70 + 1 gives "F5". An empty result means the key has no name, which both
// conversions below test for.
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

// Strips modifier prefixes in whatever order they come, then tries key codes against KeyText, so
// both directions share one set of names. "Ctrl+Shift+F5" leaves "F5" and gives key 0x74 with
// scCtrl and scShift; an unknown key gives 0.
TShortCut TextToShortCut(const std::string& text) {
    std::string t = Trim(text);
    uint16_t mods = 0;
    for (;;) {
        auto starts = [&](const char* p) {
            size_t n = std::char_traits<char>::length(p);
            // Strictly longer, so a prefix is taken only when something follows it: "Ctrl+" alone
            // stays whole, matches no key and gives 0.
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

// ---------------------------------------------------------------- menus

namespace {
// Shared by the items of every menu; runs from 0x7000 to 0xEFFF and then starts over, so a number
// fits the 16 bits WM_COMMAND carries.
int NextMenuCommand = 0x7000;
}

TMenuItem::TMenuItem(TComponent* owner, const std::string& caption)
    : TComponent(owner), FCaption(caption), FCommand(NextMenuCommand++) {
    if (NextMenuCommand > 0xEFFF) NextMenuCommand = 0x7000;
}

TMenuItem::~TMenuItem() {
    // Each child's destructor removes it from FItems through its parent link, which is what ends
    // this loop.
    BeginDestroy();
    while (!FItems.empty()) delete FItems.back();
    if (FParent) FParent->Remove(this);
}

TMainMenu* TMenuItem::Menu() const {
    const TMenuItem* i = this;
    while (i->FParent) i = i->FParent;
    return i->FMenu;
}

void TMenuItem::Changed() {
    if (TMainMenu* m = Menu()) m->ItemChanged(this, false);
}

void TMenuItem::SetCaption(const std::string& s) {
    FCaption = s;
    if (TMainMenu* m = Menu()) m->ItemChanged(this, true);
}

void TMenuItem::SetChecked(bool v) {
    FChecked = v;
    Changed();
}

void TMenuItem::SetEnabled(bool v) {
    FEnabled = v;
    Changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == item) return int(i);
    return -1;
}

TMenuItem* TMenuItem::Add(TMenuItem* item) {
    // Leaving the old parent first keeps an item in one list only; adding it again to the same
    // parent moves it to the end.
    if (item->FParent) item->FParent->Remove(item);
    item->FParent = this;
    FItems.push_back(item);
    if (TMainMenu* m = Menu()) m->ItemChanged(this, true);
    return item;
}

void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i < 0) return;
    FItems.erase(FItems.begin() + i);
    item->FParent = nullptr;
    if (TMainMenu* m = Menu()) m->ItemChanged(this, true);
}

TMenuItem* TMenuItem::Find(int command) {
    if (FCommand == command) return this;
    for (TMenuItem* i : FItems)
        if (TMenuItem* f = i->Find(command)) return f;
    return nullptr;
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMainMenu::~TMainMenu() {
    BeginDestroy();
    // Windows destroys a menu along with the window it is attached to, hence the detaching before
    // DestroyMenu and the checks that both handles still exist.
    if (FWindow && IsWindow(FWindow) && GetMenu(FWindow) == FHandle) SetMenu(FWindow, nullptr);
    if (FHandle && IsMenu(FHandle)) DestroyMenu(FHandle);
    // Cut before the tree is deleted, so the removals that follow find no menu to notify.
    FItems->FMenu = nullptr;
    delete FItems;
}

HMENU TMainMenu::Build(TMenuItem* item, bool bar) {
    HMENU h = bar ? CreateMenu() : CreatePopupMenu();
    for (TMenuItem* i : item->FItems) {
        if (i->FCaption == "-") {
            AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (i->FChecked ? MF_CHECKED : 0) | (i->FEnabled ? 0 : MF_GRAYED);
        if (!i->FItems.empty())
            AppendMenuA(h, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(Build(i, false)), i->FCaption.c_str());
        else
            AppendMenuA(h, flags, UINT_PTR(i->FCommand), i->FCaption.c_str());
    }
    return h;
}

HMENU TMainMenu::Handle() {
    if (!FHandle) FHandle = Build(FItems, true);
    return FHandle;
}

void TMainMenu::AttachTo(HWND window) {
    if (FWindow && FWindow != window && IsWindow(FWindow) && GetMenu(FWindow) == FHandle) SetMenu(FWindow, nullptr);
    FWindow = window;
    if (window) SetMenu(window, Handle());
}

void TMainMenu::ItemChanged(TMenuItem* item, bool structure) {
    if (Destroying() || !FHandle) return;
    if (!structure) {
        CheckMenuItem(FHandle, UINT(item->FCommand), MF_BYCOMMAND | (item->FChecked ? MF_CHECKED : MF_UNCHECKED));
        EnableMenuItem(FHandle, UINT(item->FCommand), MF_BYCOMMAND | (item->FEnabled ? MF_ENABLED : MF_GRAYED));
        return;
    }
    // A changed tree: the menu is built again and shown in place of the old.
    HMENU old = FHandle;
    FHandle = Build(FItems, true);
    if (FWindow && IsWindow(FWindow)) {
        SetMenu(FWindow, FHandle);
        DrawMenuBar(FWindow);
    }
    // SetMenu does not destroy the menu it replaces. The old one goes last, once the window no
    // longer uses it, and takes its submenus along.
    DestroyMenu(old);
}

bool TMainMenu::DispatchCommand(int command) {
    TMenuItem* i = FItems->Find(command);
    // The root has a command number of its own but is never shown, so it does not count as a hit.
    if (!i || i == FItems) return false;
    i->Click();
    return true;
}

} // namespace vcl
