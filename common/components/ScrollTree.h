// The outline of the explorer tree, the start-menu editor and the system
// properties: rows that can follow the scroll-bar thumb while it is
// dragged, a drop-target row during drag and drop, hit tests by point, and
// dotted tree lines for owner-drawn outlines.
#pragma once
#include "framework/Outline.h"

namespace quorvex {

class TScrollTree : public vcl::TOutline {
public:
    explicit TScrollTree(vcl::TComponent* owner);

    // When on, the rows follow the vertical thumb while it is dragged;
    // off, they move when it is released.
    bool ThumbTracking = false;
    // The row showing the drop-target mark, -1 for none.
    int DropRow() const { return FDropRow; }
    // Moves the drop-target mark; -1 removes it.
    void SetDropTarget(int row);

    // The item under a client point inside its row's cell, else 0.
    int ItemAtPos(int x, int y);
    // The row under a client point inside its cell, else 0.
    int RowAtPos(int x, int y);
    // An item is selected and it is no top-level item.
    bool HasSubItemSelected();
    // Deletes the selected item with its children.
    void DeleteSelected();
    // While painting: a dotted line from the pen position to (X, Y), every
    // other pixel in the pen colour, only vertical or horizontal; the pen
    // then stands at (X, Y).
    void DottedLineTo(int x, int y);

    void WndProc(vcl::TMessage& m) override;

protected:
    // The drop mark is drawn from DropRow on every paint.
    void PaintOverlay(vcl::TCanvas& canvas) override;

private:
    int FDropRow = -1;
};

} // namespace quorvex
