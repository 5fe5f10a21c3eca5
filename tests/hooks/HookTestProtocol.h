// What the hook tests, their listener and their probe share: window classes
// and the command channel (WM_COPYDATA with a command line of text, the
// answer is the message's result).
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

namespace hooktest {

constexpr const char* ListenerClass = "QuorvexHookListener";
constexpr const char* ProbeClass = "QuorvexHookProbe";
constexpr const char* ProbeWindowClass = "QuorvexHookProbeWindow";

inline LRESULT Command(HWND to, const std::string& text, UINT timeout = 5000) {
    COPYDATASTRUCT cd{};
    cd.dwData = 1;
    cd.cbData = DWORD(text.size());
    cd.lpData = const_cast<char*>(text.data());
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd), SMTO_BLOCK, timeout, &r)) return -1;
    return LRESULT(r);
}

inline std::string CommandText(LPARAM lp) {
    auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (!cd || !cd->lpData) return {};
    return std::string(static_cast<const char*>(cd->lpData), cd->cbData);
}

inline std::string Hex(const void* h) {
    char b[32];
    snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)));
    return b;
}

} // namespace hooktest
