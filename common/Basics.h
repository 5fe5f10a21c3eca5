// Small helpers of every kind of code: integers, bits, rectangles, freeing
// objects, timing.
#pragma once
#include <windows.h>

#include <cstdint>

namespace quorvex {

// Integers, bits, rectangles.
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
inline bool HasBits(uint32_t value, uint32_t mask) { return (value & mask) != 0; }
inline uint32_t SetBits(uint32_t value, uint32_t mask) { return value | mask; }
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
bool RectsIntersect(const RECT& a, const RECT& b);
RECT PointsToRect(POINT a, POINT b);

// Objects.
template <class T> void FreeAndNil(T*& obj) {
    T* o = obj;
    obj = nullptr;
    delete o;
}

// Timing.
uint64_t MillisecondsSinceStart();
void BusyWait(unsigned ms);

} // namespace quorvex
