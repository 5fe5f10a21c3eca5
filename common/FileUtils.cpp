#include "FileUtils.h"

#include <windows.h>

#include "SysUtils.h"

namespace quorvex {

std::string ApplicationPath;
std::string WinPath;

namespace {

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

} // namespace

std::string ProgramFileName() {
    std::string s(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, s.data(), DWORD(s.size()));
        if (n < s.size()) { s.resize(n); return s; }
        s.resize(s.size() * 2);
    }
}

void InitFileUtils() {
    std::string exe = ProgramFileName();
    size_t slash = exe.find_last_of('\\');
    ApplicationPath = WithSlash(slash == std::string::npos ? std::string() : exe.substr(0, slash));
    UINT n = GetWindowsDirectoryA(nullptr, 0);
    std::string win(n, '\0');
    n = GetWindowsDirectoryA(win.data(), n);
    win.resize(n);
    WinPath = WithSlash(win);
}

} // namespace quorvex
