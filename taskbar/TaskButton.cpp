// Task buttons, the window tests and the calls on other programs' windows.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "common/Basics.h"
#include "common/ControlUtils.h"
#include "common/Drawing.h"
#include "common/TextUtils.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"
#include "framework/ForeignWindows.h"
#include "framework/SysUtils.h"
#include "shell/Compsys.h"
#include "shell/IconWin.h"
#include "taskbar/Task.h"

using namespace vcl;

namespace quorvex {

// ---- Windows of any program

std::string WindowTitle(HWND wnd, int maxChars) {
    if (!wnd || maxChars <= 0) return {};
    std::wstring buf(size_t(maxChars) + 1, L'\0');
    // The system's copy of the title: nothing is sent to the window, so a
    // program that hangs cannot hold the shell up.
    int n = InternalGetWindowText(wnd, buf.data(), maxChars + 1);
    if (n <= 0) return {};
    buf.resize(size_t(std::min(n, maxChars)));
    // A cut never leaves half of a surrogate pair.
    if (!buf.empty() && buf.back() >= 0xD800 && buf.back() <= 0xDBFF) buf.pop_back();
    return WideToUtf8(buf);
}

bool HasWindowTitle(HWND wnd) {
    WCHAR buf[2] = {0, 0};
    return wnd && InternalGetWindowText(wnd, buf, 2) > 0;
}

std::string WindowClassName(HWND wnd) {
    char buf[128];
    int n = wnd ? GetClassNameA(wnd, buf, sizeof buf) : 0;
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

DWORD WindowTask(HWND wnd) {
    DWORD pid = 0;
    if (!wnd || !GetWindowThreadProcessId(wnd, &pid)) return 0;
    return pid;
}

std::string ProcessImagePath(DWORD pid) {
    if (!pid) return {};
    WCHAR buf[MAX_PATH + 1];
    if (pid == GetCurrentProcessId()) {
        DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH + 1);
        return n > 0 && n <= MAX_PATH ? WideToUtf8(std::wstring(buf, n)) : std::string();
    }
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return {};
    DWORD n = MAX_PATH + 1;
    std::string path;
    if (QueryFullProcessImageNameW(p, 0, buf, &n) && n > 0 && n <= MAX_PATH) path = WideToUtf8(std::wstring(buf, n));
    CloseHandle(p);
    return path;
}

std::string WindowModuleFileName(HWND wnd) { return ProcessImagePath(WindowTask(wnd)); }

namespace {

bool IsOwnWindow(HWND wnd) { return WindowTask(wnd) == GetCurrentProcessId(); }

// The shell's own control of a window; never a look at another program's
// window data, which would be an address in that program.
TControl* OwnControl(HWND wnd) { return wnd && IsOwnWindow(wnd) ? TControl::FromHandle(wnd) : nullptr; }

std::string BaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

// ---- The window tests

bool IsTaskWindow(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return false;
    const LONG_PTR style = GetWindowLongPtrA(wnd, GWL_STYLE);
    if (style & WS_CHILD) return false;
    if (GetWindow(wnd, GW_OWNER)) return false;
    HWND parent = GetAncestor(wnd, GA_PARENT);
    if (parent && parent != GetDesktopWindow()) return false;
    const LONG_PTR ex = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
    if ((ex & WS_EX_TOOLWINDOW) && !(ex & WS_EX_APPWINDOW)) return false;
    if (!(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME))) return false;
    return HasWindowTitle(wnd);
}

bool IsSwitchableWindow(HWND wnd) {
    if (!IsTaskWindow(wnd)) return false;
    return !IsOwnWindow(wnd) || (Application && wnd == Application->Handle());
}

bool IsButtonWindow(HWND wnd) { return IsTaskWindow(wnd) && IsWindowVisible(wnd); }

bool IsPendingWindow(HWND wnd) { return IsTaskWindow(wnd) && !IsWindowVisible(wnd); }

// ---- Calls that never wait for another program

void ActivateWindowNoWait(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return;
    // A window that a dialog of its own blocks is reached through that
    // dialog: the owner cannot take the activation.
    HWND target = GetLastActivePopup(wnd);
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target)) target = wnd;
    SetWindowPosNoWait(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(target);
}

POINT MinPositionOf(HWND wnd) {
    if (wnd && !IsOwnWindow(wnd) && IsIconic(wnd)) {
        RECT r;
        if (GetWindowRect(wnd, &r)) return POINT{r.left, r.top};
    }
    return GetMinPosition(wnd);
}

void SetMinPositionNoWait(HWND wnd, POINT p) {
    if (!wnd || !IsWindow(wnd)) return;
    if (IsOwnWindow(wnd)) {
        SetMinPosition(wnd, p);
        return;
    }
    if (IsIconic(wnd)) {
        // A minimised window is its icon: moving it moves the icon, and its
        // placement reads the new place back.
        SetWindowPosNoWait(wnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        return;
    }
    // The placement of a window that is not minimised.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(wnd, &wp)) return;
    wp.ptMinPosition = p;
    wp.flags = WPF_SETMINPOSITION;
    wp.showCmd = IsWindowVisible(wnd) ? SW_SHOWNA : SW_HIDE;
    SetWindowPlacementNoWait(wnd, wp);
}

// ---- Enumerations

namespace {

struct TFindModule {
    std::string Module;
    HWND Found = nullptr;
};

BOOL CALLBACK EnumFindModuleWindowProc(HWND wnd, LPARAM lp) {
    auto* f = reinterpret_cast<TFindModule*>(lp);
    if (IsSwitchableWindow(wnd) && WindowModuleFileName(wnd) == f->Module) {
        f->Found = wnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK EnumMinimizeWindowProc(HWND wnd, LPARAM lp) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(lp);
    if (IsSwitchableWindow(wnd) && IsWindowVisible(wnd) && !(Application && wnd == Application->Handle()))
        list->push_back(wnd);
    return TRUE;
}

} // namespace

HWND EnumFindModuleWindow(const std::string& moduleName) {
    TFindModule f;
    f.Module = moduleName;
    EnumWindows(EnumFindModuleWindowProc, reinterpret_cast<LPARAM>(&f));
    return f.Found;
}

void MinimizeAllWindows() {
    std::vector<HWND> list;
    EnumWindows(EnumMinimizeWindowProc, reinterpret_cast<LPARAM>(&list));
    if (TaskbarForm) {
        TaskbarForm->MinimizeWindows(list);
        return;
    }
    for (HWND w : list)
        if (!IsIconic(w) && (GetWindowLongPtrA(w, GWL_STYLE) & WS_MINIMIZEBOX)) ShowWindowNoWait(w, SW_SHOWMINIMIZED);
}

// ---- Document name first

namespace {

std::string Trimmed(const std::string& s) { return TrimBlanks(s); }

// Whether PART names the program: its file name, its window class, or one
// of its words is that name (letter case aside).
bool NamesProgram(const std::string& part, const std::vector<std::string>& names) {
    const std::string p = AnsiLowerCase(Trimmed(part));
    if (p.empty()) return false;
    std::string joined;
    for (char c : p)
        if (c != ' ') joined += c;
    for (const std::string& raw : names) {
        const std::string n = AnsiLowerCase(Trimmed(raw));
        if (n.empty()) continue;
        if (p == n || joined == n) return true;
        size_t start = 0;
        while (start <= p.size()) {
            size_t end = p.find(' ', start);
            if (end == std::string::npos) end = p.size();
            if (p.compare(start, end - start, n) == 0 && end - start == n.size()) return true;
            start = end + 1;
        }
    }
    return false;
}

} // namespace

std::string DocNameFirstTitle(const std::string& title, const std::vector<std::string>& programNames, bool lowerDoc) {
    const std::string sep = " - ";
    const size_t first = title.find(sep);
    if (first == std::string::npos) return title;
    const size_t last = title.rfind(sep);
    const std::string head = title.substr(0, first);
    const std::string tail = title.substr(last + sep.size());
    std::string program, doc;
    if (NamesProgram(head, programNames) && !NamesProgram(tail, programNames)) {
        // The older order, "Program - document": turned round.
        program = head;
        doc = title.substr(first + sep.size());
    } else {
        // Today's order, "document - Program", stays; so does a title
        // whose program cannot be told.
        program = tail;
        doc = title.substr(0, last);
    }
    if (lowerDoc) doc = AnsiLowerCase(doc);
    return doc + sep + program;
}

// ---- The layout

std::vector<RECT> LayOutTaskButtons(const TButtonLayoutInput& in) {
    std::vector<RECT> out;
    const int n = in.Count;
    if (n <= 0) return out;
    const int rows = std::max(1, in.Rows);
    // The room on the first row; never below nothing.
    const int w = std::max(0, in.ClientWidth - (in.StartButtonWidth + in.QuickBarWidth + in.ClockWidth + 24));
    int c = n <= 3 ? w / 3 : w / std::max(n / rows, 3);
    c = std::clamp(c, MinButtonStep, MaxButtonStep);
    int x = in.QuickBarLeft + in.QuickBarWidth + 8;
    int y = in.Top;
    int perRow = std::max(1, w / c);
    const int clockRight = in.ClockLeft + in.ClockWidth;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        int bw = c - 3;
        if (perRow == 1) bw = std::min(bw, clockRight - x);
        bw = std::max(bw, 1);
        out.push_back(RECT{x, y, x + bw, y + in.Height});
        if (--perRow <= 0) {
            x = 2;
            y += in.RowHeight;
            perRow = std::max(1, w / c + (rows >= 2 ? 1 : 0));
        } else {
            x += c;
        }
    }
    return out;
}

// ---- TTaskButton

namespace {

void CopyBitmap(const TBitmap& src, TBitmap& dst) {
    dst.SetSize(src.Width(), src.Height());
    HDC screen = GetDC(nullptr);
    HDC s = CreateCompatibleDC(screen);
    HDC d = CreateCompatibleDC(screen);
    HGDIOBJ os = SelectObject(s, src.Handle());
    HGDIOBJ od = SelectObject(d, dst.Handle());
    BitBlt(d, 0, 0, src.Width(), src.Height(), s, 0, 0, SRCCOPY);
    SelectObject(s, os);
    SelectObject(d, od);
    DeleteDC(s);
    DeleteDC(d);
    ReleaseDC(nullptr, screen);
}

bool IsUsableIcon(HICON icon) {
    if (!icon) return false;
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return false;
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return true;
}

// The icon of one of the shell's own windows (its own thread: the message
// cannot wait on anybody).
HICON OwnWindowIcon(HWND wnd) {
    HICON icon = reinterpret_cast<HICON>(SendMessageA(wnd, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(wnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICON));
    return IsUsableIcon(icon) ? icon : nullptr;
}

// The class icon of another program's window, where the system shares it
// (on Windows; under Wine another process's icon is no icon here).
HICON ForeignClassIcon(HWND wnd) {
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICON));
    if (!IsUsableIcon(icon)) icon = reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICONSM));
    return IsUsableIcon(icon) ? icon : nullptr;
}

} // namespace

TTaskButton::TTaskButton(TComponent* owner) : TStyleSpeed(owner) {
    FWinClassName = "TTaskButton";
    SetStyle(sbWin95);
    Margin = 2;
    Spacing = 2;
    SetGroupIndex(1);
    SetAllowAllUp(true);
    BoldOnDown = true;
    FLeft = -64;
}

void TTaskButton::CreateParams(TCreateParams& p) {
    TStyleSpeed::CreateParams(p);
    // The layout changes the widths: the whole face is drawn again.
    p.ClassStyle |= CS_HREDRAW | CS_VREDRAW;
}

void TTaskButton::WndProc(TMessage& m) {
    // A second click soon after the first (activate, then minimise) is a
    // click of its own, not a double click.
    if (m.Msg == WM_LBUTTONDBLCLK) m.Msg = WM_LBUTTONDOWN;
    if (m.Msg == WM_WINDOWPOSCHANGED) {
        // The new place is taken from the message itself: the layout moves
        // many buttons at once, and each question to the system costs.
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
        if (!(wp->flags & SWP_NOMOVE)) {
            FLeft = wp->x;
            FTop = wp->y;
        }
        if (!(wp->flags & SWP_NOSIZE)) {
            FWidth = wp->cx;
            FHeight = wp->cy;
        }
        m.Result = 0;
        return;
    }
    TStyleSpeed::WndProc(m);
}

bool TTaskButton::FormAlive() const {
    return Form && Window && IsWindow(Window) && OwnControl(Window) == static_cast<TControl*>(Form);
}

void TTaskButton::SetWindow(HWND wnd) {
    Window = wnd;
    Task = WindowTask(wnd);
    TControl* c = OwnControl(wnd);
    Form = dynamic_cast<TForm*>(c);
    Kind = tkProgram;
    if (Form) {
        TTaskKind k = tkProgram;
        if (auto* iw = dynamic_cast<TIconWindow*>(Form)) Kind = iw->IsExplorerOwned() ? tkExplorerFolder : tkFolder;
        else if (TaskbarParts.KindOfForm && TaskbarParts.KindOfForm(Form, k)) Kind = k;
        else if (Form->Name == "FindForm" || Form->Name == "Find") Kind = tkFind;
        else if (Form->Name == "TaskManager") Kind = tkTaskManager;
    }
    UpdateGlyph();
    UpdateCaption();
}

void TTaskButton::UpdateGlyph() {
    auto* bar = dynamic_cast<TTaskbar*>(Owner());
    const TColor back = Color();
    const TBitmap* pic = nullptr;
    if (bar) {
        if (Kind == tkFind || Kind == tkTaskManager) pic = bar->KindPicture(Kind);
        else if (Kind == tkFolder && IconWindowTask) pic = bar->KindPicture(tkFolder);
        else if (Kind == tkExplorerFolder && ExplorerTask) pic = bar->KindPicture(tkExplorerFolder);
    }
    if (pic && !pic->Empty()) {
        CopyBitmap(*pic, Glyph);
        Invalidate();
        return;
    }
    // The window's own icon: its class icon where the system shares it;
    // else the icon the shell remembered for the program it started last;
    // else the icon of the program's file; else the shell's program icon.
    HICON icon = nullptr;
    if (Form || (Window && WindowTask(Window) == GetCurrentProcessId())) icon = OwnWindowIcon(Window);
    else if (Window) icon = ForeignClassIcon(Window);
    if (!icon && Task) {
        if (const TBitmap* g = bar ? bar->LaunchedGlyph(Task, back) : nullptr) {
            CopyBitmap(*g, Glyph);
            Invalidate();
            return;
        }
    }
    if (!icon && bar) {
        std::string path = bar->ModuleOfTask(Task);
        if (const TBitmap* g = path.empty() ? nullptr : bar->ProgramGlyph(path, back)) {
            CopyBitmap(*g, Glyph);
            Invalidate();
            return;
        }
    }
    if (!icon) icon = ProgIcon ? ProgIcon : LoadIconA(nullptr, IDI_APPLICATION);
    MakeSmallIconBitmap(icon, Glyph, back);
    Glyph.SetPixel(0, 15, ColorToRGB(back));
    Invalidate();
}

void TTaskButton::UpdateCaption() {
    if (Form && !FormAlive()) return;   // gone: the next purge takes the button away
    std::string title = WindowTitle(Window, 126);
    Title = title;
    std::string text = title;
    if (Kind == tkFolder) {
        auto* iw = dynamic_cast<TIconWindow*>(Form);
        Hint = iw && iw->Dir ? iw->Dir->PathNoSlash() : title;
        if (!FullFolderPath && title.size() > 3 && title[1] == ':' && title[2] == '\\') {
            std::string last = ExtractFileName(title);
            if (!last.empty()) text = last;
        }
    } else {
        Hint = title;
    }
    const int room = Width() - 6 - (Glyph.Empty() ? 0 : 18);
    if (text == FittedText && room == FittedRoom) return;
    std::string fitted = FitCaption(text);
    FittedText = text;
    FittedRoom = room;
    if (fitted != Caption()) SetCaption(fitted);
}

std::string TTaskButton::FitCaption(const std::string& text) {
    std::string s = text;
    if (DocNameFirst) {
        std::vector<std::string> names;
        if (Form) {
            if (Application) names.push_back(Application->Title());
        } else {
            auto* bar = dynamic_cast<TTaskbar*>(Owner());
            if (bar) names.push_back(BaseName(bar->ModuleOfTask(Task)));
            names.push_back(WindowClassName(Window));
        }
        s = DocNameFirstTitle(s, names, DocNameLower);
    }
    int room = Width() - 6 - (Glyph.Empty() ? 0 : 18);
    if (room <= 0) return std::string();
    // Fitted in the bold face that the button takes while it is down, so
    // the text is never cut when it goes down.
    if (auto* bar = dynamic_cast<TTaskbar*>(Owner())) return FitTextWithEllipsis(s, bar->CaptionCanvas(), room);
    TFont bold;
    bold.Assign(Font());
    bold.SetStyle(TFontStyles(bold.Style() | fsBold));
    TCanvas canvas(nullptr);
    canvas.Font = &bold;
    return FitTextWithEllipsis(s, canvas, room);
}

} // namespace quorvex
