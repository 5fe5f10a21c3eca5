/*
 * Checks the environment list and the expansion of %name% references against values the tests
 * supply themselves. The fixture puts one variable into the process and then calls
 * CopyEnvironment, so every test starts with that entry in EnvList and adds its own entries on
 * top.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/EnvUtils.h"
#include "common/Strings.h"

using namespace vcl;
using namespace quorvex;

namespace {

class EnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableA("QVXTESTVAR", "C:\\WINDOWS");
        CopyEnvironment();
    }
};

TEST_F(EnvTest, CopiesTheProcessEnvironmentWithoutDriveEntries) {
    EXPECT_EQ(EnvList->Values("QVXTESTVAR"), "C:\\WINDOWS");
    EXPECT_EQ(EnvList->Values("qvxtestvar"), "C:\\WINDOWS");
    for (int i = 0; i < EnvList->Count(); ++i) {
        ASSERT_FALSE((*EnvList)[i].empty());
        // Windows keeps the current folder of each drive as a variable whose name starts with '=',
        // such as "=C:". None of these may reach the list.
        EXPECT_NE((*EnvList)[i][0], '=') << (*EnvList)[i];
    }
}

TEST_F(EnvTest, Expansion) {
    EnvList->SetValue("windir", "C:\\WINDOWS");
    EnvList->SetValue("NESTED", "x%temp%y");
    EnvList->SetValue("LONGVAL", std::string(200, 'v'));
    struct Case { const char* in; std::string out; };
    const Case cases[] = {
        {"%windir%\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},
        {"%WINDIR%", "C:\\WINDOWS"},
        {"50%", "50%"},
        {"a%%b", "ab"},
        {"%nosuchname%x", "x"},
        {"%NESTED%", "x%temp%y"},         // an inserted value is not expanded again
        {"%NESTED%%windir%", "x%temp%yC:\\WINDOWS"},
        {"100% and %windir%", "100windir%"},   // the first % pairs with the next one
        {"%", "%"},
        {"", ""},
        {"%LONGVAL%", std::string(200, 'v')}, // the whole value, never a cut one
        {"a%windir", "a%windir"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandEnvVars(c.in), c.out) << c.in;
}

TEST_F(EnvTest, ResultThatDoesNotFitIsAnError) {
    EnvList->SetValue("LONGVAL", std::string(250, 'v'));
    // 250 letters and "\a" make 252 characters, within 259. The next line needs 250 + 11 = 261 and
    // must raise, not cut the text.
    EXPECT_EQ(ExpandEnvVars("%LONGVAL%\\a", 259).size(), 252u);
    EXPECT_THROW(ExpandEnvVars("%LONGVAL%\\abcdefghij", 259), ETextTooLong);
}

} // namespace
