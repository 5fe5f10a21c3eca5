/*
 * Tests and builds rectangles and measures or spins away milliseconds on the system tick count,
 * keeping no state.
 */
#include "common/Basics.h"

#include <algorithm>

namespace quorvex {

// Rectangles that only touch at an edge do not intersect.
bool RectsIntersect(const RECT& a, const RECT& b) {
    RECT r;
    return IntersectRect(&r, &a, &b) != FALSE;
}

RECT PointsToRect(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

uint64_t MillisecondsSinceStart() { return GetTickCount64(); }

void BusyWait(unsigned ms) {
    const uint64_t start = MillisecondsSinceStart();
    while (MillisecondsSinceStart() - start < ms) {
    }
}

} // namespace quorvex
