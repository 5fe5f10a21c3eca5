#include <gtest/gtest.h>

#include <iterator>
#include <type_traits>
#include <utility>

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "framework/Handles.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::TempFolder;

static_assert(!std::is_copy_constructible_v<TObject> && !std::is_copy_assignable_v<TObject>);
static_assert(!std::is_copy_constructible_v<TBitmap> && !std::is_copy_constructible_v<TCanvas>);
static_assert(!std::is_copy_constructible_v<TFileHandle> && std::is_nothrow_move_constructible_v<TFileHandle>);

namespace {

// Opened for writing and shared with nobody: a second open fails while it
// is held.
HANDLE OpenExclusive(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CanOpen(const std::string& path) {
    TFileHandle h(OpenExclusive(path));
    return h.Valid();
}

} // namespace

TEST(Handles, FileHandleClosesOnceWhereverItEnds) {
    TempFolder dir;
    const std::string file = dir / "held.txt";
    {
        TFileHandle h(OpenExclusive(file));
        ASSERT_TRUE(h.Valid());
        EXPECT_FALSE(CanOpen(file));
    }
    EXPECT_TRUE(CanOpen(file));

    // Moved: the new owner holds it, the old one closes nothing.
    TFileHandle moved;
    {
        TFileHandle h(OpenExclusive(file));
        moved = std::move(h);
        EXPECT_FALSE(h.Valid());
    }
    EXPECT_FALSE(CanOpen(file));
    // Assigning over an owner closes what it held.
    moved = TFileHandle(OpenExclusive(dir / "other.txt"));
    EXPECT_TRUE(CanOpen(file));

    // Close reports success, and an empty owner closes nothing.
    EXPECT_TRUE(moved.Close());
    EXPECT_FALSE(moved.Valid());
    EXPECT_TRUE(moved.Close());
    EXPECT_TRUE(CanOpen(dir / "other.txt"));

    // Released: the caller owns it now.
    HANDLE raw;
    {
        TFileHandle h(OpenExclusive(file));
        raw = h.Release();
    }
    EXPECT_FALSE(CanOpen(file));
    EXPECT_TRUE(CloseHandle(raw));
    EXPECT_TRUE(CanOpen(file));

    // A failed open is no handle: neither null nor INVALID_HANDLE_VALUE is closed.
    TFileHandle failed(CreateFileA((dir / "missing\\x.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(failed.Valid());
    EXPECT_FALSE(bool(TFileHandle(nullptr)));
}

TEST(Handles, FindHandleEndsTheSearch) {
    TempFolder dir;
    testing_support::WriteFileText(dir / "a.txt", "a");
    const std::string mask = dir / "*.txt";
    WIN32_FIND_DATAA fd{};
    TFindHandle f(FindFirstFileA(mask.c_str(), &fd));
    ASSERT_TRUE(f.Valid());
    EXPECT_FALSE(FindNextFileA(f.Get(), &fd));   // one file only
    EXPECT_TRUE(f.Close());                      // FindClose took it
    EXPECT_FALSE(f.Valid());
    EXPECT_TRUE(f.Close());                      // and nothing is closed twice
    // Released: still open, for the caller to end.
    HANDLE raw = TFindHandle(FindFirstFileA(mask.c_str(), &fd)).Release();
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FindClose(raw));
    TFindHandle none(FindFirstFileA((dir / "*.none").c_str(), &fd));
    EXPECT_FALSE(none.Valid());
    EXPECT_TRUE(none.Close());
}

TEST(Handles, GdiObjectsAreDeletedAndSelectionsUndone) {
    HBRUSH raw;
    {
        TGdiObject<HBRUSH> b(CreateSolidBrush(RGB(1, 2, 3)));
        raw = b.Get();
        EXPECT_EQ(GetObjectType(raw), DWORD(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(raw), 0u);

    TMemoryDC dc;
    ASSERT_TRUE(dc.Valid());
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_FONT);
    TGdiObject<HFONT> font(CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
    {
        TSelectObject select(dc.Get(), font.Get());
        EXPECT_EQ(select.Old(), original);
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), font.Get());
        TSelectObject nothing(dc.Get(), nullptr);   // selects nothing, restores nothing
        EXPECT_EQ(nothing.Old(), nullptr);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), original);
}

TEST(Handles, BitmapDCDeselectsItsBitmap) {
    TBitmap bmp;
    bmp.SetSize(4, 4);
    {
        TBitmapDC dc(bmp.Handle());
        ASSERT_TRUE(dc.Valid());
        RECT r{0, 0, 4, 4};
        FillRect(dc.Get(), &r, TGdiObject<HBRUSH>(CreateSolidBrush(RGB(255, 0, 0))).Get());
        // A bitmap is selected into one DC at a time.
        TMemoryDC other;
        EXPECT_EQ(SelectObject(other.Get(), bmp.Handle()), nullptr);
    }
    EXPECT_EQ(bmp.Pixel(2, 2), clRed);
    // Free again once the scope is over.
    TMemoryDC other;
    HGDIOBJ old = SelectObject(other.Get(), bmp.Handle());
    EXPECT_NE(old, nullptr);
    SelectObject(other.Get(), old);
}

// The canvas keeps a few brushes and its pen: fills in many colours, over
// and over, must each get their own colour.
TEST(Canvas, KeptBrushesAndPenDrawTheColourAskedFor) {
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clNavy, clWhite, clMaroon};
    constexpr int n = int(std::size(colours));
    TBitmap bmp;
    bmp.SetSize(n * 4, 12);
    {
        TBitmapDC dc(bmp.Handle());
        TCanvas c(dc.Get());
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < n; ++i) {
                // Each round in another order, so that kept brushes are met
                // after others have taken their places.
                const int k = (i * (round + 2)) % n;
                c.BrushColor = colours[(k + round) % n];
                c.FillRect(RECT{k * 4, 0, k * 4 + 4, 4});
            }
        c.PenColor = clBlue;
        c.MoveTo(0, 6);
        c.LineTo(n * 4, 6);
        c.PenColor = clRed;
        c.MoveTo(0, 7);
        c.LineTo(n * 4, 7);
        RECT frame{0, 8, 8, 12};
        c.Frame3D(frame, clWhite, clBlack, 2);
        c.PenColor = clLime;
        c.FrameRect(RECT{8, 8, 12, 12});
    }
    // The last round (every fourth cell in turn) painted cell k in colour k + 2.
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(bmp.Pixel(k * 4 + 1, 1), colours[(k + 2) % n]) << "cell " << k;
    }
    EXPECT_EQ(bmp.Pixel(5, 6), clBlue);
    EXPECT_EQ(bmp.Pixel(5, 7), clRed);
    EXPECT_EQ(bmp.Pixel(0, 8), clWhite);
    EXPECT_EQ(bmp.Pixel(1, 9), clWhite);
    EXPECT_EQ(bmp.Pixel(7, 11), clBlack);
    EXPECT_EQ(bmp.Pixel(8, 8), clLime);
}

TEST(Canvas, GivesTheDCItsFontBack) {
    TMemoryDC dc;
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_FONT);
    TFont a, b;
    b.SetSize(20);
    {
        TCanvas c(dc.Get());
        c.Font = &a;
        c.TextExtent("x");
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), a.Handle());
        c.Font = &b;
        const SIZE big = c.TextExtent("x");
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), b.Handle());
        c.Font = &a;
        EXPECT_LT(c.TextExtent("x").cy, big.cy);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), original);
    // The fonts can go now: neither is left selected.
    HFONT ha = a.Handle();
    a.SetSize(30);
    EXPECT_EQ(GetObjectType(ha), 0u);
}
