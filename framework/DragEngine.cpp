/*
 * One drag at a time runs through here, its whole state held in Session. BeginDrag fills the
 * session and captures the mouse; DragMessageFilter is then given the controls' messages and
 * returns true for those the drag uses up. Moves beyond the threshold go to DragTo, which keeps
 * the target and its answer current, and a release, a cancel or a lost capture ends in DragDone.
 * Event handlers called on the way can end the drag or destroy a control, so the session is
 * checked again after such calls.
 */
#include "framework/DragEngine.h"

#include <cstdlib>

namespace vcl {

int DragThreshold = 5;
TDragOutsideEvent OnDragOutside;

namespace {

// A non-null Source means a session exists; Started turns true only when the threshold is passed.
// Accepted is the answer of Target, and OutsideAccepted counts only while Target is null.
struct TDragSession {
    TControl* Source = nullptr;
    TControl* Target = nullptr;
    bool Started = false;
    bool Accepted = false;
    bool OutsideAccepted = false;
    POINT Start{0, 0};
    POINT Pos{0, 0};
    int Threshold = 5;
};

TDragSession Session;
// The screen position of the last mouse message a control got: where a
// drag begun from a mouse handler starts.
bool SeenMouseMessage = false;
POINT MouseMessagePos{0, 0};

// Wheel messages are left out because their LParam already holds screen coordinates, which
// ScreenPoint would convert a second time.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL; }

POINT ScreenPoint(TControl* c, LPARAM lp) {
    // The casts keep the sign. With the mouse captured, a point 10 pixels left of the control
    // arrives as 65526 and must become -10.
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    if (c->HandleAllocated()) ClientToScreen(c->Handle(), &p);
    return p;
}

POINT ToClient(TControl* c, POINT screen) {
    if (c && c->HandleAllocated()) ScreenToClient(c->Handle(), &screen);
    return screen;
}

// The control of this program under a screen point: the window there, or
// the nearest of its ancestors that is one of our controls.
TControl* ControlAt(POINT pt) {
    HWND h = WindowFromPoint(pt);
    DWORD pid = 0;
    if (h) GetWindowThreadProcessId(h, &pid);
    // With no window under the point pid is still 0, so this test covers that case as well as
    // other programs' windows.
    if (pid != GetCurrentProcessId()) return nullptr;
    while (h) {
        if (TControl* c = TControl::FromHandle(h)) return c;
        h = GetParent(h);
    }
    return nullptr;
}

void ShowDragCursor() {
    bool ok = Session.Target ? Session.Accepted : Session.OutsideAccepted;
    ::SetCursor(CursorHandle(ok ? Session.Source->DragCursor : crNoDrop));
}

void DragTo(POINT pt) {
    Session.Pos = pt;
    TControl* t = ControlAt(pt);
    TObject* src = Session.Source;
    if (t != Session.Target) {
        if (TControl* old = Session.Target) {
            // Cleared before the handler runs, so that a handler which ends the drag does not make
            // DragDone send this control a second leave.
            Session.Target = nullptr;
            bool a = false;
            POINT c = ToClient(old, pt);
            old->DragOver(src, c.x, c.y, dsDragLeave, a);
        }
        Session.Target = t;
        Session.Accepted = false;
        if (t) {
            bool a = false;
            POINT c = ToClient(t, pt);
            t->DragOver(src, c.x, c.y, dsDragEnter, a);
            // The answer counts only if the handler left this target in place; ending the drag or
            // destroying the control clears Target.
            if (Session.Target == t) Session.Accepted = a;
        }
    } else if (t) {
        bool a = false;
        POINT c = ToClient(t, pt);
        t->DragOver(src, c.x, c.y, dsDragMove, a);
        if (Session.Target == t) Session.Accepted = a;
    }
    if (!Session.Source) return;   // a handler ended the drag
    if (!Session.Target) {
        bool a = false;
        if (OnDragOutside) OnDragOutside(Session.Source, pt, a);
        Session.OutsideAccepted = a;
    }
    if (Session.Source) ShowDragCursor();
}

// Ends the drag: DROP delivers to an accepting target.
void DragDone(bool drop) {
    TControl* src = Session.Source;
    if (!src) return;
    const bool started = Session.Started;
    TControl* target = Session.Target;
    const bool accepted = Session.Accepted;
    const POINT pt = Session.Pos;
    // The session is copied and cleared before the capture is released, because ReleaseCapture
    // sends WM_CAPTURECHANGED back into the filter, which would otherwise end the same drag again
    // as a cancel.
    Session = TDragSession{};
    if (src->HandleAllocated() && GetCapture() == src->Handle()) ReleaseCapture();
    // Below the threshold no control was ever entered, so nobody gets a leave, a drop or
    // DoEndDrag.
    if (!started) return;
    // The target gets its leave even when a drop follows. The order is leave, DragDrop, then
    // DoEndDrag to the source, with null when nothing was dropped.
    if (target) {
        bool a = false;
        POINT c = ToClient(target, pt);
        target->DragOver(src, c.x, c.y, dsDragLeave, a);
    }
    TControl* dropped = (drop && target && accepted) ? target : nullptr;
    POINT at = ToClient(dropped ? dropped : src, pt);
    if (dropped) dropped->DragDrop(src, at.x, at.y);
    src->DoEndDrag(dropped, at.x, at.y);
    ::SetCursor(CursorHandle(crArrow));
}

} // namespace

TControl* DragSource() { return Session.Source; }
bool DragActive() { return Session.Source && Session.Started; }
TControl* DragTarget() { return Session.Target; }
bool DragAccepted() { return Session.Accepted; }

// Without a handler the control refuses. With one, acceptance starts as true, so a handler that
// leaves it alone accepts.
void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
}

// A call during a running session is ignored. A negative threshold stands for DragThreshold, and
// an immediate drag calls the first DragOver before this returns.
void TControl::BeginDrag(bool immediate, int threshold) {
    if (Session.Source) return;
    POINT start;
    // The cursor may have moved on since the message being handled, so the distance is measured
    // from that message's position.
    if (SeenMouseMessage) start = MouseMessagePos;
    else GetCursorPos(&start);
    Session = TDragSession{};
    Session.Source = this;
    Session.Start = start;
    Session.Pos = start;
    Session.Threshold = threshold < 0 ? DragThreshold : threshold;
    SetCapture(Handle());
    if (immediate) {
        Session.Started = true;
        DragTo(start);
    }
}

void TControl::EndDrag(bool drop) {
    if (Session.Source == this) DragDone(drop);
}

bool TControl::Dragging() const { return Session.Source == this; }

// A lost target is only forgotten and the drag goes on. A lost source drops the session without
// DragDone, so no event is raised for a control that is being destroyed.
void DragControlDestroyed(TControl* c) {
    if (Session.Target == c) {
        Session.Target = nullptr;
        Session.Accepted = false;
    }
    if (Session.Source == c) {
        HWND h = c->HandleAllocated() ? c->Handle() : nullptr;
        Session = TDragSession{};
        if (h && GetCapture() == h) ReleaseCapture();
    }
}

bool DragMessageFilter(TControl* c, TMessage& m) {
    const bool mouse = IsMouseMessage(m.Msg);
    // Recorded before the session is looked at, so that a BeginDrag made while this message is
    // handled starts from its position.
    if (mouse) {
        SeenMouseMessage = true;
        MouseMessagePos = ScreenPoint(c, m.LParam);
    }

    if (!Session.Source) {
        if (m.Msg == WM_LBUTTONDOWN && c->DragMode == dmAutomatic) c->BeginDrag(false);
        return false;
    }
    switch (m.Msg) {
    case WM_MOUSEMOVE: {
        POINT pt = ScreenPoint(c, m.LParam);
        if (!Session.Started) {
            // Either axis is enough to start: with a threshold of 5 a move of (4, 4) still waits,
            // while (5, 0) begins the drag.
            if (std::abs(pt.x - Session.Start.x) < Session.Threshold && std::abs(pt.y - Session.Start.y) < Session.Threshold) {
                m.Result = 0;
                return true;
            }
            Session.Started = true;
        }
        DragTo(pt);
        m.Result = 0;
        return true;
    }
    case WM_LBUTTONUP: {
        if (!Session.Started) {
            // A click, not a drag: the control handles the release itself.
            DragDone(false);
            return false;
        }
        Session.Pos = ScreenPoint(c, m.LParam);
        // The release may lie over another control than the last move did, so the target is
        // brought up to date before the drop.
        DragTo(Session.Pos);
        DragDone(true);
        m.Result = 0;
        return true;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (Session.Started) {
            DragDone(false);
            m.Result = 0;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        if (m.WParam == VK_ESCAPE) {
            DragDone(false);
            m.Result = 0;
            return true;
        }
        // Once the drag is under way other keys are kept from the control; before that they pass
        // through.
        return Session.Started;
    // LParam names the window that gains the capture, so a message naming the source itself is no
    // loss.
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag cannot go on.
        if (c == Session.Source && reinterpret_cast<HWND>(m.LParam) != c->Handle()) DragDone(false);
        return false;
    case WM_CANCELMODE:
        DragDone(false);
        return false;
    default:
        if (mouse && Session.Started) {
            m.Result = 0;
            return true;
        }
        return false;
    }
}

} // namespace vcl
