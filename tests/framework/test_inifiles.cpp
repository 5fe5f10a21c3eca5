#include <gtest/gtest.h>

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
