// Runs a console program of ours with its standard input taken from a file
// and its standard output and error caught in one pipe.
#pragma once
#include <windows.h>

#include <string>

namespace dostools_test {

struct TRunResult {
    bool Started = false;
    DWORD StartError = 0;
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Output;
};

// EXE is started with the command line "EXE" TAIL in FOLDER (empty: ours);
// INPUT names the file or folder read as standard input (empty: the null
// device).
inline TRunResult RunConsole(const std::string& exe, const std::string& tail, const std::string& folder = {},
                             const std::string& input = {}) {
    TRunResult r;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr;
    if (!CreatePipe(&rd, &wr, &sa, 0))
        return r;
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    // A folder opens too (as the shell would hand one on with "< folder").
    HANDLE in = CreateFileA(input.empty() ? "NUL" : input.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &sa, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = wr;
    si.hStdError = wr;
    std::string cmd = "\"" + exe + "\"" + (tail.empty() ? "" : " " + tail);
    PROCESS_INFORMATION pi{};
    // Under Wine a start can fail now and then while other programs start at
    // the same moment: a few tries, and the last error kept for the report.
    for (int attempt = 0; attempt < 3 && !r.Started; ++attempt) {
        if (attempt) Sleep(200);
        r.Started = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   folder.empty() ? nullptr : folder.c_str(), &si, &pi) != FALSE;
        if (!r.Started) r.StartError = GetLastError();
    }
    CloseHandle(wr);
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    if (r.Started) {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(rd, buf, sizeof buf, &got, nullptr) && got > 0)
            r.Output.append(buf, got);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 0xDEAD);
        GetExitCodeProcess(pi.hProcess, &r.ExitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(rd);
    return r;
}

} // namespace dostools_test
