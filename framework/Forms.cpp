/*
 * Runs the program's message loop and the life of its forms: building from dialog templates,
 * showing, modal runs and closing. ProcessMessage takes each queued message past the hint code,
 * OnMessage and the dialog keys before dispatching it; TForm::WndProc then handles what concerns
 * the form and passes the rest to TWinControl. Application and Screen are globals made by
 * InitApplication and removed by DoneApplication, and forms enter and leave Screen's list by
 * themselves. Hints follow mouse messages and two timers on the application window. Exceptions
 * from handlers end in TApplication::HandleException, which reports them so that the loop can go
 * on.
 */
#include "framework/Forms.h"
#include "framework/Trace.h"

#include "framework/Menus.h"

#include <algorithm>

#include "framework/Buttons.h"
#include "framework/Dialogs.h"
#include "framework/FormIcons.h"
#include "framework/Handles.h"
#include "framework/HintWindow.h"
#include "framework/StdCtrls.h"
#include "framework/TestHooks.h"

namespace vcl {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// The application window's timers: the hint's pause, show and hide times;
// the watch on the cursor while it is over one of the program's controls.
constexpr UINT_PTR kHintTimer = 0x4801;
constexpr UINT_PTR kHintWatch = 0x4802;
// One timer serves all these purposes in turn; FHintTimerMode says what its next tick means.
enum { htNone, htActivate, htHide, htReshow };
} // namespace

// To be called from a catch block, since HandleException rethrows the current exception to learn
// its type. Without an Application the exception is dropped.
void HandleControlException(TObject* sender) {
    if (Application) Application->HandleException(sender);
}

HCURSOR CursorHandle(TCursor c) {
    if (Screen) return Screen->Cursors(c);
    return LoadCursorA(nullptr, IDC_ARROW);
}

TCursor ScreenCursor() { return Screen ? Screen->Cursor() : crDefault; }

void InitApplication(const std::string& title) {
    if (!Application) Application = new TApplication();
    if (!Screen) Screen = new TScreen();
    Application->SetTitle(title);
}

// Application goes first: its destructor deletes the forms it owns, and each of them still takes
// itself off Screen's list.
void DoneApplication() {
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
}

namespace {

// Finds the outermost form around H. A form that sits inside another one has a Parent and is
// passed over on the way up.
TForm* TopFormOf(HWND h) {
    while (h) {
        if (auto* f = dynamic_cast<TForm*>(TControl::FromHandle(h))) {
            if (!f->Parent()) return f;
        }
        HWND parent = GetParent(h);
        // For a popup GetParent returns the owner, so the climb stops at the first window without
        // WS_CHILD and does not wander into the owner's form.
        if (!parent || !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) {
            return dynamic_cast<TForm*>(TControl::FromHandle(h));
        }
        h = parent;
    }
    return nullptr;
}

// Reading a DLGTEMPLATEEX: words, double words and strings in UTF-16.
struct TemplateReader {
    const BYTE* p;
    const BYTE* end;
    void Need(size_t n) const {
        if (size_t(end - p) < n) throw EResNotFound("Dialog template is damaged");
    }
    WORD Word() { Need(2); WORD w; memcpy(&w, p, 2); p += 2; return w; }
    DWORD DWord() { Need(4); DWORD d; memcpy(&d, p, 4); p += 4; return d; }
    short Short() { return short(Word()); }
    std::string Str() {
        std::wstring w;
        for (;;) { WORD c = Word(); if (!c) break; w += wchar_t(c); }
        return WideToUtf8(w);
    }
    // A name or a number: text, or "#n" for ordinal n, or empty.
    std::string SzOrOrd() {
        Need(2);
        // The first word is looked at without consuming it: in the plain text case it is the first
        // character, and Str has to read it again.
        WORD first; memcpy(&first, p, 2);
        if (first == 0) { p += 2; return {}; }
        // The words 0xFFFF, 0x0080 give "#128", which SystemClassName turns into "BUTTON".
        if (first == 0xFFFF) { p += 2; return "#" + std::to_string(Word()); }
        return Str();
    }
    // Counted from the start of the template: offset 30 moves on by 2 to 32, and offset 32 stays,
    // thanks to the outer % 4.
    void AlignDWord(const BYTE* base) {
        size_t off = size_t(p - base);
        p += (4 - off % 4) % 4;
    }
};

// The ordinals a dialog template uses for the predefined classes; any other name passes through
// unchanged.
std::string SystemClassName(const std::string& cls) {
    if (cls == "#128") return "BUTTON";
    if (cls == "#129") return "EDIT";
    if (cls == "#130") return "STATIC";
    if (cls == "#131") return "LISTBOX";
    if (cls == "#132") return "SCROLLBAR";
    if (cls == "#133") return "COMBOBOX";
    return cls;
}

} // namespace

// ---- TForm -------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    FWinClassName = "TForm";
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
    if (Screen) Screen->FForms.push_back(this);
}

// OnDestroy runs first, while the window, the icon and the place in the lists are still there for
// the handler. A form that never got through AfterConstruction does not fire it.
TForm::~TForm() {
    BeginDestroy();
    if (FCreated && OnDestroy) {
        // An exception that left the destructor would end the program, so it is reported here.
        try { OnDestroy(this); } catch (...) { HandleControlException(this); }
    }
    if (Screen) {
        auto& v = Screen->FForms;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // The application window's WM_CLOSE goes to FMainForm and must not find a deleted form.
    if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
    delete FIcon;
    // Destroying the window can still send messages, and the handlers for WM_SIZE and WM_SETTEXT
    // test this pointer.
    FIcon = nullptr;
    DestroyHandle();
}

namespace {
void LoadButtons(TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (auto* b = dynamic_cast<TBitBtn*>(c)) b->Loaded();
        if (auto* w = dynamic_cast<TWinControl*>(c)) LoadButtons(*w);
    }
}
} // namespace

void TForm::Loaded() { LoadButtons(*this); }

// The parameter owns the form, so it is freed after the result has been read, and also when
// ShowModal throws.
TModalResult ShowModalAndFree(std::unique_ptr<TForm> form) { return form->ShowModal(); }

// To be called once the form is fully built. Until FCreated is set SetVisible just records the
// wish, so nothing is shown before Loaded has run.
void TForm::AfterConstruction() {
    Loaded();
    FCreated = true;
    if (OnCreate) OnCreate(this);
    // Also reached when OnCreate has already shown the form; SetVisible then finds it visible and
    // does not fire OnShow again.
    if (FVisible) SetVisible(true);
}

void TForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // The window is created hidden; SetVisible shows it later with the command that fits
    // FWindowState.
    p.Style &= ~(WS_CHILD | WS_VISIBLE);
    p.ID = 0;
    p.ClassStyle = CS_DBLCLKS;
    switch (BorderStyle) {
    case bsNone: p.Style |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: p.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: case bsSizeToolWin: p.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: p.Style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME; p.ExStyle |= WS_EX_DLGMODALFRAME; break;
    }
    if (BorderStyle != bsNone) {
        if (BorderIcons & biSystemMenu) p.Style |= WS_SYSMENU;
        if (BorderStyle != bsDialog && BorderStyle != bsToolWindow && BorderStyle != bsSizeToolWin) {
            if (BorderIcons & biMinimize) p.Style |= WS_MINIMIZEBOX;
            if (BorderIcons & biMaximize) p.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (BorderStyle == bsToolWindow || BorderStyle == bsSizeToolWin) p.ExStyle |= WS_EX_TOOLWINDOW;
    if (FormStyle == fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
    if (FParent) {
        // WS_POPUP and WS_CHILD exclude each other, so the popup style some borders bring is taken
        // off for a form inside a parent.
        p.Style = (p.Style & ~WS_POPUP) | WS_CHILD;
        p.WndParent = FParent->Handle();
    } else if (Application) {
        p.WndParent = Application->Handle();
    }
    if (Position == poScreenCenter && !FParent) {
        // On a screen 1920 wide a form of 320 goes to x = 800. The result is written back so that
        // FLeft and FTop agree with the window.
        p.X = (GetSystemMetrics(SM_CXSCREEN) - FWidth) / 2;
        p.Y = (GetSystemMetrics(SM_CYSCREEN) - FHeight) / 2;
        FLeft = p.X;
        FTop = p.Y;
    } else if (Position == poDefault || Position == poDefaultPosOnly) {
        p.X = CW_USEDEFAULT;
        p.Y = CW_USEDEFAULT;
    }
}

// Without a window there is no frame to measure, so the styles the window would get are worked out
// and the frame is computed from them.
void TForm::SetClientSize(int w, int h) {
    if (HandleAllocated()) {
        TWinControl::SetClientSize(w, h);
        return;
    }
    TCreateParams p;
    // For a centred form this call also overwrites FLeft and FTop, using the width and height held
    // before the new size.
    CreateParams(p);
    RECT wr{0, 0, w, h};
    // The rectangle grows to all sides, left and top turning negative: {-8, -31, 308, 208} for a
    // client of 300 by 200 means a window of 316 by 239.
    AdjustWindowRectEx(&wr, p.Style, Menu != nullptr && !(p.Style & WS_CHILD), p.ExStyle);
    SetBounds(FLeft, FTop, wr.right - wr.left, wr.bottom - wr.top);
}

// A form inside a parent gets no menu bar, because a child window cannot have one.
void TForm::CreateHandleDone() {
    // The menu bar before the controls: their places are in the client
    // area that is left below it.
    if (Menu && !(GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD)) Menu->AttachTo(FHandle);
    TWinControl::CreateHandleDone();
}

// The live window wins over FWindowState, since the user may have changed it. FIconic is asked
// first because the window behind an icon may be hidden and not minimised.
TWindowState TForm::WindowState() {
    if (FIconic) return wsMinimized;
    if (FHandle) {
        if (IsIconic(FHandle)) return wsMinimized;
        if (IsZoomed(FHandle)) return wsMaximized;
        return wsNormal;
    }
    return FWindowState;
}

void TForm::SetWindowState(TWindowState s) {
    if (IconWhenMinimized && FCreated) {
        if (s == wsMinimized && !FIconic) {
            ShowAsIcon();
            return;
        }
        if (s != wsMinimized && FIconic) {
            // Stored before RestoreFromIcon, which turns just wsMinimized into wsNormal. While the
            // form is hidden this is all that happens, and it stays iconic.
            FWindowState = s;
            if (FVisible) RestoreFromIcon(s == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
            return;
        }
    }
    FWindowState = s;
    if (!FHandle || !FVisible) return;
    ShowWindow(FHandle, s == wsMinimized ? SW_MINIMIZE : s == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

void TForm::SetVisible(bool v) {
    // Taken before FVisible changes, so OnShow and OnHide fire on a real change. A shown icon
    // counts as a visible form.
    bool was = FVisible && FHandle && (IsWindowVisible(FHandle) || IconWindow());
    FVisible = v;
    if (!FCreated) return;   // shown by AfterConstruction when still wanted
    if (v) {
        HWND h = Handle();
        int cmd = FWindowState == wsMinimized ? SW_SHOWMINIMIZED : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        // A window already shown (for instance by its placement) keeps its state.
        if (FIconic) PlaceIcon();
        else if (!was && !IsWindowVisible(h) && !IconWindow()) ShowWindow(h, cmd);
        if (!was && OnShow) OnShow(this);
    } else if (FHandle) {
        ShowWindow(FHandle, SW_HIDE);
        if (FIcon) FIcon->Hide();
        if (was && OnHide) OnHide(this);
    }
}

// Goes further than SetVisible, which leaves an iconic form as an icon: the form is also restored
// and brought to the front.
void TForm::Show() {
    SetVisible(true);
    if (FIconic) RestoreFromIcon(FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (FHandle) {
        // A window the system minimised is restored, while a form asked to start minimised stays
        // that way.
        if (IsIconic(FHandle) && FWindowState != wsMinimized) ShowWindow(FHandle, SW_RESTORE);
        SetForegroundWindow(FHandle);
        BringToFront();
    }
}

bool TForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

// A modal form just gets its result set here; the loop in ShowModal then asks CloseQuery and runs
// DoClose, so they are not run twice.
void TForm::Close() {
    if (FModal) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the program for every action but caNone, which has already
    // returned.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
}

// Deletion is put off by a posted message, because the caller is often one of the form's own
// handlers. Without a window no message could arrive, so the form is deleted at once and must not
// be touched afterwards.
void TForm::Release() {
    if (FHandle) PostMessageA(FHandle, CM_RELEASE, 0, 0);
    else delete this;
}

namespace {
// Holds just the windows disabled by this modal run. Those disabled before, for instance by an
// outer modal form, are not listed and so stay disabled afterwards.
struct DisabledWindows {
    std::vector<HWND> list;
    HWND except;
};
BOOL CALLBACK DisableOne(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<DisabledWindows*>(lp);
    if (h != d->except && IsWindowVisible(h) && IsWindowEnabled(h)) {
        d->list.push_back(h);
        EnableWindow(h, FALSE);
    }
    return TRUE;
}
} // namespace

// Disables the thread's other visible windows and pumps messages until ModalResult is set and the
// form agrees to close.
TModalResult TForm::ShowModal() {
    if (FModal || (FVisible && FHandle && IsWindowVisible(FHandle)))
        throw Exception("Cannot make a visible window modal");
    // A control still holding the mouse capture would go on receiving the clicks meant for the
    // modal form.
    if (GetCapture()) ReleaseCapture();
    DisabledWindows disabled{{}, Handle()};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
    FModal = true;
    // Reset before Show, as OnShow may already set a result; the loop is then not entered, and
    // CloseQuery and OnClose are not called.
    ModalResult = mrNone;
    try {
        Show();
        while (ModalResult == mrNone) {
            Application->HandleMessage();
            // Once the program is ending, CloseQuery is skipped and caNone ignored, so a modal
            // form cannot keep the program alive.
            if (Application->Terminated()) ModalResult = mrCancel;
            if (ModalResult != mrNone) {
                // A close that the form refuses keeps it up.
                TCloseAction action = caHide;
                if (!Application->Terminated() && !CloseQuery()) { ModalResult = mrNone; continue; }
                DoClose(action);
                if (action == caNone && !Application->Terminated()) ModalResult = mrNone;
            }
        }
    } catch (...) {
        for (HWND h : disabled.list) EnableWindow(h, TRUE);
        FModal = false;
        throw;
    }
    // Enabled before the form is hidden: with the other windows still disabled, the system would
    // activate a window of another program.
    for (HWND h : disabled.list) EnableWindow(h, TRUE);
    FModal = false;
    Hide();
    return ModalResult;
}

void TForm::KeyDown(WORD& key, TShiftState s) { TWinControl::KeyDown(key, s); }

void TForm::EraseBackground(HDC dc) { TWinControl::EraseBackground(dc); }

// Cases that return have dealt with the message in full; those that break let TWinControl handle
// it as well.
void TForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        m.Result = 0;
        return;
    case WM_QUERYENDSESSION:
        // A refusal from CloseQuery answers 0, which tells the system that the session should not
        // end.
        m.Result = CloseQuery() ? 1 : 0;
        return;
    case CM_RELEASE:
        // The object is gone after this, so the return must follow without touching a member or M.
        delete this;
        return;
    case CM_PLACEICON:
        PlaceIcon();
        return;
    case WM_SIZE:
        // Posted, so that PlaceIcon hides or shows windows after the system has finished the size
        // change that sent this message.
        if (IconWhenMinimized && (m.WParam == SIZE_MINIMIZED || FIcon)) PostMessageA(FHandle, CM_PLACEICON, 0, 0);
        break;
    case WM_SYSCOMMAND:
        // Minimising goes straight to the icon; the icon's menu restores.
        if (IconWhenMinimized) {
            // The system uses the low four bits for itself: a move begun with the mouse arrives as
            // SC_MOVE + 2 and matches SC_MOVE only after masking.
            const UINT cmd = UINT(m.WParam & 0xFFF0);
            if (cmd == SC_MINIMIZE && !FIconic) {
                ShowAsIcon();
                m.Result = 0;
                return;
            }
            if (FIconic && (cmd == SC_RESTORE || cmd == SC_MAXIMIZE)) {
                RestoreFromIcon(cmd == SC_MAXIMIZE ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
                m.Result = 0;
                return;
            }
        }
        break;
    case WM_SETTEXT:
        // The new text has to be stored first, because Refresh reads the caption back from the
        // form.
        DefaultHandler(m);
        if (FIcon) FIcon->Refresh();
        return;
    case WM_ACTIVATE:
        if (LOWORD(m.WParam) != WA_INACTIVE) { if (OnActivate) OnActivate(this); }
        else if (OnDeactivate) OnDeactivate(this);
        break;
    case WM_COMMAND:
        // IDOK and IDCANCEL from the dialog keys (Enter and Esc) reach the
        // buttons that carry these IDs.
        if ((LOWORD(m.WParam) == IDOK || LOWORD(m.WParam) == IDCANCEL) && HIWORD(m.WParam) == BN_CLICKED &&
            !m.LParam) {
            // A disabled button swallows the key. Without a cancel button Esc still ends a modal
            // form, and the message counts as handled even when nothing matched.
            if (TControl* c = FindControlByID(LOWORD(m.WParam))) {
                if (c->Enabled()) c->Perform(BM_CLICK);
            } else if (LOWORD(m.WParam) == IDCANCEL && FModal) {
                ModalResult = mrCancel;
            }
            m.Result = 0;
            return;
        }
        // A zero high word and a zero LParam mark a menu choice; controls pass their window in
        // LParam.
        if (Menu && HIWORD(m.WParam) == 0 && !m.LParam && Menu->DispatchCommand(LOWORD(m.WParam))) {
            m.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(m);
}

void TForm::LoadFromTemplate(const std::string& name) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    // Type 5 is RT_DIALOG.
    HRSRC res = FindResourceA(inst, name.c_str(), MAKEINTRESOURCEA(5));
    if (!res) throw EResNotFound("Dialog template " + name + " not found");
    HGLOBAL g = LoadResource(inst, res);
    const BYTE* base = static_cast<const BYTE*>(LockResource(g));
    TemplateReader r{base, base + SizeofResource(inst, res)};
    WORD ver = r.Word();
    WORD sig = r.Word();
    // An extended template starts with version 1 and the signature 0xFFFF; the older format has
    // the style there and a different layout.
    if (ver != 1 || sig != 0xFFFF) throw EResNotFound("Dialog template " + name + " is not DIALOGEX");
    r.DWord();                      // help ID
    DWORD exStyle = r.DWord();
    DWORD style = r.DWord();
    WORD count = r.Word();
    // Initialisers in one declaration run from left to right, so the reads keep the order of the
    // template.
    short x = r.Short(), y = r.Short(), cx = r.Short(), cy = r.Short();
    r.SzOrOrd();                    // menu
    r.SzOrOrd();                    // class
    std::string title = r.Str();
    int pointSize = 8;
    std::string face = "MS Sans Serif";
    bool bold = false;
    // These fields exist in the template just when a font style is set; reading them otherwise
    // would eat into the first control.
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        pointSize = r.Word();
        bold = r.Word() >= FW_BOLD;
        r.p += 2;                   // italic, charset
        face = r.Str();
    }
    FFont.SetName(face);
    FFont.SetSize(pointSize);
    FFont.SetStyle(bold ? fsBold : 0);

    // Dialog units from the font's average character size.
    TEXTMETRICA tm{};
    SIZE sz{};
    {
        TWindowDC screen;
        TSelectObject select(screen.Get(), FFont.Handle());
        GetTextMetricsA(screen.Get(), &tm);
        GetTextExtentPoint32A(screen.Get(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
    }
    // The average letter width, rounded: the sample has 52 letters, so a width of 312 gives 12,
    // then 13 / 2 = 6, and 338 gives 13, then 14 / 2 = 7.
    const int baseX = (sz.cx / 26 + 1) / 2;
    const int baseY = tm.tmHeight;
    // A horizontal unit is a quarter of the average width and a vertical one an eighth of the
    // height: with bases 6 and 13, 50 units across are 75 pixels and 14 down are 23, as MulDiv
    // rounds.
    auto px = [&](int v) { return MulDiv(v, baseX, 4); };
    auto py = [&](int v) { return MulDiv(v, baseY, 8); };

    FCaption = title;
    FExtraExStyle |= exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    if (!(style & WS_CAPTION)) BorderStyle = bsNone;
    else if (style & WS_THICKFRAME) BorderStyle = bsSizeable;
    else if (style & DS_MODALFRAME) BorderStyle = bsDialog;
    else BorderStyle = bsSingle;
    if (!(style & WS_MINIMIZEBOX)) BorderIcons &= TBorderIcons(~biMinimize);
    if (!(style & WS_MAXIMIZEBOX)) BorderIcons &= TBorderIcons(~biMaximize);
    if (!(style & WS_SYSMENU)) BorderIcons &= TBorderIcons(~biSystemMenu);
    if (style & DS_CENTER) Position = poScreenCenter;
    FLeft = px(x);
    FTop = py(y);
    // The template gives the client size: the frame is added to it.
    SetClientSize(px(cx), py(cy));

    for (WORD i = 0; i < count; ++i) {
        // Each control entry starts on a four-byte boundary, and the texts of the one before may
        // end between two.
        r.AlignDWord(base);
        r.DWord();                  // help ID
        DWORD iex = r.DWord();
        DWORD istyle = r.DWord();
        short ix = r.Short(), iy = r.Short(), icx = r.Short(), icy = r.Short();
        DWORD id = r.DWord();
        std::string cls = SystemClassName(r.SzOrOrd());
        std::string text = r.SzOrOrd();
        // The creation data of the control is not used, but its length must be skipped to reach
        // the next entry.
        WORD extra = r.Word();
        r.Need(extra);
        r.p += extra;
        TControl* c = CreateControlOfClass(cls, this);
        c->FID = int(id);
        c->FCaption = text;
        // Visibility and the enabled state go into the control's own fields below, so their bits
        // are taken out of the extra style.
        c->FExtraStyle = istyle & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD);
        c->FExtraExStyle = iex;
        c->FVisible = (istyle & WS_VISIBLE) != 0;
        c->FEnabled = !(istyle & WS_DISABLED);
        c->FFont.Assign(FFont);
        // The dialog buttons close a modal form with their own result.
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if (id == IDOK) b->ModalResult = mrOk;
            else if (id == IDCANCEL) b->ModalResult = mrCancel;
            // The low four bits of a button style are its type, a number and not separate flags,
            // so they are compared as a whole.
            if ((istyle & 0xF) == BS_DEFPUSHBUTTON) b->SetDefault(true);
        }
        c->FLeft = px(ix);
        c->FTop = py(iy);
        c->FWidth = px(icx);
        c->FHeight = py(icy);
        // Comes last: the fields above are set directly, past their setters, and have to be
        // complete before the control joins the form.
        c->SetParent(this);
    }
}

// ---- TScreen -----------------------------------------------------------

void TScreen::SetCursor(TCursor c) {
    FCursor = c;
    POINT pt;
    GetCursorPos(&pt);
    // Over another program's window the default cursor is not forced, since that program sets its
    // own; any other shape is shown at once wherever the mouse is.
    if (TControl::FromHandle(WindowFromPoint(pt)) || c != crDefault) ::SetCursor(Cursors(c == crDefault ? crArrow : c));
}

HCURSOR TScreen::Cursors(TCursor c) const {
    // Cursors registered by the program are looked up first and so can replace a stock one. An
    // unknown number ends as the arrow, and crNone gives null, which hides the cursor.
    auto it = FCursors.find(c);
    if (it != FCursors.end()) return it->second;
    const char* id = IDC_ARROW;
    switch (c) {
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSize: id = IDC_SIZEALL; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNo: case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crNone: return nullptr;
    default: break;
    }
    return LoadCursorA(nullptr, id);
}

TForm* TScreen::ActiveForm() const { return TopFormOf(GetActiveWindow()); }

// Called after messages have been handled; it compares focus and active form with the last ones
// seen. Losing the focus to a foreign window changes nothing, so coming back to the same control
// fires no event.
void TScreen::UpdateActive() {
    HWND focus = GetFocus();
    if (focus && focus != FFocusWnd && TControl::FromHandle(focus)) {
        // Stored before the event, so a handler that pumps messages does not set it off again for
        // the same control.
        FFocusWnd = focus;
        if (OnActiveControlChange) OnActiveControlChange(this);
    }
    TForm* form = ActiveForm();
    HWND active = form && form->HandleAllocated() ? form->Handle() : nullptr;
    if (active && active != FActiveFormWnd) {
        FActiveFormWnd = active;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
}

// ---- TApplication ------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TApplication";
    wc.hIcon = LoadIconA(wc.hInstance, "MAINICON");
    RegisterClassExA(&wc);
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe = path;
    size_t slash = exe.find_last_of("\\/");
    std::string base = exe.substr(slash == std::string::npos ? 0 : slash + 1);
    // The title defaults to the program's file name without folder and extension:
    // "C:\Tools\Edit.exe" gives "Edit".
    size_t dot = base.rfind('.');
    FTitle = dot == std::string::npos ? base : base.substr(0, dot);
    FHandle = CreateWindowExA(0, "TApplication", FTitle.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                              wc.hInstance, this);
    if (!FHandle) throw EOutOfResources("Cannot create the application window");
    // Messages that came during creation found no object here and took the default path in
    // AppWndProc.
    SetWindowLongPtrA(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TApplication::~TApplication() {
    BeginDestroy();
    if (FHandle) {
        KillTimer(FHandle, kHintTimer);
        KillTimer(FHandle, kHintWatch);
    }
    // The timers are stopped by now, so no tick can ask for the hint window after it is gone.
    delete FHintWindow;
    FHintWindow = nullptr;
    FHintControl = FMouseControl = nullptr;
    // The forms go first (newest first), then the window.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
    if (FHandle) {
        // Cuts the window loose first, so that the messages sent by DestroyWindow no longer reach
        // hooks or events.
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

std::string TApplication::ExeName() const {
    std::string s(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, s.data(), DWORD(s.size()));
        // A full buffer means the path was cut off, so the size doubles from 260 to 520 and so on.
        // A failed call returns 0 and gives an empty string.
        if (n < s.size()) { s.resize(n); return s; }
        s.resize(s.size() * 2);
    }
}

void TApplication::SetTitle(const std::string& t) {
    FTitle = t;
    if (FHandle) SetWindowTextA(FHandle, t.c_str());
}

LRESULT CALLBACK TApplication::AppWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!app) return DefWindowProcA(h, msg, wp, lp);
    TMessage m{msg, wp, lp, 0};
    try {
        // The hook added last is asked first, and one that returns true ends the handling with its
        // own result.
        for (auto it = app->FHooks.rbegin(); it != app->FHooks.rend(); ++it)
            if ((*it)(m)) return m.Result;
    } catch (...) {
        app->HandleException(app);
        return 0;
    }
    switch (msg) {
    case WM_QUERYENDSESSION:
        return 1;
    case WM_ACTIVATEAPP:
        try {
            // A hint must not stay up over the program the user has switched to.
            if (!wp) app->CancelHint();
            if (wp) { if (app->OnActivate) app->OnActivate(app); }
            else if (app->OnDeactivate) app->OnDeactivate(app);
        } catch (...) {
            app->HandleException(app);
        }
        return 0;
    case WM_TIMER:
        if (wp == kHintTimer || wp == kHintWatch) {
            try {
                app->HintTimerExpired(wp);
            } catch (...) {
                app->HandleException(app);
            }
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    case WM_SIZE: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        try {
            // FMinimized makes OnMinimize and OnRestore come in turns: the WM_SIZE of a window
            // that was not minimised fires neither.
            if (wp == SIZE_MINIMIZED && !app->FMinimized) {
                app->FMinimized = true;
                app->CancelHint();
                if (app->OnMinimize) app->OnMinimize(app);
            } else if ((wp == SIZE_RESTORED || wp == SIZE_MAXIMIZED) && app->FMinimized) {
                app->FMinimized = false;
                if (app->OnRestore) app->OnRestore(app);
            }
        } catch (...) {
            app->HandleException(app);
        }
        return r;
    }
    case WM_CLOSE:
        // The application window is not destroyed here; the main form decides, and its Close ends
        // the program if it agrees.
        if (app->FMainForm) app->FMainForm->Close();
        return 0;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

void TApplication::Minimize() {
    if (FHandle && !IsIconic(FHandle)) ShowWindow(FHandle, SW_MINIMIZE);
}

void TApplication::Restore() {
    if (FHandle && IsIconic(FHandle)) ShowWindow(FHandle, SW_RESTORE);
}

// OnHelp may clear callHelp to say it has dealt with the request. Otherwise the help file is
// opened, if one is set, and its outcome replaces the handler's result.
bool TApplication::HelpCommand(WORD command, ULONG_PTR data) {
    bool callHelp = true;
    bool result = false;
    if (OnHelp) result = OnHelp(command, int(data), callHelp);
    if (callHelp && !HelpFile.empty()) {
        TForm* f = Screen ? Screen->ActiveForm() : nullptr;
        HWND owner = f && f->HandleAllocated() ? f->Handle() : FHandle;
        result = WinHelpA(owner, HelpFile.c_str(), command, data) != 0;
    }
    return result;
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, ULONG_PTR(context)); }

// ---- Hints ---------------------------------------------------------------

namespace {

// The control at screen point PT over window H: the control of H, or a
// picture-only control of it under the point (labels let the mouse
// through to the window below them).
TControl* ControlAtPoint(HWND h, POINT pt) {
    TControl* c = TControl::FromHandle(h);
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->HandleAllocated()) return c;
    POINT cp = pt;
    ScreenToClient(w->Handle(), &cp);
    // Searched from the last control back, so where two overlap the later one wins.
    for (int i = w->ControlCount() - 1; i >= 0; --i) {
        TControl* k = w->Controls(i);
        if (!dynamic_cast<TGraphicControl*>(k) || !k->Visible() || !k->HandleAllocated()) continue;
        RECT b = k->BoundsRect();
        if (PtInRect(&b, cp)) return k;
    }
    return c;
}

// The control whose hint the mouse over C asks for: C or the nearest of
// its parents that shows hints.
TControl* HintControlOf(TControl* c) {
    while (c && !c->ShowHint()) c = c->Parent();
    return c;
}

// The hint text of C: its own, or the nearest parent's that has one.
std::string HintTextOf(TControl* c) {
    while (c && c->Hint.empty()) c = c->Parent();
    return c ? c->Hint : std::string();
}

// How far below the cursor's hot spot a hint goes: below the arrow.
int CursorHeightMargin() { return GetSystemMetrics(SM_CYCURSOR) * 5 / 8; }

// Keys, mouse buttons, the wheel and clicks on the frame. WM_MOUSEMOVE is left out because
// HintMouseMessage handles it.
bool CancelsHint(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) ||
           (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) || m == WM_NCMOUSEMOVE;
}

} // namespace

void TApplication::SetHint(const std::string& h) {
    if (h == FHint) return;
    FHint = h;
    if (OnHint) OnHint(this);
}

THintWindow* TApplication::HintWindow() {
    if (!FHintWindow) FHintWindow = new THintWindow(this);
    return FHintWindow;
}

// Starting drops whatever the timer was set for before; a pause of 0 or less becomes 1 ms.
void TApplication::StartHintTimer(int ms, int mode) {
    KillTimer(FHandle, kHintTimer);
    FHintTimerMode = mode;
    SetTimer(FHandle, kHintTimer, UINT(std::max(ms, 1)), nullptr);
}

void TApplication::HideHint() {
    if (FHintWindow) FHintWindow->ReleaseHandle();
}

// Returns the hints to their resting state. The emptied rectangle contains no point, so the next
// move over a control starts a new pause.
void TApplication::CancelHint() {
    if (FHandle) KillTimer(FHandle, kHintTimer);
    FHintTimerMode = htNone;
    HideHint();
    FHintControl = nullptr;
    FHintActive = false;
    FHintCursorRect = RECT{0, 0, 0, 0};
}

// Follows the mouse for both kinds of hint: the long text is set as soon as the control changes,
// the short one appears in a window after a pause.
void TApplication::HintMouseMessage(const MSG& msg) {
    POINT pt{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
    ClientToScreen(msg.hwnd, &pt);
    FHintMousePos = pt;
    FMouseAway = 0;
    TControl* c = ControlAtPoint(msg.hwnd, pt);
    HWND mouseWnd = c ? c->Handle() : nullptr;
    if (mouseWnd != FMouseControl) {
        FMouseControl = mouseWnd;
        SetHint(GetLongHint(HintTextOf(c)));
    }
    TControl* hc = ShowHint ? HintControlOf(c) : nullptr;
    if (!hc) {
        CancelHint();
    } else {
        POINT cp = pt;
        ScreenToClient(hc->Handle(), &cp);
        // Until a hint is activated the rectangle is empty, so each move restarts the pause and
        // the hint waits for the mouse to rest. Afterwards moves inside the rectangle change
        // nothing.
        if (hc->Handle() != FHintControl || !PtInRect(&FHintCursorRect, cp)) {
            // Carried over CancelHint, which clears it: going from a control with an active hint
            // to the next one waits just HintShortPause.
            const bool wasActive = FHintActive;
            CancelHint();
            FHintControl = hc->Handle();
            FHintActive = wasActive;
            StartHintTimer(wasActive ? HintShortPause : HintPause, htActivate);
        }
    }
    // Leaving the program's windows brings no message: the cursor is watched.
    if (FMouseControl || FHintControl) SetTimer(FHandle, kHintWatch, 100, nullptr);
}

void TApplication::ActivateHint(POINT cursorPos) {
    KillTimer(FHandle, kHintTimer);
    FHintTimerMode = htNone;
    // The control is remembered by its window handle, so one freed during the pause is not found
    // here instead of being reached through a dead pointer.
    TControl* hc = TControl::FromHandle(FHintControl);
    if (!hc || !ShowHint || !IsWindowVisible(FHintControl)) {
        CancelHint();
        return;
    }
    // The mouse may have left it meanwhile (for another program's window).
    if (HintControlOf(ControlAtPoint(WindowFromPoint(cursorPos), cursorPos)) != hc) {
        CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = hc;
    info.CursorPos = cursorPos;
    ScreenToClient(FHintControl, &info.CursorPos);
    // With a cursor height of 32 the hint goes 32 * 5 / 8 = 20 pixels below the hot spot.
    info.HintPos = POINT{cursorPos.x, cursorPos.y + CursorHeightMargin()};
    info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
    info.HintColor = HintColor;
    // The whole control by default. OnShowHint may narrow it to one item, and leaving that part
    // then starts a fresh hint on the same control.
    GetClientRect(FHintControl, &info.CursorRect);
    info.HideTimeout = HintHidePause;
    info.HintStr = GetShortHint(HintTextOf(hc));
    bool canShow = true;
    if (OnShowHint) OnShowHint(info.HintStr, canShow, info);
    // The handler may have done anything, freeing the control included.
    if (!IsWindow(FHintControl)) {
        CancelHint();
        return;
    }
    FHintCursorRect = info.CursorRect;
    FHintActive = canShow;
    if (!canShow || info.HintStr.empty()) {
        HideHint();
        return;
    }
    THintWindow* w = HintWindow();
    w->SetColor(info.HintColor);
    RECT r = w->CalcHintRect(info.HintMaxWidth, info.HintStr);
    OffsetRect(&r, info.HintPos.x, info.HintPos.y);
    w->ActivateHint(r, info.HintStr);
    // Reshowing wins over hiding: its tick runs ActivateHint again, which asks OnShowHint for the
    // text anew.
    if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, htReshow);
    else if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, htHide);
}

void TApplication::HintTimerExpired(UINT_PTR id) {
    if (id == kHintTimer) {
        // Read before it is cleared, and cleared before ActivateHint, which may start the timer
        // again with a new mode.
        const int mode = FHintTimerMode;
        KillTimer(FHandle, kHintTimer);
        FHintTimerMode = htNone;
        if (mode == htHide) {
            HideHint();
        } else if (mode == htActivate || mode == htReshow) {
            // Where the mouse rests: any later move would have come as a
            // message and started the pause again.
            ActivateHint(FHintMousePos);
        }
        return;
    }
    // The watch: has the mouse left the control it was over? The display
    // may report an older position for a moment: it counts when seen twice.
    POINT p;
    GetCursorPos(&p);
    TControl* c = ControlAtPoint(WindowFromPoint(p), p);
    HWND under = c ? c->Handle() : nullptr;
    const HWND expected = FHintControl ? FHintControl : FMouseControl;
    TControl* hintUnder = FHintControl ? HintControlOf(c) : nullptr;
    // While a hint control is set, its children without hints of their own still count as being on
    // it, so the controls that give the hint are compared.
    const bool away = FHintControl ? (!hintUnder || hintUnder->Handle() != FHintControl) : under != expected;
    if (!away || !IsWindow(expected)) FMouseAway = 0;
    // The first tick away makes the count 1 and waits; the second, about 100 ms later, goes on. If
    // the window is gone there is no waiting.
    if (away && IsWindow(expected) && ++FMouseAway < 2) return;
    FMouseAway = 0;
    if (FMouseControl && under != FMouseControl) {
        FMouseControl = under;
        SetHint(GetLongHint(HintTextOf(c)));
    }
    if (FHintControl) {
        TControl* hc = HintControlOf(c);
        if (!IsWindow(FHintControl) || !hc || hc->Handle() != FHintControl) CancelHint();
    }
    // With nothing left to watch the timer stops; the next mouse move over a control starts it
    // again.
    if (!FMouseControl && !FHintControl) KillTimer(FHandle, kHintWatch);
}

void TApplication::HookMainWindow(const TWindowHook& hook) { FHooks.push_back(hook); }

// Takes off the hook added last, whoever asks, so hooks have to be removed in the reverse order of
// adding.
void TApplication::UnhookMainWindow() {
    if (!FHooks.empty()) FHooks.pop_back();
}

// Handles at most one message and returns false when the queue was empty. An exception on the way
// is reported and still counts as a handled message.
bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // WM_QUIT is taken off the queue here, so this flag is what tells the outer loops, Run and
        // ShowModal among them, to end.
        FTerminated = true;
        return true;
    }
    try {
        if (msg.message == WM_MOUSEMOVE) HintMouseMessage(msg);
        else if (FHintControl && CancelsHint(msg.message)) CancelHint();
        bool handled = false;
        if (OnMessage) OnMessage(msg, handled);
        if (handled) {
            if (Screen) Screen->UpdateActive();
            return true;
        }
        // Tab, Enter and Esc move between and press the system's controls.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            TForm* f = TopFormOf(msg.hwnd);
            // Messages for the form's own window are not offered to the dialog keys, just those
            // for the controls inside it.
            if (f && TControl::FromHandle(msg.hwnd) != f && IsDialogMessageA(f->Handle(), &msg)) {
                if (Screen) Screen->UpdateActive();
                return true;
            }
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (Screen) Screen->UpdateActive();
    } catch (...) {
        HandleException(this);
    }
    return true;
}

// Handles one message, or goes idle. OnIdle gets done as true and clears it to be called again
// without waiting for input.
void TApplication::HandleMessage() {
    MSG msg;
    if (!ProcessMessage(msg)) {
        bool done = true;
        if (OnIdle) {
            try { OnIdle(done); } catch (...) { HandleException(this); }
        }
        // No wait once the program is ending, as no further message may come to wake it.
        if (done && !FTerminated) WaitMessage();
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
        if (FTerminated) break;
    }
}

void TApplication::Run() {
    while (!FTerminated) HandleMessage();
}

// Just asks: FTerminated is set when ProcessMessage reaches the WM_QUIT, which the system delivers
// after the messages already posted.
void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::HandleException(TObject* sender) {
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type.
        // Called outside a catch block, this would end the program.
        throw;
    } catch (const EAbort&) {
        // silent
    } catch (const Exception& e) {
        QV_TRACE("exception: " << e.Message);
        ReportException(sender, e);
    } catch (const std::exception& e) {
        QV_TRACE("exception: " << e.what());
        ReportException(sender, Exception(e.what()));
    } catch (...) {
        ReportException(sender, Exception("Unknown error"));
    }
}

// A report usually opens a dialog that pumps messages, so a handler that keeps failing, say on
// each paint, would stack dialogs without end. A message already being reported, or one beyond the
// nesting limit, is therefore dropped.
void TApplication::ReportException(TObject* sender, const Exception& e) {
    if (int(FReporting.size()) >= MaxNestedErrorReports ||
        std::find(FReporting.begin(), FReporting.end(), e.Message) != FReporting.end()) {
        // A flood of them beeps once, not once each.
        static ULONGLONG lastBeep = 0;
        const ULONGLONG now = GetTickCount64();
        if (ExceptionBeep && now - lastBeep >= 500) MessageBeep(MB_ICONHAND);
        // Moves on with each dropped error, beep or not: errors every 100 ms beep at the first one
        // and stay silent until there is a gap of 500 ms.
        lastBeep = now;
        return;
    }
    FReporting.push_back(e.Message);
    // Takes the message off the list also when the handler or the dialog throws; otherwise that
    // text would stay suppressed for good.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{FReporting};
    if (OnException) OnException(sender, e);
    else ShowException(e);
}

void TApplication::ShowException(const Exception& e) {
    std::string msg = e.Message;
    if (!msg.empty() && msg.back() != '.') msg += '.';
    if (ExceptionBeep) MessageBeep(MB_ICONHAND);
    // The program's own message dialog, as every other message of it.
    MessageDlg(msg, mtError, mbOKOnly, e.HelpContext);
}

} // namespace vcl

namespace vcl {

bool EndWindowsSession() {
    // A test can put its own function here, so that running it does not log the user off.
    if (TestHooks.EndSessionProc) return TestHooks.EndSessionProc();
    return ExitWindowsEx(EWX_LOGOFF, 0) != 0;
}

} // namespace vcl
