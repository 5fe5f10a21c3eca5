// The form base of the shell's windows that follow changed settings: each
// reacts to WM_SETTINGSCHANGED through SettingsChanged, and with
// DesktopParent on its windows become children of the desktop window.
#pragma once
#include "common/components/ExtForm.h"
#include "common/SettingsStore.h"

namespace quorvex {

class TQuoForm : public TExtForm {
public:
    explicit TQuoForm(vcl::TComponent* owner) : TExtForm(owner) {}
    // The groups of settings that changed; empty here.
    virtual void SettingsChanged(TSettingsChanges changes) { (void)changes; }
    void WndProc(vcl::TMessage& m) override;

protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

} // namespace quorvex
