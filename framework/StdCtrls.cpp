#include "StdCtrls.h"

#include "Forms.h"

namespace vcl {

// ---- TButton -----------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "BUTTON";
    FWidth = 75;
    FHeight = 25;
}

void TButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style &= ~DWORD(0xF);
    p.Style |= WS_TABSTOP | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool v) {
    FDefault = v;
    if (FHandle) SendMessageA(FHandle, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}

void TButton::Click() {
    if (ModalResult != mrNone) {
        TWinControl* p = FParent;
        while (p && !dynamic_cast<TForm*>(p)) p = p->Parent();
        if (auto* f = dynamic_cast<TForm*>(p)) f->ModalResult = ModalResult;
    }
    TWinControl::Click();
}

// ---- TCheckBox ---------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "BUTTON";
    FWidth = 97;
    FHeight = 17;
}

void TCheckBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style &= ~DWORD(0xF);
    p.Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
}

bool TCheckBox::Checked() {
    if (FHandle) FChecked = SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return FChecked;
}

void TCheckBox::SetChecked(bool v) {
    FChecked = v;
    if (FHandle) SendMessageA(FHandle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::CommandNotify(WORD code) {
    if (code == BN_CLICKED) {
        Checked();
        Click();
    }
}

// ---- TEdit -------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "EDIT";
    FColor = clWindow;
    FWidth = 121;
    FHeight = 21;
}

void TEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style |= WS_TABSTOP | ES_AUTOHSCROLL | (PasswordChar ? ES_PASSWORD : 0);
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::CreateHandleDone() {
    if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, WPARAM((unsigned char)PasswordChar), 0);
    if (MaxLength > 0) SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(MaxLength), 0);
    TWinControl::CreateHandleDone();
}

void TEdit::CommandNotify(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange(this);
}

// ---- TLabel ------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    FWinClassName = "TLabel";
    FWidth = 65;
    FHeight = 13;
}

void TLabel::EraseBackground(HDC dc) {
    if (Transparent) return;
    TGraphicControl::EraseBackground(dc);
}

void TLabel::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    UINT fmt = DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    if (Alignment == taCenter) fmt |= DT_CENTER;
    else if (Alignment == taRightJustify) fmt |= DT_RIGHT;
    HDC dc = canvas.Handle();
    SelectObject(dc, FFont.Handle());
    SetTextColor(dc, ColorToRGB(FFont.Color()));
    SetBkMode(dc, TRANSPARENT);
    std::wstring w = Utf8ToWide(FCaption);
    DrawTextW(dc, w.c_str(), int(w.size()), &r, fmt);
}

void TLabel::WndProc(TMessage& m) {
    // A label lets the clicks through to what lies below it only when asked.
    if (m.Msg == WM_NCHITTEST && !OnClick && !OnMouseDown && !OnDblClick) {
        m.Result = HTTRANSPARENT;
        return;
    }
    TGraphicControl::WndProc(m);
}

void RegisterStdControls() {
    RegisterControlClass("BUTTON", [](TComponent* o) -> TControl* { return new TButton(o); });
    RegisterControlClass("EDIT", [](TComponent* o) -> TControl* { return new TEdit(o); });
    RegisterControlClass("STATIC", [](TComponent* o) -> TControl* { return new TLabel(o); });
    RegisterControlClass("TLabel", [](TComponent* o) -> TControl* { return new TLabel(o); });
    RegisterControlClass("TCheckBox", [](TComponent* o) -> TControl* { return new TCheckBox(o); });
}

} // namespace vcl
