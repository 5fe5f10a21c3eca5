/*
 * Turns start.ini into the start menu and runs what the user picks from it. Load reads the file
 * into a tree of items under FRoot and builds a Windows menu from that tree; a hidden window owns
 * the menu while it is up. A picked command comes to that window as a message, is looked up in the
 * tree by its number and ends in RunStartItem, which splits the item's data and launches it. The
 * editor works on a copy of the tree in an outline; storing that rewrites start.ini and loads it
 * again. Other units call in through the links that InitStartMenu fills.
 */
#include "taskbar/StartMenu.h"

#include <algorithm>
#include <set>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/WaitCursor.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/Internet.h"
#include "common/Links.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "framework/Outline.h"
#include "framework/SysUtils.h"
#include "framework/Trace.h"
#include "resources/StringIds.h"
#include "shell/Compsys.h"
#include "shell/Launch.h"
#include "shell/Links.h"

using namespace vcl;

namespace quorvex {

// Null until CreateStartMenu runs and again once the menu is destroyed, so callers test it before
// use.
TStartMenu* StartMenu = nullptr;
// Filled by InitStartButton; while it is empty the menu opens at the corner of the work area
// instead.
std::function<void()> StartMenuButtonPopup;
// While this is set, LoadSection lets messages through between items and PopupMenuAt refuses to
// open the menu, whose tree may be half built.
bool MenuRebuilding = false;

namespace {

const wchar_t* const kWindowClass = L"QuorvexStartMenu";
// Submenus nest at most this deep (a hand-made start.ini cannot make the
// builder recurse without end).
constexpr int kMaxDepth = 32;

// The whole text must be a number: "12x" and an empty text give 0. The clamp to 16 bits ("70000"
// becomes 32767) lets ExtractStartInfo cast the result without wrapping.
int ToNumber(const std::string& s) {
    std::string t = Trim(s);
    if (t.empty()) return 0;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (!end || *end != '\0') return 0;
    return int(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

bool IsPlainFile(const std::string& name) {
    DWORD a = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the too-long error is absorbed, with the text given back unexpanded; other exceptions pass
// through to the caller.
std::string ExpandOrSame(const std::string& s) {
    try {
        return ExpandEnvVars(s);
    } catch (const ETextTooLong&) {
        return s;
    }
}

// The click sound of menu items, switched off for a while and given back
// whatever happens meanwhile.
class TSilentClicks {
public:
    TSilentClicks() {
        if (!SoundList) return;
        // FIndex records whether an entry existed at all, since the destructor must either put its
        // value back or remove the one added here.
        FIndex = SoundList->IndexOfName("MenuClick");
        if (FIndex >= 0) FSaved = SoundList->ValueFromIndex(FIndex);
        SoundList->SetValue("MenuClick", "<none>");
    }
    ~TSilentClicks() {
        if (!SoundList) return;
        if (FIndex >= 0) {
            SoundList->SetValue("MenuClick", FSaved);
        } else {
            // Looked up afresh, because the items clicked meanwhile may have moved the list's
            // entries.
            int i = SoundList->IndexOfName("MenuClick");
            if (i >= 0) SoundList->Delete(i);
        }
    }
    TSilentClicks(const TSilentClicks&) = delete;
    TSilentClicks& operator=(const TSilentClicks&) = delete;

private:
    int FIndex = -1;
    std::string FSaved;
};

} // namespace

LRESULT CALLBACK StartMenuWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* menu = reinterpret_cast<TStartMenu*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // Messages sent while the window is being created, or after the destructor has cleared the
    // pointer, find no menu object and get the default handling.
    if (!menu) return DefWindowProcW(h, msg, wp, lp);
    LRESULT result = 0;
    // An exception must not travel out through Windows' own calling code, so it ends here and the
    // message is answered with 0.
    try {
        menu->WndProc(h, msg, wp, lp, result);
    } catch (...) {
        // The menu stays usable; the application tells what went wrong.
        if (Application) Application->HandleException(menu);
    }
    return result;
}

// ---------------------------------------------------------------- records

TStartInfo ExtractStartInfo(const std::string& text) {
    TStartInfo info;
    std::vector<size_t> seps;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ';') seps.push_back(i);
    // Text without any ";" gives the default record.
    if (seps.empty()) return info;
    std::vector<std::string> fields;
    // Example: "a;b.exe;C:\;0;i.ico;2" has five separators. Counting four from the end makes the
    // second one the end of the command, which is "a;b.exe"; the rest are folder "C:\", show mode
    // 0, icon file "i.ico" and icon index 2.
    if (seps.size() >= 4) {
        // The command is everything before the last four separators, so a
        // ";" inside it stays in it.
        size_t first = seps[seps.size() - 4];
        fields.push_back(text.substr(0, first));
        for (size_t k = seps.size() - 4; k < seps.size(); ++k) {
            size_t end = k + 1 < seps.size() ? seps[k + 1] : text.size();
            fields.push_back(text.substr(seps[k] + 1, end - seps[k] - 1));
        }
    } else {
        // With fewer than four separators the fields are taken from the left, so "calc.exe;C:\"
        // sets command and folder and the others keep their defaults.
        size_t start = 0;
        for (size_t sep : seps) {
            fields.push_back(text.substr(start, sep - start));
            start = sep + 1;
        }
        fields.push_back(text.substr(start));
    }
    info.Command = fields[0];
    if (fields.size() > 1) info.Folder = fields[1];
    if (fields.size() > 2) info.ShowMode = int16_t(ToNumber(fields[2]));
    if (fields.size() > 3) info.IconFile = fields[3];
    if (fields.size() > 4) info.IconIndex = int16_t(ToNumber(fields[4]));
    return info;
}

// ---------------------------------------------------------------- items

TStartMenuItem::TStartMenuItem(TStartMenu* menu) : TMenuItem(nullptr), Menu(menu) {}

// Only the first character counts: "-" and "-Tools" are both separators.
bool TStartMenuItem::IsSeparator() const {
    std::string c = Caption();
    return !c.empty() && c[0] == '-';
}

// The sound name is read at the moment of the click, which is what lets TSilentClicks mute a run
// of clicks by changing the list.
void TStartMenuItem::Click() {
    if (IsSeparator()) return;
    if (SoundList) PlaySoundFile(SoundList->Values("MenuClick"));
    TMenuItem::Click();
}

// ---------------------------------------------------------------- menu

TStartMenu::TStartMenu(TComponent* owner) : TComponent(owner), FileName(StartIniName) {
    FRoot = new TSmallMenuItem(this);
    FRoot->SetCaption("Start");
    WNDCLASSW wc{};
    // The class outlives the menu object, so a second menu made after the first was deleted finds
    // it registered already.
    if (!GetClassInfoW(GetModuleHandleW(nullptr), kWindowClass, &wc)) {
        wc = WNDCLASSW{};
        wc.lpfnWndProc = StartMenuWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc);
    }
    // A hidden top-level window: it owns the popped-up menu and gets its
    // drawing, command and accelerator messages (as Unicode, so that the
    // typed letter of any language arrives whole).
    FWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Start", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // From here on messages reach WndProc; those sent during CreateWindowExW went to the default
    // handling.
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Images = std::make_unique<TStartImages>();
    try {
        Banner = std::make_unique<TResBitmap>("BANNER", "banner.bmp");
        if (!Banner->Empty()) BannerWidth = Banner->Width();
    } catch (const Exception&) {
        // Without its picture the banner is a plain band of the menu colour.
        Banner.reset();
    }
    Configure();
}

TStartMenu::~TStartMenu() {
    BeginDestroy();
    Clear();
    delete FRoot;
    FreeIcons();
    if (FWindow) {
        // The pointer is cleared first, as DestroyWindow still sends messages and they must not
        // reach an object that is half gone.
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
        DestroyWindow(FWindow);
    }
    // The owner may delete the menu without DoneStartMenu, so the global is cleared here as well.
    if (StartMenu == this) StartMenu = nullptr;
}

void TStartMenu::FreeIcons() {
    for (auto& [key, icon] : IconCache)
        if (icon) DestroyIcon(icon);
    IconCache.clear();
}

// The key joins the lower-case file name, index and size, such as "c:\a.ico|2|L". A failed
// extraction is kept as null too, so a file without that icon is opened once and not at each
// request. The handles belong to the cache: callers must not destroy them, and they are invalid
// after FreeIcons.
HICON TStartMenu::CachedIcon(const std::string& file, int index, bool large) {
    std::string key = AnsiLowerCase(file) + "|" + std::to_string(index) + (large ? "|L" : "|S");
    auto it = IconCache.find(key);
    if (it != IconCache.end()) return it->second;
    HICON icon = nullptr;
    if (!file.empty()) {
        if (large) ExtractIconExA(file.c_str(), index, &icon, nullptr, 1);
        else ExtractIconExA(file.c_str(), index, nullptr, &icon, 1);
    }
    IconCache[key] = icon;
    return icon;
}

// DestroyMenu takes the nested submenus with it, so the handles kept in the items' SubMenu are
// dead from then on. The loop relies on a deleted item taking itself out of its parent.
void TStartMenu::Clear() {
    if (FHandle) {
        DestroyMenu(FHandle);
        FHandle = nullptr;
    }
    while (FRoot->Count() > 0) delete FRoot->Items(FRoot->Count() - 1);
}

// start.ini as read once: its sections by name (without regard to case),
// each with its keys and values in file order, as the profile functions
// read them (blanks around keys and values dropped, a value in double quotes
// without them, lines starting with ";" and lines without a key skipped,
// the first of two sections or keys of one name kept).
class TStartIniText {
public:
    explicit TStartIniText(const std::string& fileName) {
        HANDLE f = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A file that cannot be opened leaves no sections, and the menu is then simply empty.
        if (f == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size{};
        std::string text;
        // A start menu is no bigger than this; a larger file is not one.
        if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart <= (64 << 20)) {
            text.resize(size_t(size.QuadPart));
            DWORD got = 0;
            if (!ReadFile(f, text.data(), DWORD(text.size()), &got, nullptr)) got = 0;
            text.resize(got);
        }
        CloseHandle(f);
        // Left in place, the byte order mark would precede the "[" of the first line, which would
        // then not be seen as a section heading.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        Parse(text);
    }
    // The pointer refers into this object and is good only as long as it lives.
    const std::vector<std::pair<std::string, std::string>>* Section(const std::string& name) const {
        auto it = FSections.find(AnsiLowerCase(name));
        return it == FSections.end() ? nullptr : &it->second;
    }

private:
    void Parse(const std::string& text) {
        std::vector<std::pair<std::string, std::string>>* current = nullptr;
        std::set<std::string> keys;
        size_t i = 0;
        while (i < text.size()) {
            // Either character ends a line. The pair "\r\n" thus gives an extra empty line, which
            // is skipped below.
            size_t end = text.find_first_of("\r\n", i);
            if (end == std::string::npos) end = text.size();
            std::string line = Trim(text.substr(i, end - i));
            i = end + 1;
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                size_t close = line.find(']');
                // A heading without its "]" takes the rest of the line as its name.
                std::string name = AnsiLowerCase(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
                bool first = FSections.find(name) == FSections.end();
                // For a repeated section current becomes null, and the lines up to the next
                // heading are dropped.
                current = first ? &FSections[name] : nullptr;
                keys.clear();
                continue;
            }
            if (!current) continue;
            size_t eq = line.find('=');
            // A line without "=" is a key with an empty value.
            std::string key = Trim(eq == std::string::npos ? line : line.substr(0, eq));
            if (key.empty()) continue;
            std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
            // The length test keeps a value that is a single quote character from being cut as if
            // it were a pair.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            if (!keys.insert(AnsiLowerCase(key)).second) continue;
            current->emplace_back(key, value);
        }
    }
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> FSections;
};

// Fills PARENT from one section and calls itself for submenus. The key "Tools*" in section "Start"
// makes a submenu "Tools" whose items come from section "Start\Tools"; a key "Net*" there leads on
// to "Start\Tools\Net". A submenu whose section is absent, or lies beyond the depth limit, stays
// in the menu without items.
void TStartMenu::LoadSection(TStartMenuItem* parent, const std::string& section, int depth) {
    size_t slash = section.rfind('\\');
    if (parent != FRoot) parent->SetCaption(slash == std::string::npos ? section : section.substr(slash + 1));
    if (depth > kMaxDepth || !FIni) return;
    const auto* lines = FIni->Section(section);
    if (!lines) return;
    for (const auto& [k, value] : *lines) {
        std::string key = k;
        TStartMenuItem* item;
        if (LargeRootMenu && parent == FRoot) item = new TLargeMenuItem(this);
        else item = new TSmallMenuItem(this);
        item->Data = value;
        // The length test leaves a key that is just "*" as an ordinary item with that caption.
        if (key.size() > 1 && key.back() == '*') {
            key.pop_back();
            item->IsSubmenu = true;
            LoadSection(item, section + "\\" + key, depth + 1);
        } else {
            item->OnClick = RunStartItem;
        }
        // Set after the nested call on purpose: for a key holding a backslash, such as "A\B*",
        // that call has set just "B", and this restores "A\B".
        item->SetCaption(key);
        parent->Add(item);
        // Messages are handled here with the tree unfinished, so code they run must not count on a
        // complete menu.
        if (MenuRebuilding && Application) Application->ProcessMessages();
    }
}

// Replaces the tree and the Windows menu by what start.ini holds now. The old items are deleted
// first, so pointers to them must not be kept across a call.
void TStartMenu::Load() {
    Clear();
    DesktopLinks.SetCursor(MenuRebuilding ? crBusyPointer : crHourGlass);
    try {
        TStartIniText ini(FileName);
        // FIni points to a local object, so it is reset on both ways out, before that object goes.
        FIni = &ini;
        try {
            LoadSection(FRoot, "Start", 0);
        } catch (...) {
            FIni = nullptr;
            throw;
        }
        FIni = nullptr;
        if (StartMenu3D) {
            // The picture was let go if the banner was not shown at an earlier load, so it may
            // have to be read again.
            if (LargeRootMenu && Banner && Banner->Empty()) Banner->Reload();
            PrepareImageStrip();
            PrepareItems(FRoot);
        }
        // The banner belongs to the large 3D menu; in the other styles its picture need not stay
        // in memory.
        if ((!StartMenu3D || !LargeRootMenu) && Banner) Banner->Release();
        BuildHandle();
    } catch (...) {
        DesktopLinks.ReleaseCursor();
        throw;
    }
    DesktopLinks.ReleaseCursor();
    QV_TRACE("start menu loaded from " << FileName << ": " << FRoot->Count() << " top-level items");
}

HMENU TStartMenu::BuildPlain(TStartMenuItem* item) {
    HMENU h = CreatePopupMenu();
    // Kept so that ItemOfMenu can get from a menu handle back to the item when a key is pressed.
    item->SubMenu = h;
    for (int i = 0; i < item->Count(); ++i) {
        TStartMenuItem* c = item->Item(i);
        if (c->IsSeparator()) {
            // Never a command, whatever follows its dash.
            AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
            c->SubMenu = nullptr;
            continue;
        }
        if (c->IsSubmenu) AppendMenuA(h, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPlain(c)),
                                      c->Caption().c_str());
        else AppendMenuA(h, MF_STRING, UINT_PTR(c->Command()), c->Caption().c_str());
    }
    return h;
}

void TStartMenu::BuildHandle() {
    if (FHandle) DestroyMenu(FHandle);
    // Reset before building, so that an exception below cannot leave a destroyed handle behind.
    FHandle = nullptr;
    if (StartMenu3D) {
        FHandle = CreatePopupMenu();
        FRoot->SubMenu = FHandle;
        ArrangeColumns(FRoot, FHandle);
    } else {
        FHandle = BuildPlain(FRoot);
    }
}

void TStartMenu::RunStartup() {
    std::string caption = MainIni ? MainIni->ReadString("Start Menu", "StartupGroup", "Startup") : "Startup";
    // Kind 0 matches submenus only, so a plain item of the same name is not taken for the group.
    TStartMenuItem* group = FindMenuItem(caption, 0);
    if (!group) return;
    TSilentClicks silent;
    // Only the group's direct entries are clicked; LoadSection gives a nested submenu no click
    // handler, so its items are not started.
    for (int i = 0; i < group->Count(); ++i) {
        try {
            group->Item(i)->Click();
        } catch (...) {
            // One item that cannot run is told; the others still run.
            if (Application) Application->HandleException(this);
        }
    }
}

namespace {

// KIND 0 asks for a submenu, 1 for a plain item, 2 for either. An item is tested before its own
// children, and the first match in menu order wins; case is ignored.
TStartMenuItem* FindIn(TStartMenuItem* menu, const std::string& caption, int kind) {
    for (int i = 0; i < menu->Count(); ++i) {
        TStartMenuItem* item = menu->Item(i);
        bool sub = item->IsSubmenu;
        bool kindOk = kind == 2 || (kind == 0 && sub) || (kind == 1 && !sub);
        if (kindOk && AnsiCompareText(item->Caption(), caption) == 0) return item;
        if (item->Count() > 0)
            if (TStartMenuItem* f = FindIn(item, caption, kind)) return f;
    }
    return nullptr;
}

TStartMenuItem* FindByMenu(TStartMenuItem* menu, HMENU h) {
    for (int i = 0; i < menu->Count(); ++i) {
        TStartMenuItem* item = menu->Item(i);
        // Both tests are needed: the handle identifies the menu, and IsSubmenu keeps plain items
        // from matching.
        if (item->SubMenu == h && item->IsSubmenu) return item;
        if (item->Count() > 0)
            if (TStartMenuItem* f = FindByMenu(item, h)) return f;
    }
    return nullptr;
}

} // namespace

TStartMenuItem* TStartMenu::FindMenuItem(const std::string& caption, int kind) {
    return FindIn(FRoot, caption, kind);
}

TStartMenuItem* TStartMenu::ItemOfMenu(HMENU menu) const {
    if (!menu) return nullptr;
    // The top menu has to be tested apart, as the search below covers FRoot's descendants but not
    // FRoot itself.
    if (menu == FHandle) return FRoot;
    return FindByMenu(FRoot, menu);
}

// The number is the one BuildPlain gave the menu entry. False means that nothing was run, and
// WndProc then passes the message on to the default handling.
bool TStartMenu::DispatchCommand(unsigned command) {
    if (command == 0) return false;
    TMenuItem* item = FRoot->Find(int(command));
    if (!item || item == FRoot) return false;
    // The cast relies on the tree holding nothing but TStartMenuItem objects, as LoadSection
    // builds it.
    auto* s = static_cast<TStartMenuItem*>(item);
    if (s->IsSeparator() || s->IsSubmenu) return false;
    s->Click();
    return true;
}

void TStartMenu::Popup(int x, int y, bool leftButton) {
    if (!FHandle) BuildHandle();
    PopupMenuAt(FHandle, x, y, leftButton);
}

// Returns only when the menu has closed, which the start button relies on to come up again
// afterwards. The chosen command is not returned but arrives at FWindow as WM_COMMAND.
void TStartMenu::PopupMenuAt(HMENU menu, int x, int y, bool leftButton) {
    if (MenuRebuilding || !menu) return;
    HWND focus = GetFocus();
    // Without its owner in the foreground, the menu would not close when the user clicks
    // elsewhere.
    SetForegroundWindow(FWindow);
    UINT flags = leftButton ? 0 : TPM_RIGHTBUTTON;
    if (Alignment == 1) flags |= TPM_RIGHTALIGN;
    else if (Alignment == 2) flags |= TPM_CENTERALIGN;
    TrackPopupMenu(menu, flags, x, y, 0, FWindow, nullptr);
    // The menu closes for good once its window gets a message.
    PostMessageW(FWindow, WM_NULL, 0, 0);
    // The focus goes back to its earlier window, unless that was destroyed or hidden while the
    // menu was up.
    if (focus && IsWindow(focus) && IsWindowVisible(focus)) SetFocus(focus);
}

// Used to place the menu before it is shown. The top-level items are counted as one column: with a
// menu line of 20 pixels, 10 items give 202 in the plain style, while the 3D style adds up the
// items' own heights.
int TStartMenu::GetHeight() {
    if (!StartMenu3D) return 2 + GetSystemMetrics(SM_CYMENU) * FRoot->Count();
    int h = 2;
    for (int i = 0; i < FRoot->Count(); ++i) h += FRoot->Item(i)->ItemHeight;
    return h;
}

void TStartMenu::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    // Closing this window asks for the shutdown dialog; the default handling would destroy the
    // window that the menu needs.
    case WM_CLOSE:
        result = 0;
        ShutDownLinks.ShowShutDownDialog();
        return;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (mis->CtlType == ODT_MENU && mis->itemData) {
            auto* item = reinterpret_cast<TStartMenuItem*>(mis->itemData);
            mis->itemHeight = UINT(item->ItemHeight);
            mis->itemWidth = UINT(item->MeasureWidth());
            result = TRUE;
            return;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (dis->CtlType == ODT_MENU && dis->itemData) {
            DrawStartItem(reinterpret_cast<TStartMenuItem*>(dis->itemData), dis->hDC, dis->rcItem, dis->itemState);
            result = TRUE;
            return;
        }
        break;
    }
    case WM_COMMAND:
        // A high word of 0 marks a choice from a menu; accelerators and controls put other codes
        // there.
        if (HIWORD(wp) == 0 && DispatchCommand(LOWORD(wp))) {
            result = 0;
            return;
        }
        break;
    case WM_MENUCHAR: {
        TStartMenuItem* item = ItemOfMenu(reinterpret_cast<HMENU>(lp));
        result = 0;
        if (!item) return;
        for (int i = 0; i < item->Count(); ++i) {
            TStartMenuItem* c = item->Item(i);
            if (!c->IsSeparator() && AcceleratorMatches(c->Caption(), wchar_t(LOWORD(wp)))) {
                // Windows expects the entry's position here, not its command number. BuildPlain
                // adds one entry per item, separators included, so the index in the tree is that
                // position.
                result = MAKELRESULT(i, MNC_EXECUTE);
                return;
            }
        }
        return;
    }
    default:
        break;
    }
    result = DefWindowProcW(h, msg, wp, lp);
}

// The first single "&" decides and later ones are not looked at. In "Save && E&xit" the pair is
// skipped and "x" or "X" matches; an "&" at the very end marks nothing.
bool AcceleratorMatches(const std::string& caption, wchar_t ch) {
    std::wstring w = Utf8ToWide(caption);
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] != L'&') continue;
        if (w[i + 1] == L'&') {
            ++i;   // "&&" is a plain ampersand
            continue;
        }
        wchar_t a[2] = {w[i + 1], 0}, b[2] = {ch, 0};
        CharUpperW(a);
        CharUpperW(b);
        return a[0] == b[0];
    }
    return false;
}

// ---------------------------------------------------------------- writing

void TStartMenu::RebuildFromOutline(TOutline& outline) {
    // A failure on the way leaves the old start.ini whole.
    std::map<std::string, std::vector<std::string>> sections;
    // The map sorts by name, so the order in which sections first appear is kept here for the
    // writing.
    std::vector<std::string> order;
    // Outline nodes are numbered from 1, and parentless top nodes fall into section "Start". A
    // node "Net" below "Tools" goes to section "Start\Tools", as "Net*" if it has children of its
    // own.
    for (int i = 1; i <= outline.ItemCount(); ++i) {
        TOutlineNode* node = outline.Items(i);
        std::string section = "Start";
        std::vector<std::string> path;
        for (TOutlineNode* p = node->Parent(); p && p->Level() > 0; p = p->Parent()) path.insert(path.begin(), p->Text());
        for (const std::string& part : path) section += "\\" + part;
        std::string key = node->Text();
        // These captions would read back differently: "=" would split the key, "[" would start a
        // section, ";" would make a comment, and a final "*" would turn a plain item into a
        // submenu.
        if (key.empty() || key.find('=') != std::string::npos || key[0] == '[' || key[0] == ';' ||
            key.find_first_of("\r\n") != std::string::npos || (key.back() == '*' && !node->HasItems()))
            throw EStartInfoError("A start menu caption cannot be stored: \"" + key + "\"");
        if (node->HasItems()) key += "*";
        // Node data must be null or point to a std::string, as AssignToOutline sets it.
        const std::string* data = static_cast<const std::string*>(node->Data);
        std::string value = data ? *data : std::string();
        if (value.find_first_of("\r\n") != std::string::npos)
            throw EStartInfoError("A start menu item's data cannot hold a line break: \"" + key + "\"");
        if (!sections.count(section)) order.push_back(section);
        sections[section].push_back(key + "=" + value);
    }
    // Every entry was checked above; the settings engine writes the whole
    // file beside the old one and moves it over it in one step.
    TIniFile ini(FileName);
    ini.BeginUpdate();
    try {
        TStringList old;
        ini.ReadSections(old);
        // Every section goes, not just the replaced ones; otherwise those of deleted or renamed
        // submenus would stay in the file.
        for (int i = 0; i < old.Count(); ++i) ini.EraseSection(old[i]);
        for (const std::string& s : order)
            for (const std::string& line : sections[s]) {
                // The caption was checked to hold no "=", so the first one ends the key and any
                // others stay in the value.
                size_t eq = line.find('=');
                ini.WriteString(s, line.substr(0, eq), line.substr(eq + 1));
            }
    } catch (...) {
        ini.CancelUpdate();
        throw;
    }
    ini.EndUpdate();
    // The menu is rebuilt from the file, so it shows what was really stored.
    Load();
}

// Index 0 stands for the top level, as outline nodes count from 1. Each node gets its own heap
// copy of the item's data, so the outline stays usable when Load deletes the items; the copies are
// not freed here.
void TStartMenu::AssignToOutline(TOutline& outline) {
    std::function<void(TStartMenuItem*, int)> add = [&](TStartMenuItem* menu, int parentIndex) {
        for (int i = 0; i < menu->Count(); ++i) {
            TStartMenuItem* item = menu->Item(i);
            int index = parentIndex == 0 ? outline.Add(0, item->Caption(), new std::string(item->Data))
                                         : outline.AddChild(parentIndex, item->Caption(), new std::string(item->Data));
            add(item, index);
        }
    };
    add(FRoot, 0);
}

// ---------------------------------------------------------------- running

void RunStartItem(TObject* sender) {
    auto* item = dynamic_cast<TStartMenuItem*>(sender);
    if (!item) return;
    TStartInfo info = ExtractStartInfo(item->Data);
    std::string command = Trim(info.Command);
    std::string file = command, params;
    // A quoted program, or a whole command that names a file (a path with
    // blanks), or the text before the first blank.
    if (!command.empty() && command[0] != '"' && (IsPlainFile(ExpandOrSame(command)) || IsFolder(ExpandOrSame(command)))) {
        // So "C:\My Tools\ed.exe" stays whole if that file exists, instead of being cut at the
        // blank.
        file = command;
    } else {
        SplitCommand(command, file, params);
    }
    if (!file.empty() && file[0] == '$') {
        // Unlike the other expansions here, a text that grows too long is an error and the macro
        // does not run.
        std::string macro = ExpandEnvVars(file), p = ExpandEnvVars(params);
        // The menu's own handler comes first, then the general macro runner; with neither, the
        // user is told by an exception.
        if (item->Menu && item->Menu->OnStartMacro) {
            item->Menu->OnStartMacro(item->Menu, macro, p);
        } else if (MacroLinks.RunMacro.Filled()) {
            MacroLinks.RunMacro(macro, p);
        } else {
            throw ENotAvailable(FmtLoadStr(SMacroNotAvailable, {macro}));
        }
        return;
    }
    if (file.empty()) return;
    std::string expanded = ExpandOrSame(file);
    // Addresses are ruled out before the folder test. While OpenFolder is not filled, a folder
    // goes on to LaunchFile like any other item.
    if (!IsURL(expanded) && IsFolder(expanded) && DesktopLinks.OpenFolder.Filled()) {
        DesktopLinks.OpenFolder(expanded);
        return;
    }
    LaunchedIconFile = info.IconFile;
    LaunchedIconIndex = info.IconIndex;
    // Cleared first, so that after a failed launch it does not still name the previous program.
    LaunchedInstance = 0;
    // A result of 32 or less means failure, as with ShellExecute. LaunchFile gets the text as
    // written; the expanded form served only the tests above.
    if (LaunchFile(file, params, info.Folder, RunStateToShowCmd(info.ShowMode)) > 32) LaunchedInstance = LastLaunchedProcess();
}

// ---------------------------------------------------------------- the one menu

// The menu at the foot of the work area's left edge: where the start
// button is while there is no taskbar.
void PopupStartMenuAtCorner() {
    if (!StartMenu) return;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The larger value wins, so a menu taller than the work area starts at its top edge and not
    // above it.
    StartMenu->Popup(work.left, std::max<int>(work.top, work.bottom - StartMenu->GetHeight()), true);
}

void CreateStartMenu() {
    // A second call keeps the existing menu.
    if (StartMenu) return;
    StartMenu = new TStartMenu(Application);
}

void DoneStartMenu() {
    delete StartMenu;
    StartMenu = nullptr;
}

// Must run before the links are used. Those that need the menu test StartMenu at each call, so
// they do nothing before CreateStartMenu and after DoneStartMenu, and StartMenuCommand then
// answers false.
void InitStartMenu() {
    InitStartButton();
    StartMenuLinks.CreateStartMenu = CreateStartMenu;
    StartMenuLinks.LoadStartMenu = [] {
        if (StartMenu) StartMenu->Load();
    };
    StartMenuLinks.ConfigureStartMenu = [] {
        if (StartMenu) StartMenu->Configure();
    };
    StartMenuLinks.RunStartupGroup = [] {
        if (StartMenu) StartMenu->RunStartup();
    };
    StartMenuLinks.PopupStartMenu = [] {
        if (StartMenuButtonPopup) StartMenuButtonPopup();
        else PopupStartMenuAtCorner();
    };
    StartMenuLinks.StartMenuCommand = [](unsigned command) { return StartMenu && StartMenu->DispatchCommand(command); };
}

} // namespace quorvex
