/*
 * Drives real folder windows through opening, refreshing, changing folder, view and settings, and
 * closing, and checks their sizes, captions, status texts, listings and saved places. The fixture
 * first sets the global settings to known values, fills a temporary folder with five entries and
 * links a desktop that logs which windows come and go. Tests then change single settings and open
 * windows through Open(), which keeps a list so that TearDown can delete what is left. A derived
 * fixture adds a settings file of its own for tests of what is read from it and saved to it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Dialogs.h"
#include "common/DriveInfo.h"
#include "common/EnvUtils.h"
#include "common/IniProfile.h"
#include "shell/FolderModel.h"
#include "shell/IconWin.h"
#include "common/Resource.h"
#include "shell/Startup.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"
#include "shell/Links.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The desktop manager's window registry, as far as the windows use it.
// (The other links of the desktop do nothing.)
struct TRecordingDesktop {
    std::vector<std::string> Log;
    // The callbacks hold a pointer to this object, so it must outlive the links; the fixture puts
    // the old links back while its recorder still exists.
    void Fill(TDesktopLinks& l) {
        // Starts from empty links, so that nothing set before shows through.
        l = TDesktopLinks();
        l.SetCursor = [](int) {};
        l.OpenFolder = [this](const std::string& p) { Log.push_back("open " + p); };
        l.AddWindow = [this](TIconWindow* w) { Log.push_back("add " + w->Dir->PathNoSlash()); };
        // The path is read at the moment of the call, so a window has to unregister while its Dir
        // still exists and names the old folder.
        l.RemoveWindow = [this](TIconWindow* w) { Log.push_back("remove " + w->Dir->PathNoSlash()); };
    }
};

void MakeFile(const std::string& path, size_t size) { WriteFileText(path, std::string(size, 'x')); }

// The settings the window reads, at known values, put back afterwards.
class IconWin : public ::testing::Test {
protected:
    void SetUp() override {
        // The values are matched to the members of S by position. Two integers swapped here would
        // compile and restore each other's setting.
        S = {BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount,
             NameColWidth, SizeColWidth, TypeColWidth, DateColWidth, AttrColWidth, UseDescriptions, DescCaptions,
             ShortWinCaptions, UpcaseFirstChar, ShowBrowserStatusbar, SingleStatus, NextWindowView};
        // The expected sizes in the tests are worked out from these cells of 75 x 65 pixels and
        // rows of 16.
        BrowseGridX = 75;
        BrowseGridY = 65;
        LineHeight = 16;
        DefaultDisplay = 0;
        DefaultColumns = dcSize | dcDate | dcTime | dcAttr;
        WindowOpen = 0;
        LayoutCount = 0;
        UseDescriptions = false;
        DescCaptions = false;
        ShortWinCaptions = false;
        UpcaseFirstChar = true;
        ShowBrowserStatusbar = true;
        SingleStatus = false;
        // NextWindowView counts from one: 0 asks for nothing, so DefaultDisplay decides the view.
        NextWindowView = 0;
        InitResource();
        InitFolderModel();
        InitIconWin();
        if (!WindowPosList) WindowPosList = new vcl::TStringList;
        if (!CaptionList) CaptionList = new vcl::TStringList;
        if (!EnvList) EnvList = new vcl::TStringList;
        WindowPosList->Clear();
        LoadColumnWidths();
        // The links are saved before Fill() overwrites them.
        SavedLinks = DesktopLinks;
        Desk.Fill(DesktopLinks);
        // Two folders and three files, 1024 + 2048 + 100 = 3172 bytes: the numbers behind the
        // counts and totals in the tests.
        CreateDirectoryA((Tmp / "docs").c_str(), nullptr);
        CreateDirectoryA((Tmp / "tools").c_str(), nullptr);
        MakeFile(Tmp / "a.txt", 1024);
        MakeFile(Tmp / "b.txt", 2048);
        MakeFile(Tmp / "c.doc", 100);
    }
    void TearDown() override {
        // The windows go first, since deleting one reports its removal through DesktopLinks and
        // needs the recorder linked. The settings follow when no window is left to read them.
        for (TIconWindow* w : Made) delete w;
        DesktopLinks = SavedLinks;
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        BrowseGridX = S.BrowseGridX;
        BrowseGridY = S.BrowseGridY;
        LineHeight = S.LineHeight;
        DefaultDisplay = S.DefaultDisplay;
        DefaultColumns = S.DefaultColumns;
        WindowOpen = S.WindowOpen;
        LayoutCount = S.LayoutCount;
        NameColWidth = S.NameColWidth;
        SizeColWidth = S.SizeColWidth;
        TypeColWidth = S.TypeColWidth;
        DateColWidth = S.DateColWidth;
        AttrColWidth = S.AttrColWidth;
        UseDescriptions = S.UseDescriptions;
        DescCaptions = S.DescCaptions;
        ShortWinCaptions = S.ShortWinCaptions;
        UpcaseFirstChar = S.UpcaseFirstChar;
        ShowBrowserStatusbar = S.ShowBrowserStatusbar;
        SingleStatus = S.SingleStatus;
        NextWindowView = S.NextWindowView;
    }
    TIconWindow* Open(const std::string& path, const std::string& filter = "*.*") {
        // If the folder can't be scanned this throws, and Made gets no entry that TearDown would
        // try to delete.
        TIconWindow* w = TIconWindow::CreateForFolder(nullptr, path, filter);
        Made.push_back(w);
        return w;
    }
    void Close(TIconWindow* w) {
        // Out of the list first; a pointer left in Made would be deleted a second time by
        // TearDown.
        Made.erase(std::remove(Made.begin(), Made.end(), w), Made.end());
        delete w;
    }
    // Has the names of the globals it saves. A new setting needs a member here, a place in the
    // list in SetUp and a line in TearDown.
    struct {
        int BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount;
        int NameColWidth, SizeColWidth, TypeColWidth, DateColWidth, AttrColWidth;
        bool UseDescriptions, DescCaptions, ShortWinCaptions, UpcaseFirstChar, ShowBrowserStatusbar, SingleStatus;
        int NextWindowView;
    } S{};
    // Made before SetUp runs and removed after TearDown, so the windows are gone when their folder
    // is deleted.
    TempFolder Tmp;
    TRecordingDesktop Desk;
    TDesktopLinks SavedLinks;
    std::vector<TIconWindow*> Made;
};

TEST_F(IconWin, OpensAFolderInLargeIconsAndRegistersIt) {
    TIconWindow* w = Open(Tmp.Path());
    const std::string path = RemoveSlash(Tmp.Path());
    EXPECT_EQ(w->Dir->PathNoSlash(), path);
    EXPECT_EQ(w->Dir->Count(), 5);
    EXPECT_EQ(w->ViewMode, 0);
    EXPECT_EQ(w->Grid->Limit(), 5);
    EXPECT_EQ(w->Grid->DefaultColWidth(), 75);
    EXPECT_EQ(w->Grid->DefaultRowHeight(), 65);
    EXPECT_FALSE(w->Header->Visible());
    // 3172 / 1024 = 3.097, shown with two decimals.
    EXPECT_EQ(w->TotalLabel->Caption(), "5 objects  3.10 KB");
    std::string caption = path;
    caption[0] = char(toupper(caption[0]));
    EXPECT_EQ(w->Caption(), caption);
    ASSERT_EQ(Desk.Log.size(), 1u);
    EXPECT_EQ(Desk.Log[0], "add " + path);
    // Sized for 5 x 4 cells without a layout table.
    int ww = 0, wh = 0;
    // With LayoutCount 0 the window is sized for 5 x 4 cells: 5 * 75 = 375 and 4 * 65 = 260
    // pixels, plus the extras around the grid.
    w->WindowSizeFor(5, 4, ww, wh);
    EXPECT_EQ(ww, 5 * 75 + GridWidthExtra);
    EXPECT_EQ(wh, 4 * 65 + GridHeightExtra + 20);
    EXPECT_EQ(w->Width(), ww);
    EXPECT_EQ(w->Height(), wh);
    w->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(w->Handle()) != 0; }));
    // Five columns of cells fit the grid, all five items in the first row.
    EXPECT_EQ(w->Grid->ColCount(), 5);
    EXPECT_EQ(w->Grid->RowCount(), 1);
    Close(w);
    ASSERT_EQ(Desk.Log.size(), 2u);
    EXPECT_EQ(Desk.Log[1], "remove " + path);
}

TEST_F(IconWin, MissingFolderRaisesAndMakesNoWindow) {
    // The count shows that no half-made form stays behind when the scan fails; the empty log shows
    // that it wasn't registered either.
    const int forms = vcl::Screen->FormCount();
    EXPECT_THROW(Open(Tmp / "gone"), EScanError);
    EXPECT_EQ(vcl::Screen->FormCount(), forms);
    EXPECT_TRUE(Desk.Log.empty());
}

TEST_F(IconWin, SavedPlaceIsRestoredAndKeptOnRefresh) {
    // With this value the window takes its place from WindowPosList, whose entries read left, top,
    // width, height.
    WindowOpen = 2;
    const std::string path = RemoveSlash(Tmp.Path());
    WindowPosList->SetValue(path, "40,50,500,300");
    TIconWindow* w = Open(Tmp.Path());
    EXPECT_TRUE(w->PositionRestored);
    EXPECT_EQ(w->Left(), 40);
    EXPECT_EQ(w->Top(), 50);
    EXPECT_EQ(w->Width(), 500);
    EXPECT_EQ(w->Height(), 300);
    // 35 entries are more than the 20 cells of the default size, so a refresh that sized the
    // window anew would be seen.
    for (int i = 0; i < 30; ++i) MakeFile(Tmp / ("n" + std::to_string(i) + ".txt"), 1);
    w->RefreshWindow();
    EXPECT_EQ(w->Dir->Count(), 35);
    EXPECT_EQ(w->Width(), 500);
    EXPECT_EQ(w->Height(), 300);
    w->SetBounds(60, 70, 520, 310);
    // Stored under the path without its trailing backslash, the same key that opening looks up.
    w->StorePosition();
    EXPECT_EQ(WindowPosList->Values(path), "60,70,520,310");
}

TEST_F(IconWin, RefreshOfADeletedFolderShowsNothingAndSaysSo) {
    CreateDirectoryA((Tmp / "docs\\x").c_str(), nullptr);
    MakeFile(Tmp / "docs\\x\\one.txt", 10);
    TIconWindow* w = Open(Tmp / "docs\\x");
    w->Show();
    // An item is made current first, so that the null pointer below proves that the refresh let go
    // of it.
    w->Grid->SelectIndex(0);
    ASSERT_NE(w->CurrentItem, nullptr);
    RemoveTree(Tmp / "docs\\x");
    std::string shown;
    // Called while the message box is up, when the scan has already failed. Painting at that
    // moment must not reach for items of the old listing. Setting ModalResult ends the box.
    vcl::TestHooks.OnMessageDialogShow = [&](vcl::TMessageForm& d) {
        shown = d.Message()->Caption();
        // The window behind the box paints while it is up.
        w->Repaint();
        w->Grid->Repaint();
        d.ModalResult = vcl::mrOk;
    };
    w->RefreshWindow();
    EXPECT_NE(shown.find("not found"), std::string::npos);
    EXPECT_EQ(w->TotalLabel->Caption(), "0 objects  0 bytes");
    EXPECT_EQ(w->Grid->Limit(), 0);
    EXPECT_EQ(w->CurrentItem, nullptr);
    EXPECT_EQ(w->ItemAtPos(10, 10, true), nullptr);
    // The window still stands for the deleted folder, so the variable keeps its path.
    EXPECT_EQ(EnvList->Values("CURRENTFOLDER"), RemoveSlash(Tmp / "docs\\x"));
}

TEST_F(IconWin, ChangeFolderKeepsFilterAndSortAndRetargetFollowsRenames) {
    MakeFile(Tmp / "docs\\keep.txt", 5);
    MakeFile(Tmp / "docs\\skip.doc", 5);
    TIconWindow* w = Open(Tmp.Path(), "*.txt");
    // The filter holds for folders too: of the five entries a.txt and b.txt remain.
    EXPECT_EQ(w->Dir->Count(), 2);
    w->Dir->SortOrder = soSize;
    w->ChangeFolder(RemoveSlash(Tmp / "docs"));
    EXPECT_EQ(w->Dir->PathNoSlash(), RemoveSlash(Tmp / "docs"));
    EXPECT_EQ(w->Dir->GetFilter(), "*.txt");
    EXPECT_EQ(w->Dir->SortOrder, soSize);
    ASSERT_EQ(w->Dir->Count(), 1);
    EXPECT_EQ(w->Dir->Item(0)->Name, "keep.txt");
    EXPECT_EQ(w->Grid->Focus(), 0);
    ASSERT_EQ(Desk.Log.size(), 3u);
    // The old folder is unregistered before the new one is added, so the desktop doesn't hold one
    // window under two paths.
    EXPECT_EQ(Desk.Log[1], "remove " + RemoveSlash(Tmp.Path()));
    EXPECT_EQ(Desk.Log[2], "add " + RemoveSlash(Tmp / "docs"));

    // A rename of a folder above follows; an unrelated one does not.
    w->RetargetFolder(RemoveSlash(Tmp / "do"), RemoveSlash(Tmp / "zz"));
    EXPECT_EQ(w->Dir->PathNoSlash(), RemoveSlash(Tmp / "docs"));
    // Just the front of the path is exchanged and the rest, \docs, is kept. The new folder need
    // not exist, as nothing is read from disk.
    w->RetargetFolder(RemoveSlash(Tmp.Path()), "c:\\moved");
    EXPECT_EQ(w->Dir->PathNoSlash(), "c:\\moved\\docs");
    EXPECT_EQ(w->Caption(), "C:\\moved\\docs");
    EXPECT_EQ(w->Dir->Count(), 1);   // no rescan
    // Trailing backslashes on either side, roots, and the folder itself.
    struct Case { std::string from, to, result; };
    // The cases build on each other: each starts at the path the one before left. The last has
    // e:\to, which begins the text e:\top but is no folder above it, so nothing changes.
    const Case cases[] = {
        {"c:\\moved\\", "c:\\again\\", "c:\\again\\docs"},
        {"c:\\again\\docs", "d:\\", "d:\\"},
        {"d:\\", "e:\\top", "e:\\top"},
        {"e:\\to", "e:\\x", "e:\\top"},
    };
    for (const Case& c : cases) {
        w->RetargetFolder(c.from, c.to);
        EXPECT_EQ(w->Dir->PathNoSlash(), c.result) << c.from << " -> " << c.to;
    }
}

} // namespace

namespace {

// Returns the text as UTF-8, or an empty string when the clipboard can't be opened or holds no
// text.
std::string ClipboardText() {
    std::string s;
    if (!OpenClipboard(nullptr)) return s;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        const wchar_t* w = static_cast<const wchar_t*>(GlobalLock(h));
        // With a length of -1 the count includes the closing zero: "ab" gives n = 3 and a string
        // of size 2. The second call writes that zero onto the string's own terminator.
        int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
        s.resize(size_t(n > 0 ? n - 1 : 0));
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
        // The handle belongs to the clipboard, so it is unlocked and not freed.
        GlobalUnlock(h);
    }
    CloseClipboard();
    return s;
}

TEST_F(IconWin, LayoutForCountFollowsTheTable) {
    struct Case { int entries; int n; int cols, rows; };
    // A count above the last entry takes that entry: with two entries, 60 lies beyond 11 to 50 and
    // still gives 6 x 5. With three, 55 falls between 50 and 60 and gets the default.
    const Case cases[] = {
        {0, 0, 5, 4}, {0, 20, 5, 4}, {0, 500, 5, 4},
        {2, 0, 4, 3}, {2, 5, 4, 3}, {2, 10, 4, 3}, {2, 11, 6, 5}, {2, 20, 6, 5}, {2, 50, 6, 5}, {2, 60, 6, 5},
        // A gap between entries below the last one keeps 5 x 4.
        {3, 55, 5, 4}, {3, 70, 8, 7}, {3, 99, 8, 7},
        // An entry of no columns gives one column, never a window without cells.
        {4, 200, 1, 2},
    };
    // Each entry is the lowest count, the highest count, columns and rows. LayoutCount says how
    // many of them are in use.
    LayoutTable[0] = {0, 10, 4, 3};
    LayoutTable[1] = {11, 50, 6, 5};
    LayoutTable[2] = {60, 80, 8, 7};
    LayoutTable[3] = {100, 300, 0, 2};
    for (const Case& c : cases) {
        LayoutCount = c.entries;
        // Starting at -1 shows that both results are set in every case.
        int cols = -1, rows = -1;
        LayoutForCount(c.n, cols, rows);
        EXPECT_EQ(cols, c.cols) << c.entries << " entries, " << c.n << " items";
        EXPECT_EQ(rows, c.rows) << c.entries << " entries, " << c.n << " items";
    }
}

TEST_F(IconWin, EachViewHasItsCellsHeaderAndWindowWidth) {
    DefaultColumns = dcSize | dcType | dcDate | dcAttr;
    struct Case { int view; int colWidth, rowHeight; bool header; int width; };
    // The sum of the columns switched on above; a column that isn't shown must not widen the
    // window.
    const int details = NameColWidth + 22 + GridWidthExtra + SizeColWidth + TypeColWidth + DateColWidth + AttrColWidth;
    // A column width of -1 stands for the width of the grid, as the details view has one column
    // over all of it.
    const Case cases[] = {
        {0, 75, 65, false, 5 * 75 + GridWidthExtra},
        {1, NameColWidth + 24, 16, false, 3 * (NameColWidth + 24) + GridWidthExtra},
        {2, -1, 16, true, details},
    };
    for (const Case& c : cases) {
        // One more than the view, since 0 means no request. View 2 is asked for with 3 while the
        // default is (2 + 1) % 3 = 0, so the request alone can explain the result.
        NextWindowView = c.view + 1;
        DefaultDisplay = (c.view + 1) % 3;   // not this view
        TIconWindow* w = Open(Tmp.Path());
        w->Show();
        // The request holds for one window and is used up by it.
        EXPECT_EQ(NextWindowView, 0);
        EXPECT_EQ(w->ViewMode, c.view);
        EXPECT_EQ(w->Grid->DefaultColWidth(), c.colWidth < 0 ? w->Grid->Width() : c.colWidth) << c.view;
        EXPECT_EQ(w->Grid->DefaultRowHeight(), c.rowHeight) << c.view;
        EXPECT_EQ(w->Header->Visible(), c.header) << c.view;
        // Windows narrower than the smallest allowed width are widened to it, so the expected
        // width has the same lower bound.
        EXPECT_EQ(w->Width(), std::max(c.width, w->MinTrackWidth)) << c.view;
        // The height is reckoned in large-icon cells in all three views, although the rows of the
        // other two are 16 pixels high.
        EXPECT_EQ(w->Height(), 4 * 65 + GridHeightExtra + 20) << c.view;
        // The grid fills the client area between the header and the status bar.
        EXPECT_EQ(w->Grid->Top(), c.header ? 21 : 4) << c.view;
        EXPECT_EQ(w->Grid->Top() + w->Grid->Height(), w->ClientHeight() - 24) << c.view;
        EXPECT_EQ(w->TotalLabel->Top(), w->ClientHeight() - 19) << c.view;
        if (c.view == 2) {
            EXPECT_EQ(w->Grid->ColCount(), 1);
            EXPECT_EQ(w->Grid->RowCount(), 5);
            // An empty section closes the header after the last column.
            EXPECT_EQ(w->Header->Sections().Text(), "Filename\r\nSize\r\nType\r\nModified\r\nAttributes\r\n\r\n");
            // The section is 18 pixels wider than the column; HeaderSized takes the same 18 off
            // again when the user drags the edge.
            EXPECT_EQ(w->Header->SectionWidth(0), NameColWidth + 18);
            EXPECT_EQ(w->Header->SectionWidth(1), SizeColWidth);
        }
        Close(w);
    }
    // The window after uses the default view again.
    DefaultDisplay = 1;
    EXPECT_EQ(Open(Tmp.Path())->ViewMode, 1);
}

TEST_F(IconWin, DetailsWidthCountsTheColumnsShown) {
    DefaultDisplay = 2;
    UseDescriptions = true;
    struct Case { int columns; int descWidth; std::string sections; int extra; };
    // A description width of -1 stands for the default of 112 pixels, any other here is taken as
    // it is. With the description shown the header has no empty last section.
    const Case cases[] = {
        {dcTime, 0, "Filename\r\nModified\r\n\r\n", DateColWidth},
        {dcDesc, -1, "Filename\r\nDescription\r\n", 112},
        {dcDesc, 40, "Filename\r\nDescription\r\n", 40},
        {dcSize | dcAttr, 0, "Filename\r\nSize\r\nAttributes\r\n\r\n", SizeColWidth + AttrColWidth},
    };
    for (const Case& c : cases) {
        DefaultColumns = c.columns;
        DescriptionWidth = c.descWidth;
        TIconWindow* w = Open(Tmp.Path());
        EXPECT_EQ(w->Header->Sections().Text(), c.sections) << c.columns;
        EXPECT_EQ(w->Width(), std::max(NameColWidth + 22 + GridWidthExtra + c.extra, w->MinTrackWidth)) << c.columns;
        Close(w);
    }
    // Not among the settings that the fixture saves, so the test puts it back itself.
    DescriptionWidth = -1;
}

TEST_F(IconWin, CellSizesFromTheSettingsNeverReachZero) {
    for (int view : {0, 1, 2}) {
        // Zero and negative sizes would lead to divisions by zero or negative counts when the
        // cells are laid out; each has to come out as at least one pixel.
        BrowseGridX = 0;
        BrowseGridY = -4;
        LineHeight = 0;
        NameColWidth = -30;
        DefaultDisplay = view;
        TIconWindow* w = Open(Tmp.Path());
        w->Show();
        EXPECT_GE(w->Grid->DefaultColWidth(), 1) << view;
        EXPECT_GE(w->Grid->DefaultRowHeight(), 1) << view;
        EXPECT_GE(w->Grid->ColCount(), 1) << view;
        int ww = 0, wh = 0;
        w->WindowSizeFor(2, 2, ww, wh);
        // Cells of one pixel: two of them make 2, and this holds in each view.
        EXPECT_EQ(ww, 2 + GridWidthExtra);
        EXPECT_EQ(wh, 2 + GridHeightExtra + 20);
        // Drawing into cells this small has to work too.
        w->Repaint();
        Close(w);
    }
}

TEST_F(IconWin, LargeIconsFlowSevenColumnsIn560Pixels) {
    TIconWindow* w = Open(Tmp.Path());
    w->Show();
    w->SetClientSize(560, w->ClientHeight());
    ASSERT_TRUE(PumpUntil([&] { return w->ClientWidth() == 560; }));
    // The grid leaves 8 of the 560 pixels free. 552 / 75 = 7.36 gives seven columns, and the five
    // items fill one row.
    EXPECT_EQ(w->Grid->Width(), 552);
    EXPECT_EQ(w->Grid->ColCount(), 7);
    EXPECT_EQ(w->Grid->RowCount(), 1);
}

TEST_F(IconWin, ViewChangesResizeUnlessThePlaceWasRestored) {
    TIconWindow* w = Open(Tmp.Path());
    // Kept to show that coming back to large icons gives the first width again.
    const int large = w->Width();
    w->SetViewMode(1);
    EXPECT_NE(w->Width(), large);
    EXPECT_FALSE(w->Header->Visible());
    w->SetViewMode(2);
    EXPECT_TRUE(w->Header->Visible());
    EXPECT_EQ(w->Grid->Top(), 21);
    w->SetViewMode(0);
    EXPECT_EQ(w->Grid->Top(), 4);
    EXPECT_EQ(w->Width(), large);

    WindowOpen = 2;
    WindowPosList->SetValue(RemoveSlash(Tmp / "docs"), "10,20,450,280");
    TIconWindow* r = Open(Tmp / "docs");
    r->Show();
    // A restored place belongs to the user: the outer size stays 450 x 280 and the grid alone is
    // fitted anew, as the header comes and goes.
    for (int mode : {2, 1, 0}) {
        r->SetViewMode(mode);
        EXPECT_EQ(r->Width(), 450) << mode;
        EXPECT_EQ(r->Height(), 280) << mode;
        EXPECT_EQ(r->Grid->Top() + r->Grid->Height(), r->ClientHeight() - 24) << mode;
    }
}

TEST_F(IconWin, SettingsChangeKeepsTheSizeAndRenewsTheCells) {
    TIconWindow* w = Open(Tmp.Path());
    w->Show();
    const RECT before = w->BoundsRect();
    // The new values go into the globals first; SettingsChanged is told just which groups have
    // changed and reads the values from there.
    BrowseGridX = 90;
    BrowseGridY = 70;
    ElementColors[1] = RGB(1, 2, 3);
    ShortWinCaptions = true;
    w->SettingsChanged(Changes(sgDesktop) | Changes(sgColors));
    const RECT after = w->BoundsRect();
    // Wider cells would make a newly opened window larger. One that is already open keeps its
    // place and size.
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(w->Grid->DefaultColWidth(), 90);
    EXPECT_EQ(w->Grid->DefaultRowHeight(), 70);
    EXPECT_EQ(w->Grid->Color(), RGB(1, 2, 3));
    std::string name = ExtractFileName(RemoveSlash(Tmp.Path()));
    name[0] = char(toupper(name[0]));
    EXPECT_EQ(w->Caption(), name);
    // The fixture doesn't save the colours, so the entry goes back to its default here.
    ElementColors[1] = ElementColorDefaults[1];
    // A change of the folder's contents rescans.
    MakeFile(Tmp / "new.txt", 1);
    w->SettingsChanged(Changes(sgFolderContents));
    // Five entries from SetUp and the new file.
    EXPECT_EQ(w->Dir->Count(), 6);
    EXPECT_TRUE(EqualRect(&before, &after));
}

// For tests that read or write the settings file: MainIni is exchanged for a profile in the
// temporary folder and put back afterwards.
class IconWinIni : public IconWin {
protected:
    void SetUp() override {
        // The base comes first, so the old profile is still in place while it loads its column
        // widths.
        IconWin::SetUp();
        SavedIni = MainIni;
        MainIni = new TProfile(Tmp / "quorvex.ini");
    }
    void TearDown() override {
        // The profile made in SetUp, or the one a test has put in its place, belongs to the
        // fixture. A window whose closing should write into it must be closed before this point.
        delete MainIni;
        MainIni = SavedIni;
        IconWin::TearDown();
    }
    // Closes W as the user does and waits until it is gone.
    void CloseByUser(TIconWindow* w) {
        // A window closed this way frees itself, so TearDown must not find it in the list.
        Made.erase(std::remove(Made.begin(), Made.end(), w), Made.end());
        // The form goes after its messages have been handled, not inside Close(), so the count is
        // taken first and then watched. If the wait fails, ASSERT leaves just this helper; the
        // test goes on.
        const int forms = vcl::Screen->FormCount();
        w->Close();
        ASSERT_TRUE(PumpUntil([&] { return vcl::Screen->FormCount() < forms; }));
    }
    TProfile* SavedIni = nullptr;
};

TEST_F(IconWinIni, ColumnWidthsAreClampedAndSavedOnClose) {
    DefaultDisplay = 2;
    DefaultColumns = dcSize | dcDate;
    MainIni->WriteInteger("File System", "NameColWidth", 0);
    MainIni->WriteInteger("File System", "SizeColWidth", -5);
    MainIni->WriteInteger("File System", "DateColWidth", 77);
    // Read again, since SetUp loaded the widths from the profile that was there before. 0 and -5
    // are raised to 1, and 77 is kept.
    LoadColumnWidths();
    EXPECT_EQ(NameColWidth, 1);
    EXPECT_EQ(SizeColWidth, 1);
    EXPECT_EQ(DateColWidth, 77);
    EXPECT_GT(TypeColWidth, 8);   // measured: no entry
    TIconWindow* w = Open(Tmp.Path());
    w->Show();
    // The user drags the edges of the name and the size sections.
    w->Header->SetSectionWidth(0, 150);
    w->HeaderSized(w->Header, 0, 150);
    w->Header->SetSectionWidth(1, 3);
    w->HeaderSized(w->Header, 1, 3);
    // The section's 18 extra pixels come off: 150 - 18 = 132. A section of 10 would give -8 and is
    // held at 1.
    EXPECT_EQ(NameColWidth, 132);
    EXPECT_EQ(SizeColWidth, 3);
    w->Header->SetSectionWidth(0, 10);
    w->HeaderSized(w->Header, 0, 10);
    EXPECT_EQ(NameColWidth, 1);
    w->Header->SetSectionWidth(0, 160);
    w->HeaderSized(w->Header, 0, 160);
    CloseByUser(w);
    // A second profile reads what has reached the disk, not what MainIni may hold in memory. The
    // name column is the last drag, 160 - 18 = 142.
    TProfile ini(Tmp / "quorvex.ini");
    EXPECT_EQ(ini.ReadInteger("File System", "NameColWidth", 0), 142);
    EXPECT_EQ(ini.ReadInteger("File System", "SizeColWidth", 0), 3);
    EXPECT_EQ(ini.ReadInteger("File System", "DateColWidth", 0), 77);
    // Closing the window clears the variable, unlike the refresh of a deleted folder.
    EXPECT_TRUE(EnvList->Values("CURRENTFOLDER").empty());
}

TEST_F(IconWinIni, ClosingMinimisedOrMaximisedSavesTheNormalPlace) {
    WindowOpen = 2;
    for (vcl::TWindowState state : {vcl::wsMaximized, vcl::wsMinimized, vcl::wsNormal}) {
        WindowPosList->Clear();
        TIconWindow* w = Open(Tmp.Path());
        w->Show();
        // The normal place is set before the state changes. It is what must be saved, not the full
        // screen or the icon.
        w->SetBounds(30, 40, 420, 300);
        w->SetWindowState(state);
        // Lets the change of state be carried out before the window is closed.
        PumpFor(50);
        CloseByUser(w);
        EXPECT_EQ(WindowPosList->Values(RemoveSlash(Tmp.Path())), "30,40,420,300") << int(state);
    }
    // A saved place that is no place is ignored.
    for (const char* bad : {"30,forty", "1,2,3", "1,2,3,4,5", "a,b,c,d"}) {
        // An entry counts if it holds exactly four numbers; three, five or words leave the window
        // at its default place.
        WindowPosList->SetValue(RemoveSlash(Tmp.Path()), bad);
        TIconWindow* w = Open(Tmp.Path());
        EXPECT_FALSE(w->PositionRestored) << bad;
        Close(w);
    }
}

TEST_F(IconWin, StatusTextsInBothLayouts) {
    const std::string three = Tmp / "three";
    CreateDirectoryA(three.c_str(), nullptr);
    // 1024 + 2048 + 0 = 3072 bytes, exactly 3.00 KB. The empty file counts as an object and as a
    // selected item.
    MakeFile(three + "\\a.txt", 1024);
    MakeFile(three + "\\b.txt", 2048);
    MakeFile(three + "\\c.txt", 0);
    struct Case { bool single; std::vector<int> select; std::string total, sel; };
    // With one section the selection takes the place of the total; with two, each has its own
    // label. One item is named in the singular.
    const Case cases[] = {
        {false, {}, "3 objects  3.00 KB", "Selected 0 items  0 bytes"},
        {false, {1}, "3 objects  3.00 KB", "Selected 1 item  2.00 KB"},
        {false, {0, 1}, "3 objects  3.00 KB", "Selected 2 items  3.00 KB"},
        {true, {1}, "Selected 1 item  2.00 KB", ""},
        {true, {0, 1, 2}, "Selected 3 items  3.00 KB", ""},
    };
    for (const Case& c : cases) {
        SingleStatus = c.single;
        TIconWindow* w = Open(three);
        w->Show();
        EXPECT_EQ(w->OneSectionStatus, c.single);
        EXPECT_EQ(w->SelLabel->Visible(), !c.single);
        for (int i : c.select) {
            // Selecting from code and then calling the handler gives what a click does: the grid
            // holds the selection, and GridSelect brings the labels and CurrentItem up to date.
            w->Grid->SetSelected(i, true);
            w->GridSelect(w->Grid, i);
        }
        EXPECT_EQ(w->TotalLabel->Caption(), c.total);
        if (!c.single) EXPECT_EQ(w->SelLabel->Caption(), c.sel);
        EXPECT_EQ(w->CurrentItem != nullptr, !c.select.empty());
        if (c.single) {
            // Nothing selected any more: the total comes back.
            w->Grid->DeselectAll();
            EXPECT_EQ(w->TotalLabel->Caption(), "3 objects  3.00 KB");
        }
        Close(w);
    }
    // One object; an empty folder.
    SingleStatus = false;
    TIconWindow* one = Open(Tmp / "docs");
    EXPECT_EQ(one->TotalLabel->Caption(), "0 objects  0 bytes");
    EXPECT_EQ(one->CurrentItem, nullptr);
    // The focus stays at 0 even when there is no item for it, so code that uses it has to check
    // the count.
    EXPECT_EQ(one->Grid->Focus(), 0);
    MakeFile(Tmp / "docs\\only.txt", 5);
    one->RefreshWindow();
    EXPECT_EQ(one->TotalLabel->Caption(), "1 object  5 bytes");
}

TEST_F(IconWin, CaptionsFollowTheSettings) {
    const std::string docs = RemoveSlash(Tmp / "docs");
    std::string upper = docs;
    upper[0] = char(toupper(upper[0]));
    // The first three characters, such as c:\, are the root of the drive that holds the folder.
    const std::string root = docs.substr(0, 3);
    struct Case { bool shortCaps, upcase, descCaps; std::string entry, desc; std::string path, caption; bool explorer; };
    // An entry in CaptionList wins over the short and the full path. A description is used if
    // there is one, else the caption falls back to the path. A root in short form shows the
    // drive's caption, and a window owned by the explorer gets the word Exploring in front.
    const Case cases[] = {
        {false, true, false, "", "", docs, upper, false},
        {true, true, false, "", "", docs, "Docs", false},
        {true, false, false, "", "", docs, "docs", false},
        {false, true, false, "My papers", "", docs, "My papers", false},
        {true, true, false, "My papers", "", docs, "My papers", false},
        {false, true, true, "", "Papers of the year", docs, "Papers of the year", false},
        {true, true, true, "", "", docs, "Docs", false},
        {false, true, false, "My papers", "", docs, "Exploring My papers", true},
        {true, true, false, "", "", root, GetDriveCaption(root[0], DriveTypes[tolower(root[0]) - 'a']), false},
    };
    // A plain form is enough, since the window just compares its owner with ExplorerForm.
    vcl::TForm explorer(nullptr);
    const std::string savedCaptions = CaptionList->Text();
    for (const Case& c : cases) {
        ShortWinCaptions = c.shortCaps;
        UpcaseFirstChar = c.upcase;
        DescCaptions = c.descCaps;
        CaptionList->Clear();
        if (!c.entry.empty()) CaptionList->SetValue(c.path, c.entry);
        // Removed in every round, so the description of an earlier case can't become a later
        // caption.
        DeleteFileA((Tmp / "descript.ion").c_str());
        // A folder's description stands in the file of the folder above it, under the name docs.
        if (!c.desc.empty()) WriteFileText(Tmp / "descript.ion", "docs " + c.desc + "\r\n");
        ExplorerForm = c.explorer ? &explorer : nullptr;
        TIconWindow* w = TIconWindow::CreateForFolder(c.explorer ? &explorer : nullptr, c.path, "*.*");
        EXPECT_EQ(w->Caption(), c.caption) << c.path << " short " << c.shortCaps;
        // The hint keeps the full path, however short the caption is.
        EXPECT_EQ(w->TotalLabel->Hint, c.path);
        EXPECT_EQ(w->IsExplorerOwned(), c.explorer);
        // Not made through Open(), so it isn't in Made and has to be deleted here, while the form
        // that may own it still exists.
        delete w;
    }
    // It would otherwise point to a form that ends with this test.
    ExplorerForm = nullptr;
    CaptionList->SetText(savedCaptions);
}

TEST_F(IconWin, ListingForTheClipboard) {
    // 1234567 / 1048576 = 1.177, which gives 1.18 MB with the two decimals set below.
    MakeFile(Tmp / "big.dat", 1234567);
    struct Case { int view; int columns; std::vector<std::string> names; std::string text; };
    const std::string head = "Directory of " + RemoveSlash(Tmp.Path()) + "\r\n";
    // With nothing selected the text is the path and the filter. Large icons list the captions
    // alone. Details pad the name to 12 characters, then come a blank and a size of 10, with <DIR>
    // to the left and numbers to the right. The type column adds no text.
    const Case cases[] = {
        {0, dcSize, {}, Tmp.Path() + "*.*"},
        {0, dcSize, {"docs", "big.dat"}, head + "Docs\r\nBig.dat\r\n"},
        {2, dcSize, {"docs", "big.dat"}, head + "docs         <DIR>     \r\nbig.dat         1.18 MB\r\n"},
        {2, dcSize | dcAttr, {"a.txt"}, head + "a.txt           1.00 KB A   \r\n"},
        {2, dcType, {"a.txt"}, head + "a.txt       \r\n"},
    };
    const int savedMB = ListMBDecimals, savedKB = ListKBDecimals;
    ListMBDecimals = 2;
    ListKBDecimals = 2;
    for (const Case& c : cases) {
        DefaultDisplay = c.view;
        DefaultColumns = c.columns;
        TIconWindow* w = Open(Tmp.Path());
        for (const std::string& n : c.names) {
            int i = -1;
            // Looked up by name, so the case doesn't depend on the order of sorting.
            ASSERT_TRUE(w->Dir->FindName(n, i)) << n;
            w->Grid->SetSelected(i, true);
        }
        w->CopyListingToClipboard();
        EXPECT_EQ(ClipboardText(), c.text);
        Close(w);
    }
    ListMBDecimals = savedMB;
    ListKBDecimals = savedKB;
}

TEST_F(IconWin, ItemAtPosFindsTheDrawnPartOfACell) {
    TIconWindow* w = Open(Tmp.Path());
    w->Show();
    RECT r = w->Grid->CellBounds(0);
    const int cx = (r.left + r.right) / 2;
    // A strict search finds an item just on its icon or caption; a loose one takes the whole cell.
    struct Case { int x, y; bool loose; bool found; };
    // The cell is 75 x 65 with the 32-pixel icon in the middle, so x + 2 lies beside it. y + 55 is
    // under the caption but still inside the 65 pixels.
    const Case cases[] = {
        {cx, r.top + 10, false, true},        // the icon
        {r.left + 2, r.top + 10, false, false},   // beside the icon
        {r.left + 2, r.top + 10, true, true},
        {cx, r.top + 55, false, false},       // below the caption lines
        {cx, r.top + 55, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w->ItemAtPos(c.x, c.y, c.loose) == w->Dir->Item(0), c.found) << c.x << "," << c.y << " " << c.loose;
    // A cell without item.
    RECT last = w->Grid->CellBounds(4);
    // Right of the fifth and last item there is nothing to find, even in a loose search.
    EXPECT_EQ(w->ItemAtPos(last.right + 10, last.top + 10, true), nullptr);

    w->SetViewMode(1);
    RECT s = w->Grid->CellBounds(4);
    EXPECT_EQ(w->ItemAtPos(s.left + 5, s.top + 5, false), w->Dir->Item(4));
    // The name ends before the right edge of the wide cell, so the strict search misses there and
    // the loose one finds the item.
    EXPECT_EQ(w->ItemAtPos(s.right - 2, s.top + 5, false), nullptr);
    EXPECT_EQ(w->ItemAtPos(s.right - 2, s.top + 5, true), w->Dir->Item(4));
    EXPECT_EQ(w->ItemAtPos(s.left + 5, s.bottom + 40, true), nullptr);   // below the last item
}

TEST_F(IconWin, ViewsDrawTheirItems) {
    for (int view : {0, 1, 2}) {
        DefaultDisplay = view;
        TIconWindow* w = Open(Tmp.Path());
        w->Show();
        // Drawn into a bitmap, so windows that cover the grid on the screen can't change the
        // pixels.
        auto bmp = RenderClient(w->Grid);
        const RECT first = w->Grid->CellBounds(0);
        const RECT empty = w->Grid->CellBounds(view == 0 ? 5 : 4);
        int inkFirst = 0, inkOther = 0;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp->Handle());
        // The bottom left corner lies below the items in each view, so its colour serves as the
        // background.
        const COLORREF back = GetPixel(dc, 1, w->Grid->ClientHeight() - 2);
        for (int y = first.top; y < first.bottom; ++y)
            for (int x = first.left; x < first.right; ++x) inkFirst += GetPixel(dc, x, y) != back;
        if (view == 0) {
            // No sixth item: the sixth cell (second row) is empty.
            RECT e = w->Grid->CellBounds(5);
            for (int y = e.top; y < e.bottom; ++y)
                for (int x = e.left; x < e.right; ++x) inkOther += GetPixel(dc, x, y) != back;
            EXPECT_EQ(inkOther, 0);
        }
        (void)empty;
        // The bitmap must leave the DC before it is freed with BMP at the end of the round.
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_GT(inkFirst, 40) << view;
        Close(w);
    }
}

TEST_F(IconWin, CommandLineFolderOpensInAWindow) {
    // Through the desktop when there is one.
    RunCommandLine({Tmp / "docs"});
    ASSERT_EQ(Desk.Log.size(), 1u);
    // The slash binds tighter than the plus, so the path is joined before "open " is put in front.
    EXPECT_EQ(Desk.Log[0], "open " + Tmp / "docs");
    // Without one, a window of its own.
    DesktopLinks = TDesktopLinks();
    RunCommandLine({Tmp / "docs"});
    TIconWindow* made = nullptr;
    // RunCommandLine returns no window, so it is looked for among the forms on the screen.
    for (int i = 0; i < vcl::Screen->FormCount(); ++i)
        if (auto* w = dynamic_cast<TIconWindow*>(vcl::Screen->Forms(i))) made = w;
    ASSERT_NE(made, nullptr);
    // From here TearDown deletes it like the others.
    Made.push_back(made);
    EXPECT_EQ(made->Dir->PathNoSlash(), Tmp / "docs");
    EXPECT_TRUE(IsWindowVisible(made->Handle()));
    // A file still goes to the launcher.
    std::string launched;
    // The callback writes to a local variable, so it is taken out again before that variable goes.
    LauncherLinks.LaunchFileProc = [&](const std::string& f, const std::string&, const std::string&, int) { launched = f; };
    RunCommandLine({Tmp / "a.txt"});
    LauncherLinks.LaunchFileProc = nullptr;
    EXPECT_EQ(launched, Tmp / "a.txt");
}

} // namespace

TEST_F(IconWin, SavedPlacesOffTheScreenComeBackIntoTheWorkArea) {
    WindowOpen = 2;
    const std::string path = RemoveSlash(Tmp.Path());
    const RECT work = WorkAreaRect();
    // Far off to the right, above and to the left, larger than any screen, smaller than a window
    // may be, and one that fits. The numbers are valid, so each counts as a restored place and is
    // then moved or resized into the work area.
    const char* places[] = {"99999999,99999999,400,300", "5000,-3000,400,300", "-1124504,20,400,300",
                            "10,10,99999999,99999999", "-99999999,-99999999,1,1", "300,200,400,300"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        WindowPosList->SetValue(path, place);
        TIconWindow* w = Open(Tmp.Path());
        ASSERT_TRUE(w->PositionRestored);
        const RECT r = w->BoundsRect();
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        // A saved size of 1 x 1 is raised to the smallest size a window can have.
        EXPECT_GE(r.right - r.left, w->MinTrackWidth);
        EXPECT_GE(r.bottom - r.top, w->MinTrackHeight);
        // And that is the place saved back.
        w->StorePosition();
        int l = 0, t = 0, ww = 0, hh = 0;
        // The entry must read back as four numbers; they are the corrected place and not the one
        // first given.
        ASSERT_EQ(sscanf(WindowPosList->Values(path).c_str(), "%d,%d,%d,%d", &l, &t, &ww, &hh), 4);
        EXPECT_EQ(l, r.left);
        EXPECT_EQ(t, r.top);
        Close(w);
    }
    // A place that fits stays as it was.
    WindowPosList->SetValue(path, "300,200,400,300");
    TIconWindow* w = Open(Tmp.Path());
    EXPECT_EQ(w->Left(), 300);
    EXPECT_EQ(w->Top(), 200);
    EXPECT_EQ(w->Width(), 400);
}

TEST_F(IconWin, LayoutsWhoseSizesOverflowGiveAWindowInsideTheWorkArea) {
    const RECT work = WorkAreaRect();
    // 70000 * 32767 = 2,293,690,000 is more than a 32-bit int holds, and so is the first product.
    // 40000 * 75 = 3,000,000 does fit but is far wider than a screen.
    struct Case { int columns, rows, gridX, gridY; } cases[] = {
        {2147483647, 2147483647, 75, 65},
        {70000, 70000, 32767, 32767},
        {40000, 3, 75, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " cells " << c.gridX << "x" << c.gridY);
        // The range 0 to 1000 covers the five items, so opening the window uses this layout.
        LayoutTable[0] = TLayout{0, 1000, c.columns, c.rows};
        LayoutCount = 1;
        BrowseGridX = c.gridX;
        BrowseGridY = c.gridY;
        int w = 0, h = 0;
        TIconWindow* win = Open(Tmp.Path());
        win->WindowSizeFor(c.columns, c.rows, w, h);
        // A product that had wrapped round could come out negative or zero; the bounds on both
        // sides catch that as well as a size that is too large.
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_LE(w, work.right - work.left);
        EXPECT_LE(h, work.bottom - work.top);
        const RECT r = win->BoundsRect();
        EXPECT_GT(r.right - r.left, 0);
        EXPECT_LE(r.right - r.left, work.right - work.left);
        EXPECT_LE(r.bottom - r.top, work.bottom - work.top);
        Close(win);
    }
}

TEST_F(IconWinIni, NamesAndCaptionsFromTheSettingsAreBoundedWhenRead) {
    const std::string savedName = DescriptionFile;
    // A device or anything but a plain file name falls back to the default.
    for (const char* name : {"COM1", "CON", "NUL", "lpt1.txt", "aux", "..\\other.ion", "c:\\x\\d.ion", "a*b",
                             "name.", ""}) {
        SCOPED_TRACE(name);
        // Each name is written and loaded in turn, so every one has to be turned down by itself. A
        // path, a wildcard, a dot at the end and an empty name fail as the device names do.
        MainIni->WriteString("File system", "DescriptionFile", name);
        LoadFileSystemSettings();
        EXPECT_EQ(DescriptionFile, "descript.ion");
    }
    MainIni->WriteString("File system", "DescriptionFile", "files.bbs");
    LoadFileSystemSettings();
    EXPECT_EQ(DescriptionFile, "files.bbs");

    // Even set by hand, a device name is never opened: the folder opens at
    // once (a serial port would block the shell for good).
    UseDescriptions = true;
    WriteFileText(Tmp / "descript.ion", "a.txt Something\r\n");
    for (const char* name : {"COM1", "CON", "NUL"}) {
        SCOPED_TRACE(name);
        // Goes past the check in LoadFileSystemSettings, so the place where the file is opened
        // must refuse the name itself.
        DescriptionFile = name;
        const ULONGLONG start = GetTickCount64();
        TIconWindow* w = Open(Tmp.Path());
        ASSERT_TRUE(w);
        w->Show();
        EXPECT_LT(GetTickCount64() - start, 2000u);
        EXPECT_TRUE(IsWindowVisible(w->Handle()));
        int i = 0;
        ASSERT_TRUE(w->Dir->FindName("a.txt", i));
        // The line for a.txt stands in descript.ion, which isn't the file named here, so the item
        // has no description.
        EXPECT_EQ(w->Dir->Item(i)->GetDescription(), "");
        Close(w);
    }
    DescriptionFile = savedName;

    // A caption of 40,000 characters is cut where it is read: the window
    // opens with the first 79.
    const std::string docs = RemoveSlash(Tmp / "docs");
    const std::string savedCaptions = CaptionList->Text();
    // Written by hand, as such an entry comes about.
    delete MainIni;
    WriteFileText(Tmp / "quorvex.ini",
                  "[Quorvex]\r\nQuorvex32=0\r\n[Window captions]\r\n" + docs + "=" + std::string(40000, 'c') + "\r\n");
    // The old profile was deleted before the file was written from outside, so the new one starts
    // from the text on disk. TearDown deletes it.
    MainIni = new TProfile(Tmp / "quorvex.ini");
    // LoadSettings fills these lists and the font, so they must exist before it runs.
    if (!SoundList) SoundList = new vcl::TStringList;
    if (!KeyboardList) KeyboardList = new vcl::TStringList;
    if (!GlobalFont) GlobalFont = new vcl::TFont;
    LoadSettings();
    EXPECT_EQ(CaptionList->Values(docs), std::string(79, 'c'));
    TIconWindow* w = Open(docs);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), std::string(79, 'c'));
    CaptionList->SetText(savedCaptions);
}

TEST_F(IconWin, AHugeDescriptionFileIsReadOnceForAllItems) {
    // 500 files, and 200,000 lines that describe them and many others.
    TempFolder big;
    std::string text;
    // About 24 characters a line, reserved at once so the text isn't copied again and again while
    // it grows.
    text.reserve(200000 * 24);
    for (int i = 0; i < 199500; ++i) text += "other" + std::to_string(i) + ".dat Not here\r\n";
    for (int i = 0; i < 500; ++i) {
        const std::string name = "file" + std::to_string(i) + ".txt";
        MakeFile(big / name, 1);
        // Every second name is written in capitals, so finding it has to ignore case.
        text += (i % 2 ? vcl::UpperCase(name) : name) + " Number " + std::to_string(i) + "\r\n";
    }
    WriteFileText(big / "descript.ion", text);
    UseDescriptions = true;
    // The clock starts after the files are made. Searching the lines anew for each item could mean
    // 500 * 200,000 = 100 million comparisons, which the limit of one second is there to show.
    const ULONGLONG start = GetTickCount64();
    TIconWindow* w = Open(big.Path());
    w->Show();
    // Makes the window paint at once, so that drawing falls inside the measured time.
    w->Update();
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_LT(took, 1000u) << "the folder took " << took << " ms to open";
    // The first and the last file and two between; 1 and 499 are among the names written in
    // capitals.
    for (int i : {0, 1, 250, 499}) {
        int at = 0;
        ASSERT_TRUE(w->Dir->FindName("file" + std::to_string(i) + ".txt", at));
        EXPECT_EQ(w->Dir->Item(at)->GetDescription(), "Number " + std::to_string(i));
    }
}
