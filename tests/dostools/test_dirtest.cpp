// DIRTEST tells by its exit code whether its argument names a folder.
#include <gtest/gtest.h>

#include "tests/dostools/ConsoleRun.h"
#include "tests/support/TestSupport.h"

using dostools_test::RunConsole;
using testing_support::TempFolder;
using testing_support::TestProgramFolder;
using testing_support::WriteFileText;

TEST(DirTest, ExitCodeSaysWhetherThePathIsAFolder) {
    TempFolder temp;
    ASSERT_TRUE(CreateDirectoryA((temp / "sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((temp / "with blank").c_str(), nullptr));
    WriteFileText(temp / "file.txt", "x");
    char windir[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windir, MAX_PATH), 0u);
    struct Case {
        std::string Tail;
        DWORD Expected;
    };
    const Case cases[] = {
        {"", 0},
        {"C:\\", 1},
        {"c:\\", 1},
        {"q:\\", 1},              // a drive root is a folder without a look at the disk
        {"1:\\", 0},              // not a letter: looked for, and not found
        {"..\\x", 1},             // begins with "..", whether or not x exists
        {"..", 1},
        {"\\", 1},
        {windir, 1},
        {std::string(windir) + "\\win.ini", 0},
        {temp.Path() + "sub", 1},
        {"sub", 1},               // relative to the current folder
        {temp.Path() + "file.txt", 0},
        {temp.Path() + "missing", 0},
        {temp.Path() + "sub missing", 1},   // blanks separate arguments: the first one counts
        {"\"" + temp.Path() + "with blank\"", 1},
        {temp.Path() + "with blank", 0},    // unquoted, the first argument names nothing
        {temp.Path() + "su?", 1},          // the first entry found decides
        {temp.Path() + "file.*", 0},
        // One trailing backslash is dropped before the search.
        {std::string(windir) + "\\", 1},
        {temp.Path() + "sub\\", 1},
        {"sub\\", 1},
        {"\"" + temp.Path() + "with blank\\\"", 1},
        {temp.Path() + "file.txt\\", 0},
        {temp.Path() + "missing\\", 0},
        {temp.Path() + "sub\\\\", 0},   // only one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tail);
        auto r = RunConsole(TestProgramFolder() + "DIRTEST.EXE", c.Tail, temp.Path());
        ASSERT_TRUE(r.Started) << "error " << r.StartError;
        EXPECT_EQ(r.ExitCode, c.Expected);
        EXPECT_EQ(r.Output, "");
    }
}
