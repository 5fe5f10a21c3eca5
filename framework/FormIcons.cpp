#include "framework/FormIcons.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/Forms.h"
#include "framework/Handles.h"

namespace vcl {

HWND BottomWindow = nullptr;

// SetWindowPos inserts behind a given window, so landing just above BottomWindow means going
// behind whatever stands directly above it now.
void PlaceAtBottom(HWND wnd, int x, int y, UINT flags) {
    HWND after = HWND_BOTTOM;
    // The handle may outlive its window, so it is tested on each call; without a live one the
    // window goes to the very bottom.
    HWND bottom = BottomWindow && IsWindow(BottomWindow) ? BottomWindow : nullptr;
    if (bottom && bottom != wnd) {
        // Right above the bottom window: below the window that is above it.
        HWND above = GetWindow(bottom, GW_HWNDPREV);
        // WND already stands there, so the order is left alone. With nothing above, or a topmost
        // window, HWND_TOP heads the ordinary windows, which is again right above the bottom one.
        if (above == wnd) flags |= SWP_NOZORDER;
        else if (!above || (GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST)) after = HWND_TOP;
        else after = above;
    }
    SetWindowPos(wnd, after, x, y, 0, 0, flags | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace {

constexpr int kIconSize = 32;
constexpr int kGap = 2;
constexpr int kMaxLines = 3;
constexpr UINT_PTR kClickTimer = 1;
const char* const kClassName = "TFormIcon";

// Made on the first call and shared by the icons from then on: callers select it but must not
// delete it.
HFONT IconTitleFont() {
    static HFONT font = [] {
        LOGFONTA lf{};
        if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
            // A negative height asks for the character height without internal leading: 8 points
            // at 96 dpi is 8 * 96 / 72, about 11 pixels.
            lf.lfHeight = -11;
            lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        }
        return CreateFontIndirectA(&lf);
    }();
    return font;
}

// Tries the window's own big icon, then the class icon, then the stock one, so the result can be
// drawn in any case. The handle stays with its owner and must not be destroyed.
HICON FormIconHandle(HWND form) {
    HICON i = reinterpret_cast<HICON>(SendMessageA(form, WM_GETICON, ICON_BIG, 0));
    if (!i) i = reinterpret_cast<HICON>(GetClassLongPtrA(form, GCLP_HICON));
    if (!i) i = LoadIconA(nullptr, IDI_APPLICATION);
    return i;
}

void RegisterIconClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the system would send two plain clicks and WM_LBUTTONDBLCLK would not
    // arrive.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
    done = true;
}

} // namespace

TFormIcon::TFormIcon(TForm* form) : FForm(form) {
    RegisterIconClass();
    HWND owner = Application ? Application->Handle() : nullptr;
    FHandle = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, CellWidth,
                              kIconSize, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!FHandle) throw EOutOfResources("Cannot create an icon window");
    // The object goes in before the procedure is switched, because WndProc finds the icon through
    // this slot. Messages sent during creation still went to DefWindowProc.
    SetWindowLongPtrA(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TFormIcon::WndProc));
    Refresh();
}

TFormIcon::~TFormIcon() {
    if (FHandle) {
        // Cleared first, so that the messages DestroyWindow sends take the default path in WndProc
        // and do not reach an object that is going away.
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
}

void TFormIcon::Refresh() {
    HWND f = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
    std::string caption = f ? FForm->Caption() : std::string();
    FCaption = Utf8ToWide(caption);
    Layout();
    InvalidateRect(FHandle, nullptr, FALSE);
}

// Measures the caption and sizes the window to fit. Paint measures again with the same font, flags
// and width of 72; change them together or the text will not fit its box.
void TFormIcon::Layout() {
    TEXTMETRICA tm{};
    RECT r{0, 0, CellWidth - 4, 0};
    {
        TWindowDC window(FHandle);
        const HDC dc = window.Get();
        TSelectObject select(dc, IconTitleFont());
        GetTextMetricsA(dc, &tm);
        if (!FCaption.empty()) DrawTextW(dc, FCaption.c_str(), int(FCaption.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL);
    }
    // At most three lines plus a margin of 2. With a line height of 13, five lines measure 65 but
    // count as 39 + 2 = 41, so the window becomes 32 + 2 + 41 = 75 high.
    FTextHeight = FCaption.empty() ? 0 : std::min<int>(r.bottom - r.top, kMaxLines * tm.tmHeight) + 2;
    RECT wr;
    GetWindowRect(FHandle, &wr);
    SetWindowPos(FHandle, nullptr, 0, 0, CellWidth, kIconSize + kGap + FTextHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The inverse of ShowAt: a window at x 78 has its picture at 78 + 22 = 100.
POINT TFormIcon::Position() const {
    RECT r;
    GetWindowRect(FHandle, &r);
    return POINT{r.left + (CellWidth - kIconSize) / 2, r.top};
}

void TFormIcon::ShowAt(POINT p) {
    Refresh();
    PlaceAtBottom(FHandle, p.x - (CellWidth - kIconSize) / 2, p.y, SWP_SHOWWINDOW);
}

// A click still waiting for its timer is dropped here, else the menu would pop up for an icon no
// longer shown.
void TFormIcon::Hide() {
    KillTimer(FHandle, kClickTimer);
    if (GetCapture() == FHandle) ReleaseCapture();
    FDragging = false;
    ShowWindow(FHandle, SW_HIDE);
}

void TFormIcon::Paint(HDC target) {
    RECT cr;
    GetClientRect(FHandle, &cr);
    // Drawn off screen first, so the icon never flickers.
    TGdiObject<HBITMAP> bmp(CreateCompatibleBitmap(target, cr.right, cr.bottom));
    TBitmapDC buffer(bmp.Get(), target);
    const HDC dc = buffer.Get();
    FillRect(dc, &cr, GetSysColorBrush(COLOR_BACKGROUND));
    DrawIconEx(dc, (CellWidth - kIconSize) / 2, 0, FormIconHandle(FForm->Handle()), kIconSize, kIconSize, 0, nullptr,
               DI_NORMAL);
    if (!FCaption.empty()) {
        TSelectObject selectFont(dc, IconTitleFont());
        RECT tr{0, 0, CellWidth - 4, 0};
        DrawTextW(dc, FCaption.c_str(), int(FCaption.size()), &tr, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL);
        // DT_CALCRECT widens the rectangle for a single word that is too long, hence the cap. A
        // width of 40 gives a box from 17 to 59, one pixel more than the text on each side.
        int tw = std::min<int>(tr.right - tr.left, CellWidth - 4);
        RECT box{(CellWidth - tw) / 2 - 1, kIconSize + kGap, (CellWidth + tw) / 2 + 1, kIconSize + kGap + FTextHeight};
        if (FSelected) FillRect(dc, &box, GetSysColorBrush(COLOR_ACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(FSelected ? COLOR_CAPTIONTEXT : COLOR_WINDOW));
        RECT text{2, kIconSize + kGap + 1, CellWidth - 2, kIconSize + kGap + FTextHeight};
        DrawTextW(dc, FCaption.c_str(), int(FCaption.size()), &text, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
    }
    BitBlt(target, 0, 0, cr.right, cr.bottom, dc, 0, 0, SRCCOPY);
}

void TFormIcon::PopupSystemMenu() {
    HWND form = FForm->Handle();
    HMENU menu = GetSystemMenu(form, FALSE);
    if (!menu) return;
    const LONG style = GetWindowLongA(form, GWL_STYLE);
    // The form may be merely hidden, not minimised in the system's eyes, so the items are set by
    // hand to what suits an icon.
    EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | ((style & WS_MAXIMIZEBOX) ? MF_ENABLED : MF_GRAYED));
    FSelected = true;
    InvalidateRect(FHandle, nullptr, FALSE);
    RECT r;
    GetWindowRect(FHandle, &r);
    // A popup menu whose owner is not in the foreground does not close when the user clicks
    // elsewhere.
    SetForegroundWindow(FHandle);
    UINT cmd = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON,
                                   r.left, r.top, 0, FHandle, nullptr));
    FSelected = false;
    if (IsWindow(FHandle)) InvalidateRect(FHandle, nullptr, FALSE);
    // A dismissed menu gives 0. The choice is posted, so it runs after this mouse handler has
    // returned; TForm::WndProc turns SC_RESTORE and SC_MAXIMIZE into RestoreFromIcon.
    if (cmd) PostMessageA(form, WM_SYSCOMMAND, cmd, 0);
}

// Exceptions are stopped here because they must not travel through the system's frames that called
// this procedure; they are reported with the form as sender.
LRESULT CALLBACK TFormIcon::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* icon = reinterpret_cast<TFormIcon*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!icon) return DefWindowProcA(h, msg, wp, lp);
    try {
        return icon->Handle(msg, wp, lp);
    } catch (...) {
        HandleControlException(icon->FForm);
        return 0;
    }
}

LRESULT TFormIcon::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    // Paint covers the whole client area in one copy, so erasing beforehand would just add
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        Paint(dc);
        EndPaint(FHandle, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_LBUTTONDOWN:
        KillTimer(FHandle, kClickTimer);
        FDragging = true;
        FMoved = false;
        FGrab = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
        FDown = FGrab;
        ClientToScreen(FHandle, &FDown);
        SetCapture(FHandle);
        return 0;
    case WM_MOUSEMOVE:
        if (FDragging) {
            // The coordinates are signed: under capture the mouse may be left of or above the
            // window, and 0xFFFB has to be read as -5, not 65531.
            POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
            ClientToScreen(FHandle, &p);
            // Small jitter still counts as a click. Once FMoved is set the test is skipped, so the
            // icon can also be dragged back close to where it started.
            if (!FMoved && std::abs(p.x - FDown.x) <= GetSystemMetrics(SM_CXDRAG) &&
                std::abs(p.y - FDown.y) <= GetSystemMetrics(SM_CYDRAG))
                return 0;
            FMoved = true;
            // Keeps the grabbed point under the cursor: grabbed at (10, 5) with the cursor now at
            // (300, 200), the window goes to (290, 195).
            SetWindowPos(FHandle, nullptr, p.x - FGrab.x, p.y - FGrab.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (FDragging) {
            FDragging = false;
            if (GetCapture() == FHandle) ReleaseCapture();
            // A single click looks just like the first half of a double click, so it is held back
            // for the double-click time before IconClick runs.
            if (FMoved) FForm->IconMoved(Position());
            else SetTimer(FHandle, kClickTimer, GetDoubleClickTime(), nullptr);
        }
        return 0;
    case WM_CAPTURECHANGED:
        FDragging = false;
        return 0;
    case WM_TIMER:
        if (wp == kClickTimer) {
            // Timers repeat, and the menu opened by IconClick runs its own message loop, in which
            // a live timer would fire again.
            KillTimer(FHandle, kClickTimer);
            FForm->IconClick();
        }
        return 0;
    // The button release that follows finds FDragging false and so starts no new click timer.
    case WM_LBUTTONDBLCLK:
        KillTimer(FHandle, kClickTimer);
        FForm->IconDblClick();
        return 0;
    case WM_RBUTTONUP:
        FForm->IconClick();
        return 0;
    default:
        return DefWindowProcA(FHandle, msg, wp, lp);
    }
}

// ---- the form's side -----------------------------------------------------

HWND TForm::IconWindow() const {
    // An icon that exists but is hidden gives null too, so callers can use this as the test for a
    // shown icon.
    return FIcon && IsWindowVisible(FIcon->Handle()) ? FIcon->Handle() : nullptr;
}

namespace {

struct TIconSearch {
    HWND Self;
    std::vector<POINT> Taken;
};

// Collects the picture positions of the thread's shown icon windows, known by their class name.
// Returning TRUE keeps the enumeration going, also for windows that are skipped.
BOOL CALLBACK NoteIcon(HWND h, LPARAM lp) {
    auto* search = reinterpret_cast<TIconSearch*>(lp);
    char cls[32] = "";
    if (h == search->Self || !IsWindowVisible(h) || !GetClassNameA(h, cls, sizeof cls) ||
        lstrcmpA(cls, kClassName) != 0)
        return TRUE;
    RECT r;
    GetWindowRect(h, &r);
    search->Taken.push_back(POINT{r.left + (TFormIcon::CellWidth - kIconSize) / 2, r.top});
    return TRUE;
}

// Whether the picture at P lies inside the screen.
bool IconOnScreen(POINT p) {
    const int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int x1 = x0 + GetSystemMetrics(SM_CXVIRTUALSCREEN), y1 = y0 + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The whole picture has to fit: with a right edge of 1920, x = 1888 passes and 1889 does not.
    // The origin can be negative when a monitor stands left of the primary one.
    return p.x >= x0 && p.y >= y0 && p.x + kIconSize <= x1 && p.y + kIconSize <= y1;
}

} // namespace

std::function<RECT()> IconRowsArea;

POINT FreeIconPlace(HWND except) {
    // The full primary screen is the fallback when the area asked for comes back empty.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT wa{};
    if (IconRowsArea) wa = IconRowsArea();
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    if (wa.right > wa.left && wa.bottom > wa.top) work = wa;
    // Spacing is never less than a cell is wide, so icons in neighbouring columns do not overlap.
    const int cx = std::max<int>(GetSystemMetrics(SM_CXICONSPACING), TFormIcon::CellWidth);
    const int cy = std::max<int>(GetSystemMetrics(SM_CYICONSPACING), kIconSize + 2 * kGap + 16);
    TIconSearch search{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), NoteIcon, reinterpret_cast<LPARAM>(&search));
    // Rows from the bottom of the work area up, each from the left; the
    // first place no icon of this program covers.
    const int x0 = int(work.left) + (cx - kIconSize) / 2;
    const int columns = std::max(1, int(work.right - work.left) / cx);
    const int rows = std::max(1, int(work.bottom - work.top) / cy);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            // For an area of 1920 by 1040 at the origin and a spacing of 80 by 80 there are 24
            // columns and 13 rows, and the first place is (24, 1040 - 80 + 2) = (24, 962).
            POINT p{x0 + col * cx, int(work.bottom) - (row + 1) * cy + kGap};
            bool taken = false;
            // An icon dragged off the grid can block two places: one at x = 60 is nearer than 80
            // to both 24 and 104.
            for (POINT q : search.Taken)
                if (std::abs(q.x - p.x) < cx && std::abs(q.y - p.y) < cy) {
                    taken = true;
                    break;
                }
            if (!taken) return p;
        }
    // Every place is covered: the first one.
    return POINT{x0, int(work.bottom) - cy + kGap};
}

void TForm::ShowAsIcon() {
    HWND h = Handle();
    if (!FIconPosSet) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(h, &wp);
        FIconPos = wp.ptMinPosition;
        FIconPosSet = true;
    }
    // The form's own window is hidden (a window the system minimised
    // stays minimised behind the icon; showing it restores it).
    if (IsWindowVisible(h)) ShowWindow(h, SW_HIDE);
    // Set before PlaceIcon is reached: with it clear, PlaceIcon would see a window minimised by
    // the system and call back here.
    FIconic = true;
    FWindowState = wsMinimized;
    // No place of its own yet ((-1,-1) leaves the choice to the system), or
    // one off the screen: the next free place in the icon rows.
    if ((FIconPos.x == -1 && FIconPos.y == -1) || !IconOnScreen(FIconPos))
        SetIconPosition(FreeIconPlace(FIcon ? FIcon->Handle() : nullptr));
    // A form that is not visible becomes iconic without showing an icon; SetVisible calls
    // PlaceIcon later.
    if (FVisible) PlaceIcon();
}

void TForm::RestoreFromIcon(int showCmd) {
    // Cleared before the window is shown, because showing it makes WM_SIZE post CM_PLACEICON, and
    // PlaceIcon must then find a form that is no longer an icon.
    FIconic = false;
    if (FWindowState == wsMinimized) FWindowState = wsNormal;
    if (FIcon) FIcon->Hide();
    if (FHandle) {
        ShowWindow(FHandle, showCmd);
        SetForegroundWindow(FHandle);
    }
}

// Brings the icon into line with the form's present state, so it can be called repeatedly: it
// takes over a system-minimised window, shows the icon, or hides it.
void TForm::PlaceIcon() {
    if (!IconWhenMinimized || !FHandle) return;
    if (!FIconic && IsIconic(FHandle) && FVisible) {
        // Minimised by the system (another program, ShowWindow): the icon
        // takes over from the caption strip.
        ShowAsIcon();
        return;
    }
    if (FIconic && FVisible) {
        POINT p = IconPosition();
        // Created on first need and kept for later; the form's destructor deletes it.
        if (!FIcon) FIcon = new TFormIcon(this);
        // The system's caption strip gives way to the icon.
        if (IsWindowVisible(FHandle)) ShowWindow(FHandle, SW_HIDE);
        FIcon->ShowAt(p);
    } else if (FIcon) {
        FIcon->Hide();
    }
}

void TForm::IconClick() {
    if (FIcon) FIcon->PopupSystemMenu();
}

// ShowAsIcon leaves wsMinimized, which gives the normal size. Maximised applies, for instance,
// when that state was set while the iconic form was hidden.
void TForm::IconDblClick() { RestoreFromIcon(FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL); }

void TForm::IconMoved(POINT p) { SetIconPosition(p); }

POINT TForm::IconPosition() {
    if (FIconPosSet) return FIconPos;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(Handle(), &wp);
    return wp.ptMinPosition;
}

void TForm::SetIconPosition(POINT p) {
    FIconPos = p;
    FIconPosSet = true;
    // The placement follows, for whoever reads it; the system may move its
    // own idea of an icon that would stand partly off the screen, ours not.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    HWND h = Handle();
    GetWindowPlacement(h, &wp);
    wp.ptMinPosition = p;
    // Without this flag SetWindowPlacement ignores ptMinPosition.
    wp.flags = WPF_SETMINPOSITION;
    // SetWindowPlacement also applies a show command, so the one that matches the window's present
    // state is chosen.
    wp.showCmd = IsWindowVisible(h) ? (IsIconic(h) ? SW_SHOWMINNOACTIVE : SW_SHOWNA) : SW_HIDE;
    // A hidden icon's placement is written without showing its strip.
    SetWindowPlacement(h, &wp);
    if (IconWindow()) FIcon->ShowAt(p);
}

} // namespace vcl
