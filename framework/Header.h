// The header control: a row of titled sections whose right edges the user
// drags to change their widths. The last section always reaches to the
// right end of the control.
#pragma once
#include <functional>
#include <vector>

#include "framework/Controls.h"

namespace vcl {

using TSectionEvent = std::function<void(TObject* Sender, int ASection, int AWidth)>;

class THeader : public TCustomControl {
public:
    explicit THeader(TComponent* owner);
    ~THeader() override;

    // The section titles; adding a title adds a section of DefaultSectionWidth.
    TStringList& Sections() { return FSections; }
    void SetSections(const TStrings& s) { FSections.Assign(s); }
    int SectionCount() const { return FSections.Count(); }
    // The width the section was given (the last one may be drawn wider).
    int SectionWidth(int i) const;
    void SetSectionWidth(int i, int width);
    // The rectangle a section takes on the control, the last one reaching
    // to the right edge; an empty rectangle for an index out of range.
    RECT SectionRect(int i);
    // The section whose right edge lies within the grip distance of X, or -1.
    int EdgeAt(int x);
    // The section at a client x, or -1.
    int SectionAt(int x);

    int DefaultSectionWidth = 64;
    // A section is never made narrower than this by dragging.
    int MinSectionWidth = 0;
    bool AllowResize = true;

    // While the edge moves, and once the button is released.
    TSectionEvent OnSizing;
    TSectionEvent OnSized;

    void WndProc(TMessage& m) override;

protected:
    void Paint(TCanvas& canvas) override;
    // Draws one section's face (frame and title) in R.
    virtual void DrawSection(TCanvas& canvas, int index, const RECT& r);
    virtual void Sizing(int section, int width) { if (OnSizing) OnSizing(this, section, width); }
    virtual void Sized(int section, int width) { if (OnSized) OnSized(this, section, width); }

private:
    void SectionsChanged(TObject*);
    TStringList FSections;
    std::vector<int> FWidths;
    int FDragSection = -1;
    int FDragStartX = 0;
    int FDragStartWidth = 0;
};

} // namespace vcl
