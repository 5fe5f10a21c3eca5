#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommonUtils.h"
#include "Dialogs.h"
#include "EnvUtils.h"
#include "FolderModel.h"
#include "IconWin.h"
#include "Resource.h"
#include "SettingsGroups.h"
#include "SettingsStore.h"
#include "Strings.h"
#include "TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The desktop manager's window registry, as far as the windows use it.
struct TRecordingDesktop : TDesktopLink {
    std::vector<std::string> Log;
    void SetCursor(int) override {}
    void ReleaseCursor() override {}
    void OpenFolder(const std::string&) override {}
    void OpenOrRefreshFolder(const std::string&) override {}
    void CloseFolderWindows(const std::string&) override {}
    void RenameFolderPaths(const std::string&, const std::string&) override {}
    void UpdateFileEntry(const std::string&) override {}
    void AddWindow(TIconWindow* w) override { Log.push_back("add " + w->Dir->PathNoSlash()); }
    void RemoveWindow(TIconWindow* w) override { Log.push_back("remove " + w->Dir->PathNoSlash()); }
    TIconWindow* WindowOf(const std::string&) override { return nullptr; }
    void RefreshFolder(const std::string&) override {}
    void RefreshChangedFolders() override {}
    void MinimizeFolderWindows() override {}
    void SaveDesktop() override {}
};

void MakeFile(const std::string& path, size_t size) { WriteFileText(path, std::string(size, 'x')); }

// The settings the window reads, at known values, put back afterwards.
class IconWin : public ::testing::Test {
protected:
    void SetUp() override {
        S = {BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount,
             NameColWidth, SizeColWidth, TypeColWidth, DateColWidth, AttrColWidth, UseDescriptions, DescCaptions,
             ShortWinCaptions, UpcaseFirstChar, ShowBrowserStatusbar, SingleStatus, NextWindowView};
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
        NextWindowView = 0;
        InitResource();
        InitFolderModel();
        InitIconWin();
        if (!WindowPosList) WindowPosList = new vcl::TStringList;
        if (!CaptionList) CaptionList = new vcl::TStringList;
        if (!EnvList) EnvList = new vcl::TStringList;
        WindowPosList->Clear();
        LoadColumnWidths();
        SavedLink = DesktopLink;
        DesktopLink = &Desk;
        CreateDirectoryA((Tmp / "docs").c_str(), nullptr);
        CreateDirectoryA((Tmp / "tools").c_str(), nullptr);
        MakeFile(Tmp / "a.txt", 1024);
        MakeFile(Tmp / "b.txt", 2048);
        MakeFile(Tmp / "c.doc", 100);
    }
    void TearDown() override {
        for (TIconWindow* w : Made) delete w;
        DesktopLink = SavedLink;
        vcl::OnMessageDialogShow = nullptr;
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
        TIconWindow* w = TIconWindow::CreateForFolder(nullptr, path, filter);
        Made.push_back(w);
        return w;
    }
    void Close(TIconWindow* w) {
        Made.erase(std::remove(Made.begin(), Made.end(), w), Made.end());
        delete w;
    }
    struct {
        int BrowseGridX, BrowseGridY, LineHeight, DefaultDisplay, DefaultColumns, WindowOpen, LayoutCount;
        int NameColWidth, SizeColWidth, TypeColWidth, DateColWidth, AttrColWidth;
        bool UseDescriptions, DescCaptions, ShortWinCaptions, UpcaseFirstChar, ShowBrowserStatusbar, SingleStatus;
        int NextWindowView;
    } S{};
    TempFolder Tmp;
    TRecordingDesktop Desk;
    TDesktopLink* SavedLink = nullptr;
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
    EXPECT_EQ(w->TotalLabel->Caption(), "5 objects  3.10 KB");
    std::string caption = path;
    caption[0] = char(toupper(caption[0]));
    EXPECT_EQ(w->Caption(), caption);
    ASSERT_EQ(Desk.Log.size(), 1u);
    EXPECT_EQ(Desk.Log[0], "add " + path);
    // Sized for 5 x 4 cells without a layout table.
    int ww = 0, wh = 0;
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
    const int forms = vcl::Screen->FormCount();
    EXPECT_THROW(Open(Tmp / "gone"), EScanError);
    EXPECT_EQ(vcl::Screen->FormCount(), forms);
    EXPECT_TRUE(Desk.Log.empty());
}

TEST_F(IconWin, SavedPlaceIsRestoredAndKeptOnRefresh) {
    WindowOpen = 2;
    const std::string path = RemoveSlash(Tmp.Path());
    WindowPosList->SetValue(path, "40,50,500,300");
    TIconWindow* w = Open(Tmp.Path());
    EXPECT_TRUE(w->PositionRestored);
    EXPECT_EQ(w->Left(), 40);
    EXPECT_EQ(w->Top(), 50);
    EXPECT_EQ(w->Width(), 500);
    EXPECT_EQ(w->Height(), 300);
    for (int i = 0; i < 30; ++i) MakeFile(Tmp / ("n" + std::to_string(i) + ".txt"), 1);
    w->RefreshWindow();
    EXPECT_EQ(w->Dir->Count(), 35);
    EXPECT_EQ(w->Width(), 500);
    EXPECT_EQ(w->Height(), 300);
    w->SetBounds(60, 70, 520, 310);
    w->StorePosition();
    EXPECT_EQ(WindowPosList->Values(path), "60,70,520,310");
}

TEST_F(IconWin, RefreshOfADeletedFolderShowsNothingAndSaysSo) {
    CreateDirectoryA((Tmp / "docs\\x").c_str(), nullptr);
    MakeFile(Tmp / "docs\\x\\one.txt", 10);
    TIconWindow* w = Open(Tmp / "docs\\x");
    w->Show();
    w->Grid->SelectIndex(0);
    ASSERT_NE(w->CurrentItem, nullptr);
    RemoveTree(Tmp / "docs\\x");
    std::string shown;
    vcl::OnMessageDialogShow = [&](vcl::TMessageForm& d) {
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
    EXPECT_EQ(EnvList->Values("CURRENTFOLDER"), RemoveSlash(Tmp / "docs\\x"));
}

TEST_F(IconWin, ChangeFolderKeepsFilterAndSortAndRetargetFollowsRenames) {
    MakeFile(Tmp / "docs\\keep.txt", 5);
    MakeFile(Tmp / "docs\\skip.doc", 5);
    TIconWindow* w = Open(Tmp.Path(), "*.txt");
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
    EXPECT_EQ(Desk.Log[1], "remove " + RemoveSlash(Tmp.Path()));
    EXPECT_EQ(Desk.Log[2], "add " + RemoveSlash(Tmp / "docs"));

    // A rename of a folder above follows; an unrelated one does not.
    w->RetargetFolder(RemoveSlash(Tmp / "do"), RemoveSlash(Tmp / "zz"));
    EXPECT_EQ(w->Dir->PathNoSlash(), RemoveSlash(Tmp / "docs"));
    w->RetargetFolder(RemoveSlash(Tmp.Path()), "c:\\moved");
    EXPECT_EQ(w->Dir->PathNoSlash(), "c:\\moved\\docs");
    EXPECT_EQ(w->Caption(), "C:\\moved\\docs");
    EXPECT_EQ(w->Dir->Count(), 1);   // no rescan
}

} // namespace
