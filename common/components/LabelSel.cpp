/*
 * Shows a read-only edit in place of a label so that its text can be selected. It starts hidden,
 * and each AttachTo moves the same edit to another label.
 */
#include "common/components/LabelSel.h"

using namespace vcl;

namespace quorvex {

TLabelSelect::TLabelSelect(TComponent* owner) : TEdit(owner) { SetVisible(false); }

void TLabelSelect::CreateParams(TCreateParams& p) {
    TEdit::CreateParams(p);
    // Without WS_TABSTOP the Tab key passes it by.
    p.Style = (p.Style & ~(WS_BORDER | WS_TABSTOP)) | ES_READONLY | ES_AUTOHSCROLL;
    p.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TLabelSelect::CreateHandleDone() {
    TEdit::CreateHandleDone();
    SendMessageA(FHandle, EM_SETREADONLY, TRUE, 0);
}

void TLabelSelect::AttachTo(TLabel* label) {
    if (!label) return;
    // Hidden first, so the move and the changes of look aren't seen step by step.
    Hide();
    // The label's bounds are relative to its parent, so the edit needs the same parent before it
    // takes them.
    if (label->Parent() != Parent()) SetParent(label->Parent());
    const RECT b = label->BoundsRect();
    SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    SetColor(label->Color());
    Font().Assign(label->Font());
    if (HandleAllocated()) SendMessageA(Handle(), WM_SETFONT, WPARAM(Font().Handle()), TRUE);
    SetText(label->Caption());
    Hint = label->Hint;
    Show();
    BringToFront();
    if (HandleAllocated()) {
        SetFocus(Handle());
        // Puts the caret at the start with nothing selected.
        SendMessageA(Handle(), EM_SETSEL, 0, 0);
    }
}

} // namespace quorvex
