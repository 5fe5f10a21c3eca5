/*
 * Drives the disk properties dialog through its controls and window messages, then checks what it
 * displays and what OK stores. The fixture detects the drives afresh around each test, and its
 * message hook records the text of a message box and answers it with OK, so nothing waits for a
 * user. Open shows the dialog without a modal loop, after which the tests call its handlers
 * directly. Two tests overwrite entries of the global DriveTypes and DriveFlags tables before they
 * call Open, to present a drive as something it is not.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/DriveInfo.h"
#include "common/Resource.h"
#include "framework/Dialogs.h"
#include "framework/TestHooks.h"
#include "shell/DiskProp.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The two lowest results, DRIVE_UNKNOWN (0) and DRIVE_NO_ROOT_DIR (1), mean there is no usable
// drive.
bool TestDrivePresent() { return GetDriveTypeA("Q:\\") > DRIVE_NO_ROOT_DIR; }

class DiskProp : public ::testing::Test {
protected:
    void SetUp() override {
        InitResource();
        DetectDrives();
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Messages.push_back(d.Message()->Caption());
            // Sampled while the message box is coming up; looking after OKBtnClick returns could
            // not tell whether the dialog was still visible behind it.
            DialogStillUp = Dlg && Dlg->HandleAllocated() && IsWindowVisible(Dlg->Handle());
            d.ModalResult = vcl::mrOk;
        };
    }
    void TearDown() override {
        // Dlg is null in a skipped test, which delete accepts. A test that deletes the dialog
        // itself must null Dlg, or it is deleted twice here.
        delete Dlg;
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        // Replaces made-up table entries, so they do not outlast the test.
        DetectDrives();
    }
    // The dialog of LETTER, shown (not modally).
    TDiskDialog* Open(char letter) {
        Dlg = vcl::CreateForm<TDiskDialog>(vcl::Application);
        Dlg->Drive = letter;
        Dlg->Show();
        PumpUntil([&] { return IsWindowVisible(Dlg->Handle()) != 0; });
        return Dlg;
    }
    TDiskDialog* Dlg = nullptr;
    std::vector<std::string> Messages;
    bool DialogStillUp = false;
};

TEST_F(DiskProp, ShowsTheDriveOfTheTestFolder) {
    TempFolder tmp;
    const char letter = char(toupper(tmp.Path()[0]));
    TDiskDialog* d = Open(letter);
    EXPECT_EQ(d->Caption(), "Disk Properties");
    EXPECT_EQ(d->DriveLetter->Caption(), std::string("Drive ") + letter + ":");
    EXPECT_EQ(d->DriveTypeLabel->Caption(), DriveTypeNames[GetStoredDriveType(letter)]);
    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(tmp.Path().substr(0, 3).c_str(), &avail, &total, &free));
    // 64-bit byte counts reach the chart whole.
    EXPECT_EQ(d->PieChart->Maximum(), int64_t(total.QuadPart));
    // Free space may change between the dialog's reading and this one, hence a tolerance of 1% of
    // the drive: 5 GB on a 500 GB disk.
    EXPECT_NEAR(double(d->PieChart->Value()), double(total.QuadPart - free.QuadPart), double(total.QuadPart) / 100);
    EXPECT_EQ(d->DriveSize->Caption(), FormatSize(int64_t(total.QuadPart), 2, 2));
    EXPECT_NE(d->DriveUsed->Caption().find("%)"), std::string::npos);
    // A value label clicked is laid over by the one selectable edit.
    auto* dl = d->DriveSize;
    d->DriveTypeLabelMouseDown(dl, vcl::mbLeft, 0, 2, 2);
    EXPECT_TRUE(d->LabelSel->Visible());
    EXPECT_EQ(d->LabelSel->Text(), dl->Caption());
    EXPECT_EQ(d->LabelSel->Left(), dl->Left());
    d->DriveTypeLabelMouseDown(d->DriveFree, vcl::mbLeft, 0, 2, 2);
    EXPECT_EQ(d->LabelSel->Text(), d->DriveFree->Caption());
    EXPECT_EQ(d->LabelSel->Top(), d->DriveFree->Top());
    // It cannot be changed.
    SendMessageA(d->LabelSel->Handle(), WM_CHAR, 'x', 0);
    EXPECT_EQ(d->LabelSel->Text(), d->DriveFree->Caption());
}

TEST_F(DiskProp, LabelOfTheTestDriveChangedByAnyEditAndReadBack) {
    if (!TestDrivePresent()) GTEST_SKIP() << "Q: is mapped by scripts/test.sh";
    // The lower-case letter is deliberate: the caption must still read "Drive Q:".
    TDiskDialog* d = Open('q');
    EXPECT_EQ(d->DriveLetter->Caption(), "Drive Q:");
    // A paste changes the label as typing would.
    d->VolLabel->Perform(EM_SETSEL, 0, -1);
    d->VolLabel->Perform(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("QTEST 1"));
    EXPECT_TRUE(d->LabelChanged);
    d->OKBtnClick(d->OKBtn);
    EXPECT_EQ(d->ModalResult, vcl::mrOk);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(ReadFileText("Q:\\.windows-label").substr(0, 7), "QTEST 1");
    // Deleting characters is an edit too.
    d->ModalResult = vcl::mrNone;
    d->LabelChanged = false;
    // Selects just the "1" of "QTEST 1". The blank before it stays in the field, yet the line read
    // back is expected without it.
    d->VolLabel->Perform(EM_SETSEL, 6, 7);
    d->VolLabel->Perform(WM_CLEAR);
    EXPECT_TRUE(d->LabelChanged);
    d->OKBtnClick(d->OKBtn);
    const std::vector<std::string> lines = TextLines(ReadFileText("Q:\\.windows-label"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "QTEST");
}

TEST_F(DiskProp, AFailedLabelIsToldWithTheDialogStillUp) {
    // A drive the table holds as writable and local, which Windows lacks.
    char letter = 0;
    // Tries Z down to E and stops at the first letter without a root.
    for (char c = 'Z'; c > 'D' && !letter; --c)
        if (GetDriveTypeA((std::string(1, c) + ":\\").c_str()) <= DRIVE_NO_ROOT_DIR) letter = c;
    ASSERT_NE(letter, 0);
    DriveTypes[letter - 'A'] = dtFixed;
    DriveFlags[letter - 'A'] = dfPresent | dfFixedDisk | dfWritable;
    TDiskDialog* d = Open(letter);
    EXPECT_EQ(d->DriveSize->Caption(), "Unknown");
    d->VolLabel->SetText("NEWLABEL");
    d->OKBtnClick(d->OKBtn);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Unable to create volume label");
    EXPECT_TRUE(DialogStillUp);
    EXPECT_EQ(d->ModalResult, vcl::mrNone);
    EXPECT_EQ(d->VolLabel->Text(), "NEWLABEL");
}

TEST_F(DiskProp, EnterInTheLabelDoesNotCloseAndANetworkLabelIsReadOnly) {
    TempFolder tmp;
    const char letter = char(toupper(tmp.Path()[0]));
    Dlg = vcl::CreateForm<TDiskDialog>(vcl::Application);
    Dlg->Drive = letter;
    // The windows must exist before messages can be posted to them; the messages then wait in the
    // queue until ShowModal's loop takes them in order.
    Dlg->HandleNeeded();
    HWND edit = Dlg->VolLabel->Handle();
    // Enter in the field first, then the window closed: Cancel's result
    // means the Enter pressed nothing.
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(edit, WM_CHAR, '\r', 1);
    PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
    PostMessageA(Dlg->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Dlg->ShowModal(), vcl::mrCancel);
    delete Dlg;
    Dlg = nullptr;

    DriveTypes[letter - 'A'] = dtNetwork;
    // dfWritable stays set, so the read-only field follows from the drive being a network one, not
    // from it being write-protected.
    DriveFlags[letter - 'A'] = dfPresent | dfNetwork | dfWritable;
    TDiskDialog* d = Open(letter);
    EXPECT_TRUE(GetWindowLongA(d->VolLabel->Handle(), GWL_STYLE) & ES_READONLY);
}

} // namespace
