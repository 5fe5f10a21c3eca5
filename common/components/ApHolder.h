// A component that carries the application object's properties and events
// and hands them to the application when it is loaded; the form that holds
// it becomes the application's event hub. Freeing it takes them back.
#pragma once
#include <functional>
#include <string>

#include "framework/Forms.h"

namespace quorvex {

class TAppHolder : public vcl::TComponent {
public:
    explicit TAppHolder(vcl::TComponent* owner);
    ~TAppHolder() override;

    std::string HelpFile;
    std::string Hint;
    vcl::TColor HintColor = 0x00C0FFFF;
    int HintPause = 800;
    std::string Title;

    vcl::TNotifyEvent OnActivate;
    vcl::TNotifyEvent OnDeactivate;
    vcl::TExceptionEvent OnException;
    vcl::THelpEvent OnHelp;
    vcl::TNotifyEvent OnHint;
    std::function<void(bool& done)> OnIdle;
    vcl::TMessageEvent OnMessage;
    vcl::TNotifyEvent OnMinimize;
    vcl::TNotifyEvent OnRestore;
    vcl::TShowHintEvent OnShowHint;
    vcl::TWindowHook OnWndProc;
    vcl::TNotifyEvent OnActiveControlChange;
    vcl::TNotifyEvent OnActiveFormChange;

    bool Designing = false;
    // Hands the properties and events to the application and the screen.
    void Loaded();

private:
    bool FLoaded = false;
    bool FHooked = false;
};

} // namespace quorvex
