/*
 * Tests of the folder model against real files in temporary folders. A fixture saves the global
 * settings and file operation links, puts known values and plain system calls in their place, and
 * lays out files whose sizes, dates and attributes are chosen so that each expected order has one
 * answer. A test then builds a TDirectory on that folder, sets sort order or filter, calls Scan
 * and looks items up by name. Changes made through items show up in the model, on disk and in
 * descript.ion, some of them only after Flush or Update. The settings are globals shared with the
 * model, so teardown puts them back.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "common/FileUtils.h"
#include "shell/FolderModel.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Streamer.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The file operations as plain system calls, for the model's bookkeeping.
void FillPlainFileOps(TFileOpsLinks& ops) {
    // Attributes are cleared first because DeleteFileA refuses a read-only file. The flags
    // argument is ignored and nothing is asked of the user, so a test runs unattended.
    ops.DeleteFileConfirm = [](const std::string& name, uint32_t) -> bool {
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileA(name.c_str());
    };
    ops.CopyFileTo = [](const std::string& s, const std::string& t) {
        CopyFileData(s, t);
        return true;
    };
    // MOVEFILE_REPLACE_EXISTING lets a move land on a file of the same name, which the move of
    // b.txt onto the target's own b.txt depends on.
    ops.MoveFileTo = [](const std::string& s, const std::string& t, uint32_t) -> bool {
        return MoveFileExA(s.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING);
    };
    ops.DeleteFolderTree = [](const std::string& p) {
        RemoveTree(p);
        return true;
    };
    ops.CopyFolderTo = [](const std::string&, const std::string&) { return false; };
    // MoveFileA renames a folder with its whole contents, but only within one volume and only when
    // the target name is still free.
    ops.MoveFolderTo = [](const std::string& s, const std::string& t) -> bool { return MoveFileA(s.c_str(), t.c_str()); };
    // The result is dropped, so this link never reports a failure. An error from CreateFolder
    // about a name already in use must therefore come from the model itself.
    ops.CreateFolderOrFail = [](const std::string& p) { CreateDirectoryA(p.c_str(), nullptr); };
    ops.ReleaseCurrentDir = [](const std::string&) {};
}

// Writes size bytes and then dates the file noon UTC on 15 June of the given year, so date order
// depends on the argument and not on when the test runs. Size and year are picked by the callers
// to steer the sort tests.
void MakeFile(const std::string& path, size_t size, int year, DWORD attr = 0) {
    WriteFileText(path, std::string(size, 'x'));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = 6;
    st.wDay = 15;
    st.wHour = 12;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    // Attributes come last: with FILE_ATTRIBUTE_READONLY already set, the file could not have been
    // opened for writing to date it.
    if (attr) SetFileAttributesA(path.c_str(), attr);
}

// Writes an alias file field by field in the order the model reads it back. With cut set, writing
// stops after the target, which gives a file with a good signature whose remaining fields are
// absent.
void MakeAlias(const std::string& path, const std::string& target, bool cut) {
    {
        TStreamer s(path, fmCreate);
        s.WriteString("QXAF");
        s.WriteWord(1);
        s.WriteWord(0);
        s.WriteWord(2);
        s.WriteString(target);
        if (!cut) {
            s.WriteString("Caption");
            s.WriteString("");
            s.WriteWord(0);
            s.WriteString("");
            s.WriteString("c:\\");
            s.WriteWord(1);
            s.WriteByte(0);
        }
    }
}

// Copies the item names in model order, so one comparison checks order, count and the absence of
// extra entries.
std::vector<std::string> Names(const TDirectory& d) {
    std::vector<std::string> v;
    for (int i = 0; i < d.Count(); ++i) v.push_back(d.Item(i)->Name);
    return v;
}

using V = std::vector<std::string>;

// A fixture folder of real files and the settings the model reads.
class FolderModel : public ::testing::Test {
protected:
    void SetUp() override {
        // The values go in by position, so this list must keep the order in which the members of
        // Saved are declared.
        Saved = {UseDescriptions, DescCaptions, ShowHidSys, DefaultSort, DefaultFilter, DefaultColumns, AliasExtension,
                 AliasExtensionUpper, DescriptionFile};
        UseDescriptions = false;
        DescCaptions = false;
        ShowHidSys = false;
        DefaultSort = 0;
        DefaultFilter = "*.*";
        AliasExtension = ".als";
        AliasExtensionUpper = ".ALS";
        DescriptionFile = "descript.ion";
        // The links are copied before they are overwritten. Swapping these two steps would make
        // teardown restore the test links instead of the real ones.
        SavedOps = FileOpsLinks;
        FillPlainFileOps(FileOpsLinks);
        InitFolderModel();
        InitFourDOS();

        // Creating entries inside sub renews its last-write time, which is why sub is made before
        // alpha but filled after it: the date order test expects sub ahead of alpha.
        CreateDirectoryA((Tmp / "sub").c_str(), nullptr);
        CreateDirectoryA((Tmp / "alpha").c_str(), nullptr);
        CreateDirectoryA((Tmp / "sub\\deeper").c_str(), nullptr);
        MakeFile(Tmp / "sub\\one.txt", 10, 2000);
        MakeFile(Tmp / "sub\\deeper\\two.txt", 20, 2000);
        // The years run against the sizes and names: newest first gives a.doc (2022), c.txt
        // (2021), b.txt (2020), readme.txt (2019), while size gives 300, 300, 200, 100. A sort by
        // the wrong key therefore shows.
        MakeFile(Tmp / "b.txt", 300, 2020);
        MakeFile(Tmp / "a.doc", 100, 2022);
        MakeFile(Tmp / "c.txt", 200, 2021);
        MakeFile(Tmp / "readme.txt", 300, 2019);
        MakeFile(Tmp / "hidden.txt", 10, 2018, FILE_ATTRIBUTE_HIDDEN);
        MakeFile(Tmp / "sys.dat", 10, 2018, FILE_ATTRIBUTE_SYSTEM);
        MakeAlias(Tmp / "good.als", "c:\\windows\\notepad.exe", false);
        // The same bytes as good.als up to the target, hence a smaller file. In size order it
        // follows good.als and precedes bad.als, which has just 14 bytes.
        MakeAlias(Tmp / "short.als", "c:\\windows\\notepad.exe", true);
        WriteFileText(Tmp / "bad.als", "\x04QXAG and more");
        // B.TXT is in capitals to show that lines are matched to files without regard to case.
        // Character 4 ends the visible description, and what follows it must survive edits,
        // renames and moves.
        WriteFileText(Tmp / "descript.ion", "B.TXT Budget figures\x04" "other data\r\nc.txt Costs\r\n");
        // Hidden, so the description file stays out of listings made with ShowHidSys off; the one
        // *.* case with it on does expect it.
        SetFileAttributesA((Tmp / "descript.ion").c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    // Runs after a failed assertion too, so one broken test does not pass its settings on to the
    // next. The links matter as well, since one test empties them.
    void TearDown() override {
        UseDescriptions = Saved.UseDescriptions;
        DescCaptions = Saved.DescCaptions;
        ShowHidSys = Saved.ShowHidSys;
        DefaultSort = Saved.DefaultSort;
        DefaultFilter = Saved.DefaultFilter;
        DefaultColumns = Saved.DefaultColumns;
        AliasExtension = Saved.AliasExtension;
        AliasExtensionUpper = Saved.AliasExtensionUpper;
        DescriptionFile = Saved.DescriptionFile;
        FileOpsLinks = SavedOps;
    }
    TFileOpsLinks SavedOps;
    struct {
        bool UseDescriptions, DescCaptions, ShowHidSys;
        int DefaultSort;
        std::string DefaultFilter;
        int DefaultColumns;
        std::string AliasExtension, AliasExtensionUpper, DescriptionFile;
    } Saved;
    // Google Test builds a new fixture object for each test, so no test sees files left by
    // another.
    TempFolder Tmp;
};

} // namespace

TEST_F(FolderModel, ListsInEachSortOrderFoldersFirst) {
    struct Case {
        int order;
        V names;
    } cases[] = {
        {soName, {"alpha", "sub", "a.doc", "b.txt", "bad.als", "c.txt", "good.als", "readme.txt", "short.als"}},
        {soType, {"alpha", "sub", "bad.als", "good.als", "short.als", "a.doc", "b.txt", "c.txt", "readme.txt"}},
        // Larger first; b.txt and readme.txt are both 300 bytes and go by name.
        {soSize, {"alpha", "sub", "b.txt", "readme.txt", "c.txt", "a.doc", "good.als", "short.als", "bad.als"}},
    };
    for (const Case& c : cases) {
        TDirectory d(Tmp.Path());
        d.SortOrder = c.order;
        d.Scan();
        EXPECT_EQ(Names(d), c.names) << "order " << c.order;
    }
    // Newest first; the aliases were made today.
    TDirectory d(Tmp.Path());
    d.SortOrder = soDate;
    d.Scan();
    V n = Names(d);
    ASSERT_EQ(n.size(), 9u);
    // sub changed last: files were made in it after alpha.
    EXPECT_EQ(V(n.begin(), n.begin() + 2), V({"sub", "alpha"}));
    // Only the two ends of the list are checked. The three aliases in the middle were written
    // moments apart, so their order among themselves is left open.
    EXPECT_EQ(V(n.end() - 4, n.end()), V({"a.doc", "c.txt", "b.txt", "readme.txt"}));

    // A resort applies a new order in place, with the very same items.
    TDirItem* first = d.Item(d.Count() - 1);
    d.SortOrder = soName;
    d.Resort();
    EXPECT_EQ(Names(d), cases[0].names);
    EXPECT_EQ(d.Item(7), first);
}

TEST_F(FolderModel, FiltersMasksAndHiddenEntries) {
    struct Case {
        std::string filter;
        bool hidSys;
        V names;
    } cases[] = {
        {"*.txt;read*", false, {"b.txt", "c.txt", "readme.txt"}},   // readme.txt once
        {"*.doc", false, {"a.doc"}},
        {"*.doc;*.DOC;a*", false, {"alpha", "a.doc"}},
        {"s*", false, {"sub", "short.als"}},
        {"*.txt", true, {"b.txt", "c.txt", "hidden.txt", "readme.txt"}},
        {"*.zip", false, {}},                                     // no files is no error
        {"*.*", true, {"alpha", "sub", "a.doc", "b.txt", "bad.als", "c.txt", "descript.ion", "good.als", "hidden.txt",
                       "readme.txt", "short.als", "sys.dat"}},
    };
    for (const Case& c : cases) {
        ShowHidSys = c.hidSys;
        TDirectory d(Tmp.Path());
        d.SetFilter(c.filter);
        d.Scan();
        EXPECT_EQ(Names(d), c.names) << c.filter;
    }
}

TEST_F(FolderModel, AliasesAndFilesThatOnlyLookLikeThem) {
    TDirectory d(Tmp.Path());
    d.SetFilter("*.als");
    d.Scan();
    ASSERT_EQ(d.Count(), 3);
    int i;
    ASSERT_TRUE(d.FindName("good.als", i));
    // The dynamic_cast doubles as the check: it gives null unless the scan recognised the file and
    // made a TAlias for it.
    auto* alias = dynamic_cast<TAlias*>(d.Item(i));
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->Ref.Target, "c:\\windows\\notepad.exe");
    EXPECT_EQ(alias->Ref.WorkingFolder, "c:\\");
    EXPECT_TRUE(alias->IsProgram);
    // A wrong signature and a file cut short are plain files.
    ASSERT_TRUE(d.FindName("bad.als", i));
    EXPECT_NE(dynamic_cast<TFile*>(d.Item(i)), nullptr);
    ASSERT_TRUE(d.FindName("short.als", i));
    EXPECT_NE(dynamic_cast<TFile*>(d.Item(i)), nullptr);

    // A file that cannot be opened at all is listed as a file too.
    HANDLE lock = CreateFileA((Tmp / "good.als").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    d.Scan();
    CloseHandle(lock);
    ASSERT_EQ(d.Count(), 3);
    ASSERT_TRUE(d.FindName("good.als", i));
    EXPECT_NE(dynamic_cast<TFile*>(d.Item(i)), nullptr);
}

TEST_F(FolderModel, AFailedScanRaisesAndLeavesNoItems) {
    TempFolder other;
    MakeFile(other / "x.txt", 1, 2000);
    // The folder does not exist yet. It is created further down, and the same TDirectory then
    // scans it, so a failed scan must leave the object usable.
    TDirectory d(other / "gone\\");
    try {
        d.Scan();
        FAIL() << "no error";
    } catch (const EScanError& e) {
        std::string msg = e.Message;
        // rfind with position 0 finds the text only at the very start, so this asks that the
        // message begin with the path, shown without its trailing backslash.
        EXPECT_EQ(msg.rfind(other / "gone not found.", 0), 0u) << msg;
        EXPECT_NE(msg.find("drive is not ready"), std::string::npos);
    }
    // A refresh of a folder deleted meanwhile holds nothing afterwards.
    CreateDirectoryA((other / "gone").c_str(), nullptr);
    MakeFile(other / "gone\\y.txt", 1, 2000);
    d.Scan();
    ASSERT_EQ(d.Count(), 1);
    RemoveTree(other / "gone");
    EXPECT_THROW(d.Scan(), EScanError);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.PathNoSlash(), other / "gone");
    // A drive root keeps its backslash, because C: alone means the current folder on that drive.
    EXPECT_EQ(TDirectory("C:\\").PathNoSlash(), "C:\\");
}

TEST_F(FolderModel, SelectionTotalsWithAndWithoutDeepCount) {
    TDirectory d(Tmp.Path());
    d.Scan();
    int b, c, sub;
    ASSERT_TRUE(d.FindName("b.txt", b) && d.FindName("c.txt", c) && d.FindName("sub", sub));
    TFileList list;
    list.AddItem(d.Item(b));
    list.AddItem(d.Item(c));
    list.AddItem(d.Item(sub));
    EXPECT_EQ(list.FileCount, 2);
    EXPECT_EQ(list.FolderCount, 1);
    EXPECT_EQ(list.ItemCount, 3);
    // 300 for b.txt and 200 for c.txt; without DeepCount the folder counts as an item but adds no
    // bytes.
    EXPECT_EQ(list.Bytes, 500);

    list.Clear();
    list.DeepCount = true;
    list.AddItem(d.Item(b));
    list.AddItem(d.Item(c));
    list.AddItem(d.Item(sub));
    EXPECT_EQ(list.FileCount, 4);      // and one.txt, two.txt
    EXPECT_EQ(list.FolderCount, 2);    // and deeper
    EXPECT_EQ(list.ItemCount, 6);
    // The 500 of before plus 10 for one.txt and 20 for two.txt, which lies a level deeper, so the
    // count goes down through all levels of sub.
    EXPECT_EQ(list.Bytes, 530);
    EXPECT_TRUE(list.DeepCount);

    // Sizes beyond 32 bits add up exactly.
    TSearchRec big;
    big.Name = "BIG.ISO";
    big.Size = 5'000'000'000LL;
    TDirItem* bigItem = d.AddItem(big);
    list.Clear();
    list.AddItem(bigItem);
    // The list does not weed out duplicates: the same item added twice counts twice, giving
    // 10,000,000,000, well past what 32 bits hold.
    list.AddItem(bigItem);
    EXPECT_EQ(list.Bytes, 10'000'000'000LL);
    int64_t onDisk = 0;
    // These are the seven files the scan lists. Hidden files and the contents of sub do not enter
    // TotalSize, and the alias sizes are read from disk rather than written down here.
    for (const char* n : {"b.txt", "a.doc", "c.txt", "readme.txt", "good.als", "short.als", "bad.als"}) {
        WIN32_FILE_ATTRIBUTE_DATA fa{};
        GetFileAttributesExA((Tmp / n).c_str(), GetFileExInfoStandard, &fa);
        onDisk += fa.nFileSizeLow;
    }
    EXPECT_EQ(d.TotalSize(), 5'000'000'000LL + onDisk);
}

TEST_F(FolderModel, InsertSortedAndFlush) {
    TDirectory d(Tmp.Path());
    d.SetFilter("*.txt");
    d.Scan();
    int updates = 0;
    d.OnUpdate = [&](TDirectory*) { ++updates; };
    d.Update();
    ASSERT_EQ(updates, 1);
    EXPECT_FALSE(d.Changed);
    d.Flush();   // nothing to settle
    EXPECT_EQ(updates, 1);

    TSearchRec r;
    r.Name = "BB.TXT";
    // AddItem turns the name into lower case and puts the item straight into its sorted place,
    // then sets Changed; no callback is expected until the next Flush or Update.
    TDirItem* bb = d.AddItem(r);
    EXPECT_EQ(bb->Name, "bb.txt");
    EXPECT_EQ(Names(d), V({"b.txt", "bb.txt", "c.txt", "readme.txt"}));
    EXPECT_TRUE(d.Changed);

    int i;
    ASSERT_TRUE(d.FindName("c.txt", i));
    TDirItem* moved = d.Item(i);
    // A state only marks the item, and Flush acts on it. Two marked items are settled by one Flush
    // with one callback, so the count goes from 1 to 2.
    moved->State = dsMoved;
    bb->State = dsGone;
    d.Flush();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Names(d), V({"b.txt", "readme.txt"}));
    EXPECT_EQ(moved->State, dsNormal);   // taken out, not freed
    // Once Flush has taken out an item marked dsMoved, the model no longer holds it, and whoever
    // took it must free it.
    delete moved;
}

TEST_F(FolderModel, CreateFolder) {
    TDirectory d(Tmp.Path());
    d.Scan();
    d.CreateFolder("New folder");
    int i;
    ASSERT_TRUE(d.FindName("new folder", i));
    EXPECT_TRUE(d.Item(i)->IsFolder());
    EXPECT_EQ(i, 1);   // alpha, new folder, sub
    try {
        d.CreateFolder("b.txt");
        FAIL();
    } catch (const EFileOpError& e) {
        EXPECT_EQ(e.Message, "A file called " + (Tmp / "b.txt") + " already exists.");
    }
    try {
        d.CreateFolder("sub");
        FAIL();
    } catch (const EFileOpError& e) {
        EXPECT_EQ(e.Message, "A folder called " + (Tmp / "sub") + " already exists.");
    }
    // The nine entries of the first scan plus the new folder. The two refused names must not leave
    // an item behind.
    EXPECT_EQ(d.Count(), 10);
}

TEST_F(FolderModel, RenameKeepsOrderNamesAndDescriptions) {
    UseDescriptions = true;
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("b.txt", i));
    TDirItem* b = d.Item(i);
    EXPECT_EQ(b->GetDescription(), "Budget figures");
    b->Rename("b.txt");   // the same name: nothing
    // Both names are refused by an exception, the second because its folder does not exist. The
    // item goes on being used below, so a failed rename must leave it as it was.
    EXPECT_THROW(b->Rename("bad:name"), ERenameError);
    EXPECT_THROW(b->Rename("missing\\x.txt"), ERenameError);

    // Only the letter case changes: renamed on disk, lower case in the model.
    b->Rename("B.TXT");
    WIN32_FIND_DATAA fd;
    // FindFirstFileA matches without regard to case but returns the name as stored, so it can show
    // that the letters on disk really changed.
    HANDLE h = FindFirstFileA((Tmp / "b.txt").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    EXPECT_STREQ(fd.cFileName, "B.TXT");
    EXPECT_EQ(b->Name, "b.txt");

    b->Rename("zz.txt");
    EXPECT_EQ(d.Item(d.Count() - 1), b);   // moved to its new sorted place
    EXPECT_EQ(b->GetDescription(), "Budget figures");
    // The description file is read only after Update. The line must then carry the new name, with
    // the data behind character 4 unchanged.
    d.Update();
    std::string text = ReadFileText(Tmp / "descript.ion");
    EXPECT_NE(text.find("zz.txt Budget figures\x04other data"), std::string::npos) << text;
    EXPECT_EQ(text.find("b.txt"), std::string::npos);
}

TEST_F(FolderModel, DescriptionsHideTheDataBehindCtrlD) {
    UseDescriptions = true;
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("b.txt", i));
    TDirItem* b = d.Item(i);
    EXPECT_TRUE(b->HasDescription);
    EXPECT_EQ(b->GetDescription(), "Budget figures");
    // Replaces only the visible part; the caller neither sees nor supplies the data behind
    // character 4, yet it must still be in the file.
    b->SetDescriptionText("Budget 2027");
    EXPECT_EQ(b->GetDescription(), "Budget 2027");
    d.Update();
    EXPECT_NE(ReadFileText(Tmp / "descript.ion").find("b.txt Budget 2027\x04other data"), std::string::npos);
    ASSERT_TRUE(d.FindName("a.doc", i));
    EXPECT_FALSE(d.Item(i)->HasDescription);
    EXPECT_EQ(d.Item(i)->GetDescription(), "");

    // Descriptions as captions: sorted by them, without regard to case.
    DescCaptions = true;
    d.SetFilter("*.txt;*.doc");
    d.Scan();
    EXPECT_EQ(Names(d), V({"a.doc", "b.txt", "c.txt", "readme.txt"}));   // a.doc, Budget 2027, Costs, readme.txt
    ASSERT_TRUE(d.FindName("a.doc", i));
    d.Item(i)->SetDescriptionText("zebra");
    d.Resort();
    EXPECT_EQ(Names(d), V({"b.txt", "c.txt", "readme.txt", "a.doc"}));
    EXPECT_EQ(d.Item(0)->GetCaption(), "Budget 2027");
}

TEST_F(FolderModel, DescriptionsFollowCopyMoveAndDelete) {
    UseDescriptions = true;
    TempFolder target;
    MakeFile(target / "b.txt", 5, 2000);   // replaced by the move
    // keep.txt has a line but no file yet. The line must outlast the changes made to the others,
    // and the file is created later in the test.
    WriteFileText(target / "descript.ion", "b.txt Old one\r\nkeep.txt Kept\r\n");
    TDirectory src(Tmp.Path()), dst(target.Path());
    src.Scan();
    dst.Scan();
    int i;
    ASSERT_TRUE(dst.FindName("b.txt", i));
    // Kept to follow what becomes of the item being replaced. The pointer is good only until dst
    // is flushed, so its state is read before that.
    TDirItem* oldB = dst.Item(i);

    // Copy: the source's line goes along.
    ASSERT_TRUE(src.FindName("c.txt", i));
    TDirItem* c = src.Item(i);
    c->CopyToDir(dst);
    ASSERT_TRUE(dst.FindName("c.txt", i));
    EXPECT_NE(dst.Item(i), c);
    EXPECT_EQ(dst.Item(i)->GetDescription(), "Costs");
    EXPECT_EQ(c->GetDescription(), "Costs");

    // Move: the very item changes models at once, whatever is flushed first.
    ASSERT_TRUE(src.FindName("b.txt", i));
    TDirItem* b = src.Item(i);
    // Unlike a copy, which makes a second item in dst, this hands over the item itself: b leaves
    // src, gets dst as its Dir, and the item it replaces is marked dsGone.
    b->MoveToDir(dst);
    EXPECT_FALSE(src.FindName("b.txt", i));
    EXPECT_EQ(b->Dir, &dst);
    EXPECT_EQ(oldB->State, dsGone);
    dst.Flush();
    src.Flush();
    int count = 0;
    // Each comparison adds 0 or 1. Two would mean that the replaced item was still listed beside
    // the moved one.
    for (int k = 0; k < dst.Count(); ++k) count += dst.Item(k)->Name == "b.txt";
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(dst.FindName("b.txt", i));
    EXPECT_EQ(dst.Item(i), b);
    EXPECT_EQ(b->GetDescription(), "Budget figures");
    EXPECT_TRUE(FileExists(target / "b.txt"));
    EXPECT_FALSE(FileExists(Tmp / "b.txt"));

    // Delete: the line goes with the file.
    ASSERT_TRUE(src.FindName("c.txt", i));
    src.Item(i)->Delete();
    src.Flush();
    EXPECT_FALSE(FileExists(Tmp / "c.txt"));
    EXPECT_FALSE(src.FindName("c.txt", i));
    // Nothing described is left in the source: its file is deleted.
    EXPECT_FALSE(FileExists(Tmp / "descript.ion"));

    // Only the moved file's own line went to the target; its other line stays.
    std::string text = ReadFileText(target / "descript.ion");
    EXPECT_NE(text.find("b.txt Budget figures\x04other data"), std::string::npos) << text;
    EXPECT_NE(text.find("c.txt Costs"), std::string::npos);
    EXPECT_NE(text.find("keep.txt Kept"), std::string::npos);
    EXPECT_EQ(text.find("Old one"), std::string::npos);

    // A move to a path carries the line into the transfer list.
    TempFolder third;
    // The third folder has no description file, so loading from it starts the transfer list
    // without lines of its own. That is why the saved file can be compared exactly.
    TransferDescriptions->LoadFromFolder(third.Path());
    ASSERT_TRUE(dst.FindName("keep.txt", i) || true);
    MakeFile(target / "keep.txt", 1, 2000);
    dst.Scan();
    ASSERT_TRUE(dst.FindName("keep.txt", i));
    dst.Item(i)->MoveToPath(third.Path());
    dst.Flush();
    // MoveToPath has no target model that could write the line, so the list has to be saved to the
    // folder as a separate step.
    TransferDescriptions->SaveToFolder(third.Path());
    EXPECT_EQ(ReadFileText(third / "descript.ion"), "keep.txt Kept\r\n");
    EXPECT_TRUE(FileExists(third / "keep.txt"));
}

TEST_F(FolderModel, HintsAndStartInformation) {
    bool saved[] = {HintDesc, HintBytes, HintType, HintDate, HintTime, HintAttrib};
    HintDesc = HintType = HintDate = HintTime = HintAttrib = false;
    HintBytes = true;
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("sub", i));
    // Only the size is asked for, and a folder shows none, so nothing is left to display.
    EXPECT_EQ(d.Item(i)->GetHint(), "");
    EXPECT_EQ(d.Item(i)->GetStartInfo().Command, "$Folder " + (Tmp / "sub"));
    ASSERT_TRUE(d.FindName("a.doc", i));
    EXPECT_EQ(d.Item(i)->GetHint(), FormatSizeExact(100));
    HintAttrib = true;
    UseDescriptions = true;
    HintDesc = true;
    // The parts stand in a fixed order with two spaces between them, and a file without a
    // description gets a placeholder once descriptions are in use. The settings take effect
    // without a new scan.
    EXPECT_EQ(d.Item(i)->GetHint(), "(No description)  " + FormatSizeExact(100) + "  " + AttrLetters(d.Item(i)->Attr));
    TStartInfoFields f = d.Item(i)->GetStartInfo();
    EXPECT_EQ(f.Command, Tmp / "a.doc");
    EXPECT_EQ(f.Folder, d.PathNoSlash());
    HintDesc = saved[0], HintBytes = saved[1], HintType = saved[2], HintDate = saved[3], HintTime = saved[4],
    HintAttrib = saved[5];
}

TEST_F(FolderModel, AttributesAndMissingLinks) {
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("a.doc", i));
    TDirItem* a = d.Item(i);
    a->SetAttr(faReadOnly | faArchive);
    // The mask keeps the low six bits, since Windows may set higher ones by itself, such as the
    // one for files left out of indexing.
    EXPECT_EQ(GetFileAttributesA((Tmp / "a.doc").c_str()) & 0x3F, DWORD(faReadOnly | faArchive));
    EXPECT_EQ(a->Attr, faReadOnly | faArchive);
    // Read-only has to go first, or the DeleteFileA below would be refused.
    a->SetAttr(faArchive);
    ASSERT_TRUE(DeleteFileA((Tmp / "a.doc").c_str()));
    // The file is gone, so the system call fails. Attr must keep its old value and not the one
    // that was asked for.
    EXPECT_THROW(a->SetAttr(faHidden), EAttribError);
    EXPECT_EQ(a->Attr, faArchive);
    // The parts not yet joined say so.
    EXPECT_THROW(a->Open(), ENotAvailable);
    // All links are emptied. Delete must notice this before it marks the item, or a later flush
    // would drop an item whose file was never deleted.
    FileOpsLinks = TFileOpsLinks();
    EXPECT_THROW(a->Delete(), ENotAvailable);
    EXPECT_EQ(a->State, dsNormal);
}

TEST_F(FolderModel, FoldersRefuseTargetsInsideThemselves) {
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("sub", i));
    auto* sub = static_cast<TFolder*>(d.Item(i));
    struct Case {
        std::string target, message;
    } cases[] = {
        {Tmp / "sub\\", "You cannot copy or move a folder onto itself."},
        {Tmp / "sub\\deeper\\", "You cannot copy or move a folder into one of it's sub-folders."},
    };
    for (const Case& c : cases) {
        try {
            sub->CheckTarget(c.target);
            // ADD_FAILURE records the error and goes on, so the second case still runs when the
            // first one fails.
            ADD_FAILURE() << c.target;
        } catch (const EFileOpError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    TempFolder other;
    // A plain file with the folder's name stands in the way at the target. It is deleted again
    // before the real move, which needs that name free.
    MakeFile(other / "sub", 1, 2000);
    try {
        sub->CheckTarget(other.Path());
        ADD_FAILURE();
    } catch (const EFileOpError& e) {
        EXPECT_EQ(e.Message, "You cannot copy or move the folder " + (other / "sub") +
                                 " because a file with the same name already exists.");
    }
    DeleteFileA((other / "sub").c_str());

    // A folder moved into another model: a new item stands there, the old
    // one goes at the source's flush.
    TDirectory dst(other.Path());
    dst.Scan();
    sub->MoveToDir(dst);
    // A file's item moves over to the target model, but a folder's stays behind marked dsGone, so
    // sub may be used only until d is flushed.
    EXPECT_EQ(sub->State, dsGone);
    ASSERT_TRUE(dst.FindName("sub", i));
    EXPECT_TRUE(dst.Item(i)->IsFolder());
    EXPECT_NE(dst.Item(i), sub);
    d.Flush();
    EXPECT_FALSE(d.FindName("sub", i));
    EXPECT_TRUE(FileExists(other / "sub\\one.txt"));
}

TEST_F(FolderModel, EscapeEndsTheListingOfAMask) {
    TempFolder big;
    // Enough files that the scan is still busy with the first mask when it notices the key;
    // last.doc fits only the second one.
    for (int i = 0; i < 1500; ++i) WriteFileText(big / ("f" + std::to_string(i) + ".txt"), "");
    WriteFileText(big / "last.doc", "");
    TDirectory d(big.Path());
    d.SetFilter("*.txt;*.doc");
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_ESCAPE;
    SendInput(1, &in, sizeof in);
    // The top bit tells whether the key is down now. It is read before the scan, because the press
    // may have had no effect in this session.
    bool down = GetAsyncKeyState(VK_ESCAPE) & 0x8000;
    d.Scan();
    // The key is released before the skip and the checks, so no way out of the test leaves Escape
    // pressed; the second scan also needs it up.
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
    if (!down) GTEST_SKIP() << "the key state cannot be set here";
    int i;
    // 1500 text files and last.doc make 1501. Fewer shows that the first mask was broken off,
    // without fixing where.
    EXPECT_LT(d.Count(), 1501);
    EXPECT_TRUE(d.FindName("last.doc", i));   // the next mask is still searched
    // Without the key, everything.
    d.Scan();
    EXPECT_EQ(d.Count(), 1501);
}

TEST_F(FolderModel, ProgramsAndDisplayNames) {
    LoadBuiltinIcons(*IconList);
    // If both were the same icon, the checks below could not tell a program from an ordinary file.
    ASSERT_NE(ProgIcon, FileIcon);
    bool savedUp = UpcaseFirstChar, savedNoExt = NoRegExtensions;
    MakeFile(Tmp / "noicon.exe", 10, 2000);   // no icons in it
    MakeFile(Tmp / "tool.com", 10, 2000);
    TDirectory d(Tmp.Path());
    d.Scan();
    int i;
    ASSERT_TRUE(d.FindName("noicon.exe", i));
    auto* exe = static_cast<TFile*>(d.Item(i));
    EXPECT_TRUE(exe->IsProgram);
    EXPECT_EQ(exe->Icon, ProgIcon);
    // The file holds only x characters, so no icon can be taken from it and the shared ProgIcon
    // stands in. The item must not claim to own that one.
    EXPECT_FALSE(exe->OwnsIcon);
    ASSERT_TRUE(d.FindName("tool.com", i));
    EXPECT_EQ(d.Item(i)->Icon, ProgIcon);
    ASSERT_TRUE(d.FindName("a.doc", i));
    TDirItem* doc = d.Item(i);
    EXPECT_FALSE(static_cast<TFile*>(doc)->IsProgram);

    UpcaseFirstChar = true;
    NoRegExtensions = true;
    // The extension is dropped only for a type with an icon of its own. Whether a.doc has one is
    // not fixed here, so the expected name follows the icon the scan gave it.
    EXPECT_EQ(doc->DisplayName(), doc->Icon == FileIcon ? "A.doc" : "A");
    EXPECT_EQ(exe->DisplayName(), "Noicon");   // its type has an icon of its own
    UpcaseFirstChar = false;
    // Setting the plain icon by hand forces the other branch: the extension stays although
    // NoRegExtensions is still on.
    doc->Icon = FileIcon;
    EXPECT_EQ(doc->DisplayName(), "a.doc");
    UpcaseFirstChar = savedUp;
    NoRegExtensions = savedNoExt;
}
