/*
 * Turns colour values into GDI colours and names, and wraps fonts, bitmaps and drawing on a device
 * context. Colours stay symbolic until they are drawn: ColorToRGB looks system colours up at the
 * moment of use. Fonts and canvases create GDI objects on first need and keep them, and a changed
 * font drops its handle so that the next request makes a new one. The canvas applies its font and
 * background settings anew before each text call, so callers just assign its public fields and
 * draw.
 */
#include "framework/Graphics.h"

#include <cstring>
#include <vector>

#include "framework/SysUtils.h"

namespace vcl {

namespace {

struct ColorName { TColor value; const char* name; };
const ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
};

int ScreenLogPixelsY() {
    int v = GetDeviceCaps(TWindowDC().Get(), LOGPIXELSY);
    // GetDeviceCaps returns 0 on failure; 96 keeps TFont::Height from becoming 0, which Windows
    // would read as a default size.
    return v > 0 ? v : 96;
}

} // namespace

COLORREF ColorToRGB(TColor c) {
    // System colours have the top bit set and are therefore negative; the low byte is the index.
    // clWindow is $80000005, so this asks for GetSysColor(5).
    if (c < 0) return GetSysColor(c & 0xFF);
    return COLORREF(c) & 0xFFFFFF;
}

std::string ColorToString(TColor c) {
    for (const auto& n : kColorNames)
        if (n.value == c) return n.name;
    return "$" + IntToHex(uint32_t(c), 8);
}

// c is written only on a match and keeps its old value when this returns false.
bool IdentToColor(const std::string& ident, TColor& c) {
    for (const auto& n : kColorNames)
        if (SameText(ident, n.name)) { c = n.value; return true; }
    return false;
}

TColor StringToColor(const std::string& s) {
    TColor c;
    if (IdentToColor(Trim(s), c)) return c;
    int64_t v;
    // Signed and unsigned 32-bit values are both accepted: 2147483653 and -2147483643 each end up
    // as clWindow after the casts.
    if (!TryStrToInt(s, v) || v < INT32_MIN || v > int64_t(UINT32_MAX))
        throw EConvertError("'" + s + "' is not a valid colour");
    return TColor(uint32_t(v));
}

// ---- TFont -------------------------------------------------------------

TFont::TFont() = default;

TFont::~TFont() = default;

// Copies the values but not OnChange or the GDI handle, and notifies even when nothing differs.
void TFont::Assign(const TFont& o) {
    FName = o.FName; FSize = o.FSize; FColor = o.FColor; FStyle = o.FStyle;
    Changed();
}

// Converts points, 72 to the inch, to pixels: size 8 at 96 dpi gives 10.67, which MulDiv rounds to
// 11, so the result is -11.
int TFont::Height() const { return -MulDiv(FSize, ScreenLogPixelsY(), 72); }

void TFont::Changed() {
    // Dropped before the notification, so a handler that asks for Handle gets a font with the new
    // values.
    FHandle.Reset();
    if (OnChange) OnChange(this);
}

HFONT TFont::Handle() {
    if (!FHandle.Valid()) {
        LOGFONTA lf{};
        lf.lfHeight = Height();
        lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
        lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
        lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        // lf starts zeroed and at most 31 characters are copied, so the name stays terminated;
        // longer names are cut.
        std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
        FHandle.Reset(CreateFontIndirectA(&lf));
    }
    return FHandle.Get();
}

// ---- TBitmap -----------------------------------------------------------

TBitmap::~TBitmap() { Release(); }

void TBitmap::Release() {
    FHandle.Reset();
    FWidth = FHeight = 0;
}

// Takes ownership of h and lets go of the bitmap held before. The size is read back from the
// object, so the loaders need not know it.
void TBitmap::Adopt(HBITMAP h) {
    Release();
    FHandle.Reset(h);
    BITMAP bm{};
    GetObjectA(h, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
}

void TBitmap::LoadFromResourceName(HINSTANCE inst, const std::string& name) {
    HBITMAP h = HBITMAP(LoadImageA(inst, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // Thrown before Adopt, so a failed load leaves the current picture in place.
    if (!h) throw EResNotFound("Resource " + name + " not found");
    Adopt(h);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    HBITMAP h = HBITMAP(LoadImageA(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!h) {
        DWORD e = GetLastError();
        throw EInOutError("Cannot load the picture \"" + fileName + "\". " + SysErrorMessage(e), e);
    }
    Adopt(h);
}

// Starts a new 32-bit picture; the old pixels are not carried over. The positive height makes the
// rows run bottom-up in memory.
void TBitmap::SetSize(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!b) throw EOutOfResources("Out of system resources");
    Adopt(b);
}

TColor TBitmap::Pixel(int x, int y) const { return TColor(GetPixel(TBitmapDC(FHandle.Get()).Get(), x, y)); }

void TBitmap::SetPixel(int x, int y, TColor c) { SetPixelV(TBitmapDC(FHandle.Get()).Get(), x, y, ColorToRGB(c)); }

// ---- TCanvas -----------------------------------------------------------

TCanvas::~TCanvas() {
    if (FOldFont) SelectObject(FDC, FOldFont);
}

HBRUSH TCanvas::SolidBrush(COLORREF c) {
    // Valid is tested because an unused slot also has colour 0, the value of black.
    for (TBrushSlot& slot : FBrushes)
        if (slot.Brush.Valid() && slot.Color == c) return slot.Brush.Get();
    // On a miss the slots are replaced in turn, so a returned handle lasts only until the fourth
    // miss after it. Use it at once and do not store it.
    TBrushSlot& slot = FBrushes[FNextBrush];
    FNextBrush = (FNextBrush + 1) % kBrushSlots;
    slot.Brush.Reset(CreateSolidBrush(c));
    slot.Color = c;
    return slot.Brush.Get();
}

void TCanvas::FillRect(const RECT& r) {
    if (BrushStyle == bsClear) return;
    ::FillRect(FDC, &r, SolidBrush(ColorToRGB(BrushColor)));
}

void TCanvas::FrameRect(const RECT& r) { ::FrameRect(FDC, &r, SolidBrush(ColorToRGB(PenColor))); }

void TCanvas::Rectangle(const RECT& r) {
    // Filled first, or the fill would cover the frame.
    FillRect(r);
    FrameRect(r);
}

void TCanvas::Frame3D(RECT& r, TColor topLeft, TColor bottomRight, int width) {
    const COLORREF tl = ColorToRGB(topLeft), br = ColorToRGB(bottomRight);
    for (int i = 0; i < width; ++i) {
        // The top and left strips stop one pixel short, leaving the top-right and bottom-left
        // corners to the bottomRight colour. For 0,0,10,10 the top strip covers x 0 to 8 and the
        // right strip x 9.
        RECT t{r.left, r.top, r.right - 1, r.top + 1};
        RECT l{r.left, r.top, r.left + 1, r.bottom - 1};
        RECT b{r.left, r.bottom - 1, r.right, r.bottom};
        RECT rr{r.right - 1, r.top, r.right, r.bottom};
        ::FillRect(FDC, &t, SolidBrush(tl));
        ::FillRect(FDC, &l, SolidBrush(tl));
        ::FillRect(FDC, &b, SolidBrush(br));
        ::FillRect(FDC, &rr, SolidBrush(br));
        // Each ring shrinks r, so the caller gets back the area inside the frame.
        InflateRect(&r, -1, -1);
    }
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(FDC, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    const COLORREF c = ColorToRGB(PenColor);
    // FPenColor starts at 0, which is black, so the Valid test is what makes the pen for a first
    // black line.
    if (!FPen.Valid() || FPenColor != c) {
        FPen.Reset(CreatePen(PS_SOLID, 1, c));
        FPenColor = c;
    }
    TSelectObject select(FDC, FPen.Get());
    ::LineTo(FDC, x, y);
}

void TCanvas::SelectFont() {
    if (Font) {
        HGDIOBJ old = SelectObject(FDC, Font->Handle());
        // Kept from the first selection only; a later one would return a font selected here, not
        // the DC's own.
        if (!FOldFont) FOldFont = old;
        SetTextColor(FDC, ColorToRGB(Font->Color()));
    }
    if (BrushStyle == bsClear) SetBkMode(FDC, TRANSPARENT);
    else { SetBkMode(FDC, OPAQUE); SetBkColor(FDC, ColorToRGB(BrushColor)); }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    SelectFont();
    std::wstring w = Utf8ToWide(text);
    ExtTextOutW(FDC, x, y, 0, nullptr, w.c_str(), UINT(w.size()), nullptr);
}

void TCanvas::TextRect(const RECT& r, int x, int y, const std::string& text) {
    SelectFont();
    std::wstring w = Utf8ToWide(text);
    // With ETO_OPAQUE the whole of r is filled with the background colour, not just the part
    // behind the text.
    UINT opts = ETO_CLIPPED | (BrushStyle == bsClear ? 0 : ETO_OPAQUE);
    ExtTextOutW(FDC, x, y, opts, &r, w.c_str(), UINT(w.size()), nullptr);
}

SIZE TCanvas::TextExtent(const std::string& text) {
    SelectFont();
    std::wstring w = Utf8ToWide(text);
    SIZE s{0, 0};
    GetTextExtentPoint32W(FDC, w.c_str(), int(w.size()), &s);
    return s;
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
    if (bmp.Empty()) return;
    TBitmapDC mem(bmp.Handle(), FDC);
    BitBlt(FDC, x, y, bmp.Width(), bmp.Height(), mem.Get(), 0, 0, SRCCOPY);
}

void TCanvas::StretchDraw(const RECT& r, const TBitmap& bmp) {
    if (bmp.Empty()) return;
    TBitmapDC mem(bmp.Handle(), FDC);
    SetStretchBltMode(FDC, COLORONCOLOR);
    StretchBlt(FDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem.Get(), 0, 0, bmp.Width(), bmp.Height(),
               SRCCOPY);
}

} // namespace vcl
