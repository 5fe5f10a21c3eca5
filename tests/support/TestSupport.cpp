/*
 * Gives the tests temporary files, message pumping, window snapshots and ways to start other
 * programs. The pumping functions share one loop and differ only in how they dispatch messages.
 * Programs on the Unix side are reached through Wine's start.exe, with one function that launches
 * it and reads the exit code. Many failed Windows calls come back as false, null or an empty
 * string, so a test has to check the result itself.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/Forms.h"
#include "framework/SysUtils.h"

namespace testing_support {

// Asks the control to paint its client area into a new bitmap of the same size, which the caller
// then owns. As the window draws on request, it need not be uncovered on screen.
std::unique_ptr<vcl::TBitmap> RenderClient(vcl::TControl* c) {
    RECT cr;
    GetClientRect(c->Handle(), &cr);
    auto b = std::make_unique<vcl::TBitmap>();
    b->SetSize(cr.right, cr.bottom);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b->Handle());
    SendMessageA(c->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // The bitmap has to leave the device context before it is returned, or the caller could not
    // select it into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

TempFolder::TempFolder() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    static int counter = 0;
    for (;;) {
        std::string p = std::string(tmp) + "qvxtest" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
        // Creation fails when the name is taken, for example by a folder left from an earlier
        // process with the same id, and the loop then tries the next number.
        if (CreateDirectoryA(p.c_str(), nullptr)) {
            FPath = p + "\\";
            return;
        }
    }
}

TempFolder::~TempFolder() { RemoveTree(FPath); }

// Empties the folder depth first and then removes it. A path with or without a closing backslash
// works, as one is cut off first. Files that cannot be deleted are passed over, and their folder
// then stays too.
void RemoveTree(const std::string& path) {
    std::string base = path;
    if (!base.empty() && base.back() == '\\') base.pop_back();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((base + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..") continue;
            std::string full = base + "\\" + n;
            // DeleteFileA refuses read-only files, so the attributes are cleared first. The
            // directory test below uses those found by the search, which this does not change.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &fd));
        // An open search handle would keep the folder from being removed, so it is closed first.
        FindClose(h);
    }
    RemoveDirectoryA(base.c_str());
}

void WriteFileText(const std::string& path, const std::string& text) {
    // Replaces a file that is already there. The text is written byte for byte, with no change to
    // line ends.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD put;
    WriteFile(h, text.data(), DWORD(text.size()), &put, nullptr);
    CloseHandle(h);
}

std::string ReadFileText(const std::string& path) {
    // Sharing for writing lets a test read a file that another program still has open. A missing
    // file and an empty one both give an empty string.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string s;
    char buf[4096];
    DWORD got;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
    CloseHandle(h);
    return s;
}

// Splits at line feeds and drops blank lines, so "a\r\n\r\nb" gives a and b. A last line without a
// line end counts too.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string l = text.substr(i, j - i);
        // The carriage return goes before the test for emptiness, or a blank Windows line would
        // count as text.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) out.push_back(l);
        i = j + 1;
    }
    return out;
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Runs STEP, then tests PRED, until PRED holds or MS have passed.
bool PumpWith(void (*step)(), const std::function<bool()>& pred, int ms) {
    // The predicate is tested after each step and before the deadline, so it runs at least once
    // even with a time of 0.
    ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    for (;;) {
        step();
        if (pred()) return true;
        if (GetTickCount64() >= end) return false;
        // Wakes for a new message or after 10 ms. The short limit matters for conditions that send
        // no message, such as another program's window appearing.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void DispatchAll() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void ProcessAppMessages() { vcl::Application->ProcessMessages(); }

} // namespace

// Dispatches straight from the queue, while PumpApp goes through the application object and so
// includes its own message handling.
bool PumpUntil(const std::function<bool()>& pred, int ms) { return PumpWith(DispatchAll, pred, ms); }

bool PumpApp(const std::function<bool()>& pred, int ms) { return PumpWith(ProcessAppMessages, pred, ms); }

void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }

WindowsFileBackup::WindowsFileBackup(const std::string& name) {
    char win[MAX_PATH];
    GetWindowsDirectoryA(win, MAX_PATH);
    FPath = std::string(win) + "\\" + name;
    // Kept apart from the text, because a missing file also reads as empty and must be deleted
    // afterwards, not written back.
    FExisted = FileExists(FPath);
    FText = ReadFileText(FPath);
}

WindowsFileBackup::~WindowsFileBackup() {
    // Drop what the profile functions hold of the file before restoring it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, FPath.c_str());
    if (FExisted) WriteFileText(FPath, FText);
    else DeleteFileA(FPath.c_str());
}

std::string TestProgramFolder() {
    char p[MAX_PATH];
    GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s = p;
    // Keeps the last backslash, so a file name can be added directly: C:\t\x.exe gives C:\t\.
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Returns the process handle, which the caller must close, or null if the start failed. The
// program's path is quoted, but args is passed on as it stands.
HANDLE StartProgram(const std::string& exe, const std::string& args, const std::string& folder) {
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

static bool RunStart(const std::string& exe, std::string cmd, const std::function<void(HANDLE)>& wait);

bool RunXdotool(const std::string& args, const std::function<void(HANDLE)>& wait) {
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    std::string exe = std::string(sys) + "\\start.exe";
    std::string cmd = "\"" + exe + "\" /wait /unix /usr/bin/xdotool " + args;
    return RunStart(exe, cmd, wait);
}

// The function looked up here is exported by Wine alone, so elsewhere the result is empty.
std::string UnixPath(const std::string& path) {
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    auto f = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!f) return std::string();
    char* p = f(vcl::Utf8ToWide(path).c_str());
    if (!p) return std::string();
    std::string s = p;
    // The string comes from the process heap and has to go back there, after it has been copied.
    HeapFree(GetProcessHeap(), 0, p);
    return s;
}

bool RunUnixProgram(const std::string& program, const std::string& args) {
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    std::string exe = std::string(sys) + "\\start.exe";
    // The empty function selects the plain wait of at most ProgramWaitMs. Neither program nor args
    // is quoted, so a path with blanks needs its own quotes.
    return RunStart(exe, "\"" + exe + "\" /wait /unix " + program + " " + args, {});
}

std::string SmallDrive() {
    ULARGE_INTEGER avail{}, total{}, free{};
    if (GetDriveTypeA("R:\\") <= DRIVE_NO_ROOT_DIR) return std::string();
    if (!GetDiskFreeSpaceExA("R:\\", &avail, &total, &free)) return std::string();
    // Only a drive of at most 16 MB (16777216 bytes) in total counts, which bounds what a test
    // that fills it has to write.
    return total.QuadPart <= (16u << 20) ? "R:\\" : std::string();
}

bool FillDrive(const std::string& drive, const std::string& filler, uint64_t leave) {
    ULARGE_INTEGER avail{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(drive.c_str(), &avail, &total, &free)) return false;
    HANDLE h = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> block(4096, 'f');
    // Clamped at 0, since an unsigned difference would wrap to a huge number. With 10000 bytes
    // free and 1000 to leave, 9000 are written as 4096, 4096 and 808.
    uint64_t want = avail.QuadPart > leave ? avail.QuadPart - leave : 0;
    for (uint64_t done = 0; done < want;) {
        DWORD put = 0;
        DWORD n = DWORD(std::min<uint64_t>(block.size(), want - done));
        if (!WriteFile(h, block.data(), n, &put, nullptr) || put == 0) break;
        done += put;
    }
    CloseHandle(h);
    // Measured again because space is taken in whole clusters: the answer depends on what is left,
    // not on the bytes written.
    if (!GetDiskFreeSpaceExA(drive.c_str(), &avail, &total, &free)) return false;
    return avail.QuadPart <= leave;
}

// Runs Wine's start with the command line CMD and waits as RunXdotool does.
static bool RunStart(const std::string& exe, std::string cmd, const std::function<void(HANDLE)>& wait) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return false;
    // A caller's wait can pump messages meanwhile, but must return only once the process has
    // ended. Otherwise the exit code reads as still active, which is not 0, and the run counts as
    // failed.
    if (wait) wait(pi.hProcess);
    else WaitForSingleObject(pi.hProcess, ProgramWaitMs);
    // Starts as a failure, so an exit code that cannot be read does not pass for success.
    DWORD rc = 1;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return rc == 0;
}

} // namespace testing_support
