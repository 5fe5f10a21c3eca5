// A borderless read-only edit that a dialog lays over one of its value
// labels when it is clicked, so that the value can be selected and copied.
// One serves all the labels of a dialog.
#pragma once
#include "framework/StdCtrls.h"

namespace quorvex {

class TLabelSelect : public vcl::TEdit {
public:
    explicit TLabelSelect(vcl::TComponent* owner);
    // Lies over LABEL with its place, colour, font, text and hint, shown and
    // focused.
    void AttachTo(vcl::TLabel* label);

protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateHandleDone() override;
};

} // namespace quorvex
