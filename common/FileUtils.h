// File and path utilities.
#pragma once
#include <string>

namespace quorvex {

// The program's folder and the Windows folder, each with a trailing
// backslash; set by InitFileUtils.
extern std::string ApplicationPath;
extern std::string WinPath;

// The full path of the running program.
std::string ProgramFileName();

void InitFileUtils();

} // namespace quorvex
