// What the three console tools share: their command tail split into
// arguments, and text written to the standard handles.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace quorvex::dostools {

// The command line after the program's own name (which the caller may have
// quoted), with the blanks that separate the two removed.
inline std::string CommandTail() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Arguments separated by blanks or tabs. Without QUOTES every other
// character belongs to an argument; with QUOTES a pair of double quotes
// keeps the blanks between them in the argument and is itself dropped.
inline std::vector<std::string> SplitArguments(std::string_view tail, bool quotes) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t'))
            ++i;
        if (i >= tail.size())
            break;
        std::string arg;
        bool quoted = false;
        while (i < tail.size() && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (quotes && tail[i] == '"')
                quoted = !quoted;
            else
                arg += tail[i];
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

// Writes TEXT to a standard handle (STD_OUTPUT_HANDLE or STD_ERROR_HANDLE)
// as it is; a missing or closed handle swallows it.
inline void WriteStd(DWORD which, std::string_view text) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return;
    while (!text.empty()) {
        DWORD chunk = text.size() > 65536 ? 65536 : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (!WriteFile(h, text.data(), chunk, &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}

// The system's own words for an error code, without the line end.
inline std::string SystemErrorText(DWORD code) {
    char* buf = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
    std::string text;
    if (n && buf)
        text.assign(buf, n);
    if (buf)
        LocalFree(buf);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "error " + std::to_string(code);
    return text;
}

} // namespace quorvex::dostools
