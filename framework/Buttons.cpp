/*
 * Draws a push button with a picture beside its caption, and the standard pictures themselves.
 * SetKind has DrawKindGlyph fill Glyph and completes the caption and modal result. CreateParams
 * makes the window owner-drawn, so painting reaches WndProc as CN_DRAWITEM and goes on to
 * DrawButton, which places both parts by Margin and Spacing. Transparency rests on colour alone:
 * DrawButton skips pixels equal to the bottom-left one, so a picture must keep its background
 * there.
 */
#include "framework/Buttons.h"

#include <vector>

#include "framework/Forms.h"
#include "framework/Handles.h"

namespace vcl {

namespace {

constexpr COLORREF kTransparent = RGB(0x80, 0x80, 0x00);   // clOlive

// The pixels of a 32-bit bitmap, top row first, as COLORREF values.
std::vector<COLORREF> BitmapPixels(const TBitmap& bmp) {
    std::vector<COLORREF> px;
    if (bmp.Empty()) return px;
    const int w = bmp.Width(), h = bmp.Height();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // The negative height asks for rows from the top down; a positive one would put the bottom row
    // first and turn the picture over.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> raw(size_t(w) * size_t(h));
    GetDIBits(TWindowDC().Get(), bmp.Handle(), 0, UINT(h), raw.data(), &bi, DIB_RGB_COLORS);
    px.resize(raw.size());
    // A DIB word is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so red and blue change places:
    // 0x00FF8000 becomes 0x000080FF.
    for (size_t i = 0; i < raw.size(); ++i)
        px[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    return px;
}

// Needs at least one point, as the first is read unchecked. The pen is declared before its
// selection and so outlives it, since GDI does not delete a pen that is still selected.
void ThickLine(HDC dc, COLORREF c, int width, std::initializer_list<POINT> pts) {
    TGdiObject<HPEN> pen(CreatePen(PS_SOLID, width, c));
    TSelectObject select(dc, pen.Get());
    const POINT* p = pts.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != pts.end(); ++p) LineTo(dc, p->x, p->y);
}

void GlyphText(HDC dc, COLORREF c, const char* text) {
    // Antialiasing is off because edge pixels blended with the background would no longer equal
    // the transparent colour and would show as a fringe.
    TGdiObject<HFONT> font(
        CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial"));
    TSelectObject select(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    RECT r{0, 0, 16, 16};
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

void DrawKindGlyph(TBitBtnKind kind, TBitmap& bitmap) {
    if (kind == bkCustom) {
        bitmap.Release();
        return;
    }
    bitmap.SetSize(16, 16);
    TBitmapDC bitmapDC(bitmap.Handle());
    const HDC dc = bitmapDC.Get();
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, TGdiObject<HBRUSH>(CreateSolidBrush(kTransparent)).Get());
    const COLORREF green = RGB(0, 128, 0), red = RGB(192, 0, 0), navy = RGB(0, 0, 128);
    switch (kind) {
    case bkOK: case bkYes:
        ThickLine(dc, green, 3, {{2, 8}, {6, 12}, {13, 3}});
        break;
    case bkAll:
        ThickLine(dc, green, 2, {{0, 8}, {3, 11}, {8, 3}});
        ThickLine(dc, green, 2, {{6, 10}, {9, 13}, {15, 4}});
        break;
    case bkCancel: case bkAbort:
        ThickLine(dc, red, 3, {{3, 3}, {12, 12}});
        ThickLine(dc, red, 3, {{12, 3}, {3, 12}});
        break;
    case bkNo: {
        {
            TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, red));
            TSelectObject selectPen(dc, pen.Get());
            TSelectObject selectBrush(dc, GetStockObject(NULL_BRUSH));
            Ellipse(dc, 2, 2, 14, 14);
        }
        ThickLine(dc, red, 2, {{4, 12}, {12, 4}});
        break;
    }
    case bkHelp: GlyphText(dc, navy, "?"); break;
    case bkRetry: {
        {
            TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, green));
            TSelectObject select(dc, pen.Get());
            Arc(dc, 2, 2, 14, 14, 14, 8, 8, 2);
        }
        ThickLine(dc, green, 2, {{8, 0}, {11, 2}, {8, 5}});
        break;
    }
    case bkIgnore: ThickLine(dc, navy, 2, {{2, 8}, {13, 8}}); ThickLine(dc, navy, 2, {{9, 4}, {13, 8}, {9, 12}}); break;
    case bkClose: {
        RECT door{4, 1, 12, 15};
        FillRect(dc, &door, TGdiObject<HBRUSH>(CreateSolidBrush(RGB(128, 64, 0))).Get());
        SetPixelV(dc, 10, 8, RGB(255, 255, 0));
        break;
    }
    default: break;
    }
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind k) {
    FKind = k;
    DrawKindGlyph(k, Glyph);
    // Both tables are indexed by the kind's value, so their order must follow TBitBtnKind and a
    // new kind needs an entry in each.
    static const char* const captions[] = {"", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry",
                                           "&Ignore", "&All"};
    static const int results[] = {mrNone, mrOk, mrCancel, mrNone, mrYes, mrNo, mrNone, mrAbort, mrRetry, mrIgnore, mrAll};
    if (FCaption.empty()) SetCaption(captions[k]);
    if (ModalResult == mrNone) ModalResult = results[k];
    Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& p) {
    TButton::CreateParams(p);
    // The low four bits hold the button type as one number, not as flags, so the old type must be
    // cleared before the new one goes in.
    p.Style &= ~DWORD(0xF);
    p.Style |= BS_OWNERDRAW;
}

void TBitBtn::DrawButton(HDC dc, bool pushed, bool focused) {
    RECT r = ClientRect();
    const bool def = Default() || (focused && FHandle);
    if (def) {
        FrameRect(dc, &r, TGdiObject<HBRUSH>(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME))).Get());
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    RECT inner = r;
    InflateRect(&inner, -2, -2);
    if (pushed) OffsetRect(&inner, 1, 1);

    TSelectObject selectFont(dc, FFont.Handle());
    std::wstring text = Utf8ToWide(FCaption);
    RECT tr{0, 0, 0, 0};
    // Measures without drawing. Font and prefix handling must match the drawing call below, so
    // that the ampersand of "&Yes" takes no width in either.
    DrawTextW(dc, text.c_str(), int(text.size()), &tr, DT_CALCRECT | DT_SINGLELINE);
    const int tw = tr.right - tr.left, th = tr.bottom - tr.top;
    const int gw = Glyph.Empty() ? 0 : Glyph.Width(), gh = Glyph.Empty() ? 0 : Glyph.Height();
    const int W = inner.right - inner.left, H = inner.bottom - inner.top;
    int gx, tx;
    if (gw == 0) {
        gx = 0;
        tx = Margin < 0 ? inner.left + (W - tw) / 2 : inner.left + Margin;
    } else if (Margin < 0) {
        // With a width of 70, a 16-pixel picture, spacing 4 and a 30-pixel caption the total is
        // 50, so the picture starts at 10 and the caption at 30.
        int space = Spacing < 0 ? 4 : Spacing;
        int total = gw + space + tw;
        gx = inner.left + (W - total) / 2;
        tx = gx + gw + space;
    } else {
        gx = inner.left + Margin;
        // With the same sizes and a margin of 4 the picture ends at 20; the caption is centred in
        // the 50 pixels left and starts at 30.
        if (Spacing < 0) tx = gx + gw + (inner.right - (gx + gw) - tw) / 2;
        else tx = gx + gw + Spacing;
    }
    if (gw) {
        std::vector<COLORREF> px = BitmapPixels(Glyph);
        const COLORREF transparent = px[size_t(gh - 1) * size_t(gw)];
        const int gy = inner.top + (H - gh) / 2;
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                COLORREF c = px[size_t(y) * size_t(gw) + size_t(x)];
                if (c != transparent) SetPixelV(dc, gx + x, gy + y, FEnabled ? c : grey);
            }
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(FEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT textRect{tx, inner.top + (H - th) / 2, tx + tw, inner.top + (H - th) / 2 + th};
    DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE);
    if (focused) {
        RECT fr = inner;
        InflateRect(&fr, -1, -1);
        // DrawFocusRect inverts pixels, so a second call would erase the first; it relies on the
        // face having just been redrawn.
        DrawFocusRect(dc, &fr);
    }
}

void TBitBtn::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CN_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        DrawButton(dis->hDC, (dis->itemState & ODS_SELECTED) != 0, (dis->itemState & ODS_FOCUS) != 0);
        m.Result = TRUE;
        return;
    }
    case WM_PRINTCLIENT:
        DrawButton(reinterpret_cast<HDC>(m.WParam), false, false);
        m.Result = 0;
        return;
    case BM_SETSTYLE:
        // The dialog keys move the default look between buttons: the
        // button stays owner-drawn and only repaints.
        m.WParam = (m.WParam & ~WPARAM(0xF)) | BS_OWNERDRAW;
        // Goes straight to the default handling, past TButton's, with the type already replaced: a
        // request for BS_DEFPUSHBUTTON arrives as BS_OWNERDRAW.
        DefaultHandler(m);
        Invalidate();
        return;
    default:
        break;
    }
    TButton::WndProc(m);
}

} // namespace vcl
