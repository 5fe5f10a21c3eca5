/*
 * Checks the framework's text formatting, number conversion, case and trim helpers, string table,
 * exit procedures and exception types by comparing their results with literal values. The
 * functions are called directly, without a fixture. State is shared in one place: the exit
 * procedure test hands its local vector to its two callbacks through a file-level pointer.
 */
#include <gtest/gtest.h>

#include "framework/SysUtils.h"

using namespace vcl;

TEST(Format, DirectivesTable) {
    struct Case { const char* fmt; FormatArgs args; const char* want; };
    // "%.*n" takes its precision from the list first, so {2, 1234.5678} gives "1,234.57". Indexes
    // such as "%1:s" count from 0, and -1 under %u wraps to 2^32 - 1.
    const Case cases[] = {
        {"%d byte%s", {1, ""}, "1 byte"},
        {"%d byte%s", {12, "s"}, "12 bytes"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.3d", {7}, "007"},
        {"%x", {255}, "FF"},
        {"%.*n KB", {2, 1234.5678}, "1,234.57 KB"},
        {"%.0n", {1234567.0}, "1,234,567"},
        {"%.2f", {3.14159}, "3.14"},
        {"%s and %s", {"a", "b"}, "a and b"},
        {"%1:s %0:s", {"world", "hello"}, "hello world"},
        {"100%%", {}, "100%"},
        {"%.3s", {"abcdef"}, "abc"},
        {"%d", {-2147483648LL}, "-2147483648"},
        {"%u", {-1}, "4294967295"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.want) << c.fmt;
}

TEST(Format, ArgumentTextIsNeverAFormat) {
    EXPECT_EQ(Format("[%s]", {"%s %d %n"}), "[%s %d %n]");
}

TEST(Format, BadDirectivesRaiseConvertError) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("ends with %", {}), EConvertError);
    EXPECT_THROW(Format("%5:s", {"a"}), EConvertError);
}

TEST(Conversions, StrToIntForms) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    // Eight hex digits are read as a 32-bit pattern, so 2^32 - 1 comes back as -1 instead of
    // raising an error.
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
    EXPECT_THROW(StrToInt("12a"), EConvertError);
    EXPECT_THROW(StrToInt(""), EConvertError);
    EXPECT_THROW(StrToInt("99999999999999999999"), EConvertError);
    EXPECT_EQ(StrToIntDef("nonsense", 5), 5);
}

TEST(Strings, CaseAndTrim) {
    EXPECT_EQ(LowerCase("AbC.EXE"), "abc.exe");
    EXPECT_EQ(UpperCase("abc"), "ABC");
    EXPECT_EQ(AnsiLowerCase("ÄÖÜ"), "äöü");
    EXPECT_TRUE(SameText("Progman.EXE", "progman.exe"));
    EXPECT_EQ(Trim("  a b \t"), "a b");
}

TEST(StringTable, LoadsTextsByNumber) {
    EXPECT_EQ(LoadStr(1024), "First %s and %d");
    EXPECT_EQ(LoadStr(1025), "Grüße, 世界");
    EXPECT_EQ(LoadStr(9999), "");
    EXPECT_EQ(FmtLoadStr(1024, {"one", 2}), "First one and 2");
}

namespace {
// The exit callbacks take no arguments, so they reach the test's vector through this pointer,
// which must be set before RunExitProcs.
std::vector<int>* ExitOrder = nullptr;
void ExitA() { ExitOrder->push_back(1); }
void ExitB() { ExitOrder->push_back(2); }
} // namespace

TEST(ExitProcs, RunNewestFirstOnce) {
    std::vector<int> order;
    ExitOrder = &order;
    AddExitProc(ExitA);
    AddExitProc(ExitB);
    RunExitProcs();
    // The second run must find nothing left to call; otherwise order would hold more than {2, 1}.
    RunExitProcs();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(Exceptions, AbortIsAnException) {
    try {
        Abort();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
    }
    Exception e("text", 17);
    EXPECT_EQ(e.HelpContext, 17);
    EXPECT_STREQ(e.what(), "text");
}
