/*
 * Runs a folder window: a grid showing the items of a TDirectory in three views, a column header,
 * status labels and, when the explorer owns it, a tree pane with a splitter. CreateForFolder scans
 * first, then sets the view and appearance, sizes the window, builds the header and places it,
 * since each step uses results of those before. Scans lead to UpdateGrid, which sets the grid's
 * limit to the item count; the draw and hit-test handlers check indexes against both. Resizing
 * goes through FormResize, which SetBounds calls itself while no window handle exists. Column
 * widths and cell sizes are globals shared between the windows.
 */
#include "shell/IconWin.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/Basics.h"
#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/TextUtils.h"
#include "framework/Dialogs.h"
#include "framework/Handles.h"
#include "common/DriveInfo.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "shell/FourDOS.h"
#include "common/components/NetDlgs.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "resources/StringIds.h"

using namespace vcl;

namespace quorvex {

TForm* ExplorerForm = nullptr;
// Filled by InitIconWin, which has to run before WindowSizeFor can give useful sizes.
int GridWidthExtra = 0, GridHeightExtra = 0;
// Sample texts for the width of the date column and for padding dates and times in copied
// listings.
std::string SampleDateText, SampleTimeText;
int SelLabelLeft = 148;
// A request for the next window: 0 for none, otherwise the view plus 1. CreateForFolder uses it
// once and sets it back to 0.
int NextWindowView = 0;

namespace {

// Designed client size and the places of the controls in it.
constexpr int kClientWidth = 560, kClientHeight = 255;
// One less than the header's height of 18: the header starts at 4 and the grid at 21, so they
// overlap by one pixel.
constexpr int kHeaderHeight = 17;
constexpr int kStatusHeight = 20;

const char* const kFileSystemSection = "File System";

// A width or height read from outside (settings, header drags) that the
// drawing divides by or lays cells out with: never 0 or below.
int AtLeastOne(int v) { return v < 1 ? 1 : v; }

std::string PlaySoundOf(const char* event) {
    if (!SoundList) return "";
    std::string v = SoundList->Values(event);
    PlaySoundFile(v);
    return v;
}

int TextWidthOf(HDC dc, const std::string& s) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
    return int(sz.cx);
}

} // namespace

// ---------------------------------------------------------------- unit routines

void LayoutForCount(int n, int& cols, int& rows) {
    // The fallback of 5 by 4 stays when the table is empty or n falls into a gap between its
    // ranges.
    cols = 5;
    rows = 4;
    const int count = std::clamp(LayoutCount, 0, MaxLayouts);
    if (count == 0) return;
    const TLayout& last = LayoutTable[count - 1];
    // Counts beyond the table take its last entry. With ranges 0 to 10 and 11 to 30, 50 items get
    // the layout of the second. The loop below can still overrule this, and its first matching
    // range wins.
    if (n >= last.Highest) {
        cols = last.Columns;
        rows = last.Rows;
    }
    for (int i = 0; i < count; ++i) {
        const TLayout& l = LayoutTable[i];
        if (l.Lowest <= n && n <= l.Highest) {
            cols = l.Columns;
            rows = l.Rows;
            break;
        }
    }
    // A table entry of no columns or rows would make a window without cells.
    cols = AtLeastOne(cols);
    rows = AtLeastOne(rows);
}

void LoadColumnWidths() {
    // Measured with the font the cells are drawn in.
    TFont font;
    if (GlobalFont) font.Assign(*GlobalFont);
    TMemoryDC memory;
    const HDC dc = memory.Get();
    // Locals are destroyed in reverse order, so the font and the DC both outlive the selection.
    TSelectObject select(dc, font.Handle());
    const int pad = ColumnPadding;
    // The measured widths are only defaults; a width stored in the settings replaces them.
    const int name = TextWidthOf(dc, "Wwwwwwww.www") + pad;
    const int size = TextWidthOf(dc, "9,999.99 MB") + pad;
    const int type = TextWidthOf(dc, "Sample Filetype") + pad;
    // Date and time each with the padding that the cells keep between them.
    const int date = TextWidthOf(dc, SampleDateText) + TextWidthOf(dc, SampleTimeText) + 2 * pad;
    const int attr = TextWidthOf(dc, "Attributes") + pad;
    auto read = [](const char* key, int def) {
        // A stored 0 or negative width becomes 1, since these widths are later used as cell and
        // section sizes.
        return AtLeastOne(MainIni ? MainIni->ReadInteger(kFileSystemSection, key, def) : def);
    };
    NameColWidth = read("NameColWidth", name);
    SizeColWidth = read("SizeColWidth", size);
    TypeColWidth = read("TypeColWidth", type);
    DateColWidth = read("DateColWidth", date);
    AttrColWidth = read("AttrColWidth", attr);
}

void SaveColumnWidths() {
    if (!MainIni) return;
    // FormClose opens a TIniUpdate of its own around the call, so this one may be nested.
    TIniUpdate burst(*MainIni);
    MainIni->WriteInteger(kFileSystemSection, "NameColWidth", NameColWidth);
    MainIni->WriteInteger(kFileSystemSection, "SizeColWidth", SizeColWidth);
    MainIni->WriteInteger(kFileSystemSection, "TypeColWidth", TypeColWidth);
    MainIni->WriteInteger(kFileSystemSection, "DateColWidth", DateColWidth);
    MainIni->WriteInteger(kFileSystemSection, "AttrColWidth", AttrColWidth);
}

void InitIconWin() {
    // The frame of a folder window (caption, one menu line, borders) as the
    // system draws it today; the cells of WindowSizeFor fit inside with the
    // margins of the controls and room for the scroll bar.
    RECT r{0, 0, 100, 100};
    // Grows a client area of 100 by 100 to its window rectangle; what exceeds 100 is the frame.
    // The TRUE counts one menu line.
    AdjustWindowRectEx(&r, WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, TRUE, 0);
    const int frameW = (r.right - r.left) - 100, frameH = (r.bottom - r.top) - 100;
    // Takes the larger of a fixed margin and the real frame. With a scroll bar of 17 and a frame
    // 16 wide, that is the larger of 29 and 43, so 43.
    GridWidthExtra = std::max(GetSystemMetrics(SM_CYVSCROLL) + 12, GetSystemMetrics(SM_CXVSCROLL) + 10 + frameW);
    GridHeightExtra = std::max(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 12, frameH + 12);
    SYSTEMTIME d{};
    // Month, day and hour all have two digits, so the sample is as long as such a date and time
    // get with digits.
    d.wYear = 2000;
    d.wMonth = 12;
    d.wDay = 12;
    d.wHour = 12;
    char buf[64] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &d, nullptr, buf, sizeof buf);
    SampleDateText = std::string(buf).substr(0, 31);
    SampleTimeText = FormatShortTime(d).substr(0, 31);
    // Above 96 dots per inch the text is wider, so the total's section gets more room.
    if (GetDeviceCaps(TWindowDC().Get(), LOGPIXELSX) > 96) SelLabelLeft = 172;
}

// ---------------------------------------------------------------- TIconWindow

TIconWindow::TIconWindow(TComponent* owner) : TQuoForm(owner) {
    FWinClassName = "TIconWindow";
    BorderStyle = bsSingle;
    Font().SetName("MS Sans Serif");
    Font().SetSize(8);
    Font().SetColor(clBlack);
    // The menus; their commands come with the window's keyboard and mouse.
    MainMenu = new TMainMenu(this);
    FileMenu = MainMenu->Items()->Add(new TMenuItem(nullptr, "&File"));
    EditMenu = MainMenu->Items()->Add(new TMenuItem(nullptr, "&Edit"));
    ViewMenu = MainMenu->Items()->Add(new TMenuItem(nullptr, "&View"));
    ToolsMenu = MainMenu->Items()->Add(new TMenuItem(nullptr, "&Tools"));
    HelpMenu = MainMenu->Items()->Add(new TMenuItem(nullptr, "&Help"));
    ViewStatusbar = ViewMenu->Add(new TMenuItem(nullptr, "Status&bar"));
    ToolsMapNetwork = ToolsMenu->Add(new TMenuItem(nullptr, "&Map Network Drive..."));
    ToolsDisconnectNetwork = ToolsMenu->Add(new TMenuItem(nullptr, "&Disconnect Network Drive..."));
    ToolsNetworkSeparator = ToolsMenu->Add(new TMenuItem(nullptr, "-"));
    Menu = MainMenu;
    SetClientSize(kClientWidth, kClientHeight);

    TotalLabel = new TLabel(this);
    TotalLabel->SetCaption("0 objects");
    TotalLabel->SetBounds(8, 236, SelLabelLeft - 16, 15);
    TotalLabel->SetCursor(crFinger);
    TotalLabel->Transparent = true;
    TotalLabel->SetShowHint(true);
    TotalLabel->SetParent(this);

    SelLabel = new TLabel(this);
    SelLabel->SetCaption("Selected 0 file(s)  0 bytes");
    SelLabel->SetBounds(148, 236, kClientWidth - 148 - 8, 15);
    SelLabel->SetCursor(crFinger);
    SelLabel->Transparent = true;
    SelLabel->SetParent(this);

    Grid = new TMultiGrid(this);
    Grid->SetBounds(120, 21, 436, 210);
    Grid->AllowMulti = true;
    Grid->SetLimit(0);
    Grid->SetSelColor(clHighlight);
    Grid->SetDefaultRowHeight(48);
    Grid->SetRowCount(4);
    // The cells are painted by the OnDrawCell handlers below.
    Grid->DefaultDrawing = false;
    Grid->SetGridLineWidth(0);
    Grid->SetScrollBars(vcl::ssVertical);
    Grid->SetShowHint(true);
    Grid->SetParent(this);

    Header = new TSortHeader(this);
    Header->SetBounds(120, 4, 436, 18);
    Header->SetParent(this);

    // The tree pane and its splitter belong to the explorer's window only.
    if (IsExplorerOwned()) {
        TreePanel = new TPanel(this);
        TreePanel->SetBounds(3, 3, 113, 229);
        TreePanel->BevelOuter = bvLowered;
        TreePanel->BorderWidth = 1;
        TreePanel->SetParent(this);

        DragPanel = new TPanel(this);
        DragPanel->SetBounds(116, 4, 3, 227);
        DragPanel->BevelOuter = bvNone;
        DragPanel->SetCursor(crHSplit);
        DragPanel->SetParent(this);
    }

    Grid->OnCellSelected = Method(this, &TIconWindow::GridCellSelected);
    Grid->OnSelect = Method(this, &TIconWindow::GridSelect);
    // A starting value: CellSizesForView replaces it with the handler of the current view.
    Grid->OnDrawCell = Method(this, &TIconWindow::GridDrawCell);
    Header->OnSized = Method(this, &TIconWindow::HeaderSized);
    OnCreate = Method(this, &TIconWindow::FormCreate);
    OnShow = Method(this, &TIconWindow::FormShow);
    OnHide = Method(this, &TIconWindow::FormHide);
    OnActivate = Method(this, &TIconWindow::FormActivate);
    OnClose = Method(this, &TIconWindow::FormClose);
    OnResize = Method(this, &TIconWindow::FormResize);
    BindInputEvents();
}

// FormDestroy returns at once if it has already run, so the clean-up happens a single time.
TIconWindow::~TIconWindow() { FormDestroy(this); }

bool TIconWindow::IsExplorerOwned() const { return ExplorerForm && Owner() == ExplorerForm; }

TIconWindow* TIconWindow::CreateForFolder(TComponent* owner, const std::string& path, const std::string& filter) {
    auto* w = new TIconWindow(owner ? owner : Application);
    try {
        w->AfterConstruction();
        w->Dir = new TDirectory(AddSlash(path));
        w->Dir->SetFilter(filter);
        // Attached before the first scan. The lambda keeps the bare window pointer, which holds
        // because FormDestroy deletes Dir together with the window.
        w->Dir->OnUpdate = [w](TDirectory*) { w->UpdateGrid(); };
        w->Dir->Scan();
        w->UpdateCaption();
        w->Register();
        // The request is the view plus 1, so 3 gives view 2. Without a request the default from
        // the settings applies, clamped in the same way.
        if (NextWindowView != 0) {
            w->ViewMode = std::clamp(NextWindowView - 1, 0, 2);
            NextWindowView = 0;
        } else {
            w->ViewMode = std::clamp(DefaultDisplay, 0, 2);
        }
        w->ApplyAppearance();
        // Needs the item count from the scan and the view mode set above. An explorer window keeps
        // the place loaded in FormCreate.
        if (!w->IsExplorerOwned()) w->AutoSize();
        w->BuildHeader();
        w->UpdateGrid();
        // Comes last, since centring and random placing use the final width and height.
        w->PlaceWindow();
    } catch (...) {
        // A failed scan or any later failure frees the half-built window; the destructor takes it
        // off the desktop if it was registered.
        delete w;
        throw;
    }
    return w;
}

void TIconWindow::Register() {
    // A window made while there is no desktop stays unregistered until a
    // later Register finds one.
    if (DesktopLinks.AddWindow.Filled() && !FRegistered) {
        DesktopLinks.AddWindow(this);
        FRegistered = true;
    }
}

void TIconWindow::Unregister() {
    if (FRegistered) DesktopLinks.RemoveWindow(this);
    FRegistered = false;
}

void TIconWindow::FormCreate(TObject*) {
    if (IsExplorerOwned()) {
        TreePanel->BevelOuter = bvNone;
        if (MainIni) {
            LoadPosition(*MainIni, "Explorer");
            // The splitter's left edge is the stored tree width; FormClose writes the same value
            // back.
            DragPanel->SetLeft(AtLeastOne(MainIni->ReadInteger("Explorer", "TreeWidth", 180)));
        }
        // The tree pane left, the header and the grid right of the splitter.
        const int x = DragPanel->Left() + DragPanel->Width() + 1;
        TreePanel->SetWidth(DragPanel->Left() - TreePanel->Left());
        // With the splitter at 180 and 3 wide, x is 184 and the header gets 560 - 184 - 4 = 372
        // pixels.
        Header->SetBounds(x, Header->Top(), std::max(1, kClientWidth - x - 4), Header->Height());
        Grid->SetBounds(x, Grid->Top(), std::max(1, kClientWidth - x - 4), Grid->Height());
    } else {
        Header->SetBounds(4, Header->Top(), kClientWidth - 8, Header->Height());
        Grid->SetBounds(4, Grid->Top(), kClientWidth - 8, Grid->Height());
    }
    Selection = new TFileList();
    SelLabel->SetLeft(SelLabelLeft);
    if (!NetDriver.Present) {
        // Without a network driver the entries go altogether; the pointers are cleared so that
        // nothing reaches the deleted items.
        delete ToolsMapNetwork;
        delete ToolsDisconnectNetwork;
        delete ToolsNetworkSeparator;
        ToolsMapNetwork = ToolsDisconnectNetwork = ToolsNetworkSeparator = nullptr;
    }
    // The designed layout includes the status bar. ApplyAppearance hides it if the settings say
    // so, and HideStatusbar acts only while this flag is set.
    StatusbarShown = true;
    ViewStatusbar->SetChecked(true);
    // The controls stand where the designed client area puts them; from here
    // on every resize moves them by the change of the client size.
    // The window itself is made when it is shown, with everything in place.
    LastClientWidth = kClientWidth;
    LastClientHeight = kClientHeight;
    FLaidOut = true;
    // Same bounds, but not without effect: with FLaidOut now set and no handle yet, SetBounds
    // compares the real client size with the designed one and moves the controls by the
    // difference.
    SetBounds(Left(), Top(), Width(), Height());
}

// Holds the steps that need a window handle, which does not exist yet in the constructor or in
// FormCreate.
void TIconWindow::CreateHandleDone() {
    TQuoForm::CreateHandleDone();
    HICON icon = IsExplorerOwned() && IconList ? IconList->GetIcon("Explorer") : FolderIcon;
    if (icon) SendMessageA(Handle(), WM_SETICON, ICON_BIG, LPARAM(icon));
    // Sizing stays possible through the edges.
    if (HMENU sys = GetSystemMenu(Handle(), FALSE)) DeleteMenu(sys, SC_SIZE, MF_BYCOMMAND);
    if (DropClient) DropClient->Loaded();
}

void TIconWindow::ClientSizeNow(int& w, int& h) {
    if (HandleAllocated()) {
        RECT r{};
        GetClientRect(Handle(), &r);
        w = r.right - r.left;
        h = r.bottom - r.top;
        return;
    }
    TCreateParams p;
    // Without a handle the client size is worked out from the styles. An empty rectangle that
    // grows to -8, -50, 8, 8 means a frame of 16 by 58, and these are taken off the window's size.
    CreateParams(p);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, p.Style, Menu != nullptr, p.ExStyle);
    w = Width() - (r.right - r.left);
    h = Height() - (r.bottom - r.top);
}

void TIconWindow::SetBounds(int l, int t, int w, int h) {
    TQuoForm::SetBounds(l, t, w, h);
    // Without a window no resize message comes: the controls follow here.
    if (HandleAllocated() || !FLaidOut || FDestroying) return;
    int cw = 0, ch = 0;
    ClientSizeNow(cw, ch);
    // The differences have to be taken before the last client size is overwritten; FormResize uses
    // them and sets them to 0.
    DeltaWidth = cw - LastClientWidth;
    DeltaHeight = ch - LastClientHeight;
    LastClientWidth = cw;
    LastClientHeight = ch;
    FormResize(this);
}

void TIconWindow::FormDestroy(TObject*) {
    if (FDestroying) return;
    FDestroying = true;
    // A rubber band or a drag of this window ends with the cursor free.
    EndBand(false);
    if (Grid && Grid->Dragging()) Grid->EndDrag(false);
    ClipCursor(nullptr);
    Unregister();
    // Nothing draws or hit-tests the items from here on.
    if (Grid) {
        // The handlers are removed before the limit changes, so nothing the grid reports on the
        // way can reach this window.
        Grid->OnDrawCell = nullptr;
        Grid->OnSelect = nullptr;
        Grid->OnCellSelected = nullptr;
        Grid->SetLimit(0);
    }
    // Points at one of Dir's items and would dangle once Dir is deleted.
    CurrentItem = nullptr;
    delete Dir;
    Dir = nullptr;
    delete Selection;
    Selection = nullptr;
}

// Sets cell size and draw handler for the view. It can hide the header but does not show it;
// SetViewMode does that beforehand.
void TIconWindow::CellSizesForView() {
    const int lineHeight = AtLeastOne(LineHeight);
    switch (ViewMode) {
    case vmDetails:
        // Details is a single column as wide as the grid, so FormResize has to set this width
        // again whenever the grid changes.
        Grid->SetDefaultColWidth(AtLeastOne(Grid->Width()));
        Grid->SetDefaultRowHeight(lineHeight);
        Grid->OnDrawCell = Method(this, &TIconWindow::GridDrawDetails);
        break;
    case vmSmallIcons:
        HideHeader();
        // The 24 pixels beside the name are the same allowance that AutoSize, FormResize and
        // ItemAtPos use; they have to change together.
        Grid->SetDefaultColWidth(AtLeastOne(NameColWidth + 24));
        Grid->SetDefaultRowHeight(lineHeight);
        Grid->OnDrawCell = Method(this, &TIconWindow::GridDrawSmall);
        break;
    default:
        HideHeader();
        Grid->SetDefaultColWidth(AtLeastOne(BrowseGridX));
        Grid->SetDefaultRowHeight(AtLeastOne(BrowseGridY));
        Grid->OnDrawCell = Method(this, &TIconWindow::GridDrawCell);
        break;
    }
}

void TIconWindow::ApplyAppearance() {
    if (Dir) Dir->Columns = DefaultColumns;
    SetColor(ElementColors[0]);
    // Hidden while colour, cell size and font change, so that the steps in between do not show.
    Grid->Hide();
    Grid->SetColor(ElementColors[1]);
    Grid->SetThumbTrack(TrackThumb);
    CellSizesForView();
    if (GlobalFont) Grid->Font().Assign(*GlobalFont);
    Grid->Show();
    // The smallest window allowed holds two cells side by side and one row.
    WindowSizeFor(2, 1, MinTrackWidth, MinTrackHeight);
    if (ShowBrowserStatusbar) ShowStatusbar();
    else HideStatusbar();
    Invalidate();
}

void TIconWindow::HideHeader() {
    if (!Header->Visible()) return;
    // The grid takes over the header's strip: top 21 and height 210 become 4 and 227. The
    // visibility test above keeps a second call from moving it again.
    Grid->SetBounds(Grid->Left(), Grid->Top() - kHeaderHeight, Grid->Width(), Grid->Height() + kHeaderHeight);
    Header->Hide();
}

void TIconWindow::ShowHeader() {
    if (Header->Visible()) return;
    // The reverse of HideHeader: top 4 goes back to 21. The height stays at 1 or more in a very
    // low window.
    Grid->SetBounds(Grid->Left(), Grid->Top() + kHeaderHeight, Grid->Width(),
                    std::max(1, Grid->Height() - kHeaderHeight));
    Header->Show();
}

void TIconWindow::ShowStatusbar() {
    // The heights change by a fixed amount, so the flag must guard against doing it twice, which
    // would shrink the grid by another 20 pixels.
    if (StatusbarShown) return;
    StatusbarShown = true;
    Grid->SetHeight(std::max(1, Grid->Height() - kStatusHeight));
    if (TreePanel) TreePanel->SetHeight(std::max(1, TreePanel->Height() - kStatusHeight));
    if (DragPanel) DragPanel->SetHeight(std::max(1, DragPanel->Height() - kStatusHeight));
    TotalLabel->Show();
    // The second label stays hidden while one section serves for both texts.
    SelLabel->SetVisible(!OneSectionStatus);
    if (ViewStatusbar) ViewStatusbar->SetChecked(true);
    Invalidate();
}

void TIconWindow::HideStatusbar() {
    if (!StatusbarShown) return;
    StatusbarShown = false;
    Grid->SetHeight(Grid->Height() + kStatusHeight);
    if (TreePanel) TreePanel->SetHeight(TreePanel->Height() + kStatusHeight);
    if (DragPanel) DragPanel->SetHeight(DragPanel->Height() + kStatusHeight);
    TotalLabel->Hide();
    SelLabel->Hide();
    if (ViewStatusbar) ViewStatusbar->SetChecked(false);
    Invalidate();
}

void TIconWindow::SetViewMode(int mode) {
    mode = std::clamp(mode, 0, 2);
    ViewMode = mode;
    if (mode == vmDetails) ShowHeader();
    CellSizesForView();
    BuildHeader();
    // A window with a restored place, or one that is maximised or minimised, keeps its size and
    // only refits its cells; others are sized anew for the view.
    if (PositionRestored || WindowState() != wsNormal) FormResize(this);
    else AutoSize();
    Grid->Invalidate();
}

void TIconWindow::WindowSizeFor(int cols, int rows, int& width, int& height) const {
    // Counts and cell sizes come from the settings: the products are taken
    // in 64 bits and a window is never made larger than the work area.
    const RECT work = WorkAreaRect();
    // Five columns of 75 with an extra of 43 give 418. The extras are those found by InitIconWin.
    int64_t w = int64_t(AtLeastOne(cols)) * AtLeastOne(BrowseGridX) + GridWidthExtra;
    int64_t h = int64_t(AtLeastOne(rows)) * AtLeastOne(BrowseGridY) + GridHeightExtra;
    if (ToolbarShown) h += 24;
    if (StatusbarShown) h += kStatusHeight;
    width = int(std::min<int64_t>(w, std::max<LONG>(1, work.right - work.left)));
    height = int(std::min<int64_t>(h, std::max<LONG>(1, work.bottom - work.top)));
}

RECT WorkAreaRect() {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT work{};
    // If the system gives no work area, or an empty one, the whole screen stands in for it.
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left && work.bottom > work.top)
        r = work;
    return r;
}

void FitIntoWorkArea(int& left, int& top, int& width, int& height, int minWidth, int minHeight) {
    const RECT work = WorkAreaRect();
    const int ww = int(work.right - work.left), wh = int(work.bottom - work.top);
    // The inner min keeps the lower bound at or below the upper one, which std::clamp requires,
    // even where the minimum exceeds the work area.
    width = std::clamp(width, std::min(std::max(minWidth, 1), ww), ww);
    height = std::clamp(height, std::min(std::max(minHeight, 1), wh), wh);
    // The size is settled first because the limit for the position depends on it. In a work area
    // from 0 to 1000, a window 400 wide at 900 moves to 600.
    left = std::clamp(left, int(work.left), int(work.right) - width);
    top = std::clamp(top, int(work.top), int(work.bottom) - height);
}

void TIconWindow::AutoSize() {
    // Setting a size is left alone while the window is maximised or minimised.
    if (WindowState() != wsNormal) return;
    int cols = 0, rows = 0, w = 0, h = 0;
    LayoutForCount(Dir ? Dir->Count() : 0, cols, rows);
    // The height comes from the layout table in large-icon cells for all three views; only the
    // width is worked out again below.
    WindowSizeFor(cols, rows, w, h);
    // Column widths come from the settings: summed in 64 bits, and the
    // window no wider than the work area.
    int64_t wide = w;
    if (ViewMode == vmDetails) {
        const int c = Dir ? Dir->Columns : 0;
        // The same column bits as in BuildHeader decide what is added, so the window has room for
        // the sections shown. Date and time share one column.
        wide = int64_t(NameColWidth) + 22 + GridWidthExtra;
        if (c & dcSize) wide += SizeColWidth;
        if (c & dcType) wide += TypeColWidth;
        if (c & (dcDate | dcTime)) wide += DateColWidth;
        if (c & dcAttr) wide += AttrColWidth;
        // A negative width setting stands for one and a half cells: a cell of 70 gives 105.
        if (UseDescriptions && (c & dcDesc))
            wide += DescriptionWidth >= 0 ? int64_t(DescriptionWidth) : int64_t(BrowseGridX) * 15 / 10;
    } else if (ViewMode == vmSmallIcons) {
        // Two columns fewer than the layout names, but at least two: a layout of 5 gives 3, each
        // as wide as a name plus 24.
        wide = int64_t(std::max(2, cols - 2)) * (int64_t(NameColWidth) + 24) + GridWidthExtra;
    }
    const RECT work = WorkAreaRect();
    w = int(std::min<int64_t>(wide, std::max<LONG>(1, work.right - work.left)));
    w = std::max(w, MinTrackWidth);
    h = std::max(h, MinTrackHeight);
    // An unchanged size would bring no resize message, so the cells are refitted directly.
    if (w == Width() && h == Height()) FormResize(this);
    else SetBounds(Left(), Top(), w, h);
}

void TIconWindow::PlaceWindow() {
    if (IsExplorerOwned()) return;
    if (WindowOpen == 1) {
        // The room left for a random place. On a screen 1024 wide, a window of 400 leaves 621, so
        // its left edge falls between 0 and 621; without room it is 0.
        const int xr = Screen->Width() - Width() - 3, yr = Screen->Height() - Height() - 63;
        SetBounds(xr > 0 ? std::rand() % (xr + 1) : 0, yr > 0 ? std::rand() % (yr + 1) : 0, Width(), Height());
        return;
    }
    // With no usable stored place the window goes on to the rules below.
    if (WindowOpen == 2 && Reposition()) return;
    TForm* active = Screen->ActiveForm();
    if (active && active != this && dynamic_cast<TIconWindow*>(active)) {
        // Steps down and right from the active folder window by nearly a caption height, so that
        // the caption behind stays readable.
        const int step = GetSystemMetrics(SM_CYCAPTION) - 1;
        SetBounds(active->Left() + step, active->Top() + step, Width(), Height());
    } else {
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    }
}

bool TIconWindow::Reposition() {
    if (!WindowPosList || !Dir) return false;
    std::string value = WindowPosList->Values(Dir->PathNoSlash());
    if (value.empty()) return false;
    // Four whole numbers separated by commas; anything else is no place.
    int v[4] = {};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        while (pos < value.size() && value[pos] == ' ') ++pos;
        size_t start = pos;
        // The sign counts towards the nine characters but not as a digit, so a lone minus is
        // refused below.
        if (pos < value.size() && value[pos] == '-') ++pos;
        size_t digits = pos;
        while (pos < value.size() && isdigit(static_cast<unsigned char>(value[pos]))) ++pos;
        // At most nine characters, sign included, so std::stoi cannot overflow an int.
        if (pos == digits || pos - start > 9) return false;
        v[i] = std::stoi(value.substr(start, pos - start));
        while (pos < value.size() && value[pos] == ' ') ++pos;
        if (i < 3) {
            if (pos >= value.size() || value[pos] != ',') return false;
            ++pos;
        }
    }
    // Text after the fourth number makes the whole entry invalid: "10,20,400,300" is taken,
    // "10,20,400,300x" is not.
    if (pos != value.size()) return false;
    int l = v[0], t = v[1], w = v[2], h = v[3];
    // A place written by hand, or left from a larger screen, may be smaller
    // than a window can be or lie off the screen: it comes back into the
    // work area, whole.
    FitIntoWorkArea(l, t, w, h, MinTrackWidth, MinTrackHeight);
    SetBounds(l, t, w, h);
    // From now on RefreshWindow and SetViewMode leave the size alone.
    PositionRestored = true;
    return true;
}

void TIconWindow::StorePosition() {
    if (!WindowPosList || !Dir) return;
    // The normal rectangle, also while the window is minimised or maximised.
    RECT r = BoundsRect();
    if (HandleAllocated()) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        if (GetWindowPlacement(Handle(), &wp)) r = wp.rcNormalPosition;
    }
    // Written as left, top, width and height, the order in which Reposition reads them, under the
    // folder's path as the key.
    WindowPosList->SetValue(Dir->PathNoSlash(), Format("%d,%d,%d,%d", {int(r.left), int(r.top),
                                                                        int(r.right - r.left), int(r.bottom - r.top)}));
}

void TIconWindow::BuildHeader() {
    TStringList& s = Header->Sections();
    std::vector<int> widths;
    s.BeginUpdate();
    s.Clear();
    s.Add(LoadStr(SColFilename));
    // The first section is 18 wider than the stored name width; HeaderSized takes the same 18 off
    // again, or the column would grow with each drag.
    widths.push_back(AtLeastOne(NameColWidth + 18));
    const int c = Dir ? Dir->Columns : 0;
    // The order of these sections is fixed, and HeaderSized walks it in the same way; a new column
    // has to go into both at the same place.
    if (c & dcSize) { s.Add(LoadStr(SColSize)); widths.push_back(SizeColWidth); }
    if (c & dcType) { s.Add(LoadStr(SColType)); widths.push_back(TypeColWidth); }
    if (c & (dcDate | dcTime)) { s.Add(LoadStr(SColModified)); widths.push_back(DateColWidth); }
    if (c & dcAttr) { s.Add(LoadStr(SColAttributes)); widths.push_back(AttrColWidth); }
    // Added even without descriptions, with an empty title, so that there is one section more than
    // there are stored widths.
    s.Add(UseDescriptions && (c & dcDesc) ? LoadStr(SColDescription) : std::string());
    s.EndUpdate();
    for (size_t i = 0; i < widths.size(); ++i) Header->SetSectionWidth(int(i), widths[i]);
    // The last section takes the rest of the header.
    int used = 0;
    for (int w : widths) used += w;
    // widths.size() is therefore the index of the last section. A header of 552 with 400 used
    // leaves it 152.
    Header->SetSectionWidth(int(widths.size()), std::max(1, Header->Width() - used));
    Header->Invalidate();
}

void TIconWindow::HeaderSized(TObject*, int, int) {
    if (ViewMode != vmDetails) return;
    NameColWidth = AtLeastOne(Header->SectionWidth(0) - 18);
    const int c = Dir ? Dir->Columns : 0;
    // Moves on only for columns that are shown: with size and date alone, section 1 is the size
    // and section 2 the date.
    int i = 1;
    if (c & dcSize) SizeColWidth = AtLeastOne(Header->SectionWidth(i++));
    if (c & dcType) TypeColWidth = AtLeastOne(Header->SectionWidth(i++));
    if (c & (dcDate | dcTime)) DateColWidth = AtLeastOne(Header->SectionWidth(i++));
    if (c & dcAttr) AttrColWidth = AtLeastOne(Header->SectionWidth(i++));
    Grid->Invalidate();
}

void TIconWindow::UpdateGrid() {
    if (FDestroying || !Dir) return;
    // Only the total here; the selection text follows through GridSelect at the end.
    UpdateStatus(true, false);
    SelectedBytes = 0;
    const int n = Dir->Count();
    // The limit first: no cell of a freed item is drawn from here on.
    Grid->SetLimit(n);
    Grid->ClearSelection();
    Grid->SizeToFit();
    // When the list has become shorter, the focus moves to its last item: focus 9 with 5 items
    // becomes 4.
    if (n > 0 && Grid->Focus() >= n) Grid->SetFocusIndex(n - 1);
    Grid->Invalidate();
    // Sets CurrentItem from the new list, so that it does not keep pointing at an item of the old
    // one.
    GridSelect(Grid, Grid->Focus());
}

void TIconWindow::SetEnvironment() {
    if (!EnvList || !Dir) return;
    const std::string p = Dir->PathNoSlash();
    EnvList->SetValue("CURRENTFOLDER", p);
    // The first character of the path: C:\WORK gives C.
    EnvList->SetValue("CURRENTDRIVE", p.substr(0, 1));
}

void TIconWindow::RefreshWindow() {
    if (!Dir) return;
    // Copied as text, because the item it belongs to is freed by the scan.
    const std::string name = CurrentItem ? CurrentItem->Name : std::string();
    // The scan frees the items: no cell may draw or hit-test them meanwhile.
    CurrentItem = nullptr;
    Grid->SetLimit(0);
    try {
        Dir->Scan();
        if (!PositionRestored) AutoSize();
        UpdateGrid();
        if (!name.empty()) {
            int index = 0;
            // The item can have another index after the scan, or be gone; then nothing is
            // selected.
            if (Dir->FindName(name, index) && index < Grid->Limit()) {
                Grid->SetFocusIndex(index);
                Grid->SetSelected(index, true);
                GridSelect(Grid, index);
            }
        }
    } catch (const EScanError& e) {
        // A failed scan leaves an empty folder. The grid is brought up to date before the message
        // appears, because the dialog lets the window be repainted while it is open.
        Dir->FreeItems();
        Dir->Flush();
        UpdateGrid();
        SetEnvironment();
        SoundMessageDlg(e.Message, mtError, mbOKOnly, 0);
        return;
    }
    SetEnvironment();
}

void TIconWindow::ChangeFolder(const std::string& path) {
    if (!Dir || SamePath(path, Dir->PathNoSlash())) return;
    // Leaves the desktop under the old path and comes back under the new one, so that the path
    // does not change while the window is registered.
    Unregister();
    Dir->Fullname = AddSlash(path);
    UpdateCaption();
    Register();
    RefreshWindow();
    // The focus index kept by the grid belonged to the previous folder's items, so the view starts
    // again at the top.
    Grid->SetTopRow(0);
    Grid->SetFocusIndex(0);
    GridSelect(Grid, 0);
}

// Follows a folder that was moved or renamed, when this window shows it or something below it.
// Only the path, the registration and the caption change; the items are not scanned again.
void TIconWindow::RetargetFolder(const std::string& oldPath, const std::string& newPath) {
    if (!Dir) return;
    // Both paths without a trailing backslash (a root keeps its own).
    auto bare = [](std::string s) {
        while (s.size() > 3 && s.back() == '\\') s.pop_back();
        return s;
    };
    const std::string from = bare(oldPath), to = bare(newPath);
    const std::string p = Dir->PathNoSlash();
    // The window's folder has to be the old path itself, ignoring case, or lie below it.
    if (from.empty() || !(AnsiCompareText(p, from) == 0 || IsAncestorFolder(from, p))) return;
    // With C:\A moved to D:\X, a window on C:\A\B keeps the rest \B and ends at D:\X\B.
    std::string rest = p.substr(std::min(from.size(), p.size()));
    if (!rest.empty() && rest[0] != '\\' && !to.empty() && to.back() != '\\') rest = "\\" + rest;
    if (!rest.empty() && rest[0] == '\\' && !to.empty() && to.back() == '\\') rest.erase(0, 1);
    Unregister();
    Dir->Fullname = AddSlash(to + rest);
    Register();
    UpdateCaption();
}

void TIconWindow::SettingsChanged(TSettingsChanges changes) {
    if (changes & 0x47) {
        // Everything but the size.
        const RECT keep = BoundsRect();
        // The bounds are compared afterwards and put back, so that a change of settings does not
        // move or resize the window.
        ApplyAppearance();
        UpdateCaption();
        BuildHeader();
        const RECT now = BoundsRect();
        if (!EqualRect(&keep, &now)) SetBounds(keep.left, keep.top, keep.right - keep.left, keep.bottom - keep.top);
        // Cell width and labels may have changed with the settings even though the bounds did not.
        FormResize(this);
    }
    if (changes & Changes(sgFolderContents)) RefreshWindow();
    if (HandleAllocated() && IsWindowVisible(Handle())) SetFocus(Grid->Handle());
}

void TIconWindow::FormResize(TObject*) {
    if (!FLaidOut || FDestroying) return;
    // A minimised window has no useful client area; fitting the controls to it would spoil their
    // layout. The sound below is still played.
    if (WindowState() != wsMinimized) {
        if (TreePanel) StretchControls({TreePanel}, scHeight);
        if (DragPanel) StretchControls({DragPanel}, scHeight);
        StretchControls({Header}, scWidth);
        StretchControls({Grid}, scWidth | scHeight);
        StretchControls({TotalLabel, SelLabel}, scTop);
        // The change of size is used up. AutoSize, SetViewMode and SettingsChanged call this
        // method directly, and an old difference would move the controls a second time.
        DeltaWidth = DeltaHeight = 0;
        int clientW = 0, clientH = 0;
        ClientSizeNow(clientW, clientH);
        // Two sections need twice the first one's width: with SelLabelLeft at 148, a client area
        // below 296 gets a single section.
        const bool one = clientW < 2 * SelLabelLeft || SingleStatus;
        if (one != OneSectionStatus) {
            OneSectionStatus = one;
            // The texts change places between the labels when the number of sections changes, so
            // they are written again.
            if (Visible()) UpdateStatus(true, !one);
        }
        SelLabel->SetVisible(StatusbarShown && !OneSectionStatus);
        TotalLabel->SetWidth(std::max(1, (OneSectionStatus ? clientW : SelLabelLeft) - 16));
        SelLabel->SetBounds(SelLabelLeft, SelLabel->Top(), std::max(1, clientW - SelLabelLeft - 8),
                            SelLabel->Height());
        int cw = AtLeastOne(BrowseGridX);
        if (ViewMode == vmSmallIcons) cw = AtLeastOne(NameColWidth + 24);
        else if (ViewMode == vmDetails) cw = AtLeastOne(Grid->Width());
        // Set only on a real change. In details the one column follows the grid's new width.
        if (Grid->DefaultColWidth() != cw) Grid->SetDefaultColWidth(cw);
        Grid->SizeToFit();
        Invalidate();
    }
    const TWindowState state = WindowState();
    // Most calls are plain size changes; the sound belongs to a change of state alone.
    if (state != LastWindowState) {
        PlaySoundOf(state == wsNormal ? "WindowRestore" : state == wsMinimized ? "WindowMinimize" : "WindowMaximize");
        LastWindowState = state;
    }
}

void TIconWindow::FormShow(TObject*) {
    PlaySoundOf("WindowOpen");
    if (IconWindowTask) TaskbarLinks.AddButton(this);
}

void TIconWindow::FormHide(TObject*) {
    if (IconWindowTask) TaskbarLinks.RemoveButton(this);
}

void TIconWindow::FormActivate(TObject*) { SetEnvironment(); }

void TIconWindow::FormClose(TObject*, TCloseAction& action) {
    action = caFree;
    PlaySoundOf("WindowClose");
    // The widths and the explorer's place are one write, and a settings
    // file that cannot take it never keeps the window open.
    WriteSettingsInBackground([this] {
        if (!MainIni) return;
        TIniUpdate burst(*MainIni);
        SaveColumnWidths();
        if (IsExplorerOwned()) {
            SavePosition(*MainIni, "Explorer");
            if (DragPanel) MainIni->WriteInteger("Explorer", "TreeWidth", DragPanel->Left());
        }
    });
    // Closing the explorer's folder window closes the explorer too. Other windows store their
    // place only in the mode in which PlaceWindow reads it.
    if (IsExplorerOwned()) {
        if (ExplorerForm) ExplorerForm->Close();
    } else if (WindowOpen == 2) {
        StorePosition();
    }
    if (EnvList) {
        EnvList->SetValue("CURRENTFOLDER", "");
        EnvList->SetValue("CURRENTDRIVE", "");
    }
}

void TIconWindow::WndProc(TMessage& m) {
    // Input handling sees each message before the form does, and the private message tested next
    // ends there.
    InputWndProc(m);
    if (m.Msg == WM_APP + 0x3F22) return;
    TQuoForm::WndProc(m);
    // The keys of a folder window go to its grid, never to the frame.
    if (m.Msg == WM_SETFOCUS && !FDestroying && Grid && Grid->HandleAllocated() && IsWindowVisible(Grid->Handle()))
        SetFocus(Grid->Handle());
    // The hint delay belongs to the application, so it is switched when this window becomes active
    // and set back when it loses activation.
    if (m.Msg == WM_ACTIVATE && Application)
        Application->HintPause = LOWORD(m.WParam) != WA_INACTIVE ? HintDelay : NormalHintPause;
}

// ---------------------------------------------------------------- drawing

namespace {
// The limit is tested as well as the count because RefreshWindow and FormDestroy set it to 0
// before the items are freed.
bool ValidIndex(const TDirectory* dir, const TMultiGrid* grid, int index) {
    return dir && index >= 0 && index < dir->Count() && index < grid->Limit();
}
} // namespace

void TIconWindow::GridDrawCell(TObject*, int index, RECT rect, TGridDrawState state) {
    if (!ValidIndex(Dir, Grid, index) || !Grid->Canvas()) return;
    // Translates the grid's state flags into the drawing bits that DrawIconItem tests.
    int s = 0;
    if (state & gdSelected) s |= isSelected;
    if (state & gdFocused) s |= isFocused;
    Dir->Item(index)->Draw(*Grid->Canvas(), rect, s);
}

void TIconWindow::GridDrawSmall(TObject*, int index, RECT rect, TGridDrawState state) {
    if (!ValidIndex(Dir, Grid, index) || !Grid->Canvas()) return;
    Dir->Item(index)->DrawSmall(*Grid->Canvas(), rect, (state & gdSelected) != 0, (state & gdFocused) != 0);
}

void TIconWindow::GridDrawDetails(TObject*, int index, RECT rect, TGridDrawState state) {
    if (!ValidIndex(Dir, Grid, index) || !Grid->Canvas()) return;
    Dir->Item(index)->DrawDetails(*Grid->Canvas(), rect, (state & gdSelected) != 0, (state & gdFocused) != 0);
}

void TIconWindow::GridCellSelected(TObject*, int index, bool isSelected) {
    if (!ValidIndex(Dir, Grid, index)) return;
    const int64_t size = Dir->Item(index)->Size;
    // A running sum, so selecting cells does not mean adding up the whole folder each time. Here
    // isSelected is the parameter, which hides the drawing bit of that name.
    SelectedBytes += isSelected ? size : -size;
}

void TIconWindow::GridSelect(TObject*, int index) {
    if (!Dir) return;
    // The focus alone does not make an item current; something must be selected too.
    if (ValidIndex(Dir, Grid, index) && Grid->SelCount() > 0) {
        CurrentItem = Dir->Item(index);
    } else {
        CurrentItem = nullptr;
        if (Dir->Count() == 0) Grid->SetFocusIndex(0);
    }
    UpdateStatus(false, true);
}

// Finds the item under a point of the grid. With loose the whole cell counts; otherwise only the
// part around the icon or the name does, so that a click beside it hits empty ground.
TDirItem* TIconWindow::ItemAtPos(int x, int y, bool loose) {
    if (!Dir || Dir->Count() == 0 || Grid->Limit() == 0) return nullptr;
    const int index = Grid->CellAtPos(x, y);
    if (!ValidIndex(Dir, Grid, index)) return nullptr;
    RECT r = Grid->CellBounds(index);
    TDirItem* item = Dir->Item(index);
    if (!loose) {
        if (ViewMode == vmLargeIcons) {
            // Leaves a strip 36 wide in the middle: a cell of 80 loses 22 on each side. It reaches
            // 50 down from the cell's top.
            const int shrink = (RectWidth(r) - 36) / 2;
            if (shrink > 0) {
                r.left += shrink;
                r.right -= shrink;
            }
            r.bottom = r.top + 50;
        } else {
            TMemoryDC dc;
            // The name is measured in the grid's own font; 24 is added to its width, as in the
            // cell width for small icons.
            TSelectObject select(dc.Get(), Grid->Font().Handle());
            SIZE sz{};
            GetTextExtentPoint32A(dc.Get(), item->DisplayName().c_str(), int(item->DisplayName().size()), &sz);
            r.right = r.left + int(sz.cx) + 24;
        }
    }
    POINT p{x, y};
    return PtInRect(&r, p) ? item : nullptr;
}

void TIconWindow::UpdateStatus(bool showTotal, bool showSelection) {
    if (!Dir) return;
    const int sel = Grid->SelCount();
    // With one section the total is shown only while nothing is selected, so it has to come back
    // when the selection becomes empty.
    if (showTotal || (showSelection && OneSectionStatus && sel == 0)) {
        const int n = Dir->Count();
        TotalLabel->SetCaption(Format("%d object%s  %s", {n, n == 1 ? "" : "s", FormatSize(Dir->TotalSize(), 2, 2)}));
    }
    if (!showSelection) return;
    std::string text = Format(sel == 1 ? "Selected %d item  %s" : "Selected %d items  %s",
                              {sel, FormatSize(SelectedBytes, 2, 2)});
    // In a single section the selection replaces the total; with nothing selected the text goes to
    // the hidden second label.
    if (OneSectionStatus && sel > 0) TotalLabel->SetCaption(text);
    else SelLabel->SetCaption(text);
}

void TIconWindow::UpdateCaption() {
    if (!Dir) return;
    const std::string path = Dir->PathNoSlash();
    TotalLabel->Hint = path;
    // An entry for this path in the caption list comes first, then the folder's description, then
    // the name or the path.
    std::string c = CaptionList ? CaptionList->Values(path) : std::string();
    // Paths of up to three characters are roots, which have no parent folder whose file could
    // describe them.
    if (c.empty() && DescCaptions && path.size() > 3) {
        TDescriptions desc;
        try {
            desc.LoadFromFolder(AddSlash(ExtractFilePath(path)));
            c = desc.GetDescription(ExtractFileName(path), nullptr);
        } catch (const Exception&) {
            c.clear();   // an unreadable description file gives no caption
        }
    }
    std::string caption;
    if (ShortWinCaptions || !c.empty()) {
        if (c.empty()) {
            if (path.size() <= 3) {
                const char letter = char(std::tolower(static_cast<unsigned char>(path[0])));
                // Keeps the index into DriveTypes within its letters; anything but a letter uses
                // the first entry.
                const int d = letter >= 'a' && letter <= 'z' ? letter - 'a' : 0;
                c = GetDriveCaption(letter, DriveTypes[d]);
            } else {
                c = ExtractFileName(path);
                if (UpcaseFirstChar && !c.empty()) c[0] = char(std::toupper(static_cast<unsigned char>(c[0])));
            }
        }
        caption = c;
    } else {
        caption = path;
        if (!caption.empty()) caption[0] = char(std::toupper(static_cast<unsigned char>(caption[0])));
    }
    if (IsExplorerOwned()) caption = "Exploring " + caption;
    SetCaption(caption);
}

void TIconWindow::ListingLines(TStrings& lines) {
    lines.Add(LoadStr(SDirectoryOf) + Dir->PathNoSlash());
    const int n = std::min(Dir->Count(), Grid->Limit());
    for (int i = 0; i < n; ++i) {
        // Only selected items are listed, in the order of the grid.
        if (!Grid->Selected(i)) continue;
        TDirItem* item = Dir->Item(i);
        if (ViewMode != vmDetails) {
            lines.Add(item->GetCaption());
            continue;
        }
        const int c = Dir->Columns;
        // Pads the name to 12 characters; a longer one is not cut and pushes the columns after it
        // to the right.
        std::string line = Format("%-12s", {item->Name});
        if (c & dcSize) {
            // The folder mark with its blanks is 11 characters long, the same as a blank and a
            // size padded to 10, so the next column lines up.
            if (item->IsFolder()) line += " <DIR>     ";
            else line += Format(" %10s", {FormatSize(item->Size, ListKBDecimals, ListMBDecimals)});
        }
        if (c & (dcDate | dcTime)) {
            // Splits the 64-bit date into the low and high halves that a FILETIME holds.
            FILETIME ft{DWORD(uint64_t(item->Date)), DWORD(uint64_t(item->Date) >> 32)};
            SYSTEMTIME st{};
            FileTimeToSystemTime(&ft, &st);
            if (c & dcDate) {
                char buf[64] = "";
                GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf);
                // Padded on the left to the length of the sample date, so that dates of different
                // length end in the same column.
                line += Format(" %*s", {int(SampleDateText.size()), std::string(buf)});
            }
            if (c & dcTime) line += Format(" %*s", {int(SampleTimeText.size()), FormatShortTime(st)});
        }
        // Takes out 0x10, the directory attribute, before the letters are made.
        if (c & dcAttr) line += Format(" %-4s", {AttrLetters(item->Attr & ~uint32_t(0x10))});
        if ((c & dcDesc) && UseDescriptions) line += " " + item->GetDescription();
        lines.Add(line.substr(0, 255));
    }
}

void TIconWindow::CopyListingToClipboard() {
    if (!Dir) return;
    TStringList lines;
    // With nothing selected, the folder's path followed by its filter is copied instead of a
    // listing.
    if (Grid->SelCount() == 0) {
        // The folder and its filter as one text, without a line end.
        CopyTextToClipboard(Dir->Fullname + Dir->GetFilter());
        return;
    }
    ListingLines(lines);
    CopyStringsToClipboard(lines);
}

void TIconWindow::Paint(TCanvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    RaisedFrame(canvas, RECT{0, 0, w, h});
    if (Header->Visible()) RecessControl(canvas, *Header);
    if (!StatusbarShown) return;
    if (OneSectionStatus) {
        LoweredFrame(canvas, RECT{3, h - 21, w - 3, h - 3});
    } else {
        // The two frames leave a gap of three pixels: with SelLabelLeft at 148 the first ends at
        // 140 and the second starts at 143.
        LoweredFrame(canvas, RECT{3, h - 21, SelLabelLeft - 8, h - 3});
        LoweredFrame(canvas, RECT{SelLabelLeft - 5, h - 21, w - 3, h - 3});
    }
    // The size box is left out while the window is maximised.
    if (WindowState() == wsNormal && SizeBox && !SizeBox->Empty()) canvas.Draw(w - 17, h - 17, *SizeBox);
}

} // namespace quorvex
