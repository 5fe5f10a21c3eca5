// Shortcut keys in their text form ("Ctrl+Alt+E"), and the menu bar of a
// form: a tree of items that the form's window shows as its menu.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Classes.h"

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

class TMainMenu;

// One menu entry; an item with items of its own opens a submenu. "-" as the
// caption is a separator. An item owns the items added to it.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner, const std::string& caption = "");
    ~TMenuItem() override;

    std::string Caption() const { return FCaption; }
    void SetCaption(const std::string& s);
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int i) const { return FItems.at(size_t(i)); }
    TMenuItem* Parent() const { return FParent; }
    int IndexOf(const TMenuItem* item) const;
    // Takes ITEM into this item's list (and ownership); returns it.
    TMenuItem* Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    // The command number the window's WM_COMMAND carries for this item.
    int Command() const { return FCommand; }
    TMenuItem* Find(int command);
    virtual void Click() { if (OnClick) OnClick(this); }
    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    TMainMenu* Menu() const;
    void Changed();
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    TMenuItem* FParent = nullptr;
    TMainMenu* FMenu = nullptr;   // set on the root item
    std::vector<TMenuItem*> FItems;
    int FCommand;
};

// The menu bar. Items is the root whose items are the bar's entries; the
// form that has it as its Menu shows it in its window.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    TMenuItem* Items() const { return FItems; }
    // The menu handle, built from the items (and built again after a change
    // of the tree).
    HMENU Handle();
    // Shows the bar in WINDOW (null: in none).
    void AttachTo(HWND window);
    // Runs the click of the item with COMMAND; false when there is none.
    bool DispatchCommand(int command);

private:
    friend class TMenuItem;
    void ItemChanged(TMenuItem* item, bool structure);
    HMENU Build(TMenuItem* item, bool bar);
    TMenuItem* FItems;
    HMENU FHandle = nullptr;
    HWND FWindow = nullptr;
};

} // namespace vcl
