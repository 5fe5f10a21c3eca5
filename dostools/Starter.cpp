// STARTER: runs one program in that program's own folder, for the Run box's
// MS-DOS mode. Its command tail is the command the user typed: the program
// (a path, with or without folder and extension) and then its arguments,
// separated by blanks or tabs, without quoting.
//
// Exit code 1 when the program's folder cannot be made current, 0 otherwise;
// the started program's own result is not looked at.
#include "dostools/ConsoleIO.h"

#include <string>
#include <vector>

namespace quorvex::dostools {
namespace {

struct TStartCommand {
    std::string Folder;     // made current first; empty changes nothing
    std::string Program;    // name and extension, without the folder
    std::string Parameters; // every further argument followed by one blank
};

bool IsSlash(char c) { return c == '\\' || c == '/'; }

bool SameText(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

TStartCommand ParseStartCommand(const std::vector<std::string>& args) {
    TStartCommand cmd;
    const std::string& path = args[0];
    // The folder is everything up to the last backslash or the drive colon.
    size_t cut = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSlash(path[i]) || path[i] == ':')
            cut = i + 1;
    cmd.Folder = path.substr(0, cut);
    std::string name = path.substr(cut);
    // C:\GAMES\ becomes C:\GAMES, and C:\ becomes C:, which selects drive C
    // and keeps that drive's current folder. A bare drive (C:DOOM) keeps its
    // colon: it must not turn into a folder called C.
    if (!cmd.Folder.empty() && IsSlash(cmd.Folder.back()))
        cmd.Folder.pop_back();
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (dot != std::string::npos)
        name.erase(dot);
    if (ext.empty())
        ext = ".exe";
    cmd.Program = name + ext;
    for (size_t i = 1; i < args.size(); ++i)
        cmd.Parameters += args[i] + ' ';
    return cmd;
}

// The session round trip of MS-DOS mode is the Run box's side and is not
// built yet: waiting until the shell's session has ended before the command
// runs, and starting the shell again after it. These are its two places;
// until then STARTER only runs the command.
void WaitForShellToEnd() {}
void StartShellAgain() {}

std::string CurrentFolder() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string s(n, '\0');
    n = GetCurrentDirectoryA(n, s.data());
    s.resize(n);
    return s;
}

int RunStartCommand(const TStartCommand& cmd) {
    if (!cmd.Folder.empty() && !SetCurrentDirectoryA(cmd.Folder.c_str())) {
        DWORD err = GetLastError();
        WriteStd(STD_ERROR_HANDLE, "STARTER: cannot change to the folder " + cmd.Folder + ": " +
                                       SystemErrorText(err) + ".\r\n");
        return 1;
    }
    size_t dot = cmd.Program.rfind('.');
    std::string ext = cmd.Program.substr(dot);
    // Programs are executed directly, never through the command processor,
    // so a batch file (or any other document) is not started.
    if (!SameText(ext, ".exe") && !SameText(ext, ".com")) {
        WriteStd(STD_ERROR_HANDLE, "STARTER: cannot start " + cmd.Program +
                                       ": only .exe and .com programs can be started.\r\n");
        return 0;
    }
    // The program is looked for in the current folder only; the command line
    // is the quoted program name and the parameters as they were given.
    std::string line = "\"" + cmd.Program + "\"";
    if (!cmd.Parameters.empty())
        line += " " + cmd.Parameters;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(cmd.Program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &si, &pi)) {
        DWORD err = GetLastError();
        WriteStd(STD_ERROR_HANDLE, "STARTER: cannot start " + cmd.Program + " in " + CurrentFolder() +
                                       ": " + SystemErrorText(err) + ".\r\n");
        return 0;
    }
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    return 0;
}

} // namespace
} // namespace quorvex::dostools

int main() {
    using namespace quorvex::dostools;
    std::vector<std::string> args = SplitArguments(CommandTail(), false);
    if (args.empty()) {
        WriteStd(STD_ERROR_HANDLE, "STARTER: no program to run.\r\nUsage: STARTER program [arguments]\r\n");
        return 0;
    }
    TStartCommand cmd = ParseStartCommand(args);
    WaitForShellToEnd();
    int rc = RunStartCommand(cmd);
    StartShellAgain();
    return rc;
}
