// The debug trace: one line per event worth following when something fails,
// written with OutputDebugString. Under Wine the lines appear on standard
// error with WINEDEBUG=+debugstr (for example
// WINEDEBUG=-all,+debugstr wine QUORVEX.EXE); on Windows in a debugger or a
// debug-output viewer.
//
// Off unless asked for: the environment variable QUORVEX_TRACE (any value
// but empty or "0" turns it on, "0" keeps it off), the setting that the
// program passes to SetTraceEnabled, or a debug build (CMake's Debug type),
// where it starts on. While it is off, QV_TRACE costs one test and its
// arguments are not evaluated.
//
//     QV_TRACE("open folder " << path << " -> " << key);
//
// Texts are written as they are (UTF-8), never used as a format.
#pragma once
#include <sstream>
#include <string>

namespace vcl {

// Whether the trace is on (the environment is read on the first call).
bool TraceOn();
// Turns the trace on or off; the environment variable QUORVEX_TRACE, when
// set, wins over this.
void SetTraceEnabled(bool on);
// Writes one line, "Quorvex[process:thread] TEXT", when the trace is on.
void TraceLine(const std::string& text);

} // namespace vcl

#define QV_TRACE(parts)                                                                                         \
    do {                                                                                                        \
        if (::vcl::TraceOn()) {                                                                                 \
            std::ostringstream qv_trace_line_;                                                                  \
            qv_trace_line_ << parts;                                                                            \
            ::vcl::TraceLine(qv_trace_line_.str());                                                             \
        }                                                                                                       \
    } while (0)
