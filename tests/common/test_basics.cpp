/*
 * Checks that corner points given right to left yield an ordered rectangle, and that rectangles
 * which merely share an edge do not intersect.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/Basics.h"

using namespace quorvex;

TEST(Rectangles, PointsToRectAndIntersection) {
    RECT r = PointsToRect(POINT{10, 5}, POINT{2, 8});
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_TRUE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{9, 9, 20, 20}));
    EXPECT_FALSE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}));
}
