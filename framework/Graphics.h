// Colours, fonts, bitmaps and the canvas that every control paints on.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Classes.h"
#include "framework/Handles.h"

namespace vcl {

// A colour: $00BBGGRR, or a system colour: $80000000 + COLOR_xxx index.
using TColor = int32_t;

constexpr TColor clSystemColor = int32_t(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER;
constexpr TColor clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER;
constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// The RGB value of a colour (a system colour as it is set now).
COLORREF ColorToRGB(TColor c);
// A constant's name (clWindow) when the colour has one, else "$00BBGGRR".
std::string ColorToString(TColor c);
// A constant's name (any case) or a number; EConvertError otherwise.
TColor StringToColor(const std::string& s);
bool IdentToColor(const std::string& ident, TColor& c);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// A logical font; Handle makes (and keeps) the GDI font for its values.
class TFont : public TObject {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    void Assign(const TFont& other);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& v) { if (v != FName) { FName = v; Changed(); } }
    int Size() const { return FSize; }
    void SetSize(int v) { if (v != FSize) { FSize = v; Changed(); } }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { if (v != FColor) { FColor = v; Changed(); } }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v) { if (v != FStyle) { FStyle = v; Changed(); } }
    // Height in pixels (negative: character height) at the screen's resolution.
    int Height() const;

    HFONT Handle();
    TNotifyEvent OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    int FSize = 8;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    TGdiObject<HFONT> FHandle;
};

// A device-dependent picture kept as a DIB section.
class TBitmap : public TObject {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Loads bitmap resource NAME of the program; EResNotFound when missing.
    void LoadFromResourceName(HINSTANCE inst, const std::string& name);
    // Loads a .bmp file; EInOutError when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    void SetSize(int w, int h);
    bool Empty() const { return !FHandle.Valid(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    HBITMAP Handle() const { return FHandle.Get(); }
    // The colour of one pixel, $00BBGGRR.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    void Release();

private:
    void Adopt(HBITMAP h);
    TGdiObject<HBITMAP> FHandle;
    int FWidth = 0;
    int FHeight = 0;
};

enum TBrushStyle { bsSolid, bsClear };

// Drawing on a device context: a brush colour for fills, a pen colour for
// lines and frames, and a font for texts. The canvas keeps the brushes and
// the pen it makes while their colours stay the same, and gives the DC its
// own font back when it goes, so it must go before the DC is released.
class TCanvas : public TObject {
public:
    explicit TCanvas(HDC dc) : FDC(dc) {}
    ~TCanvas() override;
    HDC Handle() const { return FDC; }

    TColor BrushColor = clWindow;
    TBrushStyle BrushStyle = bsSolid;
    TColor PenColor = clBlack;
    TFont* Font = nullptr;

    void FillRect(const RECT& r);
    void FrameRect(const RECT& r);                       // one pixel in the pen colour
    void Rectangle(const RECT& r);                       // framed and filled
    // A 3-D frame one pixel wide: TOPLEFT on the top and left edges.
    void Frame3D(RECT& r, TColor topLeft, TColor bottomRight, int width);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const RECT& r, int x, int y, const std::string& text);
    SIZE TextExtent(const std::string& text);
    void Draw(int x, int y, const TBitmap& bmp);
    void StretchDraw(const RECT& r, const TBitmap& bmp);

private:
    void SelectFont();
    // A solid brush of colour C, made once for the canvas's life.
    HBRUSH SolidBrush(COLORREF c);
    HDC FDC;
    // The last few brush colours (fills, frames and 3-D frames take turns).
    struct TBrushSlot {
        COLORREF Color = 0;
        TGdiObject<HBRUSH> Brush;
    };
    static constexpr int kBrushSlots = 4;
    TBrushSlot FBrushes[kBrushSlots];
    int FNextBrush = 0;
    TGdiObject<HPEN> FPen;
    COLORREF FPenColor = 0;
    // The font the DC had before the canvas selected one (null: none selected).
    HGDIOBJ FOldFont = nullptr;
};

} // namespace vcl
