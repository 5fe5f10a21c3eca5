#include <gtest/gtest.h>

#include "common/RegDB.h"

using namespace quorvex;

namespace {

// Keys of the test's own under HKEY_CLASSES_ROOT, removed before and after.
const char* const kTestKey = "QuorvexTest.Registry";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, kTestKey); }
    void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, kTestKey); }
};

} // namespace

TEST_F(Registry, WritesReadsAndJoinsPaths) {
    TRegistry reg;
    EXPECT_EQ(reg.GetBaseKey(), HKEY_CLASSES_ROOT);
    EXPECT_EQ(reg.ReadString(std::string(kTestKey) + "\\missing"), "");
    reg.WriteString(std::string(kTestKey) + "\\shell\\open\\command", "\"C:\\Program Files\\x.exe\" \"%1\"");
    EXPECT_EQ(reg.ReadString(std::string(kTestKey) + "\\shell\\open\\command"), "\"C:\\Program Files\\x.exe\" \"%1\"");

    ASSERT_TRUE(reg.OpenKey(kTestKey, false));
    EXPECT_EQ(reg.CurrentPath, kTestKey);
    ASSERT_TRUE(reg.OpenKey("shell", false));
    EXPECT_EQ(reg.CurrentPath, std::string(kTestKey) + "\\shell");
    EXPECT_EQ(reg.ReadString("open\\command"), "\"C:\\Program Files\\x.exe\" \"%1\"");
    // A failed open changes nothing.
    EXPECT_FALSE(reg.OpenKey("nothing", false));
    EXPECT_EQ(reg.CurrentPath, std::string(kTestKey) + "\\shell");
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey, nullptr);
    EXPECT_EQ(reg.CurrentPath, "");

    // A value longer than the old 255-character limit comes back whole.
    std::string longValue(600, 'v');
    reg.WriteString(std::string(kTestKey) + "\\long", longValue);
    EXPECT_EQ(reg.ReadString(std::string(kTestKey) + "\\long"), longValue);
}

TEST_F(Registry, CreatesEnumeratesAndDeletesTrees) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(std::string(kTestKey) + "\\a", false));
    ASSERT_TRUE(reg.OpenKey(std::string(kTestKey) + "\\a", true));
    reg.WriteString("x\\y", "deep");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(kTestKey, false));
    reg.WriteString("b", "");
    std::vector<std::string> names;
    std::string name;
    for (int i = 0; reg.EnumKey(i, name, 255); ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(reg.EnumKey(2, name, 255));
    EXPECT_EQ(name, "");
    ASSERT_TRUE(reg.EnumKey(0, name, 0));
    EXPECT_EQ(name, "");

    // A key with sub-keys goes as a whole; a missing key or an empty name
    // (which would clear the open key) is refused.
    EXPECT_TRUE(reg.DeleteKey("a"));
    EXPECT_FALSE(reg.DeleteKey("a"));
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_TRUE(reg.EnumKey(0, name, 255));
    EXPECT_EQ(name, "b");
    reg.CloseKey();
    EXPECT_EQ(reg.ReadString(std::string(kTestKey) + "\\a\\x\\y"), "");
}

TEST_F(Registry, EmptyNameOpensTheRootForEnumeration) {
    TRegistry reg;
    reg.WriteString(kTestKey, "here");
    ASSERT_TRUE(reg.OpenKey("", false));
    EXPECT_NE(reg.CurrentKey, nullptr);
    bool seen = false;
    std::string name;
    for (int i = 0; reg.EnumKey(i, name, 255); ++i) seen = seen || name == kTestKey;
    EXPECT_TRUE(seen);
    // Opening below the root key keeps working after the root was opened.
    EXPECT_TRUE(reg.OpenKey(kTestKey, false));
    EXPECT_EQ(reg.CurrentPath, kTestKey);
}

TEST_F(Registry, WriteFailureRaises) {
    TRegistry reg;
    // A key name longer than the system allows cannot be written.
    std::string tooLong = std::string(kTestKey) + "\\" + std::string(300, 'n');
    try {
        reg.WriteString(tooLong, "x");
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Failed to write data to " + tooLong);
    }
    EXPECT_EQ(reg.ReadString(tooLong), "");
}
