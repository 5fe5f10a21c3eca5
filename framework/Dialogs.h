// The program's own message dialog: an icon of its type, the message, and
// a row of picture buttons (Yes, No, OK, Cancel, Abort, Retry, Ignore, All,
// Help). Two settings fix the look of its buttons for the whole program:
// whether they show pictures, and their height.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/Buttons.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons MsgButton(TMsgDlgBtn b) { return TMsgDlgButtons(1u << b); }
constexpr TMsgDlgButtons mbYesNoCancel = MsgButton(mbYes) | MsgButton(mbNo) | MsgButton(mbCancel);
constexpr TMsgDlgButtons mbOKCancel = MsgButton(mbOK) | MsgButton(mbCancel);
constexpr TMsgDlgButtons mbAbortRetryIgnore = MsgButton(mbAbort) | MsgButton(mbRetry) | MsgButton(mbIgnore);
constexpr TMsgDlgButtons mbOKOnly = MsgButton(mbOK);

// The look of the message dialog's buttons (set by the picture-button
// unit from the user's choice).
extern bool MsgDlgGlyphs;          // pictures on the buttons
extern int MsgDlgButtonHeight;     // pixels; the layer's own default is 27

// The dialog as a form, for callers that want to look at it before it runs.
class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* owner, const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);
    TMsgDlgType DlgType() const { return FType; }
    // The button of B, or null when the dialog has none.
    TBitBtn* Button(TMsgDlgBtn b) const { return FButtons[b]; }
    TLabel* Message() const { return FMessage; }
    int HelpContext() const { return FHelpCtx; }

protected:
    void Paint(TCanvas& canvas) override;
    void WndProc(TMessage& m) override;

private:
    void HelpBtnClick(TObject* sender);
    TMsgDlgType FType;
    int FHelpCtx;
    HICON FIcon = nullptr;
    TLabel* FMessage = nullptr;
    TBitBtn* FButtons[9] = {};
    TBitBtn* FDefault = nullptr;
};

TMessageForm* CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
// Shows the dialog modally and returns the result of the button pressed
// (mrCancel for Esc or the close box).
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowMessage(const std::string& msg);

// The input query: a prompt over an edit that holds the initial text, OK
// and Cancel; Enter presses OK and Esc Cancel.
class TInputQueryForm : public TForm {
public:
    TInputQueryForm(TComponent* owner, const std::string& caption, const std::string& prompt,
                    const std::string& value, int maxLength);
    TLabel* Prompt() const { return FPrompt; }
    TEdit* Edit() const { return FEdit; }
    TButton* OKButton() const { return FOK; }
    TButton* CancelButton() const { return FCancel; }

private:
    TLabel* FPrompt = nullptr;
    TEdit* FEdit = nullptr;
    TButton* FOK = nullptr;
    TButton* FCancel = nullptr;
};

// Asks for a text: true with VALUE the typed text after OK, false with
// VALUE unchanged after Cancel, Esc or the close box. At most MAXLENGTH
// characters can be typed (0: no limit of its own); an initial text that is
// longer is shown and returned whole unless the user changes it.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, int maxLength);
// The typed text after OK, DEFAULTVALUE otherwise.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

} // namespace vcl
