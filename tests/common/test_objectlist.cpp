/*
 * Checks a list that frees the objects it holds, and a streamer for binary files. The list tests
 * use objects that log their id when destroyed, so the log shows which were freed and in what
 * order. The streamer tests compare the raw bytes of written fields, read them back, read files
 * that end too early and provoke errors on opening.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/FileUtils.h"
#include "common/ObjList.h"
#include "common/Streamer.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WriteFileText;

namespace {

// Notes its own end in a shared log.
class Tracked : public TObject {
public:
    Tracked(std::vector<int>& log, int id) : FLog(log), FId(id) {}
    ~Tracked() override { FLog.push_back(FId); }
    int Id() const { return FId; }

private:
    // Held by reference, so the log must be declared before the list, or the last objects would
    // write to a vector already destroyed.
    std::vector<int>& FLog;
    int FId;
};

TEST(ObjectList, FreesWhatItHolds) {
    std::vector<int> freed;
    {
        TObjectList list;
        for (int i = 1; i <= 3; ++i) list.Add(new Tracked(freed, i));
        EXPECT_EQ(list.Count(), 3);
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3})); // first to last
}

TEST(ObjectList, FreeItemAndClear) {
    std::vector<int> freed;
    TObjectList list;
    for (int i = 1; i <= 3; ++i) list.Add(new Tracked(freed, i));
    list.FreeItem(0);
    EXPECT_EQ(freed, (std::vector<int>{1}));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(static_cast<Tracked*>(list[0])->Id(), 2); // the former second is first
    // Delete takes an entry out without freeing it.
    Tracked* kept = static_cast<Tracked*>(list[1]);
    list.Delete(1);
    EXPECT_EQ(freed.size(), 1u);
    delete kept;
    list.Insert(0, new Tracked(freed, 4));
    EXPECT_EQ(list.IndexOf(list[1]), 1);
    list.ClearObjects();
    EXPECT_EQ(list.Count(), 0);
    // 1 comes from FreeItem and 3 from the plain delete; ClearObjects then frees 4 before 2,
    // because 4 was inserted in front.
    EXPECT_EQ(freed, (std::vector<int>{1, 3, 4, 2}));
    EXPECT_THROW(list.FreeItem(0), Exception);
}

std::string Bytes(const std::string& path) { return ReadFileText(path); }

TEST(Streamer, GoldenBytes) {
    TempFolder tmp;
    std::string f = tmp / "fields.dat";
    {
        TStreamer s(f, fmCreate);
        // Words are stored low byte first: -1 gives FF FF, and 258, which is 0x0102, gives 02 01.
        s.WriteWord(uint16_t(-1));
        s.WriteWord(258);
        s.WriteByte(0x7F);
        s.WriteString("");
        s.WriteString("Abc");
        s.WriteString(std::string(255, 'z'));
        // A string takes one length byte and its characters: 1 for the empty one, 4 for "Abc", 256
        // for the longest.
        EXPECT_EQ(s.Position(), 2 + 2 + 1 + 1 + 4 + 256);
        // The length has to fit in one byte. The refusal comes before anything is written, as the
        // file's bytes below show.
        EXPECT_THROW(s.WriteString(std::string(256, 'z')), ETextTooLong);
    }
    // "Abc" stands apart because its letters are hex digits and would be read as part of \x03. The
    // length 10 is given because the text holds a zero byte, where it would otherwise end.
    std::string expect = std::string("\xFF\xFF\x02\x01\x7F\x00\x03" "Abc", 10) + "\xFF" + std::string(255, 'z');
    EXPECT_EQ(Bytes(f), expect);
    TStreamer r(f, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(int16_t(r.ReadWord()), -1);
    EXPECT_EQ(r.ReadWord(), 258);
    EXPECT_EQ(r.ReadByte(), 0x7F);
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadString(), "Abc");
    EXPECT_EQ(r.ReadString(), std::string(255, 'z'));
    EXPECT_EQ(r.Position(), r.Size());
}

TEST(Streamer, TruncatedFileReadsZeros) {
    TempFolder tmp;
    std::string f = tmp / "short.dat";
    // A word cut after its low byte.
    WriteFileText(f, "\x34");
    {
        TStreamer r(f, fmOpenRead);
        // The missing high byte counts as zero, and reads past the end give zero or empty text
        // instead of an error.
        EXPECT_EQ(r.ReadWord(), 0x0034);
        EXPECT_EQ(r.ReadWord(), 0);
        EXPECT_EQ(r.ReadByte(), 0);
        EXPECT_EQ(r.ReadString(), "");
    }
    // A string whose characters end early gives those that are there.
    WriteFileText(f, "\x05" "ab");
    {
        TStreamer r(f, fmOpenRead);
        // The length byte says 5, but only two characters follow.
        EXPECT_EQ(r.ReadString(), "ab");
        EXPECT_EQ(r.ReadByte(), 0);
    }
}

TEST(Streamer, OpenFailures) {
    TempFolder tmp;
    EXPECT_THROW(TStreamer(tmp / "missing.dat", fmOpenRead), EReadFileNotFound);
    // The folder "no" does not exist, so creating a file in it is a path error.
    EXPECT_THROW(TStreamer(tmp / "no\\x.dat", fmCreate), EWritePathNotFound);
    std::string f = tmp / "held.dat";
    WriteFileText(f, "x");
    // Has to stay open during the next line, as its exclusive share mode makes the second open
    // fail.
    TStreamer held(f, fmOpenReadWrite | fmShareExclusive);
    EXPECT_THROW(TStreamer(f, fmOpenRead), EFileIOError);
}

} // namespace
