/*
 * Runs copies, moves, deletions, drops and folder creation on real files and checks the disk, the
 * questions asked and the errors raised. Two hooks stand in for the user: message dialogs take the
 * front entry of DialogAnswers, replace and drop boxes that of BoxAnswers, and the matching button
 * is clicked by a posted message. A question with no answer queued fails the test and is
 * cancelled, and an answer left over fails it in TearDown. SetUp switches the confirmations off,
 * so a test turns on those it examines. In these tests a refusal surfaces as EFileOpError, Cancel
 * as EAbort, and a single file declined as a false result.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <windows.h>

#include <deque>
#include <vector>

#include "framework/Dialogs.h"
#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"
#include "resources/StringIds.h"
#include "framework/TestHooks.h"
#include "common/Links.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// Counts the files and folders directly inside the folder, not those deeper down. Names starting
// with a dot are passed over, which removes "." and ".." but would also hide a leftover file named
// that way. A folder that cannot be searched counts as 0.
int CountEntries(const std::string& folder) {
    int n = 0;
    WIN32_FIND_DATAA fd{};
    HANDLE h = FindFirstFileA((AddSlash(folder) + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        if (fd.cFileName[0] != '.') ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// Posted rather than sent: the hooks run while the dialog is still being shown, and the click has
// to wait in the queue until the dialog's own message loop fetches it.
void ClickLater(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Answers the questions of the file operations through their buttons, in
// order, and records what they asked.
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before InitFileOps runs, so that TearDown can put the links back as they were
        // before the fixture touched anything.
        FSavedOps = FileOpsLinks;
        InitFileOps();
        CreateProgressBox();
        // TearDown writes these values back by position, so this list and its pointer array must
        // keep the same order. A flag added to one has to be added to the other at the same place.
        SavedConfirm = {ConfirmCopyFile, ConfirmMoveFile, ConfirmDelFile, ConfirmReplace,
                        ConfirmProtect,  ConfirmCopyFolder, ConfirmMoveFolder, ConfirmDelFolder, UseDescriptions};
        FSavedDescFile = DescriptionFile;
        ConfirmCopyFile = ConfirmMoveFile = ConfirmDelFile = ConfirmReplace = ConfirmProtect = false;
        ConfirmCopyFolder = ConfirmMoveFolder = ConfirmDelFolder = UseDescriptions = false;
        // The "All" answers and the list of changed folders are global and would otherwise carry
        // over from the test before.
        ResetYesToAll();
        ChangedFolders.Clear();
        vcl::TestHooks.OnMessageDialogShow = [this](vcl::TMessageForm& d) {
            Asked.push_back(d.Message()->Caption());
            vcl::TMsgDlgBtn b = vcl::mbCancel;
            // Cancel is the fallback, so an unexpected question ends the operation instead of
            // leaving the dialog waiting.
            if (DialogAnswers.empty()) {
                ADD_FAILURE() << "unexpected question: " << d.Message()->Caption();
            } else {
                b = DialogAnswers.front();
                DialogAnswers.pop_front();
            }
            ClickLater(d.Button(b)->Handle());
        };
        vcl::TestHooks.OnFileOpBoxShow = [this](vcl::TForm& box) {
            BoxesShown.push_back(&box);
            int r = vcl::mrCancel;
            if (BoxAnswers.empty()) {
                ADD_FAILURE() << "unexpected box";
            } else {
                r = BoxAnswers.front();
                BoxAnswers.pop_front();
            }
            vcl::TBitBtn* btn = nullptr;
            // The same result code means different buttons in the two boxes. In the replace box
            // mrYes, mrNo and mrAll press their namesakes; in the drop box mrOk presses Copy and
            // mrYes presses Move. Any other value presses Cancel.
            if (auto* rb = dynamic_cast<TReplaceBox*>(&box)) {
                ReplaceTexts.push_back(rb->Target2->Caption());
                btn = r == vcl::mrYes ? rb->YesBtn : r == vcl::mrNo ? rb->NoBtn : r == vcl::mrAll ? rb->AllBtn : rb->CancelBtn;
            } else if (auto* db = dynamic_cast<TAskDropBox*>(&box)) {
                btn = r == vcl::mrOk ? db->CopyBtn : r == vcl::mrYes ? db->MoveBtn : db->CancelBtn;
            }
            ASSERT_NE(btn, nullptr);
            ClickLater(btn->Handle());
        };
    }
    void TearDown() override {
        // Both hooks capture this fixture, so they are removed before it goes away.
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        vcl::TestHooks.OnFileOpBoxShow = nullptr;
        // Puts the progress box away even when a test ended with it still started, as after a
        // failed assertion.
        ProgressBox->Finish();
        // The cancel test points this link at a local object that no longer exists by now.
        FileOpsLinks.CopyCallback = CopyProgressCallback;
        CopyBufferSize = FSavedBuffer;
        bool* b[] = {&ConfirmCopyFile, &ConfirmMoveFile, &ConfirmDelFile, &ConfirmReplace, &ConfirmProtect,
                     &ConfirmCopyFolder, &ConfirmMoveFolder, &ConfirmDelFolder, &UseDescriptions};
        for (size_t i = 0; i < SavedConfirm.size(); ++i) *b[i] = SavedConfirm[i];
        DescriptionFile = FSavedDescFile;
        FileOpsLinks = FSavedOps;
        // A leftover answer means the code went on without a question the test counted on, which
        // the results on disk alone might not reveal.
        EXPECT_TRUE(DialogAnswers.empty()) << "a question expected was not asked";
        EXPECT_TRUE(BoxAnswers.empty()) << "a box expected was not shown";
    }

    TempFolder Temp;
    std::deque<vcl::TMsgDlgBtn> DialogAnswers;
    std::deque<int> BoxAnswers;
    std::vector<std::string> Asked;
    std::vector<vcl::TForm*> BoxesShown;
    std::vector<std::string> ReplaceTexts;
    std::vector<bool> SavedConfirm;

private:
    TFileOpsLinks FSavedOps;
    std::string FSavedDescFile;
    // Initialized when the fixture is constructed, hence before a test body can change
    // CopyBufferSize.
    size_t FSavedBuffer = CopyBufferSize;
};

// Gives the 8.3 spelling of an existing path. The call returns 0 on failure and the size needed
// when the buffer is too small, so in both cases the path comes back unchanged. On a volume
// without short names the result may equal the long path, and the tests using it then merely
// repeat a spelling.
std::string ShortForm(const std::string& path) {
    char buf[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(buf) : path;
}

} // namespace

TEST_F(FileOpsTest, OntoItselfInAnySpellingIsRefusedBeforeAnything) {
    std::string file = Temp / "Long File Name.txt";
    WriteFileText(file, "keep me");
    ConfirmCopyFile = ConfirmMoveFile = ConfirmReplace = true;   // no question may come first
    // The last spelling needs no folder "sub" on disk, because Windows resolves "sub\.." in the
    // text of the path before looking for the file.
    std::string spellings[] = {file, vcl::UpperCase(file), ShortForm(file), Temp / "sub\\..\\Long File Name.txt"};
    for (const std::string& s : spellings) {
        SCOPED_TRACE(s);
        EXPECT_THROW(CopyFileTo(file, s), EFileOpError);
        EXPECT_THROW(MoveFileTo(file, s, AttrUnknown), EFileOpError);
        EXPECT_EQ(ReadFileText(file), "keep me");
        // A count of 1 shows that the refused operation left no copy or temporary file beside the
        // original.
        EXPECT_EQ(CountEntries(Temp.Path()), 1);
    }
    EXPECT_TRUE(Asked.empty());
    try {
        CopyFileTo(file, vcl::UpperCase(file));
    } catch (const EFileOpError& e) {
        // The message must name the source as the caller spelled it, not the upper-case target.
        EXPECT_EQ(e.Message, vcl::FmtLoadStr(SCopyToItself, {file}));
    }
}

TEST_F(FileOpsTest, FolderIntoItselfOrItsSubfolderIsRefused) {
    std::string src = Temp / "src";
    ForceFolder(src + "\\sub");
    WriteFileText(src + "\\a.txt", "a");
    // Turned on with no answers queued, so a question asked ahead of the refusal would fail the
    // test.
    ConfirmCopyFolder = ConfirmMoveFolder = true;
    EXPECT_THROW(CopyFolderTo(src, src + "\\sub\\copy"), EFileOpError);
    EXPECT_THROW(CopyFolderTo(src, vcl::UpperCase(src) + "\\SUB\\copy"), EFileOpError);
    EXPECT_THROW(MoveFolderTo(src, src), EFileOpError);
    EXPECT_THROW(MoveFolderTo(src, ShortForm(src) + "\\sub\\x"), EFileOpError);
    // Trailing dots and blanks, '/' and "." name the same folders.
    EXPECT_THROW(MoveFolderTo(src, src + ". \\sub\\x"), EFileOpError);
    EXPECT_THROW(CopyFolderTo(src, src + "/sub./copy"), EFileOpError);
    EXPECT_THROW(CopyFolderTo(src, src + "\\.\\sub\\.\\copy"), EFileOpError);
    // The refusal has to come before the target is created; otherwise an empty folder would be
    // left inside the source.
    EXPECT_FALSE(FolderExists(src + "\\sub\\copy"));
    EXPECT_FALSE(FolderExists(src + "\\sub\\x"));
    EXPECT_EQ(ReadFileText(src + "\\a.txt"), "a");
    EXPECT_TRUE(Asked.empty());
    // A sibling whose name begins with the folder's is no sub-folder.
    ConfirmCopyFolder = false;
    EXPECT_TRUE(CopyFolderTo(src, src + "2"));
    EXPECT_EQ(ReadFileText(src + "2\\a.txt"), "a");
}

TEST_F(FileOpsTest, CopyQuestionsYesNoAllThenCancel) {
    std::string src = Temp / "src", dst = Temp / "dst";
    ForceFolder(src);
    for (int i = 1; i <= 5; ++i) WriteFileText(src + "\\f" + std::to_string(i) + ".txt", "data" + std::to_string(i));
    ConfirmCopyFile = true;
    // Entries come in name order on this file system; Yes, No, All: the
    // last two are not asked.
    DialogAnswers = {vcl::mbYes, vcl::mbNo, vcl::mbAll};
    // The result is true although f2 was declined: leaving out a file does not make the folder
    // copy fail.
    EXPECT_TRUE(CopyFolderTo(src, dst));
    EXPECT_EQ(Asked.size(), 3u);
    EXPECT_EQ(Asked[0], "Copy file " + src + "\\f1.txt ?");
    EXPECT_TRUE(FileExists(dst + "\\f1.txt"));
    EXPECT_FALSE(FileExists(dst + "\\f2.txt"));
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(ReadFileText(dst + "\\f" + std::to_string(i) + ".txt"), "data" + std::to_string(i));
    // "All" is remembered in YesToAll until ResetYesToAll, so each new action has to call that
    // first or its questions are skipped.
    EXPECT_TRUE(YesToAll.CopyFiles);

    // A new action asks again; Cancel ends it silently, what was done stays.
    ResetYesToAll();
    Asked.clear();
    std::string dst2 = Temp / "dst2";
    DialogAnswers = {vcl::mbYes, vcl::mbCancel};
    EXPECT_THROW(CopyFolderTo(src, dst2), vcl::EAbort);
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_TRUE(FileExists(dst2 + "\\f1.txt"));
    // f1 was copied after Yes; Cancel came at f2, so the new folder holds just one entry.
    EXPECT_EQ(CountEntries(dst2), 1);
}

TEST_F(FileOpsTest, ReplaceBoxAnswers) {
    std::string a = Temp / "a.bin", b = Temp / "b.bin", t = Temp / "t";
    ForceFolder(t);
    WriteFileText(a, std::string(1572864, 'n'));
    WriteFileText(b, "new b");
    WriteFileText(t + "\\a.bin", "old a");
    WriteFileText(t + "\\b.bin", "old b");
    ConfirmReplace = true;
    // Four steps are announced, and the bar must reach 1 after the first file even though that
    // file is declined. Without this, a run with declined files would end short of full.
    ProgressBox->Start(pmCopying, 4);
    // No keeps the old file and still moves the bar.
    BoxAnswers = {vcl::mrNo};
    EXPECT_FALSE(CopyFileTo(a, t + "\\a.bin"));
    EXPECT_EQ(ReadFileText(t + "\\a.bin"), "old a");
    EXPECT_EQ(ProgressBox->Gauge->Progress(), 1);
    // Cancel: the silent abort, the old file as it was, nothing left behind.
    BoxAnswers = {vcl::mrCancel};
    EXPECT_THROW(CopyFileTo(a, t + "\\a.bin"), vcl::EAbort);
    EXPECT_EQ(ReadFileText(t + "\\a.bin"), "old a");
    // Two entries are the two old targets; a partly written copy would make it three.
    EXPECT_EQ(CountEntries(t), 2);
    // Yes replaces; the box showed the new file as the source.
    BoxAnswers = {vcl::mrYes};
    ReplaceTexts.clear();
    EXPECT_TRUE(CopyFileTo(b, t + "\\b.bin"));
    EXPECT_EQ(ReadFileText(t + "\\b.bin"), "new b");
    // All answers the later replace questions of the same action.
    BoxAnswers = {vcl::mrAll};
    WriteFileText(t + "\\b.bin", "old b");
    EXPECT_TRUE(CopyFileTo(b, t + "\\b.bin"));
    EXPECT_TRUE(CopyFileTo(a, t + "\\a.bin"));
    EXPECT_EQ(ReadFileText(t + "\\a.bin").size(), 1572864u);
    // Three copies ran since the list was cleared, but only the Yes and All ones showed a box. The
    // third, of a.bin, was covered by All.
    EXPECT_EQ(ReplaceTexts.size(), 2u);
    // The replace box lives until the progress box hides.
    EXPECT_NE(ReplaceBox, nullptr);
    ProgressBox->Finish();
    EXPECT_EQ(ReplaceBox, nullptr);
    // The size of the file it showed for the 1.5 MB file.
    BoxAnswers = {vcl::mrNo};
    // Without this the All given above would still hold, no box would appear and the queued No
    // would be left over.
    ResetYesToAll();
    ReplaceTexts.clear();
    WriteFileText(t + "\\a.bin", std::string(1572864, 'o'));
    EXPECT_FALSE(CopyFileTo(b, t + "\\a.bin"));
    ASSERT_EQ(ReplaceTexts.size(), 1u);
    // rfind with position 0 tests for a prefix, so the text after the size is not compared.
    // 1572864 bytes are 1.5 * 1024 * 1024, giving "1.50 MB". The source b.bin has 5 bytes, so this
    // caption describes the existing target.
    EXPECT_EQ(ReplaceTexts[0].rfind("1.50 MB  ", 0), 0u) << ReplaceTexts[0];
}

TEST_F(FileOpsTest, ReadOnlyTargetAsksTheProtectedFileQuestion) {
    std::string s = Temp / "s.txt", t = Temp / "t.txt";
    WriteFileText(s, "new");
    WriteFileText(t, "old");
    SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_READONLY);
    ConfirmProtect = true;
    DialogAnswers = {vcl::mbNo};
    EXPECT_FALSE(CopyFileTo(s, t));
    EXPECT_EQ(ReadFileText(t), "old");
    EXPECT_TRUE(GetFileAttributesA(t.c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(Asked.size(), 1u);
    // The question names the protected file and the action: "Replace" for a read-only target here,
    // "Move" for a read-only source in the next test.
    EXPECT_EQ(Asked[0], vcl::FmtLoadStr(SProtectedFile, {t, "Replace"}));
    DialogAnswers = {vcl::mbCancel};
    EXPECT_THROW(MoveFileTo(s, t, AttrUnknown), vcl::EAbort);
    // Cancelling a move must leave both sides alone, the source as well as the target.
    EXPECT_EQ(ReadFileText(t), "old");
    EXPECT_EQ(ReadFileText(s), "new");
    DialogAnswers = {vcl::mbYes};
    EXPECT_TRUE(CopyFileTo(s, t));
    EXPECT_EQ(ReadFileText(t), "new");
    // Without the confirmation a read-only target is replaced after its
    // attributes are cleared.
    ConfirmProtect = false;
    WriteFileText(s, "newer");
    SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(CopyFileTo(s, t));
    EXPECT_EQ(ReadFileText(t), "newer");
    // Just s.txt and t.txt remain after the refused, cancelled and completed operations, so none
    // of them left a temporary file.
    EXPECT_EQ(CountEntries(Temp.Path()), 2);
}

TEST_F(FileOpsTest, MoveReadOnlyFileOnOneDriveAndAcrossDrives) {
    ConfirmProtect = true;
    std::string s = Temp / "ro.txt", t = Temp / "moved.txt";
    WriteFileText(s, "read only");
    SetFileAttributesA(s.c_str(), FILE_ATTRIBUTE_READONLY);
    DialogAnswers = {vcl::mbYes};
    EXPECT_TRUE(MoveFileTo(s, t, AttrUnknown));
    EXPECT_FALSE(FileExists(s));
    EXPECT_EQ(ReadFileText(t), "read only");
    EXPECT_EQ(Asked.at(0), vcl::FmtLoadStr(SProtectedFile, {s, "Move"}));

    // The checks on one drive have already run at this point, although the test is reported as
    // skipped.
    if (GetDriveTypeA("Q:\\") <= DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no drive Q: (scripts/test.sh maps it)";
    // The process id keeps runs going on at the same time apart; a folder left by an earlier run
    // with the same id is removed first.
    std::string q = "Q:\\fileops_" + std::to_string(GetCurrentProcessId());
    RemoveTree(q);
    ForceFolder(q);
    // Across drives: copied, the source's read-only bit cleared and the
    // source deleted; the target keeps the attribute. An old target is
    // replaced only by the whole new file.
    WriteFileText(q + "\\moved.txt", "old on q");
    ConfirmReplace = false;
    // The file is still read-only after the first move, so moving it again asks once more. If the
    // attribute had been lost, this answer would be left over and TearDown would fail.
    DialogAnswers = {vcl::mbYes};
    EXPECT_TRUE(MoveFileTo(t, q + "\\moved.txt", AttrUnknown));
    EXPECT_FALSE(FileExists(t));
    EXPECT_EQ(ReadFileText(q + "\\moved.txt"), "read only");
    EXPECT_TRUE(GetFileAttributesA((q + "\\moved.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CountEntries(q), 1);
    // A folder tree across drives and back.
    ConfirmProtect = false;
    std::string tree = Temp / "tree";
    ForceFolder(tree + "\\inner");
    WriteFileText(tree + "\\one.txt", "1");
    WriteFileText(tree + "\\inner\\two.txt", "22");
    FolderTransferBytes = 0;
    EXPECT_TRUE(MoveFolderTo(tree, q + "\\tree"));
    EXPECT_FALSE(FolderExists(tree));
    EXPECT_EQ(ReadFileText(q + "\\tree\\inner\\two.txt"), "22");
    // One byte in one.txt and two in inner\two.txt make 3, so files in sub-folders are counted as
    // well. The total is checked before the copy back, which transfers bytes of its own.
    EXPECT_EQ(FolderTransferBytes, 3);
    EXPECT_TRUE(CopyFolderTo(q + "\\tree", tree));
    EXPECT_EQ(ReadFileText(tree + "\\one.txt"), "1");
    // Windows refuses to delete a read-only file, so the attribute is cleared before the cleanup.
    SetFileAttributesA((q + "\\moved.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveTree(q);
}

TEST_F(FileOpsTest, MovedFolderKeepsDeclinedFilesAndTheirDescriptions) {
    UseDescriptions = true;
    DescriptionFile = "descript.ion";
    ConfirmProtect = true;
    std::string src = Temp / "src", dst = Temp / "dst";
    ForceFolder(src);
    WriteFileText(src + "\\a.txt", "a");
    WriteFileText(src + "\\b.txt", "b");
    SetFileAttributesA((src + "\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileText(src + "\\descript.ion", "a.txt the first\r\nb.txt the second\r\n");
    // Only b.txt is read-only, so there is one question. No leaves it in the source while a.txt
    // moves without being asked about.
    DialogAnswers = {vcl::mbNo};
    EXPECT_TRUE(MoveFolderTo(src, dst));
    EXPECT_EQ(ReadFileText(dst + "\\a.txt"), "a");
    EXPECT_FALSE(FileExists(dst + "\\b.txt"));
    EXPECT_EQ(ReadFileText(src + "\\b.txt"), "b");
    // Each description has to follow its file: the line of a.txt moves to the target's list and
    // that of b.txt stays in the source's. A list moved whole, or left whole, would fail two of
    // the four checks below.
    std::string srcDesc = ReadFileText(src + "\\descript.ion"), dstDesc = ReadFileText(dst + "\\descript.ion");
    EXPECT_NE(srcDesc.find("b.txt the second"), std::string::npos);
    EXPECT_EQ(srcDesc.find("a.txt"), std::string::npos);
    EXPECT_NE(dstDesc.find("a.txt the first"), std::string::npos);
    EXPECT_EQ(dstDesc.find("b.txt"), std::string::npos);
    // Moved again with the file let go, the folder and its file go.
    DialogAnswers = {vcl::mbYes};
    // The target exists already, so this move merges into it: the line of b.txt must join that of
    // a.txt, not replace the list.
    EXPECT_TRUE(MoveFolderTo(src, dst));
    EXPECT_FALSE(FolderExists(src));
    dstDesc = ReadFileText(dst + "\\descript.ion");
    EXPECT_NE(dstDesc.find("b.txt the second"), std::string::npos);
    EXPECT_NE(dstDesc.find("a.txt the first"), std::string::npos);
}

TEST_F(FileOpsTest, DeleteTreeWithAProtectedFileDeclined) {
    std::string d = Temp / "d";
    ForceFolder(d + "\\sub");
    WriteFileText(d + "\\x.txt", "x");
    WriteFileText(d + "\\sub\\keep.txt", "k");
    SetFileAttributesA((d + "\\sub\\keep.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ConfirmDelFolder = ConfirmProtect = true;
    // The folder question with All answers the sub-folder's; No keeps the
    // protected file, and its folders stay without an error.
    DialogAnswers = {vcl::mbAll, vcl::mbNo};
    // True even though d and d\sub remain, since a folder kept because of a declined file is not
    // an error. x.txt goes without a question because ConfirmDelFile is off.
    EXPECT_TRUE(DeleteFolderTree(d));
    EXPECT_FALSE(FileExists(d + "\\x.txt"));
    EXPECT_EQ(ReadFileText(d + "\\sub\\keep.txt"), "k");
    EXPECT_EQ(Asked.size(), 2u);
    ResetYesToAll();
    ConfirmDelFolder = false;
    // With the folder question off, one answer is enough: the one for keep.txt.
    DialogAnswers = {vcl::mbYes};
    EXPECT_TRUE(DeleteFolderTree(d));
    EXPECT_FALSE(FolderExists(d));
}

TEST_F(FileOpsTest, AFolderThatCannotBeCreatedRaises) {
    std::string f = Temp / "file";
    WriteFileText(f, "x");
    // The parent is a file, so Windows cannot create a folder below it.
    EXPECT_THROW(CreateFolderOrFail(f + "\\sub"), EFileOpError);
    // A target that is a file is no folder to copy into.
    ForceFolder(Temp / "src");
    WriteFileText(Temp / "src\\a.txt", "a");
    EXPECT_THROW(CopyFolderTo(Temp / "src", f), EFileOpError);
    EXPECT_EQ(ReadFileText(f), "x");
}

TEST_F(FileOpsTest, TreeOfAThousandFiles) {
    std::string src = Temp / "big", dst = Temp / "copy", moved = Temp / "moved";
    for (int d = 0; d < 10; ++d) {
        std::string sub = src + "\\d" + std::to_string(d);
        ForceFolder(sub);
        // File i holds i bytes, so a folder's hundred files add up to 0 + 1 + ... + 99 = 4950
        // bytes, and the ten folders to 49500. Each f0.txt is empty, which also checks that files
        // without data are copied and counted.
        for (int i = 0; i < 100; ++i) WriteFileText(sub + "\\f" + std::to_string(i) + ".txt", std::string(size_t(i), 'z'));
    }
    ProgressBox->Start(pmCopying, 1000);
    FolderTransferBytes = 0;
    EXPECT_TRUE(CopyFolderTo(src, dst));
    // The bar moves one step per file and not by bytes, so it ends exactly at the 1000 given to
    // Start.
    EXPECT_EQ(ProgressBox->Gauge->Progress(), 1000);
    EXPECT_EQ(FolderTransferBytes, 10 * 4950);
    ProgressBox->Finish();
    TFolderStats st;
    // Counts again from the disk, independently of the totals the copy kept for itself.
    GetFolderStats(st, dst, true);
    EXPECT_EQ(st.Files, 1000);
    EXPECT_EQ(st.Size, 10 * 4950);
    ProgressBox->Start(pmMoving, 1000);
    EXPECT_TRUE(MoveFolderTo(dst, moved));
    ProgressBox->Finish();
    EXPECT_FALSE(FolderExists(dst));
    TFolderStats st2;
    GetFolderStats(st2, moved, true);
    EXPECT_EQ(st2.Files, 1000);
    // After the move dst no longer exists, so it must not be listed as a folder that changed.
    EXPECT_TRUE(ChangedFolders.Count() == 0 || !ChangedFolders.Contains(dst));
}

namespace {
// Presses the progress box's Cancel button (a real click message) once the
// copy engine has copied AT bytes of the action, and then lets the engine's
// hook see it.
struct TCancelAt {
    // Compared with BytesCopied each time the engine calls back; the click comes at the first call
    // that finds this many bytes or more.
    int64_t At;
    // When true, the callback that clicks returns without calling CopyProgressCallback, so the
    // click stays in the queue until a later check finds it.
    bool BetweenFiles;
    bool Clicked = false;
    // Stays true once the other window has been seen disabled in any callback, because it is
    // enabled again by the time the test can look.
    bool FormsDisabledMeanwhile = false;
    HWND Other = nullptr;
    void operator()() {
        if (Other && !IsWindowEnabled(Other)) FormsDisabledMeanwhile = true;
        if (!Clicked && BytesCopied >= At) {
            Clicked = true;
            ClickLater(ProgressBox->CancelBtn->Handle());
            // The box looks at its queue once its interval has passed on the
            // tick count (which moves in steps of about 16 ms): after that the
            // very next check must act on the click.
            const DWORD t0 = GetTickCount();
            // The unsigned difference of tick counts stays right when the counter wraps around.
            // The loop waits until more than the interval has passed, and the two-second limit
            // ends it should the tick count stand still.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (DWORD(GetTickCount() - t0) <= ProgressLookInterval && std::chrono::steady_clock::now() < end) Sleep(1);
            if (BetweenFiles) return;   // acted on by the next file's check
        }
        // Reached in each call except the one that clicks between files, so the progress box
        // otherwise works as it does in normal use.
        CopyProgressCallback();
    }
};
} // namespace

TEST_F(FileOpsTest, CancelThroughTheProgressBoxInAFileAndBetweenFiles) {
    std::string src = Temp / "src", dst = Temp / "dst";
    ForceFolder(src);
    ForceFolder(dst);
    WriteFileText(src + "\\1first.txt", std::string(1000, '1'));
    WriteFileText(src + "\\2large.bin", std::string(4 << 20, 'L'));
    WriteFileText(src + "\\3last.txt", "3");
    WriteFileText(dst + "\\2large.bin", "the old large file");
    // A small buffer gives the engine many callbacks within the 4 MB file; one large enough for
    // the whole file could leave no point inside it at which to cancel.
    CopyBufferSize = 64 * 1024;

    vcl::TForm* other = vcl::Application->CreateForm<vcl::TForm>();
    other->Show();
    for (bool between : {false, true}) {
        SCOPED_TRACE(between ? "between files" : "inside the large file");
        // 1000 bytes are reached as soon as 1first.txt is done. 1000 + 1048576 = 1049576 is
        // reached 1 MB into 2large.bin, which is sixteen buffers of 64 KB.
        TCancelAt cancel{between ? 1000 : 1000 + 1024 * 1024, between};
        cancel.Other = other->Handle();
        // std::ref makes the link call this very object. A copy would keep Clicked and
        // FormsDisabledMeanwhile to itself, and the checks below would read false.
        FileOpsLinks.CopyCallback = std::ref(cancel);
        vcl::TStringList names;
        for (const char* n : {"1first.txt", "2large.bin", "3last.txt"}) names.Add(src + "\\" + n);
        BoxAnswers = {vcl::mrOk};   // Copy
        EXPECT_THROW(DropFileListInto(names, dst), vcl::EAbort);
        EXPECT_TRUE(cancel.Clicked);
        EXPECT_TRUE(cancel.FormsDisabledMeanwhile);
        EXPECT_EQ(ReadFileText(dst + "\\1first.txt").size(), 1000u);
        // The old target must survive a cancel in the middle of its replacement, so it may give
        // way only once the new file is complete.
        EXPECT_EQ(ReadFileText(dst + "\\2large.bin"), "the old large file");
        EXPECT_FALSE(FileExists(dst + "\\3last.txt"));
        EXPECT_EQ(CountEntries(dst), 2);   // no partial or temporary file
        EXPECT_EQ(CountEntries(src), 3);
        // An abort has to undo the state of the operation as a normal end does: the box hidden,
        // the other windows enabled and the busy state cleared.
        EXPECT_FALSE(IsWindowVisible(ProgressBox->Handle()));
        EXPECT_TRUE(IsWindowEnabled(other->Handle()));
        EXPECT_FALSE(FileOpBusy());
        // Takes away what this round copied, so the second round starts from the same target
        // folder.
        DeleteFileA((dst + "\\1first.txt").c_str());
    }
    delete other;
}

TEST_F(FileOpsTest, DropListWithVanishedNames) {
    std::string dst = Temp / "dst";
    ForceFolder(dst);
    vcl::TStringList gone;
    gone.Add(Temp / "nothere.txt");
    gone.Add(Temp / "neither.txt");
    try {
        // No box answer is queued, so the error must come before the Copy or Move box is shown.
        DropFileListInto(gone, dst);
        ADD_FAILURE() << "no error";
    } catch (const EFileOpError& e) {
        EXPECT_EQ(e.Message, "No files were found.");
    }
    std::string src = Temp / "src";
    ForceFolder(src);
    WriteFileText(src + "\\here.txt", "here");
    vcl::TStringList mixed;
    mixed.Add(Temp / "nothere.txt");
    mixed.Add(src + "\\here.txt");
    // One name of the two still exists. The missing one is passed over without an error and the
    // other is moved.
    BoxAnswers = {vcl::mrYes};   // Move
    DropFileListInto(mixed, dst);
    EXPECT_EQ(ReadFileText(dst + "\\here.txt"), "here");
    EXPECT_FALSE(FileExists(src + "\\here.txt"));
    // Cancel in the drop box touches nothing.
    WriteFileText(src + "\\again.txt", "again");
    vcl::TStringList again;
    again.Add(src + "\\again.txt");
    BoxAnswers = {vcl::mrCancel};
    EXPECT_THROW(DropFileListInto(again, dst), vcl::EAbort);
    EXPECT_TRUE(FileExists(src + "\\again.txt"));
    EXPECT_FALSE(FileExists(dst + "\\again.txt"));
}

TEST_F(FileOpsTest, WorkWaitsWhileAnOperationRuns) {
    std::string src = Temp / "a.txt";
    WriteFileText(src, "a");
    std::vector<std::string> order;
    ConfirmCopyFile = true;
    // Takes the place of the fixture's hook, so DialogAnswers and Asked play no part in this test.
    vcl::TestHooks.OnMessageDialogShow = [&](vcl::TMessageForm& d) {
        // A timer refresh or a macro arriving while the question is up.
        RunWhenIdle([&] { order.push_back("refresh"); });
        // The refresh was handed over before this line runs, yet "question" must come first in the
        // list: work is held back while a file operation is under way and runs when it has ended.
        order.push_back("question");
        ClickLater(d.Button(vcl::mbYes)->Handle());
    };
    EXPECT_TRUE(FileOpsLinks.CopyFileTo(src, Temp / "b.txt"));
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "question");
    EXPECT_EQ(order[1], "refresh");
    // With no operation running, the work is carried out inside the call itself, which is why the
    // next line can check it at once.
    RunWhenIdle([&] { order.push_back("now"); });
    EXPECT_EQ(order.back(), "now");
}

TEST_F(FileOpsTest, AskCreateFolder) {
    // Neither "new" nor "deeper" exists, so a Yes has to create both levels.
    std::string p = Temp / "new\\deeper";
    DialogAnswers = {vcl::mbNo, vcl::mbYes};
    EXPECT_EQ(AskCreateFolder(p), vcl::mrNo);
    EXPECT_FALSE(FolderExists(p));
    EXPECT_EQ(AskCreateFolder(p), vcl::mrYes);
    EXPECT_TRUE(FolderExists(p));
    EXPECT_EQ(AskCreateFolder(p), vcl::mrYes);   // no question now
    EXPECT_EQ(Asked.size(), 2u);
}
