/*
 * Checks what shell items show and write: drive, program and folder items are built, drawn into
 * off-screen bitmaps, copied into a reference target and turned into aliases. Drawing is judged by
 * counting pixels of known colours inside rectangles, mostly with lower bounds, since the exact
 * glyph pixels depend on the font. The fixture puts its own colours into the shared element
 * colours and restores them and the caption list after each test. Questions to the user are
 * answered by a hook that posts keys, steered by variables that a test sets before the call that
 * asks.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "common/DriveInfo.h"
#include "common/FileUtils.h"
#include "framework/Dialogs.h"
#include "framework/TestHooks.h"
#include "shell/FolderModel.h"
#include "shell/IconItems.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"
#include "shell/Links.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// A 24-bit bitmap with a DC selected into it, for drawing items.
struct Surface {
    Surface(int w, int h) {
        bmp.SetSize(w, h);
        dc = CreateCompatibleDC(nullptr);
        // A new memory DC holds a bitmap of one pixel until another is selected. The object it
        // replaces is kept because the destructor has to select it back.
        old = SelectObject(dc, bmp.Handle());
        canvas = new vcl::TCanvas(dc);
        canvas->BrushColor = vcl::clWhite;
        RECT r{0, 0, w, h};
        canvas->FillRect(r);
        SetTextColor(dc, RGB(0, 0, 0));
    }
    // The order matters: the canvas goes while its DC exists, and the bitmap leaves the DC before
    // the DC is deleted. The member bmp is destroyed after this body, when no DC holds its handle
    // any more.
    ~Surface() {
        delete canvas;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Pixels of a colour other than BACK inside R.
    int Ink(RECT r, vcl::TColor back) {
        // GDI may hold back drawing calls in a batch; the flush brings them into the bitmap before
        // the pixels are read.
        GdiFlush();
        int n = 0;
        // Right and bottom are left out, so rectangles that share an edge share no pixel. R must
        // lie inside the bitmap: GetPixel gives CLR_INVALID outside it, which would count as ink.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) != COLORREF(back)) ++n;
        return n;
    }
    // Pixels of neither the background nor the selection colour.
    int Text(RECT r) {
        GdiFlush();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF p = GetPixel(dc, x, y);
                if (p != COLORREF(kBackColor) && p != COLORREF(kSelColor)) ++n;
            }
        return n;
    }
    // These must equal kBack and kSel, which the fixture puts into ElementColors; otherwise Text()
    // would count the whole background.
    static constexpr vcl::TColor kBackColor = RGB(0, 128, 128), kSelColor = RGB(255, 255, 0);
    // Counts exact matches, so a pixel blended at the edge of a letter belongs to neither colour.
    int Count(RECT r, vcl::TColor c) {
        GdiFlush();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) == COLORREF(c)) ++n;
        return n;
    }
    vcl::TBitmap bmp;
    HDC dc;
    HGDIOBJ old;
    vcl::TCanvas* canvas;
};

// Gives the pure drawing routine an item without a drive or a file behind it; the test sets the
// icon by hand.
struct TFakeIcon : TIconic {
    void Draw(vcl::TCanvas&, const RECT&, int) override {}
    void Open() override {}
    void AssignRef(TRefTarget&) override {}
};

// Puts every call into one string in the order it comes, so a single comparison checks the values,
// their order and that they lie between BeginUpdate and EndUpdate.
struct TRecordingRef : TRefTarget {
    std::string log;
    void BeginUpdate() override { log += "["; }
    void EndUpdate() override { log += "]"; }
    void SetKind(int k) override { log += "kind " + std::to_string(k) + ";"; }
    void SetTarget(const std::string& t) override { log += "target " + t + ";"; }
    void SetCaption(const std::string& c) override { log += "caption " + c + ";"; }
};

const vcl::TColor kBack = RGB(0, 128, 128), kSel = RGB(255, 255, 0);

class IconItems : public ::testing::Test {
protected:
    void SetUp() override {
        saved[0] = ElementColors[1];
        saved[1] = ElementColors[2];
        ElementColors[1] = kBack;
        ElementColors[2] = kSel;
        // The list is made once and stays for later tests; just its text is put back, so captions
        // set by one test don't reach the next.
        if (!CaptionList) CaptionList = new vcl::TStringList;
        savedCaptions = CaptionList->Text();
        InitResource();
        InitFolderModel();
        icon = CreateTestIcon();
    }
    void TearDown() override {
        ElementColors[1] = saved[0];
        ElementColors[2] = saved[1];
        CaptionList->SetText(savedCaptions);
        DestroyIcon(icon);
    }
    // A 32x32 icon of solid red.
    static HICON CreateTestIcon() {
        // One row of a monochrome bitmap takes 32 / 8 = 4 bytes. A mask of zeros makes every pixel
        // of the icon opaque.
        BYTE andBits[32 * 4] = {};
        // A 32-bit bitmap keeps blue in the lowest byte, so 0x00FF0000 is red here. GetPixel
        // returns the same colour as RGB(255, 0, 0), which is 0x000000FF.
        std::vector<DWORD> color(32 * 32, 0x00FF0000);
        HBITMAP c = CreateBitmap(32, 32, 1, 32, color.data());
        HBITMAP m = CreateBitmap(32, 32, 1, 1, andBits);
        ICONINFO ii{TRUE, 0, 0, m, c};
        HICON h = CreateIconIndirect(&ii);
        // CreateIconIndirect copies both bitmaps, so they are still ours to delete.
        DeleteObject(c);
        DeleteObject(m);
        return h;
    }
    vcl::TColor saved[2];
    std::string savedCaptions;
    HICON icon = nullptr;
};

} // namespace

// An entry under the capital drive letter wins over the text for the drive type, whatever the case
// of the letter asked for.
TEST_F(IconItems, DriveCaptionsFromTheSettingsOrTheirType) {
    EXPECT_EQ(GetDriveCaption('d', 5), "CD-ROM (D:)");
    EXPECT_EQ(GetDriveCaption('a', 2), "Floppy (A:)");
    EXPECT_EQ(GetDriveCaption('z', 9), "Unknown (Z:)");
    CaptionList->SetValue("C", "System disk (%s:)");
    CaptionList->SetValue("E", "Data %d %n %s %s 100%");
    CaptionList->SetValue("F", "Backups");
    EXPECT_EQ(GetDriveCaption('c', 3), "System disk (C:)");
    // Settings text is substituted, never read as a format.
    EXPECT_EQ(GetDriveCaption('e', 3), "Data %d %n E E 100%");
    EXPECT_EQ(GetDriveCaption('f', 3), "Backups");
    // Captions are cut to 31 characters: 40 go in, 31 come out. Program captions below have the
    // same limit.
    CaptionList->SetValue("G", std::string(40, 'g'));
    EXPECT_EQ(GetDriveCaption('g', 3).size(), 31u);
}

// The icon is centred in the cell: (80 - 32) / 2 = 24, so it covers x 24 to 56.
TEST_F(IconItems, DrawIconItemCentresIconAndCaption) {
    TFakeIcon item;
    item.Icon = icon;
    RECT cell{0, 0, 80, 70};
    for (int state : {0, isSelected, isSelected | isFocused}) {
        // A fresh surface for each state, so that no pixels of the state before are counted.
        Surface s(80, 70);
        DrawIconItem(*s.canvas, cell, state, "Caption & more text", &item);
        // Background everywhere outside icon and caption.
        EXPECT_EQ(s.Count({0, 0, 24, 34}, kBack), 24 * 34);
        // The icon at x 24..56, y 2..34, in its own colour.
        EXPECT_EQ(s.Count({24, 2, 56, 34}, RGB(255, 0, 0)), 32 * 32) << state;
        // The caption wraps onto two lines below the icon.
        RECT line1{0, 37, 80, 50}, line2{0, 50, 80, 66};
        EXPECT_GT(s.Text(line1), 10) << state;
        EXPECT_GT(s.Text(line2), 10) << state;
        // The selection colour may appear below the icon of a selected item and nowhere there
        // otherwise.
        if (state & isSelected) {
            EXPECT_GT(s.Count({0, 36, 80, 70}, kSel), 100);
        } else {
            EXPECT_EQ(s.Count({0, 36, 80, 70}, kSel), 0);
        }
    }
    // A short caption sits in the middle.
    Surface s(80, 70);
    // Two letters need a narrow box around the middle, x = 40; the outer 25 pixels on each side
    // must stay free of it.
    DrawIconItem(*s.canvas, cell, isSelected, "ab", &item);
    EXPECT_EQ(s.Count({0, 36, 25, 70}, kSel), 0);
    EXPECT_EQ(s.Count({55, 36, 80, 70}, kSel), 0);
    EXPECT_GT(s.Count({25, 36, 55, 70}, kSel), 20);
}

TEST_F(IconItems, DrivesAndPrograms) {
    // The letter is stored in lower case, and the target written by AssignRef is the root path
    // made from it.
    TDrive d('C');
    EXPECT_EQ(d.Letter, 'c');
    EXPECT_EQ(d.Caption, GetDriveCaption('c', d.DriveType));
    EXPECT_EQ(d.Icon, GetDriveIcon(d.DriveType));
    TRecordingRef ref;
    d.AssignRef(ref);
    EXPECT_EQ(ref.log, "[kind 0;target c:\\;caption " + d.Caption + ";]");
    EXPECT_THROW(d.Open(), ENotAvailable);   // no desktop manager yet

    TProgram p(ProgramFileName());
    EXPECT_EQ(p.Caption, ExtractFileName(ProgramFileName()).substr(0, 31));
    TRecordingRef ref2;
    p.AssignRef(ref2);
    EXPECT_EQ(ref2.log, "[kind 2;target " + ProgramFileName() + ";caption " + p.Caption + ";]");
    // A missing program has no icon, never the handle 1.
    TProgram missing("c:\\no such\\prog.exe");
    EXPECT_EQ(missing.Icon, nullptr);
    missing.Open();   // fails silently
    EXPECT_THROW(TComputerIcon::CreateShortcut(p), ENotAvailable);
}

TEST_F(IconItems, FolderItemsInTheThreeViews) {
    TempFolder tmp;
    WriteFileText(tmp / "report.txt", std::string(2048, 'x'));
    SetFileAttributesA((tmp / "report.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    CreateDirectoryA((tmp / "docs").c_str(), nullptr);
    bool savedUse = UseDescriptions;
    UseDescriptions = true;
    WriteFileText(tmp / "descript.ion", "report.txt Quarterly\r\n");
    TDirectory dir(tmp.Path());
    // The filter holds two masks parted by a semicolon. It leaves out descript.ion, hence two
    // items and not three.
    dir.SetFilter("*.txt;docs");
    dir.Columns = dcSize | dcDate | dcTime | dcAttr | dcDesc;
    dir.Scan();
    ASSERT_EQ(dir.Count(), 2);
    TDirItem* folder = dir.Item(0);
    TDirItem* file = dir.Item(1);
    ASSERT_TRUE(folder->IsFolder());
    ASSERT_EQ(file->Name, "report.txt");

    // Column widths are globals shared with other tests, so the old value is put back at the end.
    int savedDate = DateColWidth;
    DateColWidth = 220;
    // The row starts with 22 pixels for the mini icon, then come the columns; 120 are left for the
    // description. The rectangles below are built from the same sums, so a changed column order
    // has to be followed there.
    const int w = 22 + NameColWidth + SizeColWidth + DateColWidth + AttrColWidth + 120;
    Surface s(w, 40);
    // The rows lie 2 pixels apart, so the ink of the file can't be counted for the folder.
    RECT row1{0, 0, w, 18}, row2{0, 20, w, 38};
    file->DrawDetails(*s.canvas, row1, true, true);
    folder->DrawDetails(*s.canvas, row2, false, false);
    int x0 = 22 + NameColWidth;
    RECT nameCol{22, 0, x0, 18}, sizeCol{x0, 0, x0 + SizeColWidth, 18};
    int xd = x0 + SizeColWidth, xa = xd + DateColWidth, xs = xa + AttrColWidth;
    RECT dateCol{xd, 0, xa, 18}, attrCol{xa, 0, xs, 18}, descCol{xs, 0, w, 18};
    EXPECT_GT(s.Count(nameCol, kSel), 30);            // the selected name's box
    EXPECT_GT(s.Ink(sizeCol, kBack), 15);              // "2 KB"
    EXPECT_GT(s.Ink(dateCol, kBack), 30);              // date and time
    EXPECT_GT(s.Ink(attrCol, kBack), 5);               // attribute letters
    EXPECT_GT(s.Ink(descCol, kBack), 20);              // "Quarterly"
    // Text is right-aligned: the left part of the size column stays empty.
    EXPECT_EQ(s.Ink({x0, 0, x0 + 20, 18}, kBack), 0);
    // A folder has no size, but its date.
    EXPECT_EQ(s.Ink({x0, 20, x0 + SizeColWidth, 38}, kBack), 0);
    EXPECT_GT(s.Ink({xd, 20, xa, 38}, kBack), 30);
    // descript.ion has a line for the file and none for the folder.
    EXPECT_EQ(s.Ink({xs, 20, w, 38}, kBack), 0);
    // The mini icon of the folder, when the shared icons are loaded.
    if (TinyFolderIcon) {
        EXPECT_GT(s.Ink({2, 20, 18, 36}, kBack), 10);
    }

    Surface small(NameColWidth + 30, 18);
    file->DrawSmall(*small.canvas, {0, 0, NameColWidth + 30, 18}, false, false);
    EXPECT_GT(small.Ink({22, 0, NameColWidth + 30, 18}, kBack), 30);
    EXPECT_EQ(small.Count({20, 0, NameColWidth + 30, 18}, kSel), 0);

    Surface large(80, 70);
    // The plain red icon makes the drawn pixels countable. FileIcon goes back into the item below,
    // before the fixture destroys this handle.
    file->Icon = icon;
    file->Draw(*large.canvas, {0, 0, 80, 70}, isSelected);
    EXPECT_EQ(large.Count({24, 2, 56, 34}, RGB(255, 0, 0)), 32 * 32);
    EXPECT_GT(large.Count({0, 36, 80, 70}, kSel), 50);
    file->Icon = FileIcon;
    UseDescriptions = savedUse;
    DateColWidth = savedDate;
}

namespace {
// What the input queries showed (caption|prompt|initial text), and how the
// user answers them: the text typed over the selection, then Enter, or Esc.
std::vector<std::string> Asked;
std::string Answer;
bool AnswerOK = true;
void AnswerQuery(vcl::TInputQueryForm& d) {
    Asked.push_back(d.Caption() + "|" + d.Prompt()->Caption() + "|" + d.Edit()->Text());
    HWND e = d.Edit()->Handle();
    // The initial text is selected, so one Backspace empties the edit.
    if (Answer.empty()) PostMessageA(e, WM_CHAR, VK_BACK, 1);
    // Posted keys wait in the queue until the query's message loop fetches them, in this order.
    // The cast keeps a character above 127 from being widened to a negative value.
    for (char c : Answer) PostMessageA(e, WM_CHAR, WPARAM((unsigned char)c), 1);
    PostMessageA(e, WM_KEYDOWN, AnswerOK ? VK_RETURN : VK_ESCAPE, 1);
}
std::vector<std::string> Written;
// Takes the place of the alias writer and notes the name, so no alias file is made.
void FakeWriter(const std::string& name, TIconic&) { Written.push_back(name); }
} // namespace

TEST_F(IconItems, CreateAliasAsksWhenItMust) {
    TempFolder tmp;
    bool savedConfirm = ConfirmNewAlias;
    EXPECT_FALSE(DialogLinks.InputQueryProc.Filled()) << "the class layer's input query asks";
    vcl::TestHooks.OnInputQueryShow = AnswerQuery;
    AliasLinks.AliasWriter = FakeWriter;
    TDrive drive('c');
    Asked.clear();
    Written.clear();

    // A writable drive and no confirmation: written as given, unasked.
    ConfirmNewAlias = false;
    bool writable = GetDriveFlags('c') & 0x80;
    // The same name as the call passes: if drive C isn't writable the query does come up, and this
    // answer leaves Written the same either way.
    Answer = tmp / "one.als";
    TComputerIcon::CreateAlias(drive, tmp / "one.als");
    if (writable) EXPECT_TRUE(Asked.empty());
    // With the confirmation the user may change the name, or cancel.
    ConfirmNewAlias = true;
    Answer = tmp / "two.als";
    TComputerIcon::CreateAlias(drive, tmp / "first.als");
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked.back(), "Create alias|Enter alias filename:|" + (tmp / "first.als"));
    AnswerOK = false;
    TComputerIcon::CreateAlias(drive, tmp / "three.als");
    AnswerOK = true;
    Answer = "";   // an empty name ends it too
    TComputerIcon::CreateAlias(drive, tmp / "three.als");
    // Cancelling and the empty name added nothing, and two.als replaced the proposed first.als.
    EXPECT_EQ(Written, std::vector<std::string>({tmp / "one.als", tmp / "two.als"}));

    // A drive that is not writable always asks.
    ConfirmNewAlias = false;
    size_t before = Asked.size();
    Answer = tmp / "four.als";
    TComputerIcon::CreateAlias(drive, "x:\\nowhere\\x.als");
    EXPECT_EQ(Asked.size(), before + 1);
    EXPECT_EQ(Written.back(), tmp / "four.als");

    // The description edit uses the same query and keeps data behind Ctrl-D.
    bool savedUse = UseDescriptions;
    UseDescriptions = true;
    WriteFileText(tmp / "a.txt", "x");
    // The escape \x04 ends at the k, which is no hex digit; a letter from a to f there would
    // become part of the number.
    WriteFileText(tmp / "descript.ion", "a.txt Old\x04keep\r\n");
    TDirectory dir(tmp.Path());
    dir.SetFilter("a.txt");
    dir.Scan();
    ASSERT_EQ(dir.Count(), 1);
    Answer = "New text";
    EXPECT_TRUE(dir.Item(0)->EditDescription());
    // The query offers just the text before the Ctrl-D, yet the part behind it is still in the
    // file after the change.
    EXPECT_EQ(Asked.back(), "Change description|Describe \"a.txt\":|Old");
    dir.Update();
    EXPECT_EQ(ReadFileText(tmp / "descript.ion"), "a.txt New text\x04keep\r\n");
    // Cancel changes nothing.
    AnswerOK = false;
    Answer = "Other";
    EXPECT_FALSE(dir.Item(0)->EditDescription());
    EXPECT_EQ(Asked.back(), "Change description|Describe \"a.txt\":|New text");
    dir.Update();
    EXPECT_EQ(ReadFileText(tmp / "descript.ion"), "a.txt New text\x04keep\r\n");
    AnswerOK = true;
    UseDescriptions = savedUse;

    // The hook and the writer are globals that outlive the test, so later tests would still get
    // the canned answers.
    vcl::TestHooks.OnInputQueryShow = nullptr;
    AliasLinks.AliasWriter = nullptr;
    ConfirmNewAlias = savedConfirm;
}
