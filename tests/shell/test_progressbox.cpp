/*
 * Runs the progress box and the replace box as live windows and checks what they show, when they
 * refresh and what they return. The fixture feeds the progress box a clock of its own through
 * TestHooks.ProgressTickProc, so a test moves time by adding to Tick instead of sleeping. One
 * operation goes from Start, through ShowFiles, StepProgress and CheckAbort as the work advances,
 * to Finish. The byte count is not passed in: the box reads the global BytesCopied, which the
 * tests set directly.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "shell/ProgressBox.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"
#include "resources/StringIds.h"
#include "framework/TestHooks.h"

using namespace quorvex;
using namespace testing_support;

namespace {

class ProgressBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateProgressBox();
        vcl::TestHooks.ProgressTickProc = [this] { return Tick; };
    }
    void TearDown() override {
        // Some tests have already finished the box by now, so a second Finish in a row has to be
        // harmless. The hook must go before the fixture does, since its lambda holds this, and
        // BytesCopied is global and would carry over into the next test.
        ProgressBox->Finish();
        vcl::TestHooks.ProgressTickProc = nullptr;
        BytesCopied = 0;
    }
    // Milliseconds as the box sees them. The value stands still until a test changes it, so calls
    // in a row happen at the same instant.
    DWORD Tick = 100000;
};

bool Shown(vcl::TControl* c) { return c->Visible(); }

} // namespace

TEST_F(ProgressBoxTest, ModesSetCaptionAndLabels) {
    // fromTo marks the two modes that have a source and a target: they show the folder labels and
    // start with an empty file name, while the others show a fixed waiting text.
    struct Case {
        int mode;
        const char* caption;
        bool fromTo;
    } cases[] = {{pmCopying, "Copying...", true},   {pmMoving, "Moving...", true},
                 {pmDeleting, "Deleting", false},   {pmToBin, "Moving to bin", false},
                 {pmFromBin, "Restoring from bin", false}, {pmEmptyBin, "Emptying bin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ProgressBox->Start(c.mode, 10);
        EXPECT_TRUE(IsWindowVisible(ProgressBox->Handle()));
        EXPECT_EQ(ProgressBox->Caption(), c.caption);
        EXPECT_EQ(Shown(ProgressBox->FromLabel), c.fromTo);
        EXPECT_EQ(Shown(ProgressBox->ToText), c.fromTo);
        EXPECT_EQ(ProgressBox->FileLabel->Caption(), c.fromTo ? "" : "Please wait...");
        EXPECT_FALSE(Shown(ProgressBox->BytesLabel));
        EXPECT_EQ(ProgressBox->Gauge->MaxValue(), 10);
        EXPECT_EQ(ProgressBox->Gauge->Progress(), 0);
        ProgressBox->StepProgress();
        EXPECT_EQ(ProgressBox->Gauge->Progress(), 1);
        ProgressBox->Finish();
        // Finish gives up the window itself, not just its visibility, so the next round's Start
        // has to bring up a new one.
        EXPECT_FALSE(ProgressBox->HandleAllocated());
    }
}

TEST_F(ProgressBoxTest, ShowFilesNamesTheFileAndItsFolders) {
    ProgressBox->Start(pmCopying, 1);
    ProgressBox->ShowFiles("C:\\some\\folder\\file.txt", "D:\\target\\file.txt");
    EXPECT_EQ(ProgressBox->FileLabel->Caption(), "file.txt");
    EXPECT_EQ(ProgressBox->FromLabel->Caption(), "C:\\some\\folder");
    EXPECT_EQ(ProgressBox->ToLabel->Caption(), "D:\\target");
    // A long folder is shortened to the label's width, never cut anywhere.
    std::string deep = "C:\\";
    // Twenty parts of 26 characters after the 3 of the drive make 523. Without its last backslash
    // the folder is 522 and would pass the length check unshortened, so it is the dots that prove
    // the shortening.
    for (int i = 0; i < 20; ++i) deep += "a rather long folder name\\";
    // The next file shows once 50 ms have passed.
    ProgressBox->ShowFiles(deep + "x.txt", "D:\\t\\x.txt");
    EXPECT_EQ(ProgressBox->FileLabel->Caption(), "file.txt");
    // Exactly 50 ms is enough here, unlike the byte count, which needs more than its 500.
    Tick += 50;
    ProgressBox->ShowFiles(deep + "x.txt", "D:\\t\\x.txt");
    EXPECT_EQ(ProgressBox->FileLabel->Caption(), "x.txt");
    std::string shown = ProgressBox->FromLabel->Caption();
    EXPECT_LT(shown.size(), deep.size());
    EXPECT_NE(shown.find("..."), std::string::npos);
    // The bin's modes show nothing of the files.
    ProgressBox->Start(pmToBin, 1);
    ProgressBox->ShowFiles("C:\\a\\b.txt", "C:\\c\\b.txt");
    EXPECT_EQ(ProgressBox->FileLabel->Caption(), "Please wait...");
}

TEST_F(ProgressBoxTest, ByteCountShownAtOnceThenAtMostEvery500ms) {
    ProgressBox->Start(pmCopying, 3);
    ProgressBox->CheckAbort();
    EXPECT_FALSE(ProgressBox->BytesShown());
    BytesCopied = 1000;
    ProgressBox->CheckAbort();
    // The clock has not moved since Start, so the first count above zero is shown without waiting
    // for the interval.
    EXPECT_TRUE(ProgressBox->BytesShown());
    EXPECT_TRUE(Shown(ProgressBox->BytesLabel));
    EXPECT_TRUE(Shown(ProgressBox->CopiedLabel));
    std::string first = ProgressBox->BytesLabel->Caption();
    EXPECT_EQ(first, FormatSizeExact(1000));
    // Cut to 32 bits this would read 705032704, so the later comparison also proves that the count
    // stays 64 bits wide.
    BytesCopied = 5000000000LL;   // past 32 bits
    // The limit itself is still too early: at 100500 the old text stays, at 100501 the new one
    // appears.
    Tick += 500;
    ProgressBox->CheckAbort();
    EXPECT_EQ(ProgressBox->BytesLabel->Caption(), first);
    Tick += 1;
    ProgressBox->CheckAbort();
    EXPECT_EQ(ProgressBox->BytesLabel->Caption(), FormatSizeExact(5000000000LL));
    // The tick count wraps around.
    BytesCopied = 7;
    Tick = 0xFFFFFF00u;
    ProgressBox->CheckAbort();
    EXPECT_EQ(ProgressBox->BytesLabel->Caption(), FormatSizeExact(7));
    BytesCopied = 8;
    // From 0xFFFFFF00 to 0x200 is 0x300, or 768 ms, when subtracted as unsigned 32-bit values.
    // Comparing the two ticks directly would make time seem to run backwards and hold the refresh
    // back.
    Tick = 0x200;
    ProgressBox->CheckAbort();
    EXPECT_EQ(ProgressBox->BytesLabel->Caption(), FormatSizeExact(8));
}

TEST_F(ProgressBoxTest, DeletingNeverShowsTheByteCount) {
    for (int mode : {pmDeleting, pmEmptyBin}) {
        ProgressBox->Start(mode, 3);
        // Set after Start, which zeroes the count. With ten seconds added as well, only the mode
        // can be what keeps the label hidden.
        BytesCopied = 12345;
        Tick += 10000;
        ProgressBox->CheckAbort();
        EXPECT_FALSE(ProgressBox->BytesShown());
        EXPECT_FALSE(Shown(ProgressBox->BytesLabel));
    }
    // Start clears the count of an earlier step.
    BytesCopied = 99;
    ProgressBox->Start(pmToBin, 1);
    EXPECT_EQ(BytesCopied, 0);
}

TEST_F(ProgressBoxTest, CancelButtonAbortsWithin100msAndHidingClearsIt) {
    ProgressBox->Start(pmCopying, 1);
    EXPECT_NO_THROW(ProgressBox->CheckAbort());
    // Posted, not sent: the click waits in the queue until CheckAbort itself handles messages,
    // which is how a user's click arrives during a long copy.
    PostMessageA(ProgressBox->CancelBtn->Handle(), BM_CLICK, 0, 0);
    // Checks in the same millisecond may leave the queue alone; once 100 ms
    // have passed the next check acts on the click.
    Tick += 100;
    EXPECT_THROW(ProgressBox->CheckAbort(), vcl::EAbort);
    EXPECT_TRUE(ProgressBox->Cancelled());
    ProgressBox->Finish();
    EXPECT_FALSE(ProgressBox->Cancelled());
    ProgressBox->Start(pmCopying, 1);
    EXPECT_NO_THROW(ProgressBox->CheckAbort());
    ProgressBox->Finish();
    // The first check of an operation looks at once, whatever the clock.
    ProgressBox->Start(pmCopying, 1);
    // Tick is the same as at the check before, so this passes only if the new operation forgets
    // when the queue was last looked at.
    PostMessageA(ProgressBox->CancelBtn->Handle(), BM_CLICK, 0, 0);
    EXPECT_THROW(ProgressBox->CheckAbort(), vcl::EAbort);
}

TEST_F(ProgressBoxTest, OtherFormsAreDisabledWhileShown) {
    vcl::TForm* other = vcl::Application->CreateForm<vcl::TForm>();
    other->Show();
    ProgressBox->Start(pmCopying, 1);
    EXPECT_FALSE(IsWindowEnabled(other->Handle()));
    EXPECT_TRUE(IsWindowEnabled(ProgressBox->Handle()));
    ProgressBox->Finish();
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    delete other;
}

TEST(ReplaceBox, InfoText) {
    // wDayOfWeek stays 0 and SystemTimeToFileTime ignores it, so the weekday in the text has to be
    // worked out from the date.
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 18;
    st.wHour = 23;
    st.wMinute = 5;
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    // 1572864 is 1.5 times 1048576, hence 1.50 MB.
    EXPECT_EQ(ReplaceInfoText(1572864, ft), "1.50 MB  Friday 18 December 2026,  11:05 pm");
    st.wHour = 0;
    SystemTimeToFileTime(&st, &ft);
    // The size and its two blanks take 9 characters. Hour 0 must read as 12 am, not 0.
    EXPECT_EQ(ReplaceInfoText(1572864, ft).substr(9), "Friday 18 December 2026,  12:05 am");
}

TEST(ReplaceBox, QueryShowsBothFilesAndReturnsTheButton) {
    TempFolder temp;
    WriteFileText(temp / "old.txt", "old");
    WriteFileText(temp / "new.txt", "newer");
    struct Case {
        int pick;
        int expected;
    } cases[] = {{0, vcl::mrYes}, {1, vcl::mrNo}, {2, vcl::mrCancel}, {3, vcl::mrAll}};
    for (const Case& c : cases) {
        TReplaceBox& box = GetReplaceBox();
        std::string target1, source1;
        // Query does not return until a button is chosen, so the hook reads the captions while the
        // box is up and posts the click that ends it. The order of the array has to match pick.
        vcl::TestHooks.OnFileOpBoxShow = [&](vcl::TForm&) {
            target1 = box.Target1->Caption();
            source1 = box.Source1->Caption();
            vcl::TBitBtn* b[] = {box.YesBtn, box.NoBtn, box.CancelBtn, box.AllBtn};
            PostMessageA(b[c.pick]->Handle(), BM_CLICK, 0, 0);
        };
        EXPECT_EQ(box.Query(temp / "new.txt", temp / "old.txt"), c.expected);
        EXPECT_EQ(target1, temp / "old.txt");
        EXPECT_EQ(source1, temp / "new.txt");
    }
    vcl::TestHooks.OnFileOpBoxShow = nullptr;
    delete ReplaceBox;
    ReplaceBox = nullptr;
}
