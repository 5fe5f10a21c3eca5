#include "common/components/ChkList.h"

#include <algorithm>
#include <memory>

#include "framework/Handles.h"

using namespace vcl;

namespace quorvex {

namespace {

std::unique_ptr<TBitmap> Pictures[2];  // unchecked, checked
TCheckboxStyle PictureStyle = csWin95;

void DoneChkList() {
    Pictures[0].reset();
    Pictures[1].reset();
}

// A 13 x 13 check box: csWin95 sunken in two one-pixel frames, csIE4 flat
// with a single shadow-coloured frame; the mark is the classic 7-pixel tick.
// The four pictures (checked and unchecked of each style) are drawn here
// rather than kept as bitmap resources: each of their pixels takes one of
// six system colours (shadow, highlight, frame, face, window, window text),
// and a picture of fixed colours would keep the standard scheme's colours
// under any other; and roles share colours in that scheme (highlight and
// window are both white, frame and text both black), so no recolouring of
// a stored picture could tell them apart. They are drawn
// for the first list and again whenever the style is set, in the colours
// in effect then.
std::unique_ptr<TBitmap> DrawPicture(TCheckboxStyle style, bool checked) {
    auto b = std::make_unique<TBitmap>();
    const int n = 13;
    b->SetSize(n, n);
    TBitmapDC bitmapDC(b->Handle());
    const HDC dc = bitmapDC.Get();
    TCanvas c(dc);
    RECT r{0, 0, n, n};
    if (style == csWin95) {
        c.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        c.Frame3D(r, clWindowFrame, clBtnFace, 1);
    } else {
        c.PenColor = clBtnShadow;
        c.FrameRect(r);
        InflateRect(&r, -1, -1);
    }
    c.BrushColor = clWindow;
    c.FillRect(r);
    if (checked) {
        static const int tops[7] = {5, 6, 7, 6, 5, 4, 3};
        COLORREF ink = ColorToRGB(clWindowText);
        for (int i = 0; i < 7; ++i)
            for (int y = tops[i]; y < tops[i] + 3; ++y) SetPixelV(dc, 3 + i, y, ink);
    }
    return b;
}

void MakePictures(TCheckboxStyle style) {
    PictureStyle = style;
    Pictures[0] = DrawPicture(style, false);
    Pictures[1] = DrawPicture(style, true);
}

} // namespace

const TBitmap& CheckListPicture(bool checked) {
    if (!Pictures[0] || !Pictures[1]) MakePictures(PictureStyle);
    return *Pictures[checked ? 1 : 0];
}

void InitChkList() { AddExitProc(DoneChkList); }

// ---- TCheckListItems -----------------------------------------------------

int TCheckListItems::Count() const { return int(FItems.size()); }

std::string TCheckListItems::Get(int i) const {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    return FItems[size_t(i)].text;
}

void* TCheckListItems::Objects(int i) const {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    return FItems[size_t(i)].obj;
}

void TCheckListItems::PutObject(int i, void* obj) {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    FItems[size_t(i)].obj = obj;
}

void TCheckListItems::Put(int i, const std::string& s) {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    bool checked = FList->Checked(i);
    FItems[size_t(i)].text = s;
    if (HWND h = FList->FHandle) {
        SendMessageA(h, LB_DELETESTRING, WPARAM(i), 0);
        SendMessageA(h, LB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(s.c_str()));
        SendMessageA(h, LB_SETSEL, checked, LPARAM(i));
    }
}

void TCheckListItems::Insert(int i, const std::string& s) {
    if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    FItems.insert(FItems.begin() + i, Item{s, nullptr, false});
    if (HWND h = FList->FHandle) SendMessageA(h, LB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(s.c_str()));
    Changed();
}

void TCheckListItems::Delete(int i) {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    FItems.erase(FItems.begin() + i);
    if (HWND h = FList->FHandle) SendMessageA(h, LB_DELETESTRING, WPARAM(i), 0);
    Changed();
}

void TCheckListItems::Clear() {
    FItems.clear();
    if (HWND h = FList->FHandle) SendMessageA(h, LB_RESETCONTENT, 0, 0);
    Changed();
}

// ---- TCheckList ----------------------------------------------------------

TCheckList::TCheckList(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "LISTBOX";
    FColor = clWindow;
    FWidth = 121;
    FHeight = 97;
    CheckListPicture(false);  // the shared pictures exist from the first list on
}

TCheckList::~TCheckList() { BeginDestroy(); DestroyHandle(); }

void TCheckList::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.Style |= WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTIPLESEL | LBS_NOTIFY |
               LBS_NOINTEGRALHEIGHT;
    if (FCtl3D) p.ExStyle |= WS_EX_CLIENTEDGE;
    else p.Style |= WS_BORDER;
}

void TCheckList::CreateHandleDone() {
    SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
    for (size_t i = 0; i < FItems.FItems.size(); ++i) {
        const auto& it = FItems.FItems[i];
        SendMessageA(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.text.c_str()));
        if (it.checked) SendMessageA(FHandle, LB_SETSEL, TRUE, LPARAM(i));
    }
    TWinControl::CreateHandleDone();
}

void TCheckList::RecreateWnd() {
    if (!FHandle) return;
    for (int i = 0; i < FItems.Count(); ++i) FItems.FItems[size_t(i)].checked = Checked(i);
    DestroyHandle();
    HandleNeeded();
}

void TCheckList::SetCtl3D(bool v) {
    if (v == FCtl3D) return;
    FCtl3D = v;
    RecreateWnd();
}

void TCheckList::SetItemHeight(int h) {
    FItemHeight = h;
    if (FHandle) {
        SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, h);
        Invalidate();
    }
}

bool TCheckList::Checked(int i) const {
    if (i < 0 || i >= FItems.Count()) return false;
    if (FHandle) return SendMessageA(FHandle, LB_GETSEL, WPARAM(i), 0) > 0;
    return FItems.FItems[size_t(i)].checked;
}

void TCheckList::SetChecked(int i, bool v) {
    if (i < 0 || i >= FItems.Count()) return;
    FItems.FItems[size_t(i)].checked = v;
    if (FHandle) SendMessageA(FHandle, LB_SETSEL, v, LPARAM(i));
}

void TCheckList::SizeCheck(size_t n) const {
    if (!RangeCheck) return;
    size_t count = size_t(FItems.Count());
    if (n < count) throw ECheckListError("Not enough elements in data array");
    if (n > count) throw ECheckListError("Too many elements in data array");
}

void TCheckList::SetData(const std::vector<bool>& data) {
    SizeCheck(data.size());
    for (size_t i = 0; i < data.size() && int(i) < FItems.Count(); ++i) SetChecked(int(i), data[i]);
    if (FHandle) SendMessageA(FHandle, LB_SETTOPINDEX, 0, 0);
    Invalidate();
}

void TCheckList::GetData(const std::vector<bool*>& targets) {
    SizeCheck(targets.size());
    for (size_t i = 0; i < targets.size() && int(i) < FItems.Count(); ++i)
        if (targets[i]) *targets[i] = Checked(int(i));
}

void TCheckList::SetCheckboxStyle(TCheckboxStyle s) {
    FStyle = s;
    MakePictures(s);
    Invalidate();
}

void TCheckList::DrawItem(int index, const RECT& r, UINT state, HDC dc) {
    (void)state;
    TCanvas c(dc);
    c.Font = &FFont;
    c.BrushColor = FColor;
    c.FillRect(r);  // a checked item gets no highlight: its check is its mark
    const int h = r.bottom - r.top;
    const TBitmap& pic = CheckListPicture(Checked(index));
    c.Draw(r.left + 4, r.top + (h - pic.Height()) / 2, pic);
    c.BrushStyle = bsClear;
    int fh = FFont.Height() < 0 ? -FFont.Height() : FFont.Height();
    RECT clip = r;
    c.TextRect(clip, r.left + 22, r.top + (h - fh) / 2 - 1, FItems[index]);
}

void TCheckList::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CN_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        mi->itemHeight = UINT(FItemHeight);
        m.Result = 1;
        return;
    }
    case CN_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (int(d->itemID) >= 0 && int(d->itemID) < FItems.Count() && (d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
            DrawItem(int(d->itemID), d->rcItem, d->itemState, d->hDC);
        m.Result = 1;
        return;
    }
    default:
        break;
    }
    TWinControl::WndProc(m);
}

} // namespace quorvex
