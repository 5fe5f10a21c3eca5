/*
 * Checks that tabs, spaces and line ends are trimmed only at the ends of a text, and that DOS
 * stamps without a real date give today's.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/TextUtils.h"

using namespace quorvex;

TEST(Texts, TrimBlanks) { EXPECT_EQ(TrimBlanks("\t  a b \r\n"), "a b"); }

// Dates of DOS file stamps.
TEST(Dates, SafeFileDate) {
    // 1997-03-15 13:45:30 as a DOS stamp (date in the high word).
    uint32_t stamp = (uint32_t((17 << 9) | (3 << 5) | 15) << 16) | ((13 << 11) | (45 << 5) | 15);
    // Years count from 1980 and seconds in twos, so 17 gives 1997 and 15 gives 30.
    SYSTEMTIME t = SafeFileDate(stamp);
    EXPECT_EQ(t.wYear, 1997);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 15);
    EXPECT_EQ(t.wHour, 13);
    EXPECT_EQ(t.wSecond, 30);
    SYSTEMTIME today;
    GetLocalTime(&today);
    for (uint32_t bad : {0u, uint32_t(((17 << 9) | (13 << 5) | 1) << 16), uint32_t(((17 << 9) | (2 << 5) | 30) << 16)}) {
        SYSTEMTIME u = SafeFileDate(bad);
        EXPECT_EQ(u.wYear, today.wYear);
        EXPECT_EQ(u.wDay, today.wDay);
    }
}
