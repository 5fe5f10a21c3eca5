#include <gtest/gtest.h>

#include "common/DriveInfo.h"
#include "common/Strings.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using testing_support::TempFolder;

namespace {

// A free drive letter, counted from the end of the alphabet.
char FreeLetter() {
    DWORD used = GetLogicalDrives();
    for (char c = 'Y'; c > 'D'; --c)
        if (!(used & (1u << (c - 'A')))) return c;
    return 0;
}

// The test harness maps Q: to a folder of the build before it starts the
// wineserver (Wine sees new drives only then); null when it is not there.
constexpr char kTestDrive = 'Q';
bool TestDrivePresent() { return GetDriveTypeA("Q:\\") == DRIVE_FIXED; }

} // namespace

TEST(DriveInfo, TablesOfThePrefix) {
    DetectDrives();
    // The Wine prefix has C: (its drive_c) and Z: (the Linux root).
    EXPECT_TRUE(ValidDrives.count('C'));
    EXPECT_TRUE(ValidDrives.count('Z'));
    EXPECT_EQ(GetStoredDriveType('c'), dtFixed);
    EXPECT_EQ(GetDriveFlags('C'), 0x85);
    EXPECT_FALSE(DrivesChanged());
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(GetDriveFlags(c), FlagsOfDriveType(GetStoredDriveType(c))) << c;
        EXPECT_EQ(ValidDrives.count(c) == 1, (GetDriveFlags(c) & dfPresent) != 0) << c;
    }
    EXPECT_EQ(GetStoredDriveType('1'), dtNoDrive);
    EXPECT_EQ(GetDriveFlags('1'), 0);
    EXPECT_EQ(DriveNumber('b'), 2);
    EXPECT_EQ(DriveIndex('B'), 1);
    EXPECT_STREQ(DriveTypeNames[dtCDROM], "CD-ROM drive");
}

TEST(DriveInfo, FlagsFollowTheType) {
    const struct { TDriveType t; uint8_t f; } cases[] = {
        {dtNoDrive, 0x00}, {dtRemovable, 0xC3}, {dtFixed, 0x85}, {dtUnknown, 0x85},
        {dtNetwork, 0x89}, {dtCDROM, 0x51},     {dtRamDisk, 0xA1},
    };
    for (const auto& c : cases) EXPECT_EQ(FlagsOfDriveType(c.t), c.f) << int(c.t);
}

TEST(DriveInfo, RootsAndLabels) {
    const struct { const char* s; bool root; } roots[] = {
        {"C:\\", true}, {"z:\\", true}, {"C:", false}, {"C:\\x", false}, {"1:\\", false}, {"CC\\", false}, {"", false},
    };
    for (const auto& r : roots) EXPECT_EQ(IsDriveRoot(r.s), r.root) << r.s;
    std::string s = "DATA";
    PadVolumeLabel(s);
    EXPECT_EQ(s, "DATA       ");
    s = "DATA DISK 1";
    PadVolumeLabel(s);
    EXPECT_EQ(s, "DATA DISK 1");
    EXPECT_EQ(GetVolumeLabel('1'), "");
    EXPECT_EQ(GetCDROMVolumeSize(3), -1);   // C: is no CD-ROM drive
}

TEST(DriveInfo, NetworkShareNames) {
    const struct { const char* remote; const char* name; } cases[] = {
        {"\\\\SERVER\\SHARE", "Share on 'Server'"},
        {"\\\\fileserver\\public\\docs", "Public\\docs on 'Fileserver'"},
        {"host/export", "Export on 'Host'"},
        {"\\\\averyveryverylongservername\\x", "X on 'Averyveryverylo'"},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkShareName(c.remote), c.name) << c.remote;
}

TEST(DriveInfo, DrivesThatAppearOrVanish) {
    DetectDrives();
    ASSERT_FALSE(DrivesChanged());
    // A letter that the table holds as no drive while Windows has one...
    DriveTypes['C' - 'A'] = dtNoDrive;
    EXPECT_TRUE(DrivesChanged());
    DetectDrives();
    EXPECT_FALSE(DrivesChanged());
    // ...and a drive of the table that Windows no longer has.
    char free = FreeLetter();
    ASSERT_NE(free, 0);
    DriveTypes[free - 'A'] = dtFixed;
    EXPECT_TRUE(DrivesChanged());
    DetectDrives();
    EXPECT_FALSE(ValidDrives.count(free));
    EXPECT_FALSE(DrivesChanged());
}

TEST(DriveInfo, TheTestDrive) {
    if (!TestDrivePresent()) GTEST_SKIP() << "Q: is mapped by scripts/test.sh";
    DetectDrives();
    EXPECT_TRUE(ValidDrives.count(kTestDrive));
    EXPECT_EQ(GetStoredDriveType(kTestDrive), dtFixed);
    EXPECT_EQ(GetDriveFlags(kTestDrive), 0x85);
    // Not a network connection: its name is its label, capitalised.
    EXPECT_EQ(GetNetworkDriveName(kTestDrive), Capitalize(vcl::Trim(GetVolumeLabel(kTestDrive))));

    // The label is set in one step; Wine keeps it in the drive's root.
    const std::string labelFile = "Q:\\.windows-label";
    std::string old = testing_support::FileExists(labelFile) ? testing_support::ReadFileText(labelFile) : "";
    SetVolumeLabel("Quorvex test label", kTestDrive);   // cut to 11 characters
    EXPECT_EQ(vcl::Trim(testing_support::ReadFileText(labelFile)), "Quorvex tes");
    SetVolumeLabel("DATA DISK 1", kTestDrive);
    EXPECT_EQ(vcl::Trim(testing_support::ReadFileText(labelFile)), "DATA DISK 1");
    SetVolumeLabel("", kTestDrive);   // an empty label removes it
    EXPECT_FALSE(testing_support::FileExists(labelFile) && !vcl::Trim(testing_support::ReadFileText(labelFile)).empty());
    if (!old.empty()) testing_support::WriteFileText(labelFile, old);
    // A drive that does not exist keeps nothing and reports it.
    char free = FreeLetter();
    EXPECT_THROW(SetVolumeLabel("X", free), EVolumeLabelError);
}
