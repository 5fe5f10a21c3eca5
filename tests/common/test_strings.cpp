/*
 * Pins down the text helpers by literal inputs and results, ScanFormat most closely. ScanFormat
 * walks a format along a text, stores fields through a list of pointers and returns how many
 * fields it passed; a string pointer is followed by its size limit. The remaining tests cover size
 * texts, path and name parts, token taking, replacing, joining file names and a sorted list
 * without duplicates.
 */
#include <gtest/gtest.h>

#include "common/Strings.h"

using namespace vcl;
using namespace quorvex;

namespace {

TEST(ScanFormat, StartInfoRecord) {
    std::string cmd, folder, icon;
    int show = -1, index = -1;
    // The fourth field, between the two semicolons, is empty but still counted, hence 5 and not 4.
    int n = ScanFormat("C:\\WIN\\X.EXE;C:\\WIN;1;;0", "%s;%s;%d;%s;%d",
                       {&cmd, 255, &folder, 255, &show, &icon, 255, &index});
    EXPECT_EQ(n, 5);
    EXPECT_EQ(cmd, "C:\\WIN\\X.EXE");
    EXPECT_EQ(folder, "C:\\WIN");
    EXPECT_EQ(show, 1);
    EXPECT_EQ(icon, "");
    EXPECT_EQ(index, 0);
}

TEST(ScanFormat, Cases) {
    // The length of values also sets how many pointers are passed. "%S" and "%D" skip a field
    // without taking a pointer yet are counted, so "7;8" returns 2 with the single value 8.
    struct Case { const char* text; const char* fmt; int count; std::vector<int> values; };
    // Untouched values stay at 99.
    const Case cases[] = {
        {"10,20", "%d,%d,%d,%d", 2, {10, 20, 99, 99}},         // the text ends early
        {"10x20", "%d,%d", 2, {10, 20}},                       // literals are not compared
        {"1,2,3,4", "%d,%d,%d,%d", 4, {1, 2, 3, 4}},
        {"-5,-7", "%d,%d", 2, {-5, -7}},
        {"0..639=3*2", "%d..%d=%d*%d", 4, {0, 639, 3, 2}},      // layout table
        {"Name(12)", "%S(%d)", 2, {12}},                       // the closing ')' is never reached
        {",5", "%d,%d", 2, {99, 5}},                           // an empty run stores nothing
        {"7;8", "%D;%d", 2, {8}},
        {"", "%d", 0, {99}},
        {"12", "%q%d", 1, {2}},                                // only its '%' is passed: q skips the 1
    };
    for (const Case& c : cases) {
        std::vector<int> v(c.values.size(), 99);
        std::vector<ScanArg> args;
        // These pointers go into v's own storage, so v must not grow after this.
        for (int& x : v) args.push_back(&x);
        EXPECT_EQ(ScanFormat(c.text, c.fmt, args), c.count) << c.text << " " << c.fmt;
        EXPECT_EQ(v, c.values) << c.text << " " << c.fmt;
    }
}

TEST(ScanFormat, StringsAreCutAndTheScanGoesOn) {
    std::string a, b;
    // The first field runs on to the '=' although only 8 of its 12 characters are kept; otherwise
    // the second would begin at "ijkl".
    EXPECT_EQ(ScanFormat("abcdefghijkl=xy", "%s=%s", {&a, 8, &b, 255}), 2);
    EXPECT_EQ(a, "abcdefgh");
    EXPECT_EQ(b, "xy");
    // "%s" at the end takes the rest of the text, cut to its size.
    EXPECT_EQ(ScanFormat("one two three", "%s %s", {&a, 255, &b, 5}), 2);
    EXPECT_EQ(a, "one");
    EXPECT_EQ(b, "two t");
    // A cut never ends inside a character.
    EXPECT_EQ(ScanFormat("\xC3\xA9\xC3\xA9", "%s", {&a, 3}), 1);
    // Each character takes two bytes, so a limit of 3 leaves room for one whole character and the
    // odd byte stays unused.
    EXPECT_EQ(a, "\xC3\xA9");
    // A short 16-bit target.
    int16_t sh = 0;
    EXPECT_EQ(ScanFormat("-300", "%d", {&sh}), 1);
    EXPECT_EQ(sh, -300);
}

TEST(ScanFormat, Errors) {
    int x = 0, y = 0;
    std::string s;
    EXPECT_THROW(ScanFormat("1,2", "%d,%d", {&x}), EConvertError);
    EXPECT_EQ(x, 1); // stored before the failure
    try {
        // The list ends where the size should stand; in the next case a pointer stands there,
        // which gives the other message.
        ScanFormat("abc", "%s", {&s});
        FAIL();
    } catch (const EConvertError& e) { EXPECT_EQ(e.Message, "Not enough arguments"); }
    try {
        ScanFormat("abc;d", "%s;%s", {&s, &y});
        FAIL();
    } catch (const EConvertError& e) { EXPECT_EQ(e.Message, "No string size specified"); }
    // A number field takes digits and minus signs as one run and then converts it whole, so "-"
    // and "1-2" both fail. The eleven-digit number fails because it exceeds 2147483647.
    EXPECT_THROW(ScanFormat("-,3", "%d,%d", {&x, &y}), EConvertError);
    EXPECT_THROW(ScanFormat("1-2", "%d", {&x}), EConvertError);
    EXPECT_THROW(ScanFormat("99999999999", "%d", {&x}), EConvertError);
    // A 16-bit field takes -32768..32767; beyond, an error and nothing stored.
    struct Case { const char* text; bool ok; int16_t value; };
    for (Case c : {Case{"32767", true, 32767}, Case{"-32768", true, -32768}, Case{"32768", false, 5},
                   Case{"40000", false, 5}, Case{"-32769", false, 5}}) {
        // Starting at 5 shows that a refused number leaves the target as it was.
        int16_t sh = 5;
        if (c.ok) EXPECT_EQ(ScanFormat(c.text, "%d", {&sh}), 1) << c.text;
        else EXPECT_THROW(ScanFormat(c.text, "%d", {&sh}), EConvertError) << c.text;
        EXPECT_EQ(sh, c.value) << c.text;
    }
    // A 32-bit field takes the larger numbers.
    EXPECT_EQ(ScanFormat("0..40000=3*2", "%d..%d", {&x, &y}), 2);
    EXPECT_EQ(y, 40000);
}

TEST(Strings, FormatSize) {
    // kb and mb are the decimals shown for each unit. The unit is picked before rounding: 1048575
    // is one byte short of a megabyte, so it stays in KB and rounds up to 1,024. Megabytes are the
    // largest unit here, so 5 * 1024 MB reads 5,120.00 MB.
    struct Case { int64_t size; int kb, mb; const char* text; };
    const Case cases[] = {
        {0, 0, 2, "0 bytes"}, {1, 0, 2, "1 byte"}, {-5, 0, 2, "-5 bytes"}, {1023, 0, 2, "1023 bytes"},
        {1024, 0, 2, "1 KB"}, {1536, 2, 2, "1.50 KB"}, {1048575, 0, 2, "1,024 KB"},
        {1572864, 0, 2, "1.50 MB"}, {5368709120LL, 0, 2, "5,120.00 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSize(c.size, c.kb, c.mb), c.text) << c.size;
    EXPECT_EQ(FormatSizeExact(1), "1 byte");
    EXPECT_EQ(FormatSizeExact(1234567), "1,234,567 bytes");
    EXPECT_EQ(FormatSizeExact(4294967296LL), "4,294,967,296 bytes");
}

TEST(Strings, PathsAndParts) {
    // A root keeps its backslash, since "C:" alone means the current folder of that drive.
    // ExtractFolder below keeps it for the same case.
    EXPECT_EQ(RemoveSlash("C:\\"), "C:\\");
    EXPECT_EQ(RemoveSlash("C:\\DOS\\"), "C:\\DOS");
    EXPECT_EQ(RemoveSlash(""), "");
    EXPECT_EQ(AddSlash("C:\\DOS"), "C:\\DOS\\");
    EXPECT_EQ(AddSlash("C:\\DOS\\"), "C:\\DOS\\");
    EXPECT_EQ(AddSlash(""), "\\");
    EXPECT_EQ(ExtractFolder("C:\\AUTOEXEC.BAT"), "C:\\");
    EXPECT_EQ(ExtractFolder("C:\\DOS\\EDIT.COM"), "C:\\DOS");
    EXPECT_EQ(ExtractFolder("EDIT.COM"), "");
    // The split is at the first '='; without one the whole text is the name and the value is
    // empty.
    EXPECT_EQ(NamePart("a=b=c"), "a");
    EXPECT_EQ(ValuePart("a=b=c"), "b=c");
    EXPECT_EQ(NamePart("abc"), "abc");
    EXPECT_EQ(ValuePart("abc"), "");
    EXPECT_EQ(FirstWord("notepad.exe readme.txt"), "notepad.exe");
    // Letters come in a fixed order, whatever the order of the flags: 0x01 is R, 0x20 is A and
    // 0x10 is D.
    EXPECT_EQ(AttrLetters(0x01 | 0x20 | 0x10), "RAD");
    EXPECT_EQ(AttrLetters(0x07), "RHS");
    EXPECT_EQ(AttrLetters(0), "");
    EXPECT_EQ(StripSpaces(" a b  c "), "abc");
    EXPECT_EQ(Capitalize("hELLO wORLD"), "Hello world");
    EXPECT_EQ(LowCase('Q'), 'q');
    EXPECT_EQ(LowCase('1'), '1');
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" x "));
}

TEST(Strings, TakeToken) {
    // The whole run of separators after a token goes with it, so no empty token appears between
    // "a" and "b".
    std::string s = "a;;b";
    EXPECT_EQ(TakeToken(s, ';'), "a");
    EXPECT_EQ(s, "b");
    EXPECT_EQ(TakeToken(s, ';'), "b");
    EXPECT_EQ(s, "");
    EXPECT_EQ(TakeToken(s, ';'), "");
    // A leading separator does give an empty token, so an empty result alone doesn't mean that the
    // text is used up.
    s = ";x";
    EXPECT_EQ(TakeToken(s, ';'), "");
    EXPECT_EQ(s, "x");
    s = "x;;;";
    EXPECT_EQ(TakeToken(s, ';'), "x");
    EXPECT_EQ(s, "");
}

TEST(Strings, ReplaceAll) {
    std::string s = "aabb";
    ReplaceAll(s, "ab", ""); // restarts at the start: the join makes a new "ab"
    EXPECT_EQ(s, "");
    s = "a&b&c";
    ReplaceAll(s, "&", "&&"); // a Replace that holds Find still ends
    EXPECT_EQ(s, "a&&b&&c");
    s = "abc";
    // An empty search text leaves the string unchanged.
    ReplaceAll(s, "", "x");
    EXPECT_EQ(s, "abc");
}

TEST(Strings, JoinFileNames) {
    TStringList list;
    list.Add("readme.txt");
    list.Add("notes");
    // Each name is followed by a blank, and one without an extension gets a closing dot.
    EXPECT_EQ(JoinFileNames(list), "readme.txt notes. ");
    TStringList many;
    // With their blanks, ten names of 10 characters and thirty of 11 make 430, over the limit of
    // 255 and under 1000.
    for (int i = 0; i < 40; ++i) many.Add("file" + std::to_string(i) + ".txt");
    // Too long for the limit: an error, never a cut name.
    EXPECT_THROW(JoinFileNames(many, 255), ETextTooLong);
    EXPECT_NO_THROW(JoinFileNames(many, 1000));
}

TEST(Strings, UniqueStrings) {
    TUniqueStrings u;
    EXPECT_EQ(u.Add("beta"), 0);
    // "alpha" sorts before "beta" and moves it to 1, so an index from Add holds only until a later
    // insertion.
    EXPECT_EQ(u.Add("alpha"), 0);
    EXPECT_EQ(u.Add("BETA"), 1); // already there (case ignored): its index
    EXPECT_EQ(u.Count(), 2);
    EXPECT_EQ(u[0], "alpha");
    EXPECT_EQ(u[1], "beta");
}

} // namespace
