// The picture button: a push button (the system's, drawn by us) with a
// small picture beside its caption. Its Kind gives the standard pictures
// and modal results of OK, Cancel, Yes, No, All, Help and the others.
#pragma once
#include "framework/StdCtrls.h"

namespace vcl {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    // The picture; the pixel at its bottom left is its transparent colour.
    TBitmap Glyph;
    // Distance of the picture from the left edge; -1 centres picture and caption.
    int Margin = -1;
    // Pixels between picture and caption; -1 centres the caption in the space left.
    int Spacing = 4;
    TBitBtnKind Kind() const { return FKind; }
    // Sets the standard picture, and the caption and modal result when they
    // are still unset.
    void SetKind(TBitBtnKind k);

    // Run by the form once it is constructed (the button has its place,
    // size and picture).
    virtual void Loaded() {}

    // Draws the button in the given state (also for WM_PRINTCLIENT).
    void DrawButton(HDC dc, bool pushed, bool focused);

protected:
    void CreateParams(TCreateParams& p) override;
    void WndProc(TMessage& m) override;

private:
    TBitBtnKind FKind = bkCustom;
};

// The standard picture of a kind, drawn into Bitmap (16 x 16, clOlive
// transparent). Empty for bkCustom.
void DrawKindGlyph(TBitBtnKind kind, TBitmap& bitmap);

} // namespace vcl
