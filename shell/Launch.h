// Starting what the user names: programs, documents through their
// association (or the default viewer), internet addresses, internet
// shortcut files and script files; a file opened with a chosen program;
// printing. Beside the file operations (FileOps).
//
// Nothing here joins a program and an outside text (an address, a file
// name) into one unquoted command line: file names and addresses are always
// passed as one quoted argument, and a file name is never expanded for
// environment variables. Every start is checked; a failure is told in the
// words of the string table, a success never is.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quorvex {

class TBrowserLink;

// Starts FILENAME with PARAMS in DEFAULTDIR (ShowWindow code SHOWCMD).
// Returns the system's result: above 32 when a program was started, else
// its error code (0 when nothing was to be started: an empty name, an
// address, a shortcut file, a script, a folder).
intptr_t LaunchFile(const std::string& fileName, const std::string& params, const std::string& defaultDir,
                    int showCmd);
// A whole command line: a program in double quotes, or the text before the
// first blank; the rest are its parameters.
intptr_t LaunchCommandLine(const std::string& commandLine, const std::string& defaultDir, int showCmd);
// Opens an internet address: the [Internet] Browser program, else a
// running browser over DDE, else the program registered for .htm files.
void OpenURL(const std::string& url);
// Opens FILENAME with the program of COMMANDLINE ("%1" or "%filename%"
// where the name goes, else it is added at the end).
void LaunchWith(const std::string& fileName, const std::string& commandLine);
void PrintFile(const std::string& fileName);
// Whether WND belongs to the print manager (printman.exe).
bool IsPrintManagerWindow(HWND wnd);
// Whether blank + WORD + blank occurs in LIST.
bool WordInList(const std::string& word, const std::string& list);

// ---- Pieces, also for the start menu.
// ARG as one argument of a command line (the rules of CommandLineToArgv):
// in double quotes when it is empty or holds blanks, tabs or quotes, with
// its quotes and the backslashes before them escaped.
std::string QuoteArgument(const std::string& arg);
// Splits a command into its program and the rest: a program in double
// quotes ends at the closing quote; otherwise the program is the text
// before the first blank. REST is what follows, the blank after the
// program left out.
void SplitCommand(const std::string& command, std::string& program, std::string& rest);
// The program of a registered open command ("C:\Program Files\A\a.exe"
// "%1", or the same unquoted): the quoted part, else the longest run of
// words that names an existing file, else the first word.
std::string ProgramOfCommand(const std::string& command);
// The message for a failed start of NAME with the system's result CODE
// (32 or below); empty for a success.
std::string LaunchErrorText(intptr_t code, const std::string& name);

// The process id of the program the last successful LaunchFile started
// (0 when the system did not say).
DWORD LastLaunchedProcess();

// The browser link used when there is no Computer window (tests, early
// start-up); made on first use.
TBrowserLink* LauncherBrowserLink();

// Fills LauncherLinks.LaunchFileProc.
void InitLaunch();

} // namespace quorvex
