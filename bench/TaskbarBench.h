// What the taskbar benchmark and its peer program share: the names of the
// events that pace the peer and of the block where it writes its times.
#pragma once
#include <windows.h>

#include <cstdint>

namespace taskbench {

constexpr const char* MakeEvent = "QuorvexTaskbarBenchMake";
constexpr const char* MadeEvent = "QuorvexTaskbarBenchMade";
constexpr const char* DestroyEvent = "QuorvexTaskbarBenchDestroy";
constexpr const char* DestroyedEvent = "QuorvexTaskbarBenchDestroyed";
constexpr const char* TimesBlock = "QuorvexTaskbarBenchTimes";

// Performance-counter readings of the peer.
struct TTimes {
    int64_t MakeStart, MakeEnd, DestroyStart, DestroyEnd;
};

inline int64_t Now() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

} // namespace taskbench
