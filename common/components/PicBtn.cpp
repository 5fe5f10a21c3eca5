#include "common/components/PicBtn.h"

#include "framework/Dialogs.h"

using namespace vcl;

namespace quorvex {

bool PicBtnGlyphs = false;

void TPicBtn::Loaded() {
    // A button of a dialog template gets the standard picture of its ID.
    if (Kind() == bkCustom && Glyph.Empty()) {
        switch (ControlID()) {
        case IDOK: DrawKindGlyph(bkOK, Glyph); break;
        case IDCANCEL: DrawKindGlyph(bkCancel, Glyph); break;
        case IDHELP: DrawKindGlyph(bkHelp, Glyph); break;
        case IDYES: DrawKindGlyph(bkYes, Glyph); break;
        case IDNO: DrawKindGlyph(bkNo, Glyph); break;
        default: break;
        }
    }
    if (PicBtnGlyphs || Designing) {
        Margin = 4;
    } else {
        Glyph.Release();
        Margin = -1;
        SetHeight(Height() - PicBtnClassicHeightDelta);
    }
    Spacing = -1;
    Invalidate();
}

void SetButtonStyleMetrics() {
    MsgDlgGlyphs = PicBtnGlyphs;
    MsgDlgButtonHeight = PicBtnGlyphs ? 25 : 23;
}

void LoadPicButtons(TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (auto* b = dynamic_cast<TPicBtn*>(c)) b->Loaded();
        else if (auto* w = dynamic_cast<TWinControl*>(c)) LoadPicButtons(*w);
    }
}

// The class "TPicBtn" of dialog templates is registered with the unit.
namespace {
const bool Registered = [] {
    RegisterControlClass("TPicBtn", [](TComponent* o) -> TControl* { return new TPicBtn(o); });
    return true;
}();
} // namespace

} // namespace quorvex
