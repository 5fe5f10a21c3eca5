// TIPCHECK reads a tips file from standard input and reports unterminated
// tips by line number and the number of tips.
#include <gtest/gtest.h>

#include "tests/dostools/ConsoleRun.h"
#include "tests/support/TestSupport.h"

using dostools_test::RunConsole;
using testing_support::TempFolder;
using testing_support::TestProgramFolder;
using testing_support::WriteFileText;

TEST(TipCheck, ReportsUnterminatedTipsAndCountsTheTips) {
    struct Case {
        const char* Name;
        std::string Input, Expected;
    };
    const std::string longTip = std::string(300, 'x') + ".";
    const Case cases[] = {
        {"good", "2\r\nFirst tip.\r\nSecond tip!\r\n", "I've found 2 tips.\r\n"},
        {"one unterminated", "2\r\nA full stop.\r\nA letter\r\n",
         "Unterminated string at line 3\r\nI've found 2 tips.\r\n"},
        {"trailing blanks", "3\r\nLoud!   \r\nQuiet.  \r\nNo end \r\n",
         "Unterminated string at line 4\r\nI've found 3 tips.\r\n"},
        {"comments", "2\r\n; a comment without an end\r\n\r\n    \r\nTip one\r\n;\r\nTip two.\r\n",
         "Unterminated string at line 5\r\nI've found 2 tips.\r\n"},
        {"a semicolon later in the line is a tip", "1\r\n  ; not a comment\r\n",
         "Unterminated string at line 2\r\nI've found 1 tips.\r\n"},
        {"wrong count", "10\r\nOnly one.\r\n", "I've found 1 tips.\r\n"},
        {"count not a number", "many\r\nOne?\r\nTwo.\r\n", "Unterminated string at line 2\r\nI've found 2 tips.\r\n"},
        {"empty file", "", "I've found 0 tips.\r\n"},
        {"count line only", "0", "I've found 0 tips.\r\n"},
        {"LF ends, last line without end", "2\nFirst\nSecond", 
         "Unterminated string at line 2\r\nUnterminated string at line 3\r\nI've found 2 tips.\r\n"},
        {"CR ends", "1\rTip\r", "Unterminated string at line 2\r\nI've found 1 tips.\r\n"},
        {"Ctrl+Z ends the text", "1\r\nTip.\r\n\x1aGarbage\r\n", "I've found 1 tips.\r\n"},
        {"long line judged by its real end", "1\r\n" + longTip + "\r\n", "I've found 1 tips.\r\n"},
        {"UTF-8 text", "1\r\nGrüße, 世界\r\n", "Unterminated string at line 2\r\nI've found 1 tips.\r\n"},
    };
    TempFolder temp;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string file = temp / ("tips" + std::to_string(++n) + ".txt");
        WriteFileText(file, c.Input);
        auto r = RunConsole(TestProgramFolder() + "TIPCHECK.EXE", "", temp.Path(), file);
        ASSERT_TRUE(r.Started) << "error " << r.StartError;
        // Unterminated tips are a finding, not a failure: the exit code is 0 for them as well.
        EXPECT_EQ(r.ExitCode, 0u);
        EXPECT_EQ(r.Output, c.Expected);
    }
}

// Input that cannot be read is no empty tips file: TIPCHECK says so and ends
// with exit code 1, without a count.
TEST(TipCheck, InputThatCannotBeReadIsAnError) {
    TempFolder temp;
    // The input is the path of a folder, which exists but has no text to read.
    ASSERT_TRUE(CreateDirectoryA((temp / "folder").c_str(), nullptr));
    auto r = RunConsole(TestProgramFolder() + "TIPCHECK.EXE", "", temp.Path(), temp / "folder");
    ASSERT_TRUE(r.Started) << "error " << r.StartError;
    EXPECT_EQ(r.ExitCode, 1u);
    EXPECT_NE(r.Output.find("the input cannot be read"), std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.find("I've found"), std::string::npos) << r.Output;
    // The null device is an empty input, not a failure.
    r = RunConsole(TestProgramFolder() + "TIPCHECK.EXE", "", temp.Path());
    ASSERT_TRUE(r.Started) << "error " << r.StartError;
    EXPECT_EQ(r.ExitCode, 0u);
    EXPECT_EQ(r.Output, "I've found 0 tips.\r\n");
}
