/*
 * Checks the INI file class by storing lists, pairs, fonts, colours and column widths in a
 * temporary folder and reading them back. Other tests write the file's text by hand to show what
 * damaged, missing or oversized entries give. An unusable number or colour leaves the caller's
 * value in place, while a missing font style clears the style and a missing list entry becomes an
 * empty one.
 */
#include <gtest/gtest.h>

#include "common/IniProfile.h"
#include "framework/SysUtils.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WriteFileText;

namespace {
// Takes the place of a header control. Its number of sections is fixed by the constructor,
// whatever count the file gives.
struct FakeHeader : THeaderWidths {
    std::vector<int> w;
    explicit FakeHeader(std::vector<int> widths) : w(std::move(widths)) {}
    int SectionCount() const override { return int(w.size()); }
    int SectionWidth(int i) const override { return w[size_t(i)]; }
    void SetSectionWidth(int i, int width) override { w[size_t(i)] = width; }
};
TStringList Lines(std::initializer_list<const char*> items) {
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}
} // namespace

TEST(Profile, ListLayoutRoundTripsAndLeavesKeysBeyondTheCount) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    ini.StoreList("History", Lines({"a", "b", "c", "d", "e"}));
    // Writes S0 to S2 and the new count but leaves S3 and S4 of the longer list. StoreList, in
    // contrast, empties the section first, as the last check of this test shows.
    ini.WriteList("History", Lines({"x", "y", "z"}));
    TStringList back;
    // LoadList must replace this entry; AppendList adds to the list instead, so 3 and 3 make 6
    // further down.
    back.Add("stale");
    ini.LoadList("History", back);
    EXPECT_EQ(back.CommaText(), "x,y,z");
    EXPECT_EQ(ini.ReadString("History", "S3", ""), "d");
    EXPECT_EQ(ini.ReadString("History", "S4", ""), "e");
    ini.AppendList("History", back);
    EXPECT_EQ(back.Count(), 6);

    ini.StoreList("History", TStringList());
    TStringList keys;
    ini.ReadSectionValues("History", keys);
    EXPECT_EQ(keys.CommaText(), "Count=0");
}

TEST(Profile, PairsSplitAtTheFirstEquals) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    ini.WriteString("Pairs", "keep", "old");
    // Only the first equals sign separates: "a=b=c" gives the key a with the value "b=c". Other
    // keys of the section, here "keep", stay as they are.
    ini.StorePairs("Pairs", Lines({"a=b=c", "bare", "empty="}));
    EXPECT_EQ(ini.ReadString("Pairs", "a", ""), "b=c");
    EXPECT_EQ(ini.ReadString("Pairs", "keep", ""), "old");
    EXPECT_TRUE(ini.ValueExists("Pairs", "bare"));
    // The default "x" tells an empty value from a missing key.
    EXPECT_EQ(ini.ReadString("Pairs", "empty", "x"), "");
}

TEST(Profile, FontRoundTripAndStyleWords) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    TFont f;
    f.SetName("Arial");
    f.SetSize(11);
    f.SetColor(clNavy);
    f.SetStyle(fsBold | fsUnderline);
    ini.StoreFont("Display", f);
    // Each style word is followed by a blank, the last one too. The raw text is searched so that
    // this blank is part of the check.
    EXPECT_NE(ReadFileText(tmp / "p.ini").find("FontStyle=Bold Underline \r\n"), std::string::npos);
    EXPECT_EQ(ini.ReadString("Display", "FontColor", ""), "clNavy");
    TFont g;
    ini.LoadFont("Display", g);
    EXPECT_EQ(g.Name(), "Arial");
    EXPECT_EQ(g.Size(), 11);
    EXPECT_EQ(g.Color(), clNavy);
    EXPECT_EQ(g.Style(), fsBold | fsUnderline);

    struct Case { const char* text; TFontStyles want; };
    // The words are found anywhere in the text and in any case, so "Bolder" counts as bold.
    const Case cases[] = {
        {"bold,ITALIC", TFontStyles(fsBold | fsItalic)}, {"Bolder", fsBold}, {"", 0}, {"strikeout", fsStrikeOut},
        {"                                bold", 0},  // beyond the 32 characters that count
    };
    for (const auto& c : cases) EXPECT_EQ(TextToFontStyle(c.text), c.want) << c.text;
}

TEST(Profile, MissingFontKeysKeepTheFontsValues) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    TFont f;
    f.SetName("Courier New");
    f.SetSize(14);
    // Set so that the test can show it being cleared, while name and size survive.
    f.SetStyle(fsItalic);
    ini.LoadFont("Nothing", f);
    EXPECT_EQ(f.Name(), "Courier New");
    EXPECT_EQ(f.Size(), 14);
    EXPECT_EQ(f.Style(), 0);   // a missing style key gives no style
}

TEST(Profile, ColoursAndNonsense) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    ini.StoreColor("Colors", "A", clBtnFace);
    ini.StoreColor("Colors", "B", 0x123456);
    ini.WriteString("Colors", "C", "nonsense");
    // The defaults for A and B differ from the stored colours, so a fallback would be noticed. C
    // holds no colour and the last key does not exist; both give the default.
    EXPECT_EQ(ini.LoadColor("Colors", "A", clBlack), clBtnFace);
    EXPECT_EQ(ini.LoadColor("Colors", "B", clBlack), 0x123456);
    EXPECT_EQ(ini.LoadColor("Colors", "C", clTeal), clTeal);
    EXPECT_EQ(ini.LoadColor("Colors", "Missing", clHighlight), clHighlight);
}

TEST(Profile, HeaderWidths) {
    TempFolder tmp;
    TProfile ini(tmp / "p.ini");
    FakeHeader h({100, 50, 60});
    ini.StoreHeader("Cols", h);
    FakeHeader back({1, 2, 3});
    ini.LoadHeader("Cols", back);
    EXPECT_EQ(back.w, (std::vector<int>{100, 50, 60}));

    // The file claims five sections and the header has three, so Section3 is not applied. The
    // width -1 is passed over and the header's own 8 stays.
    WriteFileText(tmp / "h.ini", "[Cols]\r\nSectionCount=5\r\nSection0=10\r\nSection1=-1\r\nSection2=30\r\nSection3=40\r\n");
    TProfile edited(tmp / "h.ini");
    FakeHeader three({7, 8, 9});
    edited.LoadHeader("Cols", three);
    EXPECT_EQ(three.w, (std::vector<int>{10, 8, 30}));

    // Without SectionCount only the first width counts.
    WriteFileText(tmp / "h1.ini", "[Cols]\r\nSection0=11\r\nSection1=22\r\n");
    TProfile one(tmp / "h1.ini");
    FakeHeader two({1, 2});
    one.LoadHeader("Cols", two);
    EXPECT_EQ(two.w, (std::vector<int>{11, 2}));
}

TEST(Profile, ListSectionsReadsTheFileAsText) {
    TempFolder tmp;
    // A section line must begin with its bracket, so the indented one is left out. Names come out
    // as if the first and last characters were cut off: after "[Window captions] " the blank goes
    // and the bracket stays. "[]" gives an empty name, and the last line counts without a line
    // end.
    WriteFileText(tmp / "s.ini", "[Sounds]\r\nA=1\r\n[Window captions] \r\n\r\n  [Indented]\r\n[]\r\n[Last]");
    TProfile ini(tmp / "s.ini");
    TStringList l;
    ini.ListSections(l);
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[0], "Sounds");
    EXPECT_EQ(l[1], "Window captions]");
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "Last");
    TProfile missing(tmp / "missing.ini");
    // Reading single keys from a file that does not exist gives defaults, but listing its sections
    // raises an error.
    EXPECT_THROW(missing.ListSections(l), EInOutError);
}

TEST(Profile, HandEditedDamageGivesDefaultsNeverACrash) {
    TempFolder tmp;
    std::string text = "garbage line without brackets\r\n[List]\r\nCount=banana\r\nS0=zero\r\n"
                       "[List2]\r\nCount=3\r\nS0=a\r\n"
                       "[Twice]\r\nK=first\r\n[Twice]\r\nK=second\r\nL=only\r\n"
                       "[Big]\r\nV=" + std::string(10240, '7') + "\r\n"
                       "[Font]\r\nFontSize=huge\r\nFontColor=$zz\r\n";
    WriteFileText(tmp / "bad.ini", text);
    TProfile ini(tmp / "bad.ini");
    TStringList l;
    ini.LoadList("List", l);
    // A count that is no number reads as zero, so S0 is not looked at.
    EXPECT_EQ(l.Count(), 0);
    ini.LoadList("List2", l);
    // The count alone decides the length; the missing S1 and S2 become empty entries.
    EXPECT_EQ(l.CommaText(), "a,\"\",\"\"");
    // Which of the two sections of the same name wins is left open.
    EXPECT_FALSE(ini.ReadString("Twice", "K", "").empty());
    // 10240 digits do not fit an integer, so the default 5 comes back, while the same value read
    // as text is whole.
    EXPECT_EQ(ini.ReadInteger("Big", "V", 5), 5);
    EXPECT_EQ(ini.ReadString("Big", "V", "").size(), 10240u);
    TFont f;
    f.SetSize(9);
    f.SetColor(clRed);
    ini.LoadFont("Font", f);
    EXPECT_EQ(f.Size(), 9);
    EXPECT_EQ(f.Color(), clRed);

    // A file that is no text at all.
    std::string binary;
    // 7919 is odd, so the low byte runs through all 256 values before it repeats; zero bytes and
    // line ends are among them, and each run gets the same file.
    for (int i = 0; i < 4096; ++i) binary += char((i * 7919) & 0xFF);
    WriteFileText(tmp / "bin.ini", binary);
    TProfile b(tmp / "bin.ini");
    EXPECT_EQ(b.ReadInteger("Quorvex", "Count", 3), 3);
    TStringList sections;
    EXPECT_NO_THROW(b.ListSections(sections));
}

TEST(Profile, RemoveKeyDeletesOnlyThatKey) {
    TempFolder tmp;
    TProfile ini(tmp / "r.ini");
    std::string longKey(200, 'k');
    ini.WriteString("S", longKey, "1");
    // This key is the first 127 characters of the long one, so a removal that cut the name to that
    // length would hit the wrong key.
    ini.WriteString("S", longKey.substr(0, 127), "2");
    ini.RemoveKey("S", longKey);
    EXPECT_FALSE(ini.ValueExists("S", longKey));
    EXPECT_EQ(ini.ReadString("S", longKey.substr(0, 127), ""), "2");
}
