// STARTER started as the Run box's MS-DOS mode starts it: the command the
// user typed is its command tail. The program it runs is SHOWARGS, which
// reports its folder, its command tail and its arguments.
#include <gtest/gtest.h>

#include "tests/dostools/ConsoleRun.h"
#include "tests/support/TestSupport.h"

using dostools_test::RunConsole;
using testing_support::FileExists;
using testing_support::TempFolder;
using testing_support::TestProgramFolder;
using testing_support::WriteFileText;

namespace {

class Starter : public ::testing::Test {
protected:
    void SetUp() override {
        Games = Temp / "games";
        ASSERT_TRUE(CreateDirectoryA(Games.c_str(), nullptr));
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "SHOWARGS.EXE").c_str(), (Games + "\\showargs.exe").c_str(), FALSE));
    }

    dostools_test::TRunResult Run(const std::string& tail, const std::string& folder) {
        return RunConsole(TestProgramFolder() + "STARTER.EXE", tail, folder);
    }

    TempFolder Temp;
    std::string Games; // without a trailing backslash, as the current folder reads
};

TEST_F(Starter, RunsTheProgramInItsFolderWithTheArgumentsAsGiven) {
    struct Case {
        std::string Tail, Folder, Expected;
    };
    const std::string games = Games;
    const std::string root = Temp.Path().substr(0, Temp.Path().size() - 1);
    const Case cases[] = {
        // A folder and no extension: DOOM-style, run in that folder with
        // each argument followed by one blank.
        {games + "\\showargs -warp 3", root,
         "folder=" + games + "\r\ntail=[-warp 3 ]\r\narg=-warp\r\narg=3\r\n"},
        // The folder given with a trailing backslash, and an extension.
        {games + "\\showargs.exe one", root, "folder=" + games + "\r\ntail=[one ]\r\narg=one\r\n"},
        // No folder: the program in the current folder.
        {"showargs", games, "folder=" + games + "\r\ntail=[]\r\n"},
        // Tabs and runs of blanks separate arguments; nothing is quoted.
        {"showargs \ta\t\t b   \"c", games, "folder=" + games + "\r\ntail=[a b \"c ]\r\narg=a\r\narg=b\r\narg=c \r\n"},
        // The drive root becomes the bare drive, which keeps that drive's
        // current folder, so the program comes from the current folder.
        {games.substr(0, 2) + "\\showargs x", games, "folder=" + games + "\r\ntail=[x ]\r\narg=x\r\n"},
        // The program's own exit code is not looked at.
        {games + "\\showargs exit=7", root, "folder=" + games + "\r\ntail=[exit=7 ]\r\narg=exit=7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tail);
        auto r = Run(c.Tail, c.Folder);
        ASSERT_TRUE(r.Started) << "error " << r.StartError;
        EXPECT_EQ(r.ExitCode, 0u);
        EXPECT_EQ(r.Output, c.Expected);
    }
}

TEST_F(Starter, AFolderThatCannotBeMadeCurrentEndsWithOneAndRunsNothing) {
    auto r = Run(Temp.Path() + "nothere\\showargs -warp 3", Games);
    ASSERT_TRUE(r.Started) << "error " << r.StartError;
    EXPECT_EQ(r.ExitCode, 1u);
    EXPECT_NE(r.Output.find("STARTER: cannot change to the folder " + Temp.Path() + "nothere: "), std::string::npos)
        << r.Output;
    EXPECT_EQ(r.Output.find("folder="), std::string::npos) << r.Output;
}

TEST_F(Starter, AProgramThatCannotBeStartedIsReportedAndEndsWithZero) {
    // A batch file is not started: no command processor is used.
    WriteFileText(Games + "\\run.bat", "echo ran> ran.txt\r\n");
    WriteFileText(Games + "\\notes.txt", "text\r\n");
    struct Case {
        std::string Tail, Message;
    };
    const Case cases[] = {
        {Games + "\\nosuch a b", "STARTER: cannot start nosuch.exe in " + Games + ": "},
        {Games + "\\run.bat", "STARTER: cannot start run.bat: only .exe and .com programs can be started."},
        {Games + "\\notes.txt", "STARTER: cannot start notes.txt: only .exe and .com programs can be started."},
        {"", "STARTER: no program to run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tail);
        auto r = Run(c.Tail, Temp.Path());
        ASSERT_TRUE(r.Started) << "error " << r.StartError;
        EXPECT_EQ(r.ExitCode, 0u);
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
        EXPECT_EQ(r.Output.find("folder="), std::string::npos) << r.Output;
    }
    EXPECT_FALSE(FileExists(Games + "\\ran.txt"));
    EXPECT_FALSE(FileExists(Temp / "ran.txt"));
}

} // namespace
