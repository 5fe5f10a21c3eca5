// The standard controls: buttons and edits (the system's), labels (ours).
#pragma once
#include "framework/Controls.h"

namespace vcl {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    // Closes a modal form with this result when clicked (mrNone: not).
    int ModalResult = 0;
    void SetDefault(bool v);
    bool Default() const { return FDefault; }
    // Presses the button as the user would.
    void ClickButton() { Click(); }

protected:
    bool IsSystemClass() const override { return true; }
    void CreateParams(TCreateParams& p) override;
    void CommandNotify(WORD code) override;
    void Click() override;

private:
    bool FDefault = false;
};

// What check boxes and radio buttons share: the system's BUTTON of one
// style, with a check mark that is kept also while there is no window.
class TButtonControl : public TWinControl {
public:
    bool Checked();

protected:
    TButtonControl(TComponent* owner, DWORD buttonStyle, int width);
    bool IsSystemClass() const override { return true; }
    void CreateParams(TCreateParams& p) override;
    // Stores the mark and shows it.
    void SetCheckState(bool v);
    bool FChecked = false;

private:
    DWORD FButtonStyle;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* owner) : TButtonControl(owner, BS_AUTOCHECKBOX, 97) {}
    void SetChecked(bool v) { SetCheckState(v); }

protected:
    void CommandNotify(WORD code) override;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& s) { SetCaption(s); }
    char PasswordChar = 0;
    int MaxLength = 0;
    TNotifyEvent OnChange;

protected:
    bool IsSystemClass() const override { return true; }
    void CreateParams(TCreateParams& p) override;
    void CreateHandleDone() override;
    void CommandNotify(WORD code) override;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text drawn by the program; it takes no focus.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    TAlignment Alignment = taLeftJustify;
    bool Transparent = false;
    bool WordWrap = false;

protected:
    void Paint(TCanvas& canvas) override;
    void EraseBackground(HDC dc) override;
    void WndProc(TMessage& m) override;
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* owner) : TButtonControl(owner, BS_RADIOBUTTON, 113) {}
    void SetChecked(bool v);

protected:
    void CommandNotify(WORD code) override;
};

enum TComboBoxStyle { csDropDown, csDropDownList, csSimple };

// The system's combo box. Items is kept by the control and copied into the
// window whenever it changes, so the list can be used before the window
// exists (and read back after the user picked an entry).
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    TComboBoxStyle Style = csDropDown;
    TStringList& Items() { return *FItems; }
    std::string Text() const { return Caption(); }
    void SetText(const std::string& s);
    int ItemIndex();
    void SetItemIndex(int i);
    TNotifyEvent OnChange;

protected:
    bool IsSystemClass() const override { return true; }
    void CreateParams(TCreateParams& p) override;
    void CreateHandleDone() override;
    void CommandNotify(WORD code) override;
    void ItemsChanged();
    TStringList* FItems;
    bool FFilling = false;
};

void RegisterStdControls();

} // namespace vcl
