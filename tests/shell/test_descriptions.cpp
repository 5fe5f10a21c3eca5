#include <gtest/gtest.h>

#include <windows.h>

#include "shell/FourDOS.h"
#include "common/SettingsGroups.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

class Descriptions : public ::testing::Test {
protected:
    void SetUp() override {
        SavedName = DescriptionFile;
        DescriptionFile = "descript.ion";
    }
    void TearDown() override { DescriptionFile = SavedName; }
    std::string File() const { return Tmp / "descript.ion"; }
    DWORD Attr() const { return GetFileAttributesA(File().c_str()); }

    TempFolder Tmp;
    std::string SavedName;
};

int64_t WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return (int64_t(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
}

} // namespace

TEST_F(Descriptions, LooksUpLinesByNameOrByItsItem) {
    WriteFileText(File(), "README.TXT Release notes\r\nnoblank\r\n\"my notes.txt\" Long name here\r\nb.txt First\r\nb.txt Second\r\n");
    TDescriptions d;
    d.LoadFromFolder(Tmp.Path());
    EXPECT_FALSE(d.Modified);
    int item = 0;
    EXPECT_EQ(d.GetDescription("readme.txt", &item), "Release notes");
    EXPECT_EQ(d.GetDescription("my notes.txt", nullptr), "Long name here");
    EXPECT_EQ(d.GetDescription("noblank", nullptr), "");
    EXPECT_EQ(d.GetDescription("b.txt", nullptr), "First");   // the first line of a name
    // The look-up caches the item, which is no change of the lines.
    EXPECT_FALSE(d.Modified);
    // By its item the line is found under any name: a renamed item takes
    // its line along.
    d.SetDescription("new name.txt", &item, "Release notes");
    EXPECT_TRUE(d.Modified);
    EXPECT_EQ(d.Get(0), "\"new name.txt\" Release notes");
    EXPECT_EQ(d.GetDescription("readme.txt", nullptr), "");
    // Long descriptions are cut to 255 characters when read.
    d.SetDescription("long.txt", nullptr, std::string(300, 'x'));
    EXPECT_EQ(d.GetDescription("long.txt", nullptr).size(), 255u);
    // Adding and deleting.
    int other = 0;
    d.SetDescription("c.txt", &other, "Third");
    EXPECT_EQ(d.Get(d.Count() - 1), "c.txt Third");
    d.SetDescription("c.txt", &other, "");
    EXPECT_EQ(d.FindLine("c.txt", nullptr), -1);
    d.SetDescription("absent.txt", nullptr, "");   // nothing to delete
    EXPECT_EQ(d.FindLine("absent.txt", nullptr), -1);
    // A forgotten item no longer matches its old slot.
    d.ForgetItem(&item);
    EXPECT_EQ(d.GetDescription("zzz", &item), "");
}

TEST_F(Descriptions, SavesHiddenReplacesReadOnlyAndDeletesWhenEmpty) {
    WriteFileText(File(), "a.txt One\r\n");
    SetFileAttributesA(File().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    TDescriptions d;
    d.LoadFromFolder(Tmp.Path());   // found although hidden
    ASSERT_EQ(d.GetDescription("a.txt", nullptr), "One");

    // Nothing changed: the file is not touched.
    int64_t before = WriteTime(File());
    Sleep(20);
    d.SaveToFolder(Tmp.Path());
    EXPECT_EQ(WriteTime(File()), before);

    d.SetDescription("b.txt", nullptr, "Two");
    d.SaveToFolder(Tmp.Path());
    EXPECT_FALSE(d.Modified);
    EXPECT_EQ(ReadFileText(File()), "a.txt One\r\nb.txt Two\r\n");
    EXPECT_EQ(Attr(), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // No temporary file is left behind.
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((Tmp / "*.tmp").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);

    d.SetDescription("a.txt", nullptr, "");
    d.SetDescription("b.txt", nullptr, "");
    d.SaveToFolder(Tmp.Path());
    EXPECT_FALSE(FileExists(File()));
    // A missing file is an empty list.
    d.LoadFromFolder(Tmp.Path());
    EXPECT_EQ(d.Count(), 0);
}

TEST_F(Descriptions, TheFileNameComesFromTheSettings) {
    DescriptionFile = "files.bbs";
    TDescriptions d;
    d.SetDescription("x.doc", nullptr, "Letter");
    d.SaveToFolder(Tmp.Path());
    EXPECT_EQ(ReadFileText(Tmp / "files.bbs"), "x.doc Letter\r\n");
    EXPECT_FALSE(FileExists(File()));
}

TEST_F(Descriptions, MergeKeepsTargetLinesTheSourceDoesNotName) {
    TempFolder src;
    WriteFileText(src / "descript.ion", "a.txt One\r\nnoblank\r\n");
    WriteFileText(File(), "a.txt Two\r\nb.txt Three\r\n");
    {
        std::string target = Tmp.Path();
        target.pop_back();   // without its backslash
        MergeDescriptions(target, src.Path());
    }
    TDescriptions d;
    d.LoadFromFolder(Tmp.Path());
    EXPECT_EQ(d.GetDescription("a.txt", nullptr), "One");
    EXPECT_EQ(d.GetDescription("b.txt", nullptr), "Three");
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(Attr() & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
}

TEST(TransferDescriptionsList, ExistsAfterTheUnitStarts) {
    InitFourDOS();
    ASSERT_NE(TransferDescriptions, nullptr);
    TDescriptions* first = TransferDescriptions;
    InitFourDOS();   // once only
    EXPECT_EQ(TransferDescriptions, first);
}

TEST_F(Descriptions, LookUpsStayRightWhileTheLinesChange) {
    WriteFileText(File(), "a.txt One\r\nb.txt Two\r\nc.txt Three\r\nB.TXT Later\r\n");
    TDescriptions d;
    d.LoadFromFolder(Tmp.Path());
    int a = 0, b = 0, c = 0, n = 0;
    EXPECT_EQ(d.GetDescription("b.txt", &b), "Two");
    EXPECT_EQ(d.GetDescription("C.TXT", &c), "Three");
    // A line deleted before the others moves them up: found by item and name.
    d.SetDescription("a.txt", &a, "");
    EXPECT_EQ(d.GetDescription("b.txt", &b), "Two");
    EXPECT_EQ(d.GetDescription("whatever", &c), "Three") << "by its item";
    // The first line of a name goes: the next one of that name is found.
    d.Delete(0);
    EXPECT_EQ(d.GetDescription("b.txt", nullptr), "Later");
    // Lines added at the end, by item and by name.
    d.SetDescription("new.txt", &n, "Added");
    d.Add("other.txt Plain");
    EXPECT_EQ(d.GetDescription("x", &n), "Added") << "by its item";
    // A look-up by name alone empties the line's item slot.
    EXPECT_EQ(d.GetDescription("NEW.TXT", nullptr), "Added");
    EXPECT_EQ(d.GetDescription("x", &n), "");
    EXPECT_EQ(d.GetDescription("other.txt", nullptr), "Plain");
    // An item forgotten is found by its name only.
    d.ForgetItem(&c);
    EXPECT_EQ(d.GetDescription("whatever", &c), "");
    EXPECT_EQ(d.GetDescription("c.txt", &c), "Three");
    // A renamed line by its item takes the new name.
    d.SetDescription("renamed.txt", &c, "Three again");
    EXPECT_EQ(d.GetDescription("c.txt", nullptr), "");
    EXPECT_EQ(d.GetDescription("renamed.txt", nullptr), "Three again");
    d.Clear();
    EXPECT_EQ(d.GetDescription("renamed.txt", &c), "");
}
