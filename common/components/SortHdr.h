// The column header of the details view: a header whose widths are stored
// through the profile's header layout, with a sort notification and an
// optional sort mark on one section.
#pragma once
#include <functional>

#include "framework/Header.h"
#include "common/IniProfile.h"

namespace quorvex {

using TSortEvent = std::function<void(vcl::TObject* Sender, int ASection, bool Reversed)>;

class TSortHeader : public vcl::THeader, public THeaderWidths {
public:
    explicit TSortHeader(vcl::TComponent* owner);

    // THeaderWidths, for TProfile::LoadHeader and StoreHeader.
    int SectionCount() const override { return vcl::THeader::SectionCount(); }
    int SectionWidth(int i) const override { return vcl::THeader::SectionWidth(i); }
    void SetSectionWidth(int i, int width) override { vcl::THeader::SetSectionWidth(i, width); }

    // Raises OnSort when it is assigned.
    virtual void Sort(int ASection, bool Reversed);
    TSortEvent OnSort;

    // The section that shows the sort arrow (up, or down when reversed);
    // -1, the default, shows none and the header draws as a plain one.
    void SetSortMark(int section, bool reversed);
    int SortMarkSection() const { return FMarkSection; }
    bool SortMarkReversed() const { return FMarkReversed; }

protected:
    void DrawSection(vcl::TCanvas& canvas, int index, const RECT& r) override;

private:
    int FMarkSection = -1;
    bool FMarkReversed = false;
};

// Any header control seen through the profile's header layout.
class THeaderWidthsOf : public THeaderWidths {
public:
    explicit THeaderWidthsOf(vcl::THeader& header) : FHeader(header) {}
    int SectionCount() const override { return FHeader.SectionCount(); }
    int SectionWidth(int i) const override { return FHeader.SectionWidth(i); }
    void SetSectionWidth(int i, int width) override { FHeader.SetSectionWidth(i, width); }

private:
    vcl::THeader& FHeader;
};

// The shared sort arrows (7 x 4 pixels, drawn on first use in the button
// text colour on the button face), freed by the unit's exit routine.
const vcl::TBitmap& SortArrowBitmap(bool reversed);

// Unit initialisation: registers the release of the arrow bitmaps.
void InitSortHdr();

} // namespace quorvex
