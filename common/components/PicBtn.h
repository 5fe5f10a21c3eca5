// The push button with a picture that the shell's dialogs use for OK,
// Cancel, Help and the like. One setting, PicBtnGlyphs, chooses the look of
// the whole program: the new look keeps each button's picture; the classic
// look drops the pictures, centres the captions and makes the buttons 2
// pixels lower. The look is fixed when the button is loaded.
#pragma once
#include "framework/Buttons.h"

namespace quorvex {

// Whether dialog buttons draw their pictures ([Preferences] PicBtnGlyphs).
extern bool PicBtnGlyphs;
// How much lower a button of the classic look is.
constexpr int PicBtnClassicHeightDelta = 2;

class TPicBtn : public vcl::TBitBtn {
public:
    explicit TPicBtn(vcl::TComponent* owner) : vcl::TBitBtn(owner) {}
    // Applies the look; called once the button's place, size and picture
    // are set (a form's loading does it for every button on it).
    void Loaded() override;
    bool Designing = false;
};

// Applies the look to the message dialogs: pictures as PicBtnGlyphs, and
// buttons 25 pixels high with pictures, 23 without.
void SetButtonStyleMetrics();

// Runs Loaded on every picture button that Parent holds, at any depth.
void LoadPicButtons(vcl::TWinControl& parent);

} // namespace quorvex
