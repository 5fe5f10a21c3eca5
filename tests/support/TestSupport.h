// Helpers of the test programs: temporary folders, files, messages.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"

namespace testing_support {

// The client area of a control as its own painting draws it
// (WM_PRINTCLIENT into a bitmap of the client's size).
std::unique_ptr<vcl::TBitmap> RenderClient(vcl::TControl* c);

// A new empty folder under the system's temporary folder, removed with
// everything in it at the end of the test. Path() ends with a backslash.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + name; }

private:
    std::string FPath;
};

void WriteFileText(const std::string& path, const std::string& text);
std::string ReadFileText(const std::string& path);
// The non-empty lines of TEXT, without their line ends (LF or CR LF).
std::vector<std::string> TextLines(const std::string& text);
bool FileExists(const std::string& path);
void RemoveTree(const std::string& path);

// Handles the messages of this thread until PRED holds or MS have passed;
// true when PRED held.
bool PumpUntil(const std::function<bool()>& pred, int ms = 5000);
void PumpFor(int ms);
// The same through the application's loop (its OnMessage first, hints and
// the shell's message handling seen as in the running shell).
bool PumpApp(const std::function<bool()>& pred, int ms = 5000);

// Keeps a copy of a file of the Windows folder (win.ini, system.ini,
// control.ini) and puts it back at the end of the test.
class WindowsFileBackup {
public:
    explicit WindowsFileBackup(const std::string& name);
    ~WindowsFileBackup();
    std::string Path() const { return FPath; }

private:
    std::string FPath;
    std::string FText;
    bool FExisted;
};

// The folder of the running test program, with a trailing backslash.
std::string TestProgramFolder();

// How long another program (a peer of the tests, xdotool, Wine's own) may
// take to start, show its window or finish on a loaded machine or a fresh
// prefix. Waits for such a program poll, so this only bounds a failure.
constexpr int ProgramWaitMs = 60000;

// Starts a program and returns its process handle (null on failure).
HANDLE StartProgram(const std::string& exe, const std::string& args, const std::string& folder);

// Runs the X side's xdotool with ARGS (Wine starts a Unix program through
// "start /unix") and waits for it: through WAIT, given the process, when
// set (a caller that must keep pumping its messages), else up to
// ProgramWaitMs.
// True when xdotool succeeded.
bool RunXdotool(const std::string& args, const std::function<void(HANDLE)>& wait = {});

// The host's path of a Windows path (Wine's own mapping); empty when there
// is none.
std::string UnixPath(const std::string& path);
// Runs a program of the host (such as /usr/bin/chattr) with ARGS and waits
// up to 10 s; true when it succeeded.
bool RunUnixProgram(const std::string& program, const std::string& args);

// Drive R: of the tests: a file system of a few megabytes of its own
// (scripts/test.sh mounts it), for the tests of full disks. Its root ("R:\"),
// or empty when the drive is missing or not small.
std::string SmallDrive();
// Fills DRIVE (a root such as "R:\") with the file FILLER until LEAVE bytes
// are free, or fewer; true when it got there.
bool FillDrive(const std::string& drive, const std::string& filler, uint64_t leave);

} // namespace testing_support
