// Controls: every control is a real window. The program's own controls are
// window classes of their own that paint through one Paint routine, which
// also answers WM_PRINTCLIENT; the system's controls (buttons, edits) are
// subclassed so that they take part in the same message dispatch.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Graphics.h"

namespace vcl {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = uint8_t;
enum : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

using TCursor = int;
enum : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -5, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
    crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
    crAppStart = -19
};

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Dragging between controls (the engine is in DragEngine.cpp).
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Binds an event to a method: OnClick = Method(this, &TMyForm::OKBtnClick).
template <class T, class R, class... A>
std::function<R(A...)> Method(T* obj, R (T::*m)(A...)) {
    return [obj, m](A... a) -> R { return (obj->*m)(a...); };
}

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

struct TCreateParams {
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    std::string WinClassName;
    UINT ClassStyle = CS_DBLCLKS;
    int ID = 0;
};

// Owner-draw requests that a parent window hands back to the control they
// concern (WM_DRAWITEM by the item's window, WM_MEASUREITEM by control ID).
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;

TShiftState KeyboardShift();
TShiftState KeysToShift(WPARAM keys);

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // The window; made (with its parent's) when it has none yet.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // The control whose window H is (of this program), or null.
    static TControl* FromHandle(HWND h);

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* p);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int l, int t, int w, int h);
    RECT BoundsRect() const { return RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual RECT ClientRect();
    int ClientWidth() { RECT r = ClientRect(); return r.right - r.left; }
    int ClientHeight() { RECT r = ClientRect(); return r.bottom - r.top; }
    virtual void SetClientSize(int w, int h);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign a);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    std::string Caption() const;
    virtual void SetCaption(const std::string& s);
    TColor Color() const { return FColor; }
    void SetColor(TColor c) { FColor = c; Invalidate(); }
    TFont& Font() { return FFont; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c) { FCursor = c; }
    std::string Hint;
    // Whether the application shows the control's hint. While
    // ParentShowHint is on the control follows its parent; SetShowHint
    // gives it a value of its own.
    bool ShowHint() const;
    void SetShowHint(bool v) { FShowHint = v; ParentShowHint = false; }
    bool ParentShowHint = true;
    int ControlID() const { return FID; }
    void SetControlID(int id) { FID = id; }

    void Invalidate();
    void Update();
    void Repaint() { Invalidate(); Update(); }
    void BringToFront();
    // Sends a message to the control's window (made when needed).
    LRESULT Perform(UINT msg, WPARAM wp = 0, LPARAM lp = 0);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnResize;

    // Dragging: BeginDrag starts at once or after the mouse has moved
    // THRESHOLD pixels (-1: the engine's default); dmAutomatic begins on a
    // left button press. Targets accept in OnDragOver; the source hears the
    // end in OnEndDrag (Target null when nothing took the drop).
    TDragMode DragMode = dmManual;
    TCursor DragCursor = crDrag;
    void BeginDrag(bool immediate, int threshold = -1);
    void EndDrag(bool drop);
    bool Dragging() const;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y) { if (OnDragDrop) OnDragDrop(this, source, x, y); }
    virtual void DoEndDrag(TObject* target, int x, int y) { if (OnEndDrag) OnEndDrag(this, target, x, y); }

    // The window procedure of every control; derived classes handle their
    // messages and pass the rest on with the inherited call.
    virtual void WndProc(TMessage& m);
    // What Windows does with a message nobody handled.
    void DefaultHandler(TMessage& m);

protected:
    virtual void CreateParams(TCreateParams& p);
    virtual void CreateWnd();
    // The window has been made: set up what needs it.
    virtual void CreateHandleDone() {}
    void DestroyHandle();
    // Whether the window class is one of the system's (BUTTON, EDIT...).
    virtual bool IsSystemClass() const { return false; }

    // Painting: Paint draws the whole control on Canvas.
    virtual void Paint(TCanvas& canvas) { (void)canvas; }
    virtual void EraseBackground(HDC dc);
    virtual void Click() { if (OnClick) OnClick(this); }
    virtual void DblClick() { if (OnDblClick) OnDblClick(this); }
    virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y) { if (OnMouseDown) OnMouseDown(this, b, s, x, y); }
    virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y) { if (OnMouseUp) OnMouseUp(this, b, s, x, y); }
    virtual void MouseMove(TShiftState s, int x, int y) { if (OnMouseMove) OnMouseMove(this, s, x, y); }
    virtual void KeyDown(WORD& key, TShiftState s) { if (OnKeyDown) OnKeyDown(this, key, s); }
    virtual void KeyUp(WORD& key, TShiftState s) { if (OnKeyUp) OnKeyUp(this, key, s); }
    virtual void KeyPress(char& key) { if (OnKeyPress) OnKeyPress(this, key); }
    virtual void Resize() { if (OnResize) OnResize(this); }
    // WM_COMMAND and WM_NOTIFY from the control's own window, sent to its parent.
    virtual void CommandNotify(WORD code) { (void)code; }
    virtual void Notify(NMHDR* hdr, LRESULT& result) { (void)hdr; (void)result; }

    void UpdateBoundsFromWindow();
    HWND FHandle = nullptr;
    WNDPROC FDefProc = nullptr;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TFont FFont;
    TCursor FCursor = crDefault;
    int FID = 0;
    bool FShowHint = false;
    bool FMouseDownInside = false;
    // The window class: the program's own classes are named after their
    // control class ("TPanel"), the system's by their system name ("BUTTON").
    std::string FWinClassName = "TControl";
    // Style bits a dialog template gave the control, added to its own.
    DWORD FExtraStyle = 0;
    DWORD FExtraExStyle = 0;
    friend class TForm;

    friend class TWinControl;
    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);

private:
    // Paints the control on DC through a canvas of its font and colour.
    void PaintOn(HDC dc);
    // One handler per message of WndProc; true: answered, false: passed on.
    bool WMPaint(TMessage& m);
    bool WMPrintClient(TMessage& m);
    bool WMEraseBkgnd(TMessage& m);
    bool WMSetCursor(TMessage& m);
    bool WMButtonDown(TMessage& m);
    bool WMButtonDblClk(TMessage& m);
    bool WMButtonUp(TMessage& m);
    bool WMMouseMove(TMessage& m);
    bool WMKeyDown(TMessage& m);
    bool WMKeyUp(TMessage& m);
    bool WMChar(TMessage& m);
    bool WMMove(TMessage& m);
    bool WMSize(TMessage& m);
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner) : TControl(owner) {}
    ~TWinControl() override;
    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int i) const { return FControls[size_t(i)]; }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    // The child control with this ID, searched through the whole tree.
    TControl* FindControlByID(int id) const;
    // Lays out the aligned children over the client area.
    void Realign();
    void WndProc(TMessage& m) override;

protected:
    void CreateHandleDone() override;
    std::vector<TControl*> FControls;
};

inline bool TControl::ShowHint() const {
    const TControl* c = this;
    while (c->ParentShowHint && c->FParent) c = c->FParent;
    return c->FShowHint;
}

// A control of the program's own that paints itself.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
};

// A picture-only control (it holds no others).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

// Registers a factory for a control class named in dialog templates.
using TControlFactory = std::function<TControl*(TComponent* owner)>;
void RegisterControlClass(const std::string& className, TControlFactory factory);
TControl* CreateControlOfClass(const std::string& className, TComponent* owner);

// The drag engine's view of every control message (true: it took the
// message), and its notice that a control is going away.
bool DragMessageFilter(TControl* c, TMessage& m);
void DragControlDestroyed(TControl* c);

// Hands the exception being handled to the application's handler.
void HandleControlException(TObject* sender);
// The cursor handle of a cursor number (the screen's list).
HCURSOR CursorHandle(TCursor c);
// The cursor that the whole program shows instead of its controls' own
// (crDefault: none).
TCursor ScreenCursor();

} // namespace vcl
