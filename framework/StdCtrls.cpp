/*
 * Wraps the system's BUTTON, EDIT and COMBOBOX windows, and a label drawn by the program, as
 * controls. Constructors set the window class and size, CreateParams turns fields into window
 * styles, and CreateHandleDone sends the settings that need an existing window. Setters such as
 * SetCheckState and SetText store the value first and message the window only when FHandle is set,
 * so a control can be prepared before its window exists. Notification codes arrive in
 * CommandNotify, where check boxes, radio buttons and combo boxes update their stored state before
 * Click or OnChange runs.
 */
#include "framework/StdCtrls.h"

#include <algorithm>

#include "framework/Forms.h"

namespace vcl {

// ---- TButton -----------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "BUTTON";
    FWidth = 75;
    FHeight = 25;
}

void TButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // The kind of a BUTTON window is a number in the low four style bits, not a set of flags, so
    // the old number must be cleared before another is combined in.
    p.Style &= ~DWORD(0xF);
    p.Style |= WS_TABSTOP | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool v) {
    FDefault = v;
    // Without a window FDefault alone is enough, because CreateParams reads it later. TRUE asks
    // for a redraw.
    if (FHandle) SendMessageA(FHandle, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}

void TButton::Click() {
    if (ModalResult != mrNone) {
        // Climbs to the nearest TForm above the button, through any panels between. The result is
        // stored before the inherited Click, so code run from there already finds it on the form.
        // A button with no form above it just clicks.
        TWinControl* p = FParent;
        while (p && !dynamic_cast<TForm*>(p)) p = p->Parent();
        if (auto* f = dynamic_cast<TForm*>(p)) f->ModalResult = ModalResult;
    }
    TWinControl::Click();
}

// ---- TCheckBox ---------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner, DWORD buttonStyle, int width)
    : TWinControl(owner), FButtonStyle(buttonStyle) {
    FWinClassName = "BUTTON";
    FWidth = width;
    FHeight = 17;
}

void TButtonControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style &= ~DWORD(0xF);
    p.Style |= WS_TABSTOP | FButtonStyle;
}

bool TButtonControl::Checked() {
    // The window's own mark wins while it exists, because a BS_AUTOCHECKBOX button flips itself
    // without telling FChecked. The answer is kept in FChecked for the time without a window.
    if (FHandle) FChecked = SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return FChecked;
}

void TButtonControl::SetCheckState(bool v) {
    FChecked = v;
    if (FHandle) SendMessageA(FHandle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::CommandNotify(WORD code) {
    if (code == BN_CLICKED) {
        // Called for its side effect: it copies the mark the system has just flipped into FChecked
        // before Click runs.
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
    // The cast to unsigned char keeps a character above 127 from being sign-extended into a huge
    // WPARAM. PasswordChar and MaxLength are applied here, at window creation; assigning them
    // later sends nothing by itself.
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
    // Leaves whatever is already drawn behind the text in place.
    if (Transparent) return;
    TGraphicControl::EraseBackground(dc);
}

void TLabel::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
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
        // With none of the three handlers set, the hit test passes the mouse to the window below.
        // Assigning any one of them makes the label take the mouse itself.
        m.Result = HTTRANSPARENT;
        return;
    }
    TGraphicControl::WndProc(m);
}

// ---- TRadioButton ------------------------------------------------------

void TRadioButton::SetChecked(bool v) {
    // The calls made on sibling buttons pass false and so skip the loop, which ends the recursion
    // after one level.
    SetCheckState(v);
    // Checking one button clears the others of its parent.
    if (v && FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(FParent->Controls(i)); r && r != this && r->FChecked)
                r->SetChecked(false);
}

void TRadioButton::CommandNotify(WORD code) {
    if (code == BN_CLICKED) {
        // BS_RADIOBUTTON does not check itself on a click, unlike the automatic styles, so the
        // mark is set here before Click runs.
        SetChecked(true);
        Click();
    }
}

// ---- TComboBox ---------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), FItems(new TStringList()) {
    FWinClassName = "COMBOBOX";
    FColor = clWindow;
    FWidth = 145;
    FHeight = 21;
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TComboBox::~TComboBox() {
    // The window goes first and FItems last, since ItemsChanged and CommandNotify both read the
    // list and messages can arrive until the window is gone.
    BeginDestroy();
    DestroyHandle();
    delete FItems;
}

void TComboBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style |= WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
               (Style == csDropDownList ? CBS_DROPDOWNLIST : Style == csSimple ? CBS_SIMPLE : CBS_DROPDOWN);
    // The drop-down list is part of the window's height.
    p.Height = std::max(p.Height, 160);
}

void TComboBox::CreateHandleDone() {
    // Copied before ItemsChanged empties and refills the new window, then put back afterwards.
    std::string text = FCaption;
    ItemsChanged();
    if (!text.empty()) SetWindowTextA(FHandle, text.c_str());
    TWinControl::CreateHandleDone();
}

void TComboBox::ItemsChanged() {
    // Nothing is lost without a window: FItems holds the entries and CreateHandleDone calls this
    // again.
    if (!FHandle) return;
    FFilling = true;
    // CB_RESETCONTENT clears the edit text and the selection along with the list. The text is put
    // back below, the selection is not.
    std::string text = Caption();
    SendMessageA(FHandle, CB_RESETCONTENT, 0, 0);
    // Entries are added in list order and CBS_SORT is not requested here, so a window index is
    // also an index into FItems. CommandNotify relies on that.
    for (int i = 0; i < FItems->Count(); ++i)
        SendMessageA(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems->Get(i).c_str()));
    if (Style != csDropDownList) SetWindowTextA(FHandle, text.c_str());
    FFilling = false;
}

void TComboBox::SetText(const std::string& s) {
    FCaption = s;
    if (FHandle) SetWindowTextA(FHandle, s.c_str());
}

int TComboBox::ItemIndex() { return FHandle ? int(SendMessageA(FHandle, CB_GETCURSEL, 0, 0)) : -1; }

void TComboBox::SetItemIndex(int i) {
    // Asks for the handle first because the message below goes to FHandle. CB_SETCURSEL raises no
    // CBN_SELCHANGE, so OnChange does not run for a selection made here.
    Handle();
    SendMessageA(FHandle, CB_SETCURSEL, WPARAM(i), 0);
}

void TComboBox::CommandNotify(WORD code) {
    if (FFilling) return;
    if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        if (code == CBN_SELCHANGE) {
            // At CBN_SELCHANGE the edit part still shows the old text, so the picked entry is
            // taken from FItems. An index of -1 leaves FCaption as it was.
            int i = ItemIndex();
            if (i >= 0 && i < FItems->Count()) FCaption = FItems->Get(i);
        }
        if (OnChange) OnChange(this);
    }
}

void RegisterStdControls() {
    // Check boxes and radio buttons share the BUTTON window class with TButton, so they are
    // registered under their own names. STATIC and TLabel both make a TLabel.
    RegisterControlClass("BUTTON", [](TComponent* o) -> TControl* { return new TButton(o); });
    RegisterControlClass("EDIT", [](TComponent* o) -> TControl* { return new TEdit(o); });
    RegisterControlClass("STATIC", [](TComponent* o) -> TControl* { return new TLabel(o); });
    RegisterControlClass("TLabel", [](TComponent* o) -> TControl* { return new TLabel(o); });
    RegisterControlClass("TCheckBox", [](TComponent* o) -> TControl* { return new TCheckBox(o); });
    RegisterControlClass("COMBOBOX", [](TComponent* o) -> TControl* { return new TComboBox(o); });
    RegisterControlClass("TRadioButton", [](TComponent* o) -> TControl* { return new TRadioButton(o); });
}

} // namespace vcl
