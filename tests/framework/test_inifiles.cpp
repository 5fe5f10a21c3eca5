#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "framework/IniFiles.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::TempFolder;

TEST(IniFile, MissingFileSectionOrKeyGivesDefault) {
    TempFolder tmp;
    TIniFile ini(tmp / "none.ini");
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "K", true));
    TStringList keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys.Count(), 0);
}

TEST(IniFile, ValuesRoundTripWhole) {
    TempFolder tmp;
    TIniFile ini(tmp / "a.ini");
    std::string big(10000, 'x');
    big += "end";
    ini.WriteString("Big", "Value", big);
    ini.WriteString("Ünïcode", "Schlüssel", "Wert 世界");
    ini.WriteInteger("N", "I", -5);
    ini.WriteBool("N", "B", true);
    TIniFile again(tmp / "a.ini");
    EXPECT_EQ(again.ReadString("Big", "Value", ""), big);
    EXPECT_EQ(again.ReadString("Ünïcode", "Schlüssel", ""), "Wert 世界");
    EXPECT_EQ(again.ReadInteger("N", "I", 0), -5);
    EXPECT_EQ(again.ReadString("N", "B", ""), "1");
    EXPECT_TRUE(again.ReadBool("N", "B", false));
}

TEST(IniFile, BadNumbersGiveDefaults) {
    TempFolder tmp;
    testing_support::WriteFileText(tmp / "b.ini", "[N]\r\nA=12x\r\nB=\r\nC=$10\r\nD=99999999999\r\nE= 3 \r\n");
    TIniFile ini(tmp / "b.ini");
    EXPECT_EQ(ini.ReadInteger("N", "A", 1), 1);
    EXPECT_EQ(ini.ReadInteger("N", "B", 2), 2);
    EXPECT_EQ(ini.ReadInteger("N", "C", 0), 16);
    EXPECT_EQ(ini.ReadInteger("N", "D", 4), 4);
    EXPECT_EQ(ini.ReadInteger("N", "E", 0), 3);
}

TEST(IniFile, SectionsKeysEraseAndDelete) {
    TempFolder tmp;
    TIniFile ini(tmp / "c.ini");
    ini.WriteString("One", "a", "1");
    ini.WriteString("One", "b", "2");
    ini.WriteString("Two", "c", "3");
    TStringList l;
    ini.ReadSection("One", l);
    EXPECT_EQ(l.CommaText(), "a,b");
    ini.ReadSectionValues("One", l);
    EXPECT_EQ(l.CommaText(), "a=1,b=2");
    ini.ReadSections(l);
    EXPECT_EQ(l.CommaText(), "One,Two");
    EXPECT_TRUE(ini.ValueExists("One", "A"));
    ini.DeleteKey("One", "a");
    EXPECT_FALSE(ini.ValueExists("One", "a"));
    ini.EraseSection("One");
    EXPECT_FALSE(ini.SectionExists("One"));
    EXPECT_TRUE(ini.SectionExists("Two"));
}

// ---- The engine against the platform's profile functions

namespace {

std::string Platform(const std::string& file, const char* section, const char* key, const char* def) {
    std::vector<char> buf(1 << 16);
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), DWORD(buf.size()), file.c_str());
    return std::string(buf.data(), n);
}

// The names the platform lists, each followed by '|' (empty ones left out,
// as TIniFile always has).
std::string Listing(const char* raw, size_t n) {
    std::string s;
    for (size_t i = 0; i < n;) {
        size_t len = strlen(raw + i);
        if (len) s += std::string(raw + i, len) + "|";
        i += len + 1;
    }
    return s;
}

std::string PlatformList(const std::string& file, const char* section) {
    std::string raw = Platform(file, section, nullptr, "");
    return Listing(raw.data(), raw.size());
}

std::string Joined(const TStrings& l) {
    std::string s;
    for (int i = 0; i < l.Count(); ++i) s += l[i] + "|";
    return s;
}

} // namespace

TEST(IniEngine, LooksUpAsTheProfileFunctionsDo) {
    struct Query { const char* section; const char* key; };
    const char* const files[] = {
        "[Main]\r\nKey=Value\r\n  Spaced  =  padded value  \r\nquoted=\"in quotes\"\r\nsingle='one'\r\n"
        "half=\"open\r\nmixed=\"a'\r\nlone=\"\r\nempty=\r\nbare\r\n=novalue\r\n;comment=hidden\r\n"
        "KEY=second\r\nlast=x",
        "lead=before any section\r\n[ Padded ]\r\nk=1\r\n[padded]\r\nk=2\r\n[Twice]\r\na=first\r\n[TWICE]\r\na=again\r\nb=only here\r\n",
        "[Broken\r\nk=1\r\n[Ok]x]\r\nk=2\r\n[]\r\nk=3\r\n[Sec]]\r\nk=4\r\n\t[Tab]\t\r\nk=5\r\n",
        "[Unix]\nk=lf only\nj = more \n",
        "[Mac]\rk=cr only\rj=2\r",
        "[Ünïcode]\r\nSchlüssel=Wert 世界\r\n[CASE]\r\nÄrger=groß\r\n",
        "[Eq]\r\na=b=c\r\n  =  \r\nsp ace=in name\r\n[Blank lines]\r\n\r\n\r\nk=after blanks\r\n\r\n",
    };
    const Query queries[] = {
        {"Main", "Key"}, {"main", "KEY"}, {" Main ", " key "}, {"Main", "Spaced"}, {"Main", "quoted"}, {"Main", "single"},
        {"Main", "half"}, {"Main", "mixed"}, {"Main", "lone"}, {"Main", "empty"}, {"Main", "bare"}, {"Main", ""},
        {"Main", ";comment"}, {"Main", "last"}, {"Main", "missing"}, {"", "lead"}, {"Padded", "k"}, {" Padded ", "k"},
        {"Twice", "a"}, {"Twice", "b"}, {"Broken", "k"}, {"Ok]x", "k"}, {"Ok", "k"}, {"", "k"}, {"Sec]", "k"},
        {"Sec", "k"}, {"Tab", "k"}, {"Unix", "k"}, {"Unix", "j"}, {"Mac", "k"}, {"Mac", "j"},
        {"ünïcode", "schlüssel"}, {"Case", "ärger"}, {"Eq", "a"}, {"Eq", "sp ace"}, {"Blank lines", "k"},
    };
    const char* const sections[] = {"Main", "Twice", "Padded", "Unix", "Mac", "Eq", "Blank lines", "Broken", "Ok]x"};
    TempFolder tmp;
    for (size_t f = 0; f < std::size(files); ++f) {
        const std::string path = tmp / ("p" + std::to_string(f) + ".ini");
        testing_support::WriteFileText(path, files[f]);
        TIniFile ini(path);
        for (const Query& q : queries)
            EXPECT_EQ(ini.ReadString(q.section, q.key, "def  "), Platform(path, q.section, q.key, "def  "))
                << "file " << f << " [" << q.section << "] " << q.key;
        for (const char* s : sections) {
            TStringList keys;
            ini.ReadSection(s, keys);
            EXPECT_EQ(Joined(keys), PlatformList(path, s)) << "file " << f << " keys of [" << s << "]";
        }
        TStringList names;
        ini.ReadSections(names);
        std::vector<char> buf(1 << 16);
        DWORD n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), path.c_str());
        EXPECT_EQ(Joined(names), Listing(buf.data(), n)) << "file " << f << " sections";
    }
}
