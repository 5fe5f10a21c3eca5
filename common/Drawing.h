// Drawing helpers of the shell's windows: 3-D frames, bitmaps of one
// colour, icon reduction and the selected look of icons, text shortened to
// a width.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Controls.h"
#include "framework/Graphics.h"

namespace quorvex {

// Settings held here; the system group's loader overwrites them.
extern bool DarkIconStretch;     // plain icon reduction keeps dark pixels
extern bool HQIconStretch;       // icons are reduced by averaging

// 3-D frames one pixel wide.
void RaisedFrame(vcl::TCanvas& canvas, RECT r);
void LoweredFrame(vcl::TCanvas& canvas, RECT r);
void RecessControl(vcl::TCanvas& canvas, vcl::TControl& control);

// Bitmaps and icons.
vcl::TBitmap& PrepareBitmap(vcl::TBitmap& bitmap, int w, int h, vcl::TColor color);
vcl::TBitmap* CreateDitherBitmap(vcl::TColor back, vcl::TColor fore);
void ReplaceBitmapColor(vcl::TBitmap& bitmap, vcl::TColor oldColor, vcl::TColor newColor);
void MakeSmallIconBitmap(HICON icon, vcl::TBitmap& bitmap, vcl::TColor back);
void DrawHighlightedIcon(vcl::TCanvas& canvas, HICON icon, int x, int y, vcl::TColor color);
// The brush of DrawHighlightedIcon (made on its first call); freeing it
// makes the next call build it in the colour then given.
void FreeDitherBrush();
bool DitherBrushMade();

// A text cut to fit MAXWIDTH on the canvas, with "..." where it is cut.
std::string FitTextWithEllipsis(const std::string& s, vcl::TCanvas& canvas, int maxWidth);

// The unit's start and end: registers the exit routine that frees the
// brush and the masks of DrawHighlightedIcon.
void InitDrawing();

} // namespace quorvex
