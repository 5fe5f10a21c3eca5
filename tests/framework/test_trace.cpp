// The trace channel: off unless the environment or the setting turns it on;
// its lines are debug strings, which this test reads as the probe's
// debugger (Wine shows the same strings with WINEDEBUG=+debugstr).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using testing_support::TestProgramFolder;

namespace {

// What one run of the probe left behind. ExitCode keeps 0xFFFFFFFF when the pipe or the process
// could not be created, so the caller's check for 0 fails then too.
struct TProbeRun {
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Output;   // standard output and error together
    std::string Debug;    // the debug strings it wrote
};

// Runs the trace probe with ARGS under this process as its debugger, with
// QUORVEX_TRACE set to TRACE (null: not set).
TProbeRun RunProbe(const std::string& args, const char* trace) {
    TProbeRun r;
    // The environment of this process, with the two variables set anew.
    std::vector<char> env;
    // The block is a row of NUL-terminated strings closed by an empty one, which is where the loop
    // stops.
    char* block = GetEnvironmentStringsA();
    for (const char* p = block; *p; p += strlen(p) + 1) {
        std::string v = p;
        // Inherited copies are dropped so that the values added below are the ones the probe sees.
        // The "=" belongs to the compared prefix (10 and 14 characters), so longer names with the
        // same start are kept.
        if (_strnicmp(p, "WINEDEBUG=", 10) == 0 || _strnicmp(p, "QUORVEX_TRACE=", 14) == 0) continue;
        env.insert(env.end(), v.begin(), v.end());
        env.push_back('\0');
    }
    FreeEnvironmentStringsA(block);
    std::vector<std::string> extra{"WINEDEBUG=-all"};
    if (trace) extra.push_back(std::string("QUORVEX_TRACE=") + trace);
    for (const std::string& v : extra) {
        env.insert(env.end(), v.begin(), v.end());
        env.push_back('\0');
    }
    // This extra NUL is the empty string that ends the block; CreateProcess would read past the
    // vector without it.
    env.push_back('\0');

    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr;
    if (!CreatePipe(&rd, &wr, &sa, 0)) return r;
    // The probe needs the write end alone, so the read end is taken out of inheritance.
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = wr;
    si.hStdError = wr;
    const std::string exe = TestProgramFolder() + "qvxtrace.exe";
    std::string cmd = "\"" + exe + "\" " + args;
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, env.data(),
                             nullptr, &si, &pi);
    // The parent's copy of the write end has to go before reading: ReadFile reports the end of the
    // pipe once no write handle is left, and would otherwise wait for ever.
    CloseHandle(wr);
    CloseHandle(in);
    if (ok) {
        // The loop gives up after 20 seconds. Waiting in slices of 500 ms lets it look at the
        // clock even when no event comes.
        const ULONGLONG end = GetTickCount64() + 20000;
        for (bool done = false; !done && GetTickCount64() < end;) {
            DEBUG_EVENT ev{};
            if (!WaitForDebugEvent(&ev, 500)) continue;
            if (ev.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
                const OUTPUT_DEBUG_STRING_INFO& info = ev.u.DebugString;
                // The string lies in the probe's memory and is copied from there. Its length
                // counts the closing NUL, which is stripped so that successive strings join into
                // one searchable text.
                std::string text(info.nDebugStringLength, '\0');
                SIZE_T got = 0;
                if (!info.fUnicode &&
                    ReadProcessMemory(pi.hProcess, info.lpDebugStringData, text.data(), text.size(), &got)) {
                    text.resize(got);
                    while (!text.empty() && text.back() == '\0') text.pop_back();
                    r.Debug += text;
                }
            } else if (ev.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && ev.u.LoadDll.hFile) {
                // The debugger owns the file handle that comes with this event and has to close
                // it; the same holds for the process event below.
                CloseHandle(ev.u.LoadDll.hFile);
            } else if (ev.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && ev.u.CreateProcessInfo.hFile) {
                CloseHandle(ev.u.CreateProcessInfo.hFile);
            } else if (ev.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
                done = true;
            }
            // The probe stands still until its event is continued. Breakpoints, such as the one
            // raised when a debugged process starts, are swallowed; other exceptions go back to
            // the probe's own handlers.
            ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId,
                               ev.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                                       ev.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT
                                   ? DBG_EXCEPTION_NOT_HANDLED
                                   : DBG_CONTINUE);
        }
        char buf[4096];
        // Output is collected after the debug loop, so what the probe prints has to fit into the
        // pipe's buffer while it runs.
        DWORD got = 0;
        while (ReadFile(rd, buf, sizeof buf, &got, nullptr) && got > 0) r.Output.append(buf, got);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
        GetExitCodeProcess(pi.hProcess, &r.ExitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(rd);
    return r;
}

} // namespace

TEST(Trace, OffUnlessTheEnvironmentOrTheSettingTurnsItOn) {
    // One row per combination of argument and variable. The rows fix the precedence: "0" in the
    // variable beats the setting, while an empty value does not switch tracing on by itself.
    struct Case {
        const char* Name;
        std::string Args;
        const char* Variable;
        bool On;
    } cases[] = {
        {"nothing set", "", nullptr, false},
        {"the variable", "", "1", true},
        {"the variable with a word", "", "yes", true},
        {"the setting", "setting", nullptr, true},
        {"the variable says no to the setting", "setting", "0", false},
        {"an empty variable leaves it to the setting", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TProbeRun r = RunProbe(c.Args, c.Variable);
        ASSERT_EQ(r.ExitCode, 0u) << r.Output;
        if (c.On) {
            // The bytes are the UTF-8 form of "grüße". The literal is split before "e" because a
            // hex escape takes in as many hex digits as follow, and "\x9Fe" would be read as one
            // number.
            const std::string expected = "] probe 1 gr\xC3\xBC\xC3\x9F" "e\n";
            EXPECT_NE(r.Debug.find("Quorvex["), std::string::npos) << r.Debug;
            EXPECT_NE(r.Debug.find(expected), std::string::npos) << r.Debug;
        } else {
            EXPECT_EQ(r.Debug.find("Quorvex["), std::string::npos) << r.Debug;
        }
        // While off, the arguments are not even evaluated.
        EXPECT_NE(r.Output.find(c.On ? "evaluated 1" : "evaluated 0"), std::string::npos) << r.Output;
    }
}
