/*
 * Finds out which drive letters exist and of what kind, and reads or changes volume labels,
 * network names and CD-ROM sizes. DetectDrives asks Windows about all 26 letters and fills the
 * shared tables; the lookups by letter then answer from these without touching a drive. The tables
 * stay as they are until DetectDrives runs again, so a caller that gets true from DrivesChanged
 * must run it to bring them up to date. Label, name and size calls go to the system each time.
 */
#include "common/DriveInfo.h"

#include <windows.h>

#include <cctype>

#include "common/Strings.h"

namespace quorvex {

// Both tables are indexed from 0 for A to 25 for Z, and ValidDrives holds capital letters;
// DetectDrives rewrites all three together.
TDriveType DriveTypes[26];
uint8_t DriveFlags[26];
std::set<char> ValidDrives;
const char* const DriveTypeNames[7] = {"Unknown drive", "No drive",     "Floppy drive", "Hard drive",
                                       "Network drive", "CD-ROM drive", "RAM drive"};

namespace {

std::string RootOf(char letter) { return std::string(1, char(std::toupper((unsigned char)letter))) + ":\\"; }

bool IsLetter(char c) {
    c = char(std::toupper((unsigned char)c));
    return c >= 'A' && c <= 'Z';
}

// Whether Windows knows the letter as a drive now.
bool DriveExists(int index) {
    // Bit 0 of the mask stands for A, so C (index 2) is tested with 4.
    if (!(GetLogicalDrives() & (1u << index))) return false;
    return GetDriveTypeA(RootOf(char('A' + index)).c_str()) != DRIVE_NO_ROOT_DIR;
}

using WNetGetConnectionFn = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);

// The network's name for a drive ("\\server\share"), or empty.
std::string RemoteName(char letter) {
    // Looked up once, on the first call, and kept. The library is not released, so the pointer
    // stays valid; if it or the function cannot be found, every name comes back empty.
    static WNetGetConnectionFn fn = [] {
        HMODULE mpr = LoadLibraryA("mpr.dll");
        return mpr ? reinterpret_cast<WNetGetConnectionFn>(
                         reinterpret_cast<void*>(GetProcAddress(mpr, "WNetGetConnectionA")))
                   : nullptr;
    }();
    if (!fn) return {};
    std::string local = std::string(1, char(std::toupper((unsigned char)letter))) + ":";
    char buf[1024];
    DWORD len = sizeof buf;
    if (fn(local.c_str(), buf, &len) != NO_ERROR) return {};
    return buf;
}

} // namespace

// No drive must map to 0, since DetectDrives takes a letter as valid when its dfPresent bit is
// set.
uint8_t FlagsOfDriveType(TDriveType t) {
    switch (t) {
        case dtNoDrive: return 0x00;
        case dtRemovable: return 0xC3;
        case dtNetwork: return 0x89;
        case dtCDROM: return 0x51;
        case dtRamDisk: return 0xA1;
        default: return 0x85;   // fixed and unknown
    }
}

// Counts from 1 while DriveIndex counts from 0: C gives 3 here and 2 there. Neither checks its
// argument, so a table access needs IsLetter first.
int DriveNumber(char letter) { return std::toupper((unsigned char)letter) - 'A' + 1; }
int DriveIndex(char letter) { return std::toupper((unsigned char)letter) - 'A'; }

TDriveType ProbeDriveType(char letter) {
    if (!IsLetter(letter)) return dtNoDrive;
    int index = DriveIndex(letter);
    if (!(GetLogicalDrives() & (1u << index))) return dtNoDrive;
    switch (GetDriveTypeA(RootOf(letter).c_str())) {
        case DRIVE_NO_ROOT_DIR: return dtNoDrive;
        case DRIVE_REMOVABLE: return dtRemovable;
        case DRIVE_FIXED: return IsRamDisk(index) ? dtRamDisk : dtFixed;
        case DRIVE_REMOTE: return IsCDROMDrive(index) ? dtCDROM : dtNetwork;
        case DRIVE_CDROM: return dtCDROM;
        case DRIVE_RAMDISK: return dtRamDisk;
        default: return dtUnknown;
    }
}

void DetectDrives() {
    ValidDrives.clear();
    for (int i = 0; i < 26; ++i) {
        DriveTypes[i] = ProbeDriveType(char('A' + i));
        DriveFlags[i] = FlagsOfDriveType(DriveTypes[i]);
        if (DriveFlags[i] & dfPresent) ValidDrives.insert(char('A' + i));
    }
}

bool DrivesChanged() {
    for (int i = 0; i < 26; ++i)
        if ((DriveTypes[i] == dtNoDrive) == DriveExists(i)) return true;
    return false;
}

TDriveType GetStoredDriveType(char letter) { return IsLetter(letter) ? DriveTypes[DriveIndex(letter)] : dtNoDrive; }

uint8_t GetDriveFlags(char letter) { return IsLetter(letter) ? DriveFlags[DriveIndex(letter)] : 0; }

bool IsDriveRoot(const std::string& path) {
    // Accepts "C:\" and "c:\", but neither "C:" nor a path with a forward slash.
    return path.size() == 3 && IsLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

// Win32 tells CD-ROM drives and RAM disks itself: no driver calls or
// boot-sector reads are needed.
bool IsCDROMDrive(int driveIndex) {
    if (driveIndex < 0 || driveIndex > 25) return false;
    return GetDriveTypeA(RootOf(char('A' + driveIndex)).c_str()) == DRIVE_CDROM;
}

bool IsRamDisk(int driveIndex) {
    if (driveIndex < 0 || driveIndex > 25) return false;
    return GetDriveTypeA(RootOf(char('A' + driveIndex)).c_str()) == DRIVE_RAMDISK;
}

// Takes either "server/share" or "\\server\share". For "\\srv\docs" the server is srv and the
// share docs; without a second backslash the whole rest is the server and the share stays empty.
std::string NetworkShareName(const std::string& remote) {
    std::string server, share;
    size_t slash = remote.find('/');
    if (slash != std::string::npos) {
        server = remote.substr(0, slash);
        share = remote.substr(slash + 1);
    } else {
        std::string rest = remote.rfind("\\\\", 0) == 0 ? remote.substr(2) : remote;
        size_t bs = rest.find('\\');
        server = rest.substr(0, bs);
        if (bs != std::string::npos) share = rest.substr(bs + 1);
    }
    if (server.size() > 15) server.resize(15);
    if (share.size() > 79) share.resize(79);
    return Capitalize(share) + " on '" + Capitalize(server) + "'";
}

std::string GetNetworkDriveName(char letter) {
    std::string remote = RemoteName(letter);
    // A drive without a network name shows its volume label, trimmed because GetVolumeLabel pads
    // it with blanks.
    if (remote.empty()) return Capitalize(vcl::Trim(GetVolumeLabel(letter)));
    return NetworkShareName(remote);
}

void PadVolumeLabel(std::string& s) {
    if (s.size() < 11) s.append(11 - s.size(), ' ');
}

// Returns the label padded to at least 11 characters, so "DATA" gets 7 blanks; an unlabelled or
// unreadable volume gives an empty string, without padding.
std::string GetVolumeLabel(char letter) {
    if (!IsLetter(letter)) return {};
    char name[MAX_PATH + 1] = {};
    // Keeps Windows from showing its own error box when the drive holds no disk; the old mode is
    // put back right after the query.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL ok = GetVolumeInformationA(RootOf(letter).c_str(), name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(old);
    if (!ok || !name[0]) return {};
    std::string s = name;
    PadVolumeLabel(s);
    return s;
}

void DeleteVolumeLabel(char letter) {
    // An empty label removes the label (a null one crashes Wine 8).
    if (!IsLetter(letter) || !SetVolumeLabelA(RootOf(letter).c_str(), ""))
        throw EVolumeLabelError("Unable to delete volume label");
}

void SetVolumeLabel(const std::string& label, char letter) {
    // Cut to 11 characters first, then stripped of trailing blanks, so a padded label from
    // GetVolumeLabel can be passed back unchanged. A label of blanks alone ends up empty and
    // deletes the existing one.
    std::string s = label.substr(0, 11);
    // The padding of the old file control blocks is no part of the label.
    s = vcl::TrimRight(s);
    if (s.empty()) {
        DeleteVolumeLabel(letter);
        return;
    }
    if (!IsLetter(letter) || !SetVolumeLabelA(RootOf(letter).c_str(), s.c_str()))
        throw EVolumeLabelError("Unable to create volume label");
}

// Takes the number DriveNumber gives, counted from 1: 4 means index 3, drive D. The result is -1
// both for a drive that is no CD-ROM and for one whose size cannot be read.
int64_t GetCDROMVolumeSize(int driveNumber) {
    int index = driveNumber - 1;
    if (!IsCDROMDrive(index)) return -1;
    ULARGE_INTEGER total{};
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL ok = GetDiskFreeSpaceExA(RootOf(char('A' + index)).c_str(), nullptr, &total, nullptr);
    SetErrorMode(old);
    return ok ? int64_t(total.QuadPart) : -1;
}

void InitDriveInfo() { DetectDrives(); }

} // namespace quorvex
