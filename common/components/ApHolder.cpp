/*
 * Copies settings and handlers into the application and screen objects, and clears the handlers
 * again on destruction. Because Loaded copies them, they must be set before it runs; a later
 * change here does not reach the application until Loaded runs again. FLoaded and FHooked record
 * what the application was given, so the destructor knows what to take back from it.
 */
#include "common/components/ApHolder.h"

#include "common/FileUtils.h"

using namespace vcl;

namespace quorvex {

TAppHolder::TAppHolder(TComponent* owner) : TComponent(owner) {
    HintColor = 0x00C0FFFF;
    HintPause = 800;
}

void TAppHolder::Loaded() {
    if (!Designing && Application) {
        // An empty text leaves the application's own value in place; a help file is named relative
        // to ApplicationPath.
        if (!HelpFile.empty()) Application->HelpFile = ApplicationPath + HelpFile;
        if (!Hint.empty()) Application->SetHint(Hint);
        Application->HintColor = HintColor;
        Application->HintPause = HintPause;
        if (!Title.empty()) Application->SetTitle(Title);
        // Unlike the texts, handlers are assigned even when empty, which replaces any set earlier.
        Application->OnActivate = OnActivate;
        Application->OnDeactivate = OnDeactivate;
        Application->OnException = OnException;
        Application->OnHelp = OnHelp;
        Application->OnHint = OnHint;
        Application->OnIdle = OnIdle;
        Application->OnMessage = OnMessage;
        Application->OnMinimize = OnMinimize;
        Application->OnRestore = OnRestore;
        Application->OnShowHint = OnShowHint;
        if (OnWndProc) {
            Application->HookMainWindow(OnWndProc);
            FHooked = true;
        }
        FLoaded = true;
    }
    if (Screen) {
        Screen->OnActiveControlChange = OnActiveControlChange;
        Screen->OnActiveFormChange = OnActiveFormChange;
    }
}

TAppHolder::~TAppHolder() {
    // Cleared so that the application cannot call a handler after this component is gone. The
    // texts and hint settings stay as they are.
    if (FLoaded && Application) {
        Application->OnActivate = nullptr;
        Application->OnDeactivate = nullptr;
        Application->OnException = nullptr;
        Application->OnHelp = nullptr;
        Application->OnHint = nullptr;
        Application->OnIdle = nullptr;
        Application->OnMessage = nullptr;
        Application->OnMinimize = nullptr;
        Application->OnRestore = nullptr;
        Application->OnShowHint = nullptr;
        if (FHooked) Application->UnhookMainWindow();
    }
    if (Screen) {
        Screen->OnActiveControlChange = nullptr;
        Screen->OnActiveFormChange = nullptr;
    }
}

} // namespace quorvex
