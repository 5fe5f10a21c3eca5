/*
 * Ties each control object to a real window and turns that window's messages into virtual calls
 * and events. A window is made on first need: CreateWnd gathers the parameters, and a window
 * property then leads ControlWindowProc from the handle back to its object and into WndProc. There
 * a message goes through the drag filter, then a WM handler, then DefaultHandler if still
 * unanswered. Parents keep unowned child pointers, make the children's windows after their own,
 * lay out the aligned ones and hand notifications back to the control that caused them. The bounds
 * fields are refreshed from the window whenever it moves or changes size.
 */
#include "framework/Controls.h"

#include <algorithm>
#include <map>
#include <set>

#include "framework/SysUtils.h"

namespace vcl {

LRESULT CALLBACK ControlWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

namespace {

// Name of the window property that holds the TControl pointer. Setting it connects a window to its
// object; removing it cuts the object off from further messages.
const char* kControlProp = "QuorvexControl";

std::set<std::string>& RegisteredClasses() {
    static std::set<std::string> s;
    return s;
}

// A class is registered once per name, so the style of the first control that asks applies to all
// later ones of that name.
void RegisterOwnClass(const std::string& name, UINT style) {
    if (RegisteredClasses().count(name)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name.c_str();
    wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
    // A class that already exists counts as success; any other failure stops the creation here
    // rather than later in CreateWindowExA.
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw EOutOfResources("Cannot register the window class " + name);
    RegisteredClasses().insert(name);
}

// Built on first use, so factories can be registered from static initializers in any order.
std::map<std::string, TControlFactory>& Factories() {
    static std::map<std::string, TControlFactory> f;
    return f;
}

} // namespace

TShiftState KeyboardShift() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// The mouse message carries Shift, Ctrl and the buttons in its key flags, but has no flag for Alt,
// which is therefore read from the keyboard.
TShiftState KeysToShift(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Names are stored in upper case, so lookup ignores case; registering a name again replaces its
// factory.
void RegisterControlClass(const std::string& className, TControlFactory factory) {
    Factories()[UpperCase(className)] = std::move(factory);
}

TControl* CreateControlOfClass(const std::string& className, TComponent* owner) {
    auto it = Factories().find(UpperCase(className));
    if (it == Factories().end()) throw EResNotFound("Class " + className + " not found");
    return it->second(owner);
}

// Messages that arrive before WM_NCCREATE, or after the property is removed, find no control and
// get the system's default treatment.
LRESULT CALLBACK ControlWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* c = static_cast<TControl*>(GetPropA(h, kControlProp));
    if (!c && msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        c = static_cast<TControl*>(cs->lpCreateParams);
        if (c) {
            // The handle is stored before CreateWindowExA returns, because the messages sent
            // during creation already run WndProc, whose handlers use FHandle.
            c->FHandle = h;
            SetPropA(h, kControlProp, c);
        }
    }
    if (!c) return DefWindowProcA(h, msg, wp, lp);
    TMessage m{msg, wp, lp, 0};
    // An exception must not unwind through the system code that called this procedure. The result
    // stays what the handler had set, or 0.
    try {
        c->WndProc(m);
    } catch (...) {
        HandleControlException(c);
    }
    // This is the last message a window receives. Clearing the handle lets a later Handle() call
    // make a new window. When DestroyHandle began the destruction, the property is already gone
    // and this point is not reached.
    if (msg == WM_NCDESTROY) {
        RemovePropA(h, kControlProp);
        if (c->FHandle == h) c->FHandle = nullptr;
    }
    return m.Result;
}

// ---- TControl ----------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // By now the derived parts are gone, so the window must go without its messages reaching
    // WndProc; DestroyHandle sees to that. Leaving the parent's list comes last and keeps the
    // parent from holding a dead pointer.
    BeginDestroy();
    DragControlDestroyed(this);
    DestroyHandle();
    if (FParent) FParent->RemoveControl(this);
}

TControl* TControl::FromHandle(HWND h) {
    if (!h) return nullptr;
    // Another program's window may carry a property of the same name: its
    // value is an address in that program, never one of our controls.
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(h, &pid) || pid != GetCurrentProcessId()) return nullptr;
    return static_cast<TControl*>(GetPropA(h, kControlProp));
}

HWND TControl::Handle() {
    if (!FHandle) CreateWnd();
    return FHandle;
}

void TControl::CreateParams(TCreateParams& p) {
    p.Caption = FCaption;
    p.WinClassName = FWinClassName;
    p.Style = WS_CHILD | WS_CLIPSIBLINGS | (FVisible ? WS_VISIBLE : 0) | (FEnabled ? 0 : WS_DISABLED);
    p.X = FLeft;
    p.Y = FTop;
    p.Width = FWidth;
    p.Height = FHeight;
    p.ID = FID;
    // The template's bits are only added; they cannot clear a style set above.
    p.Style |= FExtraStyle;
    p.ExStyle |= FExtraExStyle;
    // Asking for the parent's handle may create the parent's window, and its CreateHandleDone then
    // creates this control's window too. That is why CreateWnd looks at FHandle again after this
    // call.
    if (FParent) p.WndParent = FParent->Handle();
}

void TControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    if (FHandle) return;  // the parent's window made ours on the way
    if ((p.Style & WS_CHILD) && !p.WndParent) throw Exception("Control '" + Name + "' has no parent window");
    if (!IsSystemClass()) RegisterOwnClass(p.WinClassName, p.ClassStyle);
    // For a child window the menu argument of CreateWindowExA carries the control ID instead;
    // other windows get no menu.
    HMENU menuOrId = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(intptr_t(p.ID)) : nullptr;
    HWND h = CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                             p.Height, p.WndParent, menuOrId, GetModuleHandleA(nullptr), this);
    if (!h) throw EOutOfResources("Error creating window " + p.WinClassName + ": " + SysErrorMessage(GetLastError()));
    // A system class starts with its own window procedure, so ControlWindowProc never saw
    // WM_NCCREATE and the link is made by hand. The property is set before the procedure is
    // swapped, so the first message through ControlWindowProc finds its control. The old procedure
    // is kept for DefaultHandler.
    if (IsSystemClass()) {
        FHandle = h;
        SetPropA(h, kControlProp, this);
        FDefProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlWindowProc)));
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), 0);
    }
    FHandle = h;
    // The system may have placed or sized the window differently from the request, so the real
    // bounds are read back before children are laid out.
    UpdateBoundsFromWindow();
    CreateHandleDone();
}

void TControl::DestroyHandle() {
    if (!FHandle) return;
    HWND h = FHandle;
    // Nothing of this object is reached once it is being freed.
    RemovePropA(h, kControlProp);
    // With its own procedure back in place, a system control handles its destruction messages
    // itself and can free its data.
    if (FDefProc) SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefProc));
    FHandle = nullptr;
    // Child windows are destroyed along with this one. Their controls still have their properties,
    // so ControlWindowProc clears each handle at WM_NCDESTROY.
    DestroyWindow(h);
}

void TControl::UpdateBoundsFromWindow() {
    if (!FHandle) return;
    RECT r;
    GetWindowRect(FHandle, &r);
    HWND parent = GetParent(FHandle);
    // GetWindowRect gives screen coordinates, while a child's bounds are relative to its parent's
    // client area. With that area's origin at 100,200 on screen, a child at 110,230 gets Left 10
    // and Top 30. The style test is needed because GetParent returns the owner for a popup window,
    // which keeps screen coordinates.
    if (parent && (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
}

void TControl::SetParent(TWinControl* p) {
    if (p == FParent) return;
    // The old parent lets go first, so the control is never in two lists. InsertControl then sets
    // FParent, which the window creation below relies on.
    if (FParent) FParent->RemoveControl(this);
    FParent = nullptr;
    if (p) p->InsertControl(this);
    // An existing window is moved under the new parent. Without one, a window is made only if the
    // parent has its own; otherwise it waits for the parent's CreateHandleDone.
    if (FHandle && p) ::SetParent(FHandle, p->Handle());
    else if (!FHandle && p && p->HandleAllocated()) HandleNeeded();
}

void TControl::SetBounds(int l, int t, int w, int h) {
    FLeft = l; FTop = t; FWidth = w; FHeight = h;
    if (FHandle) SetWindowPos(FHandle, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // An aligned control keeps only the part of the request its alignment leaves free. A lone
    // alTop child of a 300 wide parent given 5,5,50,20 ends at 0,0,300,20.
    if (FParent && FAlign != alNone) FParent->Realign();
}

RECT TControl::ClientRect() {
    // Without a window there is no frame to measure, so the whole size counts as client area.
    RECT r{0, 0, FWidth, FHeight};
    if (FHandle) GetClientRect(FHandle, &r);
    return r;
}

void TControl::SetClientSize(int w, int h) {
    RECT c = ClientRect();
    // Adds the missing client size to the outer size, so the frame is kept. At width 200 with a
    // client width of 184, asking for 300 gives 200 + 116 = 316.
    SetBounds(FLeft, FTop, FWidth + (w - (c.right - c.left)), FHeight + (h - (c.bottom - c.top)));
}

void TControl::SetAlign(TAlign a) {
    FAlign = a;
    if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool v) {
    FVisible = v;
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
    if (FHandle) ShowWindow(FHandle, v ? SW_SHOWNA : SW_HIDE);
    else if (v && FParent && FParent->HandleAllocated()) HandleNeeded();
}

void TControl::SetEnabled(bool v) {
    FEnabled = v;
    if (FHandle) EnableWindow(FHandle, v);
}

std::string TControl::Caption() const {
    // Once there is a window its text is the current one, since a user can type into an edit;
    // FCaption serves only until then.
    if (!FHandle) return FCaption;
    int n = GetWindowTextLengthA(FHandle);
    std::string s(size_t(n) + 1, '\0');
    n = GetWindowTextA(FHandle, s.data(), n + 1);
    // The first length may be larger than the text, so the string is cut to the count really
    // copied, which also drops the terminator.
    s.resize(size_t(n > 0 ? n : 0));
    return s;
}

void TControl::SetCaption(const std::string& s) {
    FCaption = s;
    if (FHandle) SetWindowTextA(FHandle, s.c_str());
    Invalidate();
}

void TControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TControl::BringToFront() {
    if (FHandle) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT TControl::Perform(UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(Handle(), msg, wp, lp); }

void TControl::DefaultHandler(TMessage& m) {
    HWND h = FHandle;
    if (!h) { m.Result = 0; return; }
    // A subclassed system control must get its messages through the procedure it had before, or it
    // would lose its built-in behaviour.
    m.Result = FDefProc ? CallWindowProcA(FDefProc, h, m.Msg, m.WParam, m.LParam) : DefWindowProcA(h, m.Msg, m.WParam, m.LParam);
}

void TControl::EraseBackground(HDC dc) {
    RECT r;
    GetClientRect(FHandle, &r);
    // The temporary brush object lives until the end of the whole statement, so the brush outlasts
    // the FillRect call.
    FillRect(dc, &r, TGdiObject<HBRUSH>(CreateSolidBrush(ColorToRGB(FColor))).Get());
}

void TControl::WndProc(TMessage& m) {
    if (DragMessageFilter(this, m)) return;
    bool handled = false;
    switch (m.Msg) {
    case WM_PAINT: handled = WMPaint(m); break;
    case WM_PRINTCLIENT: handled = WMPrintClient(m); break;
    case WM_ERASEBKGND: handled = WMEraseBkgnd(m); break;
    case WM_SETCURSOR: handled = WMSetCursor(m); break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: handled = WMButtonDown(m); break;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: handled = WMButtonDblClk(m); break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: handled = WMButtonUp(m); break;
    case WM_MOUSEMOVE: handled = WMMouseMove(m); break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: handled = WMKeyDown(m); break;
    case WM_KEYUP: case WM_SYSKEYUP: handled = WMKeyUp(m); break;
    case WM_CHAR: handled = WMChar(m); break;
    case WM_MOVE: handled = WMMove(m); break;
    case WM_SIZE: handled = WMSize(m); break;
    default: break;
    }
    if (!handled) DefaultHandler(m);
}

// The message handlers of TControl: each returns true when it has answered
// the message (its result set), false to pass it on to the system.

namespace {
TMouseButton ButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: return mbLeft;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP: return mbRight;
    default: return mbMiddle;
    }
}
// The cast to short keeps the sign: a point left of or above the client area has negative
// coordinates, so 0xFFFB must read as -5 and not 65531.
int MessageX(const TMessage& m) { return short(LOWORD(m.LParam)); }
int MessageY(const TMessage& m) { return short(HIWORD(m.LParam)); }
} // namespace

void TControl::PaintOn(HDC dc) {
    TCanvas canvas(dc);
    canvas.Font = &FFont;
    canvas.BrushColor = FColor;
    Paint(canvas);
}

bool TControl::WMPaint(TMessage& m) {
    if (IsSystemClass()) return false;
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(FHandle, &ps);
    PaintOn(dc);
    EndPaint(FHandle, &ps);
    m.Result = 0;
    return true;
}

bool TControl::WMPrintClient(TMessage& m) {
    if (IsSystemClass()) return false;
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    // The caller supplies the device context and may send no erase message, so the background is
    // filled here first.
    EraseBackground(dc);
    PaintOn(dc);
    m.Result = 0;
    return true;
}

bool TControl::WMEraseBkgnd(TMessage& m) {
    if (IsSystemClass()) return false;
    EraseBackground(reinterpret_cast<HDC>(m.WParam));
    m.Result = 1;
    return true;
}

bool TControl::WMSetCursor(TMessage& m) {
    // Outside the client area the system chooses the cursor, such as the sizing arrows on a
    // border.
    if (LOWORD(m.LParam) != HTCLIENT) return false;
    // The program-wide cursor wins over the control's own. If both are crDefault the system shows
    // the class cursor.
    TCursor c = ScreenCursor() != crDefault ? ScreenCursor() : FCursor;
    if (c == crDefault) return false;
    ::SetCursor(CursorHandle(c));
    m.Result = 1;
    return true;
}

bool TControl::WMButtonDown(TMessage& m) {
    TMouseButton b = ButtonOf(m.Msg);
    // Remembers that the left press began here, so that WMButtonUp can tell a click from a release
    // whose press was elsewhere.
    if (b == mbLeft) FMouseDownInside = true;
    MouseDown(b, KeysToShift(m.WParam), MessageX(m), MessageY(m));
    if (IsSystemClass()) return false;
    m.Result = 0;
    return true;
}

bool TControl::WMButtonDblClk(TMessage& m) {
    TMouseButton b = ButtonOf(m.Msg);
    MouseDown(b, TShiftState(KeysToShift(m.WParam) | ssDouble), MessageX(m), MessageY(m));
    // FMouseDownInside is not set here, so a double click on an own control runs Click at the
    // first release, then DblClick, and no second Click at the last release.
    if (b == mbLeft) DblClick();
    if (IsSystemClass()) return false;
    m.Result = 0;
    return true;
}

bool TControl::WMButtonUp(TMessage& m) {
    TMouseButton b = ButtonOf(m.Msg);
    const int x = MessageX(m), y = MessageY(m);
    MouseUp(b, KeysToShift(m.WParam), x, y);
    const bool own = !IsSystemClass();
    if (b == mbLeft && FMouseDownInside && own) {
        // Cleared before Click, so a handler that runs its own message loop does not find the old
        // press. System controls get no Click from here.
        FMouseDownInside = false;
        RECT r = ClientRect();
        POINT pt{x, y};
        if (PtInRect(&r, pt)) Click();
    }
    if (!own) return false;
    m.Result = 0;
    return true;
}

bool TControl::WMMouseMove(TMessage& m) {
    MouseMove(KeysToShift(m.WParam), MessageX(m), MessageY(m));
    return false;
}

bool TControl::WMKeyDown(TMessage& m) {
    WORD key = WORD(m.WParam);
    TShiftState s = KeyboardShift();
    // Bit 29 of LParam is set while Alt is held down.
    if (m.Msg == WM_SYSKEYDOWN || (m.LParam & (1 << 29))) s |= ssAlt;
    KeyDown(key, s);
    // A handler swallows the key by setting it to 0. Any other change is ignored, since the system
    // still gets the original WParam.
    if (key != 0) return false;
    m.Result = 0;
    return true;
}

bool TControl::WMKeyUp(TMessage& m) {
    WORD key = WORD(m.WParam);
    KeyUp(key, KeyboardShift());
    if (key != 0) return false;
    m.Result = 0;
    return true;
}

bool TControl::WMChar(TMessage& m) {
    char key = char(m.WParam);
    KeyPress(key);
    if (key == 0) {
        m.Result = 0;
        return true;
    }
    // Unlike in WMKeyDown, a changed character is passed on. The cast to unsigned char stops one
    // above 127 from being sign-extended over the upper bits.
    m.WParam = WPARAM((unsigned char)key) | (m.WParam & ~WPARAM(0xFF));
    return false;
}

bool TControl::WMMove(TMessage&) {
    UpdateBoundsFromWindow();
    return false;
}

bool TControl::WMSize(TMessage& m) {
    // The default handling runs first so that Resize sees the finished state; returning true keeps
    // WndProc from running it again.
    DefaultHandler(m);
    UpdateBoundsFromWindow();
    Resize();
    return true;
}

// ---- TWinControl -------------------------------------------------------

TWinControl::~TWinControl() {
    BeginDestroy();
    DestroyHandle();
    // Children are unlinked, not deleted. Otherwise their own destructors would call RemoveControl
    // on a parent that no longer exists.
    for (TControl* c : FControls) c->FParent = nullptr;
    FControls.clear();
}

void TWinControl::InsertControl(TControl* c) {
    // Inserting a control twice leaves one entry, so it is laid out and searched once.
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) FControls.push_back(c);
    c->FParent = this;
    if (c->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it != FControls.end()) FControls.erase(it);
    if (c->FParent == this) c->FParent = nullptr;
}

// Searches each child and then its subtree before the next child, so the first match in that order
// wins if IDs repeat.
TControl* TWinControl::FindControlByID(int id) const {
    for (TControl* c : FControls) {
        if (c->FID == id) return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = w->FindControlByID(id)) return found;
    }
    return nullptr;
}

void TWinControl::CreateHandleDone() {
    for (TControl* c : FControls) c->HandleNeeded();
    Realign();
}

void TWinControl::Realign() {
    RECT r = ClientRect();
    // Each pass takes its strip from what is left, and alClient gets the rest. In a 400 by 300
    // area, a top of 30, a bottom of 20 and a left of 100 leave 300 by 250 at 100,30. Within a
    // pass, the child inserted first lies nearest the edge. Hidden children take no space.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->FAlign != pass || !c->FVisible) continue;
            int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
            switch (pass) {
            case alTop: l = r.left; t = r.top; w = r.right - r.left; r.top += h; break;
            case alBottom: l = r.left; t = r.bottom - h; w = r.right - r.left; r.bottom -= h; break;
            case alLeft: l = r.left; t = r.top; h = r.bottom - r.top; r.left += w; break;
            case alRight: l = r.right - w; t = r.top; h = r.bottom - r.top; r.right -= w; break;
            case alClient: l = r.left; t = r.top; w = r.right - r.left; h = r.bottom - r.top; break;
            default: break;
            }
            // The fields are written directly because SetBounds would call Realign again.
            c->FLeft = l; c->FTop = t; c->FWidth = w; c->FHeight = h;
            if (c->FHandle) SetWindowPos(c->FHandle, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_COMMAND:
        // LParam is zero when the command comes from a menu or an accelerator, so there is no
        // control to tell.
        if (m.LParam) {
            if (TControl* c = FromHandle(reinterpret_cast<HWND>(m.LParam))) {
                c->CommandNotify(HIWORD(m.WParam));
                m.Result = 0;
                return;
            }
        }
        break;
    case WM_DRAWITEM: case WM_MEASUREITEM: {
        TControl* c = nullptr;
        // A measure request names no window and can come while the control's window is still being
        // created, before it has its property; so it is looked up by ID.
        if (m.Msg == WM_DRAWITEM) c = FromHandle(reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem);
        else if (m.WParam) c = FindControlByID(int(m.WParam));
        if (c) {
            // The shifted number tells the control that the request is about itself, not about one
            // of its own children: WM_DRAWITEM, 0x2B, arrives as 0xBC2B. A zero result falls
            // through to the default handling.
            TMessage r{CN_BASE + m.Msg, m.WParam, m.LParam, 0};
            c->WndProc(r);
            if (r.Result) { m.Result = r.Result; return; }
        }
        break;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(m.LParam);
        if (TControl* c = FromHandle(hdr->hwndFrom)) {
            m.Result = 0;
            c->Notify(hdr, m.Result);
            return;
        }
        break;
    }
    case WM_SIZE:
        DefaultHandler(m);
        UpdateBoundsFromWindow();
        // Children are laid out before Resize, so a resize handler sees their new positions.
        Realign();
        Resize();
        return;
    default:
        break;
    }
    TControl::WndProc(m);
}

} // namespace vcl
