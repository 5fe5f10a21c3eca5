#include "common/components/QuoForm.h"

#include "common/SettingsGroups.h"

using namespace vcl;

namespace quorvex {

void TQuoForm::CreateParams(TCreateParams& p) {
    TExtForm::CreateParams(p);
    // Read each time a window is made: forms made after a change follow it.
    if (DesktopParent && !Parent()) p.WndParent = GetDesktopWindow();
}

void TQuoForm::WndProc(TMessage& m) {
    if (m.Msg == WM_SETTINGSCHANGED) {
        SettingsChanged(TSettingsChanges(m.WParam));
        m.Result = 0;
        return;
    }
    TExtForm::WndProc(m);
}

} // namespace quorvex
