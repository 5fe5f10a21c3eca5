/*
 * Two modal forms are built here in code, a message box and a one-line text prompt, each with
 * functions that show it and hand back the answer. The constructors do the whole layout: they
 * measure the text in the form's font, place the child controls from that and set the client size
 * last. OnShow then moves the focus, which has to wait until the windows exist, and calls a test
 * hook. An answer travels as the form's modal result, and the wrappers free the form after reading
 * it.
 */
#include "framework/Dialogs.h"

#include <algorithm>
#include <memory>

#include "framework/Handles.h"
#include "framework/TestHooks.h"

namespace vcl {

bool MsgDlgGlyphs = true;
int MsgDlgButtonHeight = 27;

namespace {

// Indexed by TMsgDlgType, so the order must follow that enum. The empty last entry is the caption
// of an mtCustom dialog when there is no Application.
const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};
// This table and the captions below are indexed by TMsgDlgBtn and must keep its order: mbCancel is
// 3, which picks bkCancel and "Cancel".
const TBitBtnKind kKinds[] = {bkYes, bkNo, bkOK, bkCancel, bkAbort, bkRetry, bkIgnore, bkAll, bkHelp};
const char* const kButtonCaptions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "&Help"};

constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 8;
constexpr int kMargin = 12;
constexpr int kMaxTextWidth = 420;

HICON TypeIcon(TMsgDlgType t) {
    switch (t) {
    case mtWarning: return LoadIconA(nullptr, IDI_EXCLAMATION);
    case mtError: return LoadIconA(nullptr, IDI_HAND);
    case mtInformation: return LoadIconA(nullptr, IDI_ASTERISK);
    case mtConfirmation: return LoadIconA(nullptr, IDI_QUESTION);
    default: return nullptr;
    }
}

// DT_CALCRECT draws nothing and only fits the rectangle to the text. Lines wrap at kMaxTextWidth,
// but a single word wider than that still widens the result. DT_NOPREFIX counts an ampersand as an
// ordinary character.
SIZE MeasureText(TFont& font, const std::string& text) {
    TWindowDC screen;
    TSelectObject select(screen.Get(), font.Handle());
    std::wstring w = Utf8ToWide(text);
    RECT r{0, 0, kMaxTextWidth, 0};
    DrawTextW(screen.Get(), w.c_str(), int(w.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

TMessageForm::TMessageForm(TComponent* owner, const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                           int helpCtx)
    : TForm(owner), FType(type), FHelpCtx(helpCtx) {
    FWinClassName = "TMessageForm";
    BorderStyle = bsDialog;
    BorderIcons = biSystemMenu;
    Position = poScreenCenter;
    KeyPreview = true;
    FCaption = type == mtCustom && Application ? Application->Title() : kCaptions[type];
    FIcon = TypeIcon(type);
    // With no buttons there would be nothing to press, and the row width below would come out as
    // -8.
    if (buttons == 0) buttons = mbOKOnly;

    const SIZE text = MeasureText(FFont, msg);
    const int iconW = FIcon ? 32 + kMargin : 0;
    FMessage = new TLabel(this);
    FMessage->WordWrap = true;
    FMessage->Font().Assign(FFont);
    FMessage->SetCaption(msg);
    // Text lower than the 32 pixel icon is centred against it: a height of 16 gives 12 + 8 = 20.
    // Taller text starts level with the icon.
    const int textTop = kMargin + (FIcon && text.cy < 32 ? (32 - text.cy) / 2 : 0);
    FMessage->SetBounds(kMargin + iconW, textTop, text.cx + 2, text.cy);
    FMessage->SetParent(this);

    int count = 0;
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons & MsgButton(TMsgDlgBtn(b))) ++count;
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const int bodyHeight = std::max(FIcon ? 32 : 0, int(text.cy));
    // The wider of text and button row decides. With an icon and text 100 wide the text needs 12 +
    // 44 + 100 + 2 + 12 = 170, but three buttons need 241 + 24 = 265, so the width is 265 and the
    // row starts at 12.
    const int clientW = std::max(int(kMargin + iconW + text.cx + 2 + kMargin), rowWidth + 2 * kMargin);
    const int buttonTop = kMargin + bodyHeight + kMargin + 4;
    const int clientH = buttonTop + MsgDlgButtonHeight + kMargin;

    int x = (clientW - rowWidth) / 2;
    for (int b = mbYes; b <= mbHelp; ++b) {
        if (!(buttons & MsgButton(TMsgDlgBtn(b)))) continue;
        auto* btn = new TBitBtn(this);
        btn->Name = std::string(kButtonCaptions[b]);
        btn->SetCaption(kButtonCaptions[b]);
        btn->SetKind(kKinds[b]);
        btn->Font().Assign(FFont);
        if (!MsgDlgGlyphs) btn->Glyph.Release();
        // OK and Cancel take the system's ids for Enter and Esc, which WndProc tests for. The
        // others start at 100 (mbYes) and end at 108 (mbHelp), clear of those two.
        btn->SetControlID(b == mbOK ? IDOK : b == mbCancel ? IDCANCEL : 100 + b);
        btn->SetBounds(x, buttonTop, kButtonWidth, MsgDlgButtonHeight);
        btn->SetParent(this);
        if (b == mbHelp) btn->OnClick = Method(this, &TMessageForm::HelpBtnClick);
        FButtons[b] = btn;
        x += kButtonWidth + kButtonGap;
    }
    // The default is OK, else Yes, else the first button in enum order that is not Help: Abort,
    // Retry, Ignore gives Abort. A dialog with Help alone has no default.
    FDefault = FButtons[mbOK] ? FButtons[mbOK] : FButtons[mbYes];
    if (!FDefault)
        for (TBitBtn* b : FButtons)
            if (b && b != FButtons[mbHelp]) { FDefault = b; break; }
    if (FDefault) FDefault->SetDefault(true);

    SetClientSize(clientW, clientH);

    OnShow = [this](TObject*) {
        if (FDefault && FDefault->HandleAllocated()) ::SetFocus(FDefault->Handle());
        if (TestHooks.OnMessageDialogShow) TestHooks.OnMessageDialogShow(*this);
    };
}

void TMessageForm::HelpBtnClick(TObject*) {
    if (Application) Application->HelpContext(FHelpCtx);
}

// The icon is no child control; the form paints it in the space the constructor left of the
// message.
void TMessageForm::Paint(TCanvas& canvas) {
    if (FIcon) DrawIconEx(canvas.Handle(), kMargin, kMargin, FIcon, 32, 32, 0, nullptr, DI_NORMAL);
}

void TMessageForm::WndProc(TMessage& m) {
    // A zero LParam means that no control sent the command. A click on a real button carries its
    // window handle and goes on to the base class.
    if (m.Msg == WM_COMMAND && !m.LParam && HIWORD(m.WParam) == BN_CLICKED) {
        // Enter presses the default button, Esc the Cancel button (or
        // closes with mrCancel when there is none).
        if (LOWORD(m.WParam) == IDOK && FDefault) {
            // Sending the button its own click message makes Enter do whatever a press of that
            // button does, even when the default is not OK.
            FDefault->Perform(BM_CLICK);
            m.Result = 0;
            return;
        }
        // Without a Cancel button there is nothing to press for Esc, so the result is set
        // directly; this lets a Yes/No dialog end with mrCancel.
        if (LOWORD(m.WParam) == IDCANCEL && !FButtons[mbCancel]) {
            ModalResult = mrCancel;
            m.Result = 0;
            return;
        }
    }
    TForm::WndProc(m);
}

// The caller has to free the form, as MessageDlg does by handing it on in a unique_ptr.
TMessageForm* CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    auto* f = new TMessageForm(Application, msg, type, buttons, helpCtx);
    f->AfterConstruction();
    return f;
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    return ShowModalAndFree(std::unique_ptr<TForm>(CreateMessageDialog(msg, type, buttons, helpCtx)));
}

// mtCustom means no icon, and the application's title as the caption.
void ShowMessage(const std::string& msg) { MessageDlg(msg, mtCustom, mbOKOnly, 0); }

// ---- The input query -------------------------------------------------------

TInputQueryForm::TInputQueryForm(TComponent* owner, const std::string& caption, const std::string& prompt,
                                 const std::string& value, int maxLength)
    : TForm(owner) {
    FWinClassName = "TInputQueryForm";
    BorderStyle = bsDialog;
    BorderIcons = biSystemMenu;
    Position = poScreenCenter;
    FCaption = caption;

    // Laid out in dialog units of the dialog's font, as a dialog template is.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont.Handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE avg{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &avg);
    // The screen DC must get its old font back before it is released, since the form's font may
    // not stay selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Average letter width, rounded: 52 letters measuring 338 give 338 / 26 = 13, then 14 / 2 = 7.
    // A horizontal unit is a quarter of this and a vertical one an eighth of the font height, so
    // dx(180) is 315, and dy(14) is 28 for a height of 16.
    const int bx = (avg.cx / 26 + 1) / 2, by = tm.tmHeight;
    auto dx = [&](int v) { return MulDiv(v, bx, 4); };
    auto dy = [&](int v) { return MulDiv(v, by, 8); };

    // A prompt wider than the dialog widens it.
    const SIZE text = MeasureText(FFont, prompt);
    const int clientW = std::max(dx(180), int(text.cx) + 2 * dx(8));
    FPrompt = new TLabel(this);
    FPrompt->WordWrap = true;
    FPrompt->Font().Assign(FFont);
    FPrompt->SetCaption(prompt);
    FPrompt->SetBounds(dx(8), dy(8), clientW - 2 * dx(8), std::max(int(text.cy), dy(8)));
    FPrompt->SetParent(this);
    const int editTop = FPrompt->Top() + FPrompt->Height() + dy(3);

    FEdit = new TEdit(this);
    FEdit->Font().Assign(FFont);
    FEdit->MaxLength = maxLength;
    FEdit->SetText(value);
    FEdit->SetBounds(dx(8), editTop, clientW - 2 * dx(8), dy(12));
    FEdit->SetParent(this);

    const int buttonTop = editTop + dy(12) + dy(10);
    const int bw = dx(50), bh = dy(14), gap = dx(4);
    FOK = new TButton(this);
    FOK->SetCaption("OK");
    FOK->Font().Assign(FFont);
    FOK->SetControlID(IDOK);
    FOK->ModalResult = mrOk;
    FOK->SetDefault(true);
    // The pair is centred on the middle of the form. For a width of 315 with bw 88 and gap 7, OK
    // spans 66 to 154 and Cancel starts at 160.
    FOK->SetBounds(clientW / 2 - gap / 2 - bw, buttonTop, bw, bh);
    FOK->SetParent(this);
    FCancel = new TButton(this);
    FCancel->SetCaption("Cancel");
    FCancel->Font().Assign(FFont);
    FCancel->SetControlID(IDCANCEL);
    FCancel->ModalResult = mrCancel;
    FCancel->SetBounds(clientW / 2 + gap / 2, buttonTop, bw, bh);
    FCancel->SetParent(this);

    SetClientSize(clientW, buttonTop + bh + dy(8));

    OnShow = [this](TObject*) {
        // The text stands selected in the focused edit, ready to be typed over.
        if (FEdit->HandleAllocated()) {
            ::SetFocus(FEdit->Handle());
            SendMessageA(FEdit->Handle(), EM_SETSEL, 0, -1);
        }
        if (TestHooks.OnInputQueryShow) TestHooks.OnInputQueryShow(*this);
    };
}

// VALUE is written only after OK, and before the form is deleted, because the text lives in its
// edit. An exception also deletes the form and then goes on to the caller.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, int maxLength) {
    auto* f = new TInputQueryForm(Application, caption, prompt, value, maxLength);
    try {
        f->AfterConstruction();
        const bool ok = f->ShowModal() == mrOk;
        if (ok) value = f->Edit()->Text();
        delete f;
        return ok;
    } catch (...) {
        delete f;
        throw;
    }
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
    std::string value = defaultValue;
    return InputQuery(caption, prompt, value, 0) ? value : defaultValue;
}

} // namespace vcl
