// The machine's drives: which letters exist, what kind each is, what the
// shell may do on it, display names, volume labels and CD-ROM capacity.
#pragma once
#include <windows.h>
// Our routine of that name, not the system's macro.
#undef SetVolumeLabel

#include <cstdint>
#include <set>
#include <string>

#include "framework/SysUtils.h"

namespace quorvex {

using TDriveType = uint8_t;
constexpr TDriveType dtUnknown = 0, dtNoDrive = 1, dtRemovable = 2, dtFixed = 3, dtNetwork = 4, dtCDROM = 5,
                     dtRamDisk = 6;

// Capability bits of DriveFlags.
constexpr uint8_t dfPresent = 0x01, dfRemovableDisk = 0x02, dfFixedDisk = 0x04, dfNetwork = 0x08, dfCDROM = 0x10,
                  dfRamDisk = 0x20, dfRemovableMedium = 0x40, dfWritable = 0x80;

// Indexed by letter - 'A'.
extern TDriveType DriveTypes[26];
extern uint8_t DriveFlags[26];
extern std::set<char> ValidDrives;   // upper-case letters with dfPresent
extern const char* const DriveTypeNames[7];

class EDPMIError : public vcl::Exception { using vcl::Exception::Exception; };
class EVolumeLabelError : public vcl::Exception { using vcl::Exception::Exception; };

// The flags that follow from a drive type.
uint8_t FlagsOfDriveType(TDriveType t);

int DriveNumber(char letter);   // 'A' = 1
int DriveIndex(char letter);    // 'A' = 0
void DetectDrives();
bool DrivesChanged();
TDriveType ProbeDriveType(char letter);
TDriveType GetStoredDriveType(char letter);
uint8_t GetDriveFlags(char letter);
bool IsDriveRoot(const std::string& path);
bool IsCDROMDrive(int driveIndex);
bool IsRamDisk(int driveIndex);
// "Share on 'Server'" for a connected network drive, else the volume label
// trimmed and capitalised.
std::string GetNetworkDriveName(char letter);
// The display name of a network connection: \\server\share or server/share
// gives "Share on 'Server'".
std::string NetworkShareName(const std::string& remote);
// The drive's label padded to 11 characters; empty when it has none.
std::string GetVolumeLabel(char letter);
void PadVolumeLabel(std::string& s);
void DeleteVolumeLabel(char letter);
// Gives the drive the label (cut to 11 characters) in one step, so that a
// failure leaves the old label; an empty label removes the label.
void SetVolumeLabel(const std::string& label, char letter);
// The capacity of the CD in a CD-ROM drive in bytes; -1 when the drive
// ('A' = 1) is no CD-ROM drive or holds no disc.
int64_t GetCDROMVolumeSize(int driveNumber);

void InitDriveInfo();

} // namespace quorvex
