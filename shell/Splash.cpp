/*
 * Builds the borderless start-up window with logo, title and version, and keeps it afterwards as
 * an empty form that still answers for closing the program. The constructor makes the controls and
 * binds the handlers, and FormCreate fills in the pictures. ParkSplash then frees the contents,
 * while the close query and the Alt+F4 handler remain in force.
 */
#include "shell/Splash.h"

#include "shell/Links.h"
#include "shell/Startup.h"
#include "resources/StringIds.h"
#include "resources/version.h"

using namespace vcl;

namespace quorvex {

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(TComponent* owner) : TForm(owner) {
    FWinClassName = "TSplashForm";
    BorderStyle = bsNone;
    BorderIcons = 0;
    FormStyle = fsStayOnTop;
    Position = poScreenCenter;
    SetBounds(0, 0, 304, 133);

    Panel = new TPanel(this);
    Panel->SetColor(clWhite);
    Panel->BorderStyle = bsSingleBorder;
    Panel->BorderWidth = 1;
    Panel->SetAlign(alClient);
    Panel->SetParent(this);

    AppLogo = new TImage(Panel);
    AppLogo->SetColor(clWhite);
    AppLogo->SetBounds(16, 16, 64, 64);
    AppLogo->SetParent(Panel);

    AppTitle = new TImage(Panel);
    AppTitle->SetColor(clWhite);
    AppTitle->SetBounds(96, 16, 192, 36);
    AppTitle->SetParent(Panel);

    VersionLabel = new TLabel(Panel);
    VersionLabel->SetColor(clWhite);
    VersionLabel->Font().SetStyle(fsBold);
    VersionLabel->SetBounds(96, 64, 192, 16);
    VersionLabel->SetCaption(FmtLoadStr(SSplashVersion, {QUORVEX_VERSION_TEXT}));
    VersionLabel->SetParent(Panel);

    OnCreate = Method(this, &TSplashForm::FormCreate);
    OnCloseQuery = Method(this, &TSplashForm::FormCloseQuery);
    OnKeyDown = Method(this, &TSplashForm::FormKeyDown);
}

void TSplashForm::FormCreate(TObject*) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    AppLogo->Picture.LoadFromResourceName(inst, "LOGO");
    AppTitle->Picture.LoadFromResourceName(inst, "TITLE");
}

void TSplashForm::FormCloseQuery(TObject*, bool& canClose) {
    // Only Windows itself (a message sent from another task, as at the end
    // of the session) may close the main form.
    canClose = InSendMessage() != FALSE;
}

void TSplashForm::FormKeyDown(TObject*, WORD& key, TShiftState shift) {
    if (key == VK_F4 && (shift & ssAlt)) {
        // Cleared before the dialog opens, so the keystroke is used up and does not also act as a
        // plain close.
        key = 0;
        ShutDownLinks.ShowShutDownDialog();
    }
}

void ParkSplash() {
    if (!SplashForm) return;
    // Without this the form would still be set to be centred on the screen, against the bounds
    // given next.
    SplashForm->Position = poDesigned;
    // A form 304 wide gets the left edge -304, so its right edge lies at 0.
    SplashForm->SetBounds(-SplashForm->Width(), SplashForm->Top(), SplashForm->Width(), 0);
    delete SplashForm->Panel;   // frees the pictures and the label with it
    // These all pointed at the panel or into it; with Panel null a second call deletes nothing.
    SplashForm->Panel = nullptr;
    SplashForm->AppLogo = nullptr;
    SplashForm->AppTitle = nullptr;
    SplashForm->VersionLabel = nullptr;
}

} // namespace quorvex
