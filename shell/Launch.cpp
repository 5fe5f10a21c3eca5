/*
 * Turns a file name, a command line or an internet address into a started program. LaunchFile
 * expands the name, sends addresses, shortcut files, scripts and folders to their own handlers,
 * and passes the rest to ShellOpen, or to OpenLiteralName when an existing file has a '%' in its
 * name. Results follow ShellExecute: above 32 is a start, 32 or below an error code for
 * LaunchErrorText. OpenURL builds its own command line and starts it through StartProgram.
 * InitLaunch has to run before other units can reach LaunchFile through LauncherLinks.
 */
#include "shell/Launch.h"

#include <shellapi.h>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/WaitCursor.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Internet.h"
#include "common/RegDB.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"
#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "framework/SysUtils.h"
#include "framework/Trace.h"
#include "resources/StringIds.h"
#include "shell/Compsys.h"
#include "shell/Links.h"

using namespace vcl;

namespace quorvex {

namespace {

// Made by LauncherBrowserLink only while no Computer window offers a link, and freed by the exit
// procedure that InitLaunch registers.
TBrowserLink* OwnBrowserLink = nullptr;
// Cleared at the start of LaunchFile, then set by ShellOpen or OpenLiteralName. StartProgram does
// not touch it, so a browser started for an address leaves it at 0.
DWORD LaunchedProcess = 0;

// ShellExecute's "open" under the hourglass, keeping the process id of
// what it started.
intptr_t ShellOpen(const std::string& file, const std::string& params, const std::string& dir, int showCmd) {
    // Screen can be null, so each use is tested. The old cursor is kept and put back, which lets
    // an outer hourglass survive this call.
    TCursor old = Screen ? Screen->Cursor() : crDefault;
    if (Screen) Screen->SetCursor(crHourGlass);
    SHELLEXECUTEINFOA sei{};
    sei.cbSize = sizeof sei;
    // The first flag hands back a process handle that must be closed here; the second keeps the
    // system's own error box away, since the callers show their own message.
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = "open";
    sei.lpFile = file.c_str();
    sei.lpParameters = params.empty() ? nullptr : params.c_str();
    sei.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    sei.nShow = showCmd;
    BOOL ok = ShellExecuteExA(&sei);
    if (Screen) Screen->SetCursor(old);
    intptr_t r = reinterpret_cast<intptr_t>(sei.hInstApp);
    // The handle can be null even after a success, for instance when a running program takes over
    // the document. LaunchedProcess then keeps its earlier value.
    if (sei.hProcess) {
        LaunchedProcess = GetProcessId(sei.hProcess);
        CloseHandle(sei.hProcess);
    }
    // The call's own answer decides: some systems leave hInstApp alone.
    if (ok && r <= 32) r = 33;
    // A failure has to come back as 32 or less, because the callers test nothing but that bound.
    if (!ok && r > 32) r = intptr_t(GetLastError() <= 32 ? GetLastError() : 0);
    return r;
}

// The pointer is cleared after the delete so that a later LauncherBrowserLink makes a new link
// instead of returning a freed one.
void FreeOwnBrowserLink() {
    delete OwnBrowserLink;
    OwnBrowserLink = nullptr;
}

// The dot is part of the result: "Setup.EXE" gives ".exe", and a name without a dot gives an empty
// string. The folder is cut off first, so that a dot in a folder name does not count.
std::string LowerExt(const std::string& name) {
    std::string file = ExtractFileName(name);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : AnsiLowerCase(file.substr(dot));
}

// Folders count here as well as files; IsPlainFile is the test that leaves folders out.
bool EntryExists(const std::string& name) {
    return !name.empty() && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsPlainFile(const std::string& name) {
    DWORD a = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A name as the user gave it: a file or folder that exists under its own
// name is never expanded (a '%' in a file name stays a '%'); otherwise the
// variables of the program's list are put in.
std::string ExpandName(const std::string& name) {
    if (name.find('%') == std::string::npos || EntryExists(name)) return name;
    return ExpandEnvVars(name);
}

std::string FullPathOf(const std::string& name) {
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(name.c_str(), sizeof buf, buf, nullptr);
    // The system returns 0 on failure and, when the buffer is too small, the size it would need.
    // Both must be caught before N is used as the length of the text.
    if (n == 0 || n >= sizeof buf) throw EPathTooLong(name);
    return std::string(buf, n);
}

void ShowLaunchError(intptr_t code, const std::string& name) {
    // A code above 32 gives an empty text, and so no box.
    std::string text = LaunchErrorText(code, name);
    if (!text.empty()) SoundMessageDlg(text, mtError, mbOKOnly, 0);
}

// Starts PROGRAM with the command tail ARGS (already quoted as it must be)
// in a normal window; false, after telling the user, when it cannot start.
bool StartProgram(const std::string& program, const std::string& args) {
    std::string line = QuoteArgument(program);
    if (!args.empty()) line += " " + args;
    // CreateProcess takes at most 32767 characters with the closing null, so 32766 is the longest
    // line that can go through.
    if (line.size() >= 32767) {
        ShowLaunchError(0, program);
        return false;
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // CreateProcess wants a command line it may write to, so it gets a copy.
    std::string buffer = line;
    QV_TRACE("start " << line);
    // The program is also passed by itself, so the system does not have to find its end in the
    // command line. In this form no extension is added, which is why OpenURL settles ".exe"
    // beforehand.
    if (!CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // Read at once, before another system call can replace it.
        DWORD err = GetLastError();
        // The system's error codes 2, 3, 5 and 8 mean what the start codes mean.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_ACCESS_DENIED ||
            err == ERROR_NOT_ENOUGH_MEMORY || err == ERROR_BAD_FORMAT)
            ShowLaunchError(intptr_t(err), program);
        else
            SoundMessageDlg(FmtLoadStr(SLaunchFailed, {program, SysErrorMessage(err)}), mtError, mbOKOnly, 0);
        return false;
    }
    // Closing the handles does not end the program; nothing here waits for it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// The address as the one argument of a browser command: in place of a
// "%1" of ARGS (its quotes kept when it has them), else after ARGS.
std::string BrowserArgs(const std::string& args, const std::string& url) {
    std::string quoted = QuoteArgument(url);
    size_t p = args.find("%1");
    if (p == std::string::npos) return args.empty() ? quoted : args + " " + quoted;
    // Position p + 2 is the character just after "%1". Quotes are taken as present only when they
    // stand on both sides; otherwise QuoteArgument decides.
    bool inQuotes = p > 0 && args[p - 1] == '"' && p + 2 < args.size() && args[p + 2] == '"';
    return args.substr(0, p) + (inQuotes ? url : quoted) + args.substr(p + 2);
}

// Puts NAME (as one argument) where "%1" or "%filename%" stand in PARAMS,
// expanding the variables of the rest; false when neither stands there.
bool InsertFileName(const std::string& params, const std::string& name, std::string& out) {
    // The text between the places is collected in PIECE and expanded by itself, while the name
    // goes straight to OUT. A '%' in the name is therefore never read as a variable. When no place
    // is found, OUT holds the expanded PARAMS and the caller adds the name.
    out.clear();
    bool found = false;
    size_t i = 0;
    std::string piece;
    auto flush = [&] {
        out += ExpandEnvVars(piece);
        piece.clear();
    };
    while (i < params.size()) {
        size_t len = 0;
        if (params.compare(i, 2, "%1") == 0) len = 2;
        else if (params.size() - i >= 10 && SameText(params.substr(i, 10), "%filename%")) len = 10;
        if (!len) {
            piece += params[i++];
            continue;
        }
        flush();
        // This works only after the flush, which has already moved a quote before the place into
        // OUT. So /p "%1" with C:\My Docs\a.txt becomes /p "C:\My Docs\a.txt", without a second
        // pair of quotes.
        bool inQuotes = !out.empty() && out.back() == '"' && i + len < params.size() && params[i + len] == '"';
        out += inQuotes ? name : QuoteArgument(name);
        found = true;
        i += len;
    }
    flush();
    return found;
}

// Opens FILE the way the system would, for a name that holds a '%': Wine's
// ShellExecute puts variables into the name it is given, which would make
// another name of it. A program starts itself; a document starts the open
// command of its registered type with the name in place of "%1". Returns
// the system's kind of result: 33 when started, else an error code.
intptr_t OpenLiteralName(const std::string& file, const std::string& params, const std::string& dir, int showCmd) {
    std::string ext = LowerExt(file);
    std::string line;
    if (ext == ".exe" || ext == ".com") {
        line = QuoteArgument(file) + (params.empty() ? "" : " " + params);
    } else {
        TRegistry reg;
        // Two steps lead to the command: the extension names a class, and the class holds the open
        // command. If either is missing, SE_ERR_NOASSOC makes LaunchFile turn to the default
        // viewer.
        std::string cls = ext.empty() ? std::string() : reg.ReadString(ext);
        std::string command = cls.empty() ? std::string() : reg.ReadString(cls + "\\shell\\open\\command");
        if (command.empty()) return SE_ERR_NOASSOC;
        // The places of the name (%1, %L) and of the parameters (%*) are
        // marked before the variables of the command are put in.
        std::string marked;
        for (size_t i = 0; i < command.size(); ++i) {
            // The null stands in for the character after the last one, so a '%' at the very end is
            // copied as it is.
            char c = i + 1 < command.size() ? command[i + 1] : '\0';
            if (command[i] == '%' && (c == '1' || c == 'L' || c == 'l')) {
                marked += '\x01';
                ++i;
            } else if (command[i] == '%' && c == '*') {
                marked += '\x02';
                ++i;
            } else {
                marked += command[i];
            }
        }
        try {
            marked = ExpandEnvVars(marked);
        } catch (const ETextTooLong&) {
            // Returned as a code because LaunchFile has no handler around this call.
            return SE_ERR_ASSOCINCOMPLETE;
        }
        bool placed = false;
        // Only now do the name and parameters come in, after the expansion. The command
        // "C:\P\v.exe" "%1" %* with the file C:\50%.txt and the parameter /x gives "C:\P\v.exe"
        // "C:\50%.txt" /x.
        for (size_t i = 0; i < marked.size(); ++i) {
            if (marked[i] == '\x01') {
                bool quoted = i > 0 && marked[i - 1] == '"' && i + 1 < marked.size() && marked[i + 1] == '"';
                line += quoted ? file : QuoteArgument(file);
                placed = true;
            } else if (marked[i] == '\x02') {
                line += params;
            } else {
                line += marked[i];
            }
        }
        // Only a place for the name counts here; a command with just %* still gets the file at its
        // end.
        if (!placed) line += " " + QuoteArgument(file);
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = WORD(showCmd);
    PROCESS_INFORMATION pi{};
    // No separate program name is given, so the system reads the program from the start of LINE.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &si, &pi)) {
        DWORD err = GetLastError();
        // An error above 32 would look like a start to the caller: 740 (elevation required) must
        // not be returned as it is, and becomes 0.
        return err <= 32 ? intptr_t(err) : 0;
    }
    LaunchedProcess = pi.dwProcessId;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 33;
}

} // namespace

// ---------------------------------------------------------------- pieces

std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            // Backslashes are held back, because only the next character tells whether they need
            // doubling.
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1: the pairs stand for themselves and the odd
        // one escapes the quote. Before other characters they stay as they were.
        if (c == '"') out.append(backslashes * 2 + 1, '\\');
        else out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled, so that it stays one.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

void SplitCommand(const std::string& command, std::string& program, std::string& rest) {
    // Both results are cleared before COMMAND is read, so neither may be the same string as
    // COMMAND.
    program.clear();
    rest.clear();
    if (!command.empty() && command[0] == '"') {
        size_t close = command.find('"', 1);
        // Without a closing quote everything after the opening one is the program, and REST stays
        // empty.
        if (close == std::string::npos) {
            program = command.substr(1);
            return;
        }
        program = command.substr(1, close - 1);
        size_t r = close + 1;
        // Just one blank is dropped; further blanks stay at the start of REST.
        if (r < command.size() && command[r] == ' ') ++r;
        rest = command.substr(r);
        return;
    }
    size_t blank = command.find(' ');
    program = command.substr(0, blank);
    if (blank != std::string::npos) rest = command.substr(blank + 1);
}

std::string ProgramOfCommand(const std::string& command) {
    std::string c = Trim(command);
    if (c.empty()) return c;
    if (c[0] == '"') {
        std::string program, rest;
        SplitCommand(c, program, rest);
        return program;
    }
    // An unquoted path with blanks: the longest run of words that is a file.
    std::string found;
    // P runs up to the size itself so that the whole text is tried too. Each later hit replaces
    // the earlier one, which makes the longest win: for C:\Program Files\A\a.exe %1 the prefix
    // C:\Program is tried first, then the one ending in a.exe.
    for (size_t p = 0; p <= c.size(); ++p) {
        if (p < c.size() && c[p] != ' ') continue;
        std::string prefix = c.substr(0, p);
        std::string expanded = ExpandEnvVars(prefix);
        if (IsPlainFile(expanded) || IsPlainFile(expanded + ".exe")) found = prefix;
    }
    // The prefix is returned as written, not expanded; OpenURL relies on its length to cut off the
    // arguments.
    return found.empty() ? FirstWord(c) : found;
}

std::string LaunchErrorText(intptr_t code, const std::string& name) {
    if (code > 32) return {};
    switch (code) {
    case 0: return LoadStr(SLaunchOutOfMemory);
    case 2:
    case 3: return FmtLoadStr(SLaunchNotFound, {name});
    case 5: return LoadStr(SLaunchSharing);
    case 6: return LoadStr(SLaunchDllFailed);
    case 8: return LoadStr(SLaunchNoMemory);
    case 10: return LoadStr(SLaunchNewerWindows);
    case 11: return LoadStr(SLaunchInvalidExe);
    case 12:
    case 13:
    case 14: return LoadStr(SLaunchOtherSystem);
    case 15: return LoadStr(SLaunchNoProgram);
    case 16: return LoadStr(SLaunchSecondInstance);
    case 19: return LoadStr(SLaunchCompressed);
    case 20: return LoadStr(SLaunchDllCorrupt);
    case 21: return LoadStr(SLaunchWin32s);
    case SE_ERR_SHARE: return LoadStr(SLaunchSharing);
    case SE_ERR_ASSOCINCOMPLETE: return FmtLoadStr(SLaunchAssocIncomplete, {name});
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return FmtLoadStr(SLaunchDdeFailed, {name});
    case SE_ERR_NOASSOC: return LoadStr(SNotAssociated);
    case SE_ERR_DLLNOTFOUND: return FmtLoadStr(SLaunchDllNotFound, {name});
    default: return FmtLoadStr(SLaunchFailed, {name, SysErrorMessage(static_cast<unsigned long>(code))});
    }
}

bool WordInList(const std::string& word, const std::string& list) {
    // The blanks are needed at both ends of LIST as well: "exe" is found in " exe com " but not in
    // "exe com". Case matters.
    return list.find(" " + word + " ") != std::string::npos;
}

bool IsPrintManagerWindow(HWND wnd) {
    DWORD pid = 0;
    if (!wnd || !GetWindowThreadProcessId(wnd, &pid)) return false;
    // The limited right is enough to ask for the image name, and is granted for more processes
    // than the full query right.
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return false;
    char buf[MAX_PATH * 2];
    DWORD len = sizeof buf;
    BOOL ok = QueryFullProcessImageNameA(p, 0, buf, &len);
    CloseHandle(p);
    // LEN now holds the length without the null. Only the file name is compared, whatever the
    // folder.
    return ok && SameText(ExtractFileName(std::string(buf, len)), "printman.exe");
}

DWORD LastLaunchedProcess() { return LaunchedProcess; }

TBrowserLink* LauncherBrowserLink() {
    // The form's link is looked up on each call and stays the form's own; callers must not delete
    // either link. A Computer window made later takes over from the link made here.
    if (ComputerForm && ComputerForm->BrowserLink) return ComputerForm->BrowserLink;
    if (!OwnBrowserLink) OwnBrowserLink = new TBrowserLink(nullptr);
    return OwnBrowserLink;
}

// ---------------------------------------------------------------- routines

void OpenURL(const std::string& url) {
    // Tested before a route is chosen, so a refused address reaches neither DDE nor a command
    // line.
    if (!IsSafeURL(url)) {
        SoundMessageDlg(FmtLoadStr(SUnsafeURL, {url}), mtError, mbOKOnly, 0);
        return;
    }
    std::string program, args;
    if (!InternetBrowser.empty()) {
        std::string command = Trim(InternetBrowser);
        if (!command.empty() && command[0] == '"') {
            SplitCommand(command, program, args);
        } else {
            program = ProgramOfCommand(command);
            // What follows the program becomes its arguments: from C:\Net Apps\b.exe -new the
            // first 17 characters are cut when that file exists, leaving -new. The minimum keeps
            // substr from throwing if the program were longer than the command.
            args = Trim(command.substr(std::min(program.size(), command.size())));
        }
    } else {
        TBrowserLink* link = LauncherBrowserLink();
        link->FindBrowserService();
        if (link->IsBrowserRunning() && link->OpenURL(url)) return;
        // No browser answered: the program registered for the browser's file type.
        TRegistry reg;
        std::string cls = reg.ReadString(link->BrowserFileType);
        // Only the program is taken from the registered command. ARGS stays empty, so the address
        // is its single argument.
        if (!cls.empty()) program = ProgramOfCommand(reg.ReadString(cls + "\\shell\\open\\command"));
    }
    if (program.empty()) {
        SoundMessageDlg(FmtLoadStr(SNoBrowser, {url}), mtError, mbOKOnly, 0);
        return;
    }
    // Expanded only here, since the cutting of the arguments above needs the program as it was
    // written.
    std::string exe = ExpandEnvVars(program);
    if (!IsPlainFile(exe) && IsPlainFile(exe + ".exe")) exe += ".exe";
    StartProgram(exe, BrowserArgs(args, url));
}

intptr_t LaunchFile(const std::string& fileName, const std::string& params, const std::string& defaultDir,
                    int showCmd) {
    // Cleared first, so that a call that starts nothing does not leave the id of an earlier
    // program.
    LaunchedProcess = 0;
    if (fileName.empty()) return 0;
    std::string file, p, dir;
    try {
        file = ExpandName(fileName);
        p = ExpandEnvVars(params);
        dir = ExpandName(defaultDir);
    } catch (const ETextTooLong& e) {
        SoundMessageDlg(e.Message, mtError, mbOKOnly, 0);
        return 0;
    }
    // Addresses come before the file tests. From here down to the folders, each handler tells its
    // own errors and the result is 0, even when a browser was started.
    if (IsURL(file)) {
        OpenURL(file);
        return 0;
    }
    std::string ext = LowerExt(file);
    if (ext == ".url") {
        std::string url = IsPlainFile(file) ? TIniFile(FullPathOf(file)).ReadString("InternetShortcut", "URL", "")
                                            : std::string();
        if (!url.empty()) OpenURL(url);
        else if (!IsPlainFile(file)) ShowLaunchError(2, fileName);
        return 0;
    }
    // EXT carries its dot, so WinScriptExtension must have one too. The test for an empty EXT
    // keeps an empty setting from matching files without an extension.
    if (EnableWinScripts && !ext.empty() && SameText(ext, WinScriptExtension)) {
        MacroLinks.RunScriptFile(file, false);
        return 0;
    }
    // An unfilled OpenFolder would raise ENotAvailable, so without a desktop the folder goes on to
    // the system's shell.
    if (IsFolder(file) && DesktopLinks.OpenFolder.Filled()) {
        DesktopLinks.OpenFolder(file);
        return 0;
    }
    QV_TRACE("launch " << file << " [" << p << "] in " << dir);
    intptr_t r = file.find('%') != std::string::npos && IsPlainFile(file) ? OpenLiteralName(file, p, dir, showCmd)
                                                                          : ShellOpen(file, p, dir, showCmd);
    if (r > 32) return r;
    // "File not found" for a file that does exist cannot mean the file itself, so it is handled
    // like a missing association.
    if (r == SE_ERR_NOASSOC || (r == SE_ERR_FNF && IsPlainFile(file))) {
        if (DefaultProg.empty()) {
            ErrorBoxRes(SNotAssociated);
            return r;
        }
        std::string viewer, viewerParams;
        try {
            viewer = ExpandEnvVars(DefaultProg);
        } catch (const ETextTooLong&) {
            ErrorBoxRes(SViewerFailed);
            return 0;
        }
        // The viewer gets the user's parameters first and the file last, as one argument.
        viewerParams = p.empty() ? std::string() : p + " ";
        viewerParams += QuoteArgument(AddDotIfNoExt(file));
        r = ShellOpen(viewer, viewerParams, dir, SW_SHOWNORMAL);
        if (r <= 32) ErrorBoxRes(SViewerFailed);
        return r;
    }
    // The message shows the name as the user gave it, before expansion.
    ShowLaunchError(r, fileName);
    return r;
}

intptr_t LaunchCommandLine(const std::string& commandLine, const std::string& defaultDir, int showCmd) {
    std::string program, rest;
    // An unquoted program ends at the first blank: C:\My Docs\a.txt would try to start C:\My. A
    // leading blank gives an empty program, and LaunchFile then returns 0.
    SplitCommand(commandLine, program, rest);
    return LaunchFile(program, rest, defaultDir, showCmd);
}

void LaunchWith(const std::string& fileName, const std::string& commandLine) {
    std::string program, params;
    SplitCommand(Trim(commandLine), program, params);
    std::string name = AddDotIfNoExt(fileName);
    std::string args, exe;
    TCursor old = Screen ? Screen->Cursor() : crDefault;
    if (Screen) Screen->SetCursor(crHourGlass);
    intptr_t r = 0;
    // A text that grows too long is caught here, so the cursor below is still put back and the
    // failure is told like the others.
    try {
        exe = ExpandEnvVars(program);
        // After a false result ARGS already holds the expanded parameters, so only the name is
        // added.
        if (!InsertFileName(params, name, args)) args = (args.empty() ? std::string() : args + " ") + QuoteArgument(name);
        r = exe.empty() ? 0 : ShellExecuteFile("open", exe, args, ExtractFolder(fileName), SW_SHOWNORMAL);
    } catch (const ETextTooLong&) {
        r = 0;
    }
    if (Screen) Screen->SetCursor(old);
    if (r <= 32) ErrorBoxResFmt(SOpenWithFailed, {fileName, program});
}

void PrintFile(const std::string& fileName) {
    // Runs the "print" verb of the file's type; the code of a failure is put into words by
    // LaunchErrorText inside the message.
    intptr_t r = ShellExecuteFile("print", fileName, "", "", SW_SHOWNORMAL);
    if (r <= 32) SoundMessageDlg(FmtLoadStr(SPrintFailed, {fileName, LaunchErrorText(r, fileName)}), mtError,
                                 mbOKOnly, 0);
}

void InitLaunch() {
    // The link is filled on every call, but the exit procedure is registered once. The link
    // returns nothing, so LaunchFile's result is dropped there.
    static bool done = false;
    LauncherLinks.LaunchFileProc = [](const std::string& f, const std::string& p, const std::string& d, int s) {
        LaunchFile(f, p, d, s);
    };
    if (!done) {
        done = true;
        AddExitProc(FreeOwnBrowserLink);
    }
}

} // namespace quorvex
