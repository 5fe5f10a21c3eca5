/*
 * Checks that section widths survive a round trip through an ini profile, that sorting is reported
 * to a handler, and how the sort mark is drawn. Widths stored from one header are loaded into a
 * second one and, through an adapter, into a plain header. The drawing test first compares both
 * header kinds pixel by pixel without a mark, then looks for the arrow at computed positions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/Forms.h"
#include "common/IniProfile.h"
#include "common/components/SortHdr.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;

TEST(SortHeader, WidthsGoThroughTheProfileAndSortRaisesOnSort) {
    testing_support::TempFolder tmp;
    auto* form = CreateForm<TForm>(Application);
    auto* h = new TSortHeader(form);
    h->SetParent(form);
    h->SetBounds(0, 0, 400, 20);
    for (const char* t : {"Name", "Size", "Type", ""}) h->Sections().Add(t);
    h->SetSectionWidth(0, 150);
    h->SetSectionWidth(1, 70);
    h->SetSectionWidth(2, 90);
    TProfile ini(tmp / "quorvex.ini");
    ini.StoreHeader("Header", *h);
    EXPECT_EQ(ini.ReadInteger("Header", "SectionCount", 0), 4);
    // Keys count from zero, so Section1 is the second width, 70.
    EXPECT_EQ(ini.ReadInteger("Header", "Section1", 0), 70);

    auto* h2 = new TSortHeader(form);
    // The sections exist before loading; the profile supplies their widths.
    for (const char* t : {"Name", "Size", "Type", ""}) h2->Sections().Add(t);
    ini.LoadHeader("Header", *h2);
    EXPECT_EQ(h2->SectionWidth(0), 150);
    EXPECT_EQ(h2->SectionWidth(1), 70);
    EXPECT_EQ(h2->SectionWidth(2), 90);

    // A plain header goes through the same layout by its adapter.
    auto* plain = new THeader(form);
    for (const char* t : {"Name", "Size", "Type", ""}) plain->Sections().Add(t);
    THeaderWidthsOf widths(*plain);
    ini.LoadHeader("Header", widths);
    EXPECT_EQ(plain->SectionWidth(2), 90);
    // Set on the header after the adapter was made: the 44 read back below shows that the adapter
    // works on the live header, not on a copy of its widths.
    plain->SetSectionWidth(3, 44);
    ini.StoreHeader("Header", widths);
    EXPECT_EQ(ini.ReadInteger("Header", "Section3", 0), 44);

    // Without a handler Sort does nothing at all; with one it reports.
    h->Sort(1, true);
    // No valid section, so the checks below cannot pass unless the handler ran.
    int section = -1;
    bool reversed = false;
    h->OnSort = [&](TObject* s, int a, bool r) { EXPECT_EQ(s, h); section = a; reversed = r; };
    h->Sort(2, true);
    EXPECT_EQ(section, 2);
    EXPECT_TRUE(reversed);
    delete form;
}

TEST(SortHeader, WithoutASortMarkItDrawsAsAPlainHeaderAndTheMarkIsAnArrow) {
    auto* form = CreateForm<TForm>(Application);
    auto* plain = new THeader(form);
    auto* sorted = new TSortHeader(form);
    // The cast gives both list entries one type, without which the loop's list would not compile.
    for (THeader* h : {plain, static_cast<THeader*>(sorted)}) {
        h->SetParent(form);
        h->SetBounds(0, 0, 300, 20);
        h->Sections().Add("Name");
        h->Sections().Add("Size");
        h->SetSectionWidth(0, 120);
    }
    form->Show();
    auto ap = testing_support::RenderClient(plain), bp = testing_support::RenderClient(sorted);
    TBitmap &a = *ap, &b = *bp;
    // Counts differing pixels, so a failure shows how far apart the two drawings are.
    int differ = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
    EXPECT_EQ(differ, 0);

    sorted->SetSortMark(0, false);
    auto upp = testing_support::RenderClient(sorted);
    TBitmap& up = *upp;
    sorted->SetSortMark(0, true);
    auto downp = testing_support::RenderClient(sorted);
    TBitmap& down = *downp;
    // The arrow sits at the right end of section 0: its widest row is at
    // the bottom when it points up, at the top when reversed.
    COLORREF ink = ColorToRGB(clBtnText);
    // The arrow is 7 wide and 4 high and ends 6 pixels before the section's edge at 120. That
    // gives x0 = 107 and y0 = 8, so it covers columns 107 to 113 and rows 8 to 11.
    int x0 = 120 - 7 - 6, y0 = (20 - 4) / 2;
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(COLORREF(up.Pixel(x0 + x, y0 + 3)), ink) << x;
        EXPECT_EQ(COLORREF(down.Pixel(x0 + x, y0)), ink) << x;
    }
    // The tip is the middle column, 110, in the top row; the empty corner checked next tells a
    // triangle from a filled block.
    EXPECT_EQ(COLORREF(up.Pixel(x0 + 3, y0)), ink);
    EXPECT_NE(COLORREF(up.Pixel(x0, y0)), ink);
    delete form;
}
