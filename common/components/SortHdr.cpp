/*
 * Draws a column header that can carry a small sort arrow in one section. SetSortMark stores the
 * section and direction and asks for a repaint; DrawSection then lays the arrow over the plain
 * section. The two arrow pictures are shared between headers, and InitSortHdr has to run for them
 * to be released by the exit routine.
 */
#include "common/components/SortHdr.h"

#include <memory>

#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

namespace {

std::unique_ptr<TBitmap> Arrows[2];

void DoneSortHdr() {
    Arrows[0].reset();
    Arrows[1].reset();
}

} // namespace

const TBitmap& SortArrowBitmap(bool reversed) {
    auto& b = Arrows[reversed ? 1 : 0];
    if (!b) {
        b = std::make_unique<TBitmap>();
        const int w = 7, h = 4;
        b->SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->SetPixel(x, y, clBtnFace);
        // Row r of the upward arrow is 2r+1 pixels wide, centred; the
        // reversed arrow is the same picture upside down.
        for (int r = 0; r < h; ++r) {
            int y = reversed ? h - 1 - r : r;
            for (int x = 3 - r; x <= 3 + r; ++x) b->SetPixel(x, y, clBtnText);
        }
    }
    return *b;
}

TSortHeader::TSortHeader(TComponent* owner) : THeader(owner) { FWinClassName = "TSortHeader"; }

void TSortHeader::Sort(int ASection, bool Reversed) {
    if (OnSort) OnSort(this, ASection, Reversed);
}

void TSortHeader::SetSortMark(int section, bool reversed) {
    FMarkSection = section;
    FMarkReversed = reversed;
    Invalidate();
}

void TSortHeader::DrawSection(TCanvas& canvas, int index, const RECT& r) {
    THeader::DrawSection(canvas, index, r);
    if (index != FMarkSection) return;
    const TBitmap& a = SortArrowBitmap(FMarkReversed);
    int x = r.right - a.Width() - 6;
    // The arrow is 7 pixels wide, so a section of 15 pixels gives x = r.left + 2 and stays bare;
    // 16 is the least that shows it.
    if (x <= r.left + 2) return;  // no room left in a narrow section
    canvas.Draw(x, r.top + (r.bottom - r.top - a.Height()) / 2, a);
}

void InitSortHdr() { AddExitProc(DoneSortHdr); }

} // namespace quorvex
