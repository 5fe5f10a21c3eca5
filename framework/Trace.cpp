/*
 * Decides whether tracing is on and writes trace lines to the debugger output. TraceOn reads the
 * environment once, keeps the answer in FromEnvironment and falls back to Enabled when the
 * variable is unset.
 */
#include "framework/Trace.h"

#include <windows.h>

#include <atomic>

namespace vcl {

namespace {

#ifdef QUORVEX_DEBUG_BUILD
constexpr bool kDefaultOn = true;
#else
constexpr bool kDefaultOn = false;
#endif

// -1 not read yet, 0 off, 1 on.
std::atomic<int> FromEnvironment{-1};
std::atomic<bool> Enabled{kDefaultOn};

int ReadEnvironment() {
    char buf[16];
    DWORD n = GetEnvironmentVariableA("QUORVEX_TRACE", buf, sizeof buf);
    if (n == 0) return 2;   // not set: the setting decides
    // A value too long for the buffer cannot be "0", so it counts as on.
    if (n >= sizeof buf) return 1;
    return (n == 1 && buf[0] == '0') ? 0 : 1;
}

} // namespace

bool TraceOn() {
    int e = FromEnvironment.load(std::memory_order_relaxed);
    // Threads arriving together may each read the environment; they simply store their answers in
    // turn.
    if (e < 0) {
        e = ReadEnvironment();
        FromEnvironment.store(e, std::memory_order_relaxed);
    }
    return e == 2 ? Enabled.load(std::memory_order_relaxed) : e == 1;
}

void SetTraceEnabled(bool on) { Enabled.store(on, std::memory_order_relaxed); }

void TraceLine(const std::string& text) {
    if (!TraceOn()) return;
    std::string line = "Quorvex[" + std::to_string(GetCurrentProcessId()) + ":" + std::to_string(GetCurrentThreadId()) +
                       "] " + text + "\n";
    // The whole line goes out in one call, so lines from different threads are not mixed.
    OutputDebugStringA(line.c_str());
}

} // namespace vcl
