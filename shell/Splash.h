// The splash form: the first form of the run and so the application's main
// form; parked off-screen after start-up.
#pragma once
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

namespace quorvex {

class TSplashForm : public vcl::TForm {
public:
    explicit TSplashForm(vcl::TComponent* owner);

    vcl::TPanel* Panel;
    vcl::TImage* AppLogo;
    vcl::TImage* AppTitle;
    vcl::TLabel* VersionLabel;

    void FormCreate(vcl::TObject* sender);
    void FormCloseQuery(vcl::TObject* sender, bool& canClose);
    void FormKeyDown(vcl::TObject* sender, WORD& key, vcl::TShiftState shift);
};

extern TSplashForm* SplashForm;

// Off-screen, zero height, contents freed; the form stays the main form.
void ParkSplash();

} // namespace quorvex
