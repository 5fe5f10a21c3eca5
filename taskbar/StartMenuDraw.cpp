// The owner-drawn start menu: item sizes, columns, the items' images,
// measuring and drawing, and Configure, which applies the drawing settings.
#include <algorithm>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/WaitCursor.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/Internet.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/Forms.h"
#include "framework/Handles.h"
#include "framework/SysUtils.h"
#include "shell/Launch.h"
#include "taskbar/StartMenu.h"

using namespace vcl;

namespace quorvex {

// Sizes, arranges and paints the entries of the start menu as owner-drawn items of a Windows popup
// menu. Configure turns the settings into fonts, colours and row heights, which are kept in the
// globals below. PrepareItems then gives the tree its flags, heights and images, and
// ArrangeColumns appends the items to the menu with their own addresses as item data.
// DrawStartItem paints one item and ends in that item's DrawImage. PrepareItems must run before
// ArrangeColumns, because it clears the column flags, and after PrepareImageStrip, because small
// items put their pictures into the shared strip.
int SmallItemHeight = 20;
int MenuTextHeight = 13;
bool PaintMenuBackground = false;
TColor MenuBarColors[2] = {clSilver, clNavy};

namespace {

struct TBuiltinImage {
    const char* Name;
    const char* Large;
};
// The position in this table is also the cell number in the image strip, so the order matters:
// "<programs>" is entry 1 with its left edge at 16, "<internet>" is entry 11 at 176.
// TSmallMenuItem::LoadImage uses both numbers directly. An entry whose large name is "Empty" has
// no 32x32 icon.
const TBuiltinImage kBuiltinImages[17] = {
    {"<none>", "Empty"},         {"<programs>", "Programs"}, {"<folder>", "Folder"},     {"<find>", "Find"},
    {"<run>", "Run"},            {"<explorer>", "Explorer"}, {"<shutdown>", "ShutDown"}, {"<settings>", "Settings"},
    {"<help>", "Help"},          {"<documents>", "Documents"}, {"<favorites>", "Favorites"},
    {"<internet>", "Internet"},  {"<system>", "Computer"},   {"<bin>", "EmptyBin"},     {"<desktop>", "Empty"},
    {"<taskbar>", "Empty"},      {"<control>", "Empty"},
};
// Must equal the length of the table. It also fixes where added images start in the strip: 16 * 17
// = 272.
constexpr int kBuiltinCells = 17;

// Null stands for "nothing to draw", both for "Empty" and while there is no icon list. The drawing
// code tests for it.
HICON SharedIcon(const std::string& name) {
    if (name == "Empty" || !IconList) return nullptr;
    return IconList->GetIcon(name);
}

// A text too long to expand is used as it stands, so one bad entry does not end the loading of the
// whole menu.
std::string ExpandOrSame(const std::string& s) {
    try {
        return ExpandEnvVars(s);
    } catch (const ETextTooLong&) {
        return s;
    }
}

bool IsPlainFile(const std::string& name) {
    DWORD a = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The icon of an item by the icon rules of a shortcut: its own icon file,
// else its program's icon (found on the path when it has no folder), the
// folder icon for a folder, the shared file or program icon otherwise.
HICON FindItemIcon(TStartMenu& menu, const TStartInfo& info, bool large);

HICON ItemIcon(TStartMenu& menu, const TStartInfo& info, bool large) {
    // Items of one program and icon share the answer: the search for the
    // program and its icon is made once per load.
    std::string command = Trim(info.Command);
    // The program part ends at the closing quote or at the first blank. Without either, npos makes
    // substr keep the whole command. A quoted part loses its closing quote, which does no harm in
    // a key.
    size_t blank = command.empty() ? std::string::npos : command[0] == '"' ? command.find('"', 1) : command.find(' ');
    // A command that names an existing file as a whole is kept whole; otherwise two documents in
    // "C:\My Files" would both be cut to "c:\my" and share one icon. With no icon file and index
    // 0, "notepad.exe a.txt" and "notepad.exe b.txt" both give the key "|0|notepad.exe|S" for the
    // small size.
    std::string key = AnsiLowerCase(info.IconFile) + "|" + std::to_string(info.IconIndex) + "|" +
                      AnsiLowerCase(IsPlainFile(ExpandOrSame(command)) ? command : command.substr(0, blank)) +
                      (large ? "|L" : "|S");
    auto it = menu.ItemIcons.find(key);
    if (it != menu.ItemIcons.end()) return it->second;
    HICON icon = FindItemIcon(menu, info, large);
    // A null answer is stored as well, so a search that found nothing is not repeated for the next
    // item with this key.
    menu.ItemIcons[key] = icon;
    return icon;
}

HICON FindItemIcon(TStartMenu& menu, const TStartInfo& info, bool large) {
    // An icon file that yields no icon does not end the search; it goes on with the item's
    // command.
    if (!info.IconFile.empty()) {
        HICON icon = menu.CachedIcon(ExpandOrSame(info.IconFile), info.IconIndex, large);
        if (icon) return icon;
    }
    std::string command = Trim(info.Command);
    std::string file = command, params;
    // The command is split only when it is empty, quoted or no file as a whole, so an unquoted
    // path with blanks stays in one piece.
    if (command.empty() || command[0] == '"' || !IsPlainFile(ExpandOrSame(command))) SplitCommand(command, file, params);
    if (file.empty() || file[0] == '$') return SharedIcon(large ? "Program" : "TinyProg");
    std::string path = ExpandOrSame(file);
    if (IsFolder(path)) return SharedIcon(large ? "Folder" : "TinyFolder");
    if (!IsPlainFile(path)) {
        char found[MAX_PATH];
        // SearchPathA adds ".exe" only to a name without an extension. For a buffer that is too
        // small it returns the size needed, hence the upper bound on n.
        DWORD n = SearchPathA(nullptr, path.c_str(), ".exe", MAX_PATH, found, nullptr);
        if (n > 0 && n < MAX_PATH) path = found;
    }
    std::string ext = AnsiLowerCase(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    bool program = ext == ".exe" || ext == ".com";
    if (IsPlainFile(path) && !program) {
        // A document shows the icon of the program that opens it.
        char exe[MAX_PATH] = {};
        // FindExecutableA reports success with a value above 32. When it fails, path still names
        // the document, whose own icon is tried next, and the shared program icon is the last
        // resort.
        if (reinterpret_cast<intptr_t>(FindExecutableA(path.c_str(), nullptr, exe)) > 32 && exe[0]) path = exe;
        program = true;
    }
    if (IsPlainFile(path)) {
        HICON icon = menu.CachedIcon(path, 0, large);
        if (icon) return icon;
    }
    return SharedIcon(program ? (large ? "Program" : "TinyProg") : (large ? "File" : "TinyFile"));
}

void Line(TCanvas& c, TColor color, int x0, int y0, int x1, int y1) {
    c.PenColor = color;
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// The caption as drawn: without the two characters of a column code.
std::string DrawnCaption(const std::string& caption) {
    // "*3Tools" is drawn as "Tools". A lone "*" is too short to hold a column code and stays.
    if (caption.size() >= 2 && caption[0] == '*') return caption.substr(2);
    return caption;
}

int TextWidth(TStartMenu& menu, const std::string& caption) {
    HDC dc = GetDC(nullptr);
    RECT r{0, 0, 0, 0};
    {
        // Measured in bold when the selected item is drawn bold, so the menu is wide enough for
        // either state. The inner block ends the font's selection before the DC is released.
        TSelectObject sel(dc, (BoldSelect ? menu.BoldFont : menu.MenuFont).Handle());
        std::wstring w = Utf8ToWide(caption);
        DrawTextW(dc, w.c_str(), int(w.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    }
    ReleaseDC(nullptr, dc);
    return r.right - r.left;
}

} // namespace

// The result doubles as the cell number of the small image; its left edge in the strip is 16 times
// the index.
int BuiltinImageIndex(const std::string& iconFile) {
    for (int i = 0; i < kBuiltinCells; ++i)
        if (CompareText(iconFile, kBuiltinImages[i].Name) == 0) return i;
    return -1;
}

const char* BuiltinLargeIcon(int index) {
    // Takes any index, so the -1 of BuiltinImageIndex may be passed straight in.
    return index >= 0 && index < kBuiltinCells ? kBuiltinImages[index].Large : "Empty";
}

int ColumnCount(const std::string& caption, int count) {
    if (caption.size() < 2 || caption[0] != '*') return 1;
    // "*3Word" gives 3, cut to 2 when there are two items. A character below "2" is raised to 2,
    // and a letter gives a large number that the item count limits. With no items the result is 1,
    // which keeps the division in ArrangeColumns valid.
    int n = std::max(int(static_cast<unsigned char>(caption[1])) - int('0'), 2);
    // Never more columns than items, so that each column holds one at least.
    return std::max(1, std::min(n, count));
}

// ---------------------------------------------------------------- strip

int TStartImages::AddImage(const TBitmap& bitmap) {
    // A strip 1024 wide takes its last cell at 1008; at NextX = 1024 it grows to 2048. The pixels
    // wait in a second bitmap while this one is resized, then come back to the same positions, so
    // the left edges already handed out stay right. Each DC has its own block because a bitmap can
    // be selected into one DC at a time.
    if (Width() < NextX + 16) {
        // The strip grows by 64 cells at a time, keeping what it holds.
        TBitmap wider;
        PrepareBitmap(wider, Width() + 1024, 16, ElementColors[8]);
        {
            TBitmapDC to(wider.Handle());
            if (!Empty()) {
                TBitmapDC from(Handle());
                BitBlt(to.Get(), 0, 0, Width(), 16, from.Get(), 0, 0, SRCCOPY);
            }
        }
        SetSize(wider.Width(), 16);
        TBitmapDC to(Handle());
        TBitmapDC from(wider.Handle());
        BitBlt(to.Get(), 0, 0, wider.Width(), 16, from.Get(), 0, 0, SRCCOPY);
    }
    int x = NextX;
    {
        TBitmapDC to(Handle());
        TBitmapDC from(bitmap.Handle());
        BitBlt(to.Get(), x, 0, 16, 16, from.Get(), 0, 0, SRCCOPY);
    }
    NextX += 16;
    return x;
}

void TStartMenu::PrepareImageStrip() {
    // The built-in cells (a user's startdef.bmp in their place), their
    // background in the menu's colour. The disk cache of extracted images
    // (BMPCACHE.BMP, IMGINDEX.DAT) is not kept yet: every load extracts
    // each icon source once.
    Images = std::make_unique<TStartImages>();
    // The cell positions belong to the strip just replaced, so they go with it. The icons found
    // per program go too, so that each load searches afresh.
    IconCells.clear();
    ItemIcons.clear();
    TResBitmap defaults("STARTBMPS", "startdef.bmp");
    PrepareBitmap(*Images, 1024, 16, ElementColors[8]);
    if (!defaults.Empty()) {
        // The lower left pixel is taken as the picture's background colour and replaced by the
        // menu's.
        TColor back = defaults.Pixel(0, defaults.Height() - 1);
        ReplaceBitmapColor(defaults, back, ElementColors[8]);
        TBitmapDC to(Images->Handle());
        TBitmapDC from(defaults.Handle());
        BitBlt(to.Get(), 0, 0, std::min(defaults.Width(), 16 * kBuiltinCells), 16, from.Get(), 0, 0, SRCCOPY);
    }
    // Set past the built-in cells even when the picture is missing or narrower, so added images
    // cannot land in a cell that the table refers to.
    Images->NextX = 16 * kBuiltinCells;
}

// ---------------------------------------------------------------- items

TLargeMenuItem::TLargeMenuItem(TStartMenu* menu) : TStartMenuItem(menu) {
    ItemHeight = LargeItemHeight;
    // The icon is drawn 8 pixels right of the banner and is 32 wide, which leaves 8 more before
    // the text: 24 + 48 = 72 with the default banner.
    TextOffset = (menu ? menu->BannerWidth : 24) + 48;
    Flags = sfLarge;
}

TSmallMenuItem::TSmallMenuItem(TStartMenu* menu) : TStartMenuItem(menu) {
    ItemHeight = SmallItemHeight;
    // The image covers 8 to 24 from the left edge, and the text begins 4 pixels after it.
    TextOffset = 28;
}

// An icon file in the item's data takes precedence over the pictures for submenus and internet
// addresses. A name in angle brackets that is not in the table goes on to the general search as if
// it were a file. The old Icon is just dropped, since the item does not own it.
void TLargeMenuItem::LoadImage() {
    TStartInfo info = ExtractStartInfo(Data);
    Icon = nullptr;
    if (IsSeparator()) return;
    if (info.IconFile.empty() && IsSubmenu) Icon = SharedIcon("Programs");
    else if (info.IconFile.empty() && IsURL(info.Command)) Icon = SharedIcon("Internet");
    else if (!info.IconFile.empty() && info.IconFile[0] == '<' && BuiltinImageIndex(info.IconFile) >= 0)
        Icon = SharedIcon(BuiltinLargeIcon(BuiltinImageIndex(info.IconFile)));
    else if (Menu) Icon = ItemIcon(*Menu, info, true);
}

void TSmallMenuItem::LoadImage() {
    TStartInfo info = ExtractStartInfo(Data);
    if (info.IconFile.empty() && IsSubmenu) {
        ImageLeft = 16;
        return;
    }
    if (info.IconFile.empty() && IsURL(info.Command)) {
        ImageLeft = 176;
        return;
    }
    if (!info.IconFile.empty() && info.IconFile[0] == '<') {
        ImageLeft = 16 * std::max(0, BuiltinImageIndex(info.IconFile));
        return;
    }
    if (!Menu || !Menu->Images) return;
    TBitmap cell;
    std::string ext = AnsiLowerCase(info.IconFile.size() >= 4 ? info.IconFile.substr(info.IconFile.size() - 4) : "");
    if (ext == ".bmp") {
        // A picture of the user's own, drawn as it is, clipped to its cell.
        PrepareBitmap(cell, 16, 16, ElementColors[8]);
        try {
            TBitmap picture;
            picture.LoadFromFile(ExpandOrSame(info.IconFile));
            TBitmapDC to(cell.Handle());
            TBitmapDC from(picture.Handle());
            BitBlt(to.Get(), 0, 0, std::min(16, picture.Width()), std::min(16, picture.Height()), from.Get(), 0, 0,
                   SRCCOPY);
        } catch (const Exception&) {
            // An unreadable picture leaves the cell blank.
        }
    } else {
        HICON icon = IsSeparator() ? nullptr : ItemIcon(*Menu, info, false);
        if (!icon) {
            ImageLeft = 0;
            return;
        }
        // One cell per icon: items that show the same icon share it.
        auto it = Menu->IconCells.find(icon);
        if (it != Menu->IconCells.end()) {
            ImageLeft = it->second;
            return;
        }
        PrepareBitmap(cell, 16, 16, ElementColors[8]);
        {
            // The block releases the cell's bitmap before AddImage selects it into a DC of its
            // own.
            TBitmapDC to(cell.Handle());
            DrawIconEx(to.Get(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
        }
        ImageLeft = Menu->Images->AddImage(cell);
        Menu->IconCells[icon] = ImageLeft;
        return;
    }
    ImageLeft = Menu->Images->AddImage(cell);
}

int TLargeMenuItem::MeasureWidth() {
    // Room for the text, the banner and the icon with its gaps: a text 60 wide beside a banner of
    // 24 asks for 124.
    return (Menu ? TextWidth(*Menu, Caption()) : 0) + (Menu ? Menu->BannerWidth : 24) + 40;
}

int TSmallMenuItem::MeasureWidth() {
    return (Menu ? TextWidth(*Menu, Caption()) : 0) + 24;
}

void TLargeMenuItem::DrawImage(TCanvas& c, const RECT& r, UINT) {
    if (!Menu) return;
    int bw = Menu->BannerWidth;
    if (!IsSeparator() && Icon) DrawIconEx(c.Handle(), r.left + bw + 8, r.top + (LargeItemHeight - 32) / 2, Icon, 32, 32, 0,
                                          nullptr, DI_NORMAL);
    // The banner's slice: its bottom meets the bottom of the last item.
    TStartMenuItem* root = Menu->Items();
    // Adds up the heights from this item to the last one of the root menu. With three items of 40
    // left, this one included, below is 120, and a banner 200 high is shown from row 80. When the
    // items are taller than the banner, the start stays at 0.
    int below = 0;
    bool counting = false;
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Item(i) == this) counting = true;
        if (counting) below += root->Item(i)->ItemHeight;
    }
    bool first = (Flags & sfFirstInColumn) != 0;
    // The first item gives its top row to the highlight line. Source and target both move down by
    // one, so the picture joins the next slice without a shift.
    int dy = first ? 1 : 0;
    if (first) {
        Line(c, clBtnFace, r.left, r.top - 1, r.left + bw, r.top - 1);
        Line(c, clBtnHighlight, r.left, r.top, r.left + bw, r.top);
    }
    TResBitmap* banner = Menu->Banner.get();
    if (banner && !banner->Empty()) {
        int top = std::max(banner->Height() - below, 0);
        TBitmapDC from(banner->Handle(), c.Handle());
        BitBlt(c.Handle(), r.left, r.top + dy, bw, ItemHeight - dy, from.Get(), 0, top + dy, SRCCOPY);
    } else {
        RECT band{r.left, r.top + dy, r.left + bw, r.top + ItemHeight};
        c.BrushColor = clNavy;
        c.FillRect(band);
    }
}

void TSmallMenuItem::DrawImage(TCanvas& c, const RECT& r, UINT state) {
    if (IsSeparator() || !Menu || !Menu->Images) return;
    bool selected = (state & ODS_SELECTED) != 0;
    TBitmapDC from(Menu->Images->Handle(), c.Handle());
    if (ColouredBar && selected) {
        // A box of 18x18 around the 16x16 image, leaving a border of one pixel in the menu's
        // colour.
        RECT box{r.left + 7, r.top + 1, r.left + 25, r.top + 19};
        c.BrushColor = MenuBarColors[1];
        c.PenColor = ElementColors[8];
        c.Rectangle(box);
        BitBlt(c.Handle(), r.left + 8, r.top + 2, 16, 16, from.Get(), ImageLeft, 0, SRCCOPY);
        // The cell's background takes the bar's colour.
        TGdiObject<HBRUSH> bar(CreateSolidBrush(ColorToRGB(MenuBarColors[1])));
        TSelectObject sel(c.Handle(), bar.Get());
        // The fill starts at the image's upper left pixel and spreads over connected pixels of the
        // menu's colour. Areas of that colour enclosed by the picture keep it, and nothing is
        // filled when the corner has another colour.
        ExtFloodFill(c.Handle(), r.left + 8, r.top + 2, ColorToRGB(ElementColors[8]), FLOODFILLSURFACE);
    } else {
        BitBlt(c.Handle(), r.left + 8, r.top + 2, 16, 16, from.Get(), ImageLeft, 0, SRCCOPY);
    }
}

// ---------------------------------------------------------------- layout

void PrepareItems(TStartMenuItem* menu) {
    int n = menu->Count();
    for (int i = 0; i < n; ++i) {
        TStartMenuItem* item = menu->Item(i);
        // Keeps the mark set by the constructor of large items and clears the rest, the column
        // flags of ArrangeColumns included.
        item->Flags &= sfLarge;
        if (dynamic_cast<TLargeMenuItem*>(item)) item->ItemHeight = LargeItemHeight;
        else item->ItemHeight = SmallItemHeight;
        if (i == 0) item->Flags |= sfFirstInColumn;
        if (i == n - 1) item->Flags |= sfLastInColumn;
        if (item->IsSeparator()) {
            item->Flags |= sfSeparator;
            // Half a small row, also among large items: 20 gives 10.
            item->ItemHeight = SmallItemHeight / 2;
        }
        item->LoadImage();
        if (item->Count() > 0) PrepareItems(item);
        // While the editor rebuilds the menu, waiting messages are handled between items, so the
        // program keeps responding during a long load.
        if (MenuRebuilding && Application) Application->ProcessMessages();
    }
}

void ArrangeColumns(TStartMenuItem* menu, HMENU handle) {
    int count = menu->Count();
    int columns = ColumnCount(menu->Caption(), count);
    // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 per column, with breaks before items 3
    // and 6 and the last column starting at 6.
    int perColumn = columns > 1 ? (count + columns - 1) / columns : std::max(count, 1);
    int lastColumnStart = (columns - 1) * perColumn;
    // The columns hold ceil(count / columns) items each, so that none is
    // left empty; the last may hold fewer.
    for (int i = 0; i < count; ++i) {
        TStartMenuItem* item = menu->Item(i);
        // Worked out anew, because an item keeps its flags from an earlier arrangement.
        item->Flags &= uint8_t(~(sfNotLastColumn | sfNotFirstColumn));
        bool starts = i > 0 && columns >= 2 && i % perColumn == 0;
        if (starts) {
            item->Flags |= sfFirstInColumn;
            // The item before a break closes its column, which makes DrawStartItem draw the lower
            // edge there.
            menu->Item(i - 1)->Flags |= sfLastInColumn;
        }
        if (columns > 1) {
            if (i < lastColumnStart) item->Flags |= sfNotLastColumn;
            if (i >= perColumn) item->Flags |= sfNotFirstColumn;
        }
        UINT flags = MF_OWNERDRAW | (starts ? MF_MENUBREAK : 0);
        UINT_PTR id = 0;
        if (item->IsSeparator()) {
            // Drawn as a line and never a command.
            flags |= MF_DISABLED;
            item->SubMenu = nullptr;
        } else if (item->IsSubmenu) {
            HMENU sub = CreatePopupMenu();
            item->SubMenu = sub;
            // The submenu is filled first and then attached through its handle. An empty one is
            // attached too, since IsSubmenu decides and not the number of children.
            ArrangeColumns(item, sub);
            flags |= MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(sub);
        } else {
            id = UINT_PTR(item->Command());
            item->SubMenu = nullptr;
        }
        // With MF_OWNERDRAW the last argument is not a text but a value the system hands back when
        // the item is measured or drawn. The item must therefore outlive this menu.
        AppendMenuA(handle, flags, id, reinterpret_cast<LPCSTR>(item));
    }
}

// ---------------------------------------------------------------- drawing

void DrawStartItem(TStartMenuItem* item, HDC dc, RECT r, UINT state) {
    TStartMenu* menu = item->Menu;
    if (!menu) return;
    bool large = (item->Flags & sfLarge) != 0;
    bool separator = (item->Flags & sfSeparator) != 0 || item->IsSeparator();
    if (separator) state &= ~UINT(ODS_SELECTED);
    bool selected = (state & ODS_SELECTED) != 0;
    TCanvas c(dc);
    int bw = menu->BannerWidth;
    // The bar and the lines of a large item begin right of the banner. The shift is undone below,
    // because TextOffset and DrawImage count from the item's true left edge.
    if (large) r.left += bw;
    RECT inner = r;
    if (!large) inner.left += 2;
    inner.right -= 1;
    c.BrushColor = ElementColors[8];
    // Configure sets this switch when the background the system paints is not enough for the
    // chosen style.
    if (PaintMenuBackground) c.FillRect(r);
    if (ColouredBar) {
        c.BrushColor = MenuBarColors[selected ? 1 : 0];
        c.FillRect(inner);
    }
    if (item->Flags & sfFirstInColumn) {
        Line(c, clBtnHighlight, r.left, r.top, r.right, r.top);
        Line(c, clBtnFace, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
    }
    if (item->Flags & sfLastInColumn) Line(c, clBtnShadow, r.left, r.bottom - 1, r.right + 1, r.bottom - 1);
    if (separator) {
        int y = (r.top + r.bottom) / 2;
        Line(c, clBtnShadow, inner.left + 2, y, inner.right - 2, y);
        Line(c, clBtnHighlight, inner.left + 2, y + 1, inner.right - 2, y + 1);
    }
    if (large) r.left -= bw;
    else Line(c, clBtnHighlight, r.left, r.top, r.left, r.bottom);
    Line(c, (item->Flags & sfNotFirstColumn) ? clBtnShadow : clBtnFace, r.left - 1, r.top - 1, r.left - 1, r.bottom);
    // The dark outer edge belongs to the last column; inner columns leave it out.
    if (!(item->Flags & sfNotLastColumn)) Line(c, clBlack, r.right + 1, r.top - 1, r.right + 1, r.bottom + 1);
    Line(c, clBtnShadow, r.right - 1, r.top, r.right - 1, r.bottom);
    if (!separator) {
        TFont* font = &menu->MenuFont;
        if (BoldSelect) font = selected ? &menu->BoldFont : &menu->PlainFont;
        TColor color = clMenuText;
        // Highlighted text needs something behind it to stand out from. When bold type alone marks
        // the selection, the normal menu colour stays.
        if (selected) color = (ColouredBar || !BoldSelect) ? clHighlightText : clMenuText;
        font->SetColor(color);
        int h = r.bottom - r.top;
        // The "&" letter is underlined, as the system's menus show it.
        std::wstring text = Utf8ToWide(DrawnCaption(item->Caption()));
        // Centred by the text height from Configure: in a row of 20 with text of 13 the caption
        // starts 3 pixels down.
        RECT tr{r.left + item->TextOffset, r.top + (h - MenuTextHeight) / 2, r.right, r.bottom};
        TSelectObject sel(dc, font->Handle());
        SetTextColor(dc, ColorToRGB(color));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
    }
    item->DrawImage(c, r, state);
}

// ---------------------------------------------------------------- configure

void TStartMenu::Configure() {
    // Bold text is wider than plain and would leave traces when the selection moves on, so that
    // style needs its background painted, as do a coloured bar and a menu colour unlike the
    // system's.
    PaintMenuBackground = BoldSelect || ColouredBar || ColorToRGB(clMenu) != ColorToRGB(ElementColors[8]);
    // The system's menu font, unless section "Start menu" names another.
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0) && ncm.lfMenuFont.lfFaceName[0]) {
        MenuFont.SetName(ncm.lfMenuFont.lfFaceName);
        HDC dc = GetDC(nullptr);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        int height = std::abs(ncm.lfMenuFont.lfHeight);
        // Turns pixels into points: 12 pixels at 96 dpi give 12 * 72 / 96 = 9. Sizes below 6 are
        // raised to 6.
        if (height > 0) MenuFont.SetSize(std::max(6, MulDiv(height, 72, dpi)));
    }
    // Must come before the two copies below, which take over name and size and differ from this
    // font in the bold style.
    if (MainIni) MainIni->LoadFont("Start menu", MenuFont);
    PlainFont.Assign(MenuFont);
    PlainFont.SetStyle(TFontStyles(MenuFont.Style() & ~fsBold));
    BoldFont.Assign(MenuFont);
    BoldFont.SetStyle(TFontStyles(MenuFont.Style() | fsBold));
    MenuBarColors[0] = ElementColors[8];
    MenuBarColors[1] = ElementColors[9];
    MenuTextHeight = std::abs((BoldSelect ? BoldFont : MenuFont).Height());
    // A text height of 13 gives rows of 23. Up to 12 the row stays at 20, which holds the 16x16
    // image with 2 pixels on either side.
    SmallItemHeight = MenuTextHeight > 12 ? MenuTextHeight + 10 : 20;
    // The items take the new sizes; the menu is built again in its style.
    if (StartMenu3D && Items()->Count() > 0) {
        // The new sizes have to be in the items before the menu is built from them.
        PrepareItemSizes(Items());
        BuildHandle();
    } else if (Items()->Count() > 0) {
        BuildHandle();
    }
    SETWIN95KEYENABLED(Win95Keyboard);
}

// Touches heights and text offsets only, so a change of settings does not load the images again.
void TStartMenu::PrepareItemSizes(TStartMenuItem* menu) {
    int n = menu->Count();
    for (int i = 0; i < n; ++i) {
        TStartMenuItem* item = menu->Item(i);
        bool large = dynamic_cast<TLargeMenuItem*>(item) != nullptr;
        item->ItemHeight = item->IsSeparator() ? SmallItemHeight / 2 : large ? LargeItemHeight : SmallItemHeight;
        if (large) item->TextOffset = BannerWidth + 48;
        if (item->Count() > 0) PrepareItemSizes(item);
    }
}

} // namespace quorvex
