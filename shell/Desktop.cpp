#include "shell/Desktop.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "common/ControlUtils.h"
#include "common/SoundDialogs.h"
#include "common/TextUtils.h"
#include "framework/ForeignWindows.h"
#include "framework/FormIcons.h"
#include "framework/Trace.h"
#include "common/DriveInfo.h"
#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "shell/FolderModel.h"
#include "shell/IconWin.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "framework/Handles.h"
#include "resources/StringIds.h"
#include "framework/TestHooks.h"

using namespace vcl;

namespace quorvex {

TDesktop* DesktopManager = nullptr;

namespace {

// Entries of [Folders] and shortcuts read from a file that may have been
// edited by hand: a count beyond this is not believed.
constexpr int kMaxStoredEntries = 1000;
constexpr int kIconSize = 32;

const char* const kFolders = "Folders";
const char* const kDesktopSection = "Desktop";
const char* const kNumShorts = "NumShorts";
const char* const kWindowPositions = "Window positions";

std::string ShortcutSection(int i) { return "Shortcut" + std::to_string(i); }

bool IsLiveForm(const TForm* f) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == f) return !f->Destroying();
    return false;
}

bool ProgressShowing() {
    return ProgressBox && ProgressBox->HandleAllocated() && IsWindowVisible(ProgressBox->Handle());
}

// The pushed cursor of a block, popped however the block ends.
struct TCursorPush {
    explicit TCursorPush(TDesktop& d, int cursor) : D(d) { D.SetCursor(cursor); }
    ~TCursorPush() { D.ReleaseCursor(); }
    TDesktop& D;
};

// Runs every call even when one raises; the first exception passes on.
class TFirstError {
public:
    template <class F> void Run(F&& f) {
        try {
            f();
        } catch (...) {
            if (!FError) FError = std::current_exception();
        }
    }
    // Inside a catch block: keeps the exception being handled.
    void Capture() {
        if (!FError) FError = std::current_exception();
    }
    void Rethrow() {
        if (FError) std::rethrow_exception(FError);
    }

private:
    std::exception_ptr FError;
};

int ReadBoundedCount(const TProfile& ini, const std::string& section, const std::string& key) {
    return std::clamp(ini.ReadInteger(section, key, 0), 0, kMaxStoredEntries);
}

// ---- The icons on the desktop: every visible top-level window with a
// minimise box; a form of ours shown as its icon counts through its icon.

struct TCandidate {
    HWND Wnd;
    TForm* Form;   // one of our forms, else null
};

TForm* OwnFormOf(HWND h) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        if (f->Destroying()) continue;
        if ((f->HandleAllocated() && f->Handle() == h) || (f->IconWindow() && f->IconWindow() == h)) return f;
    }
    return nullptr;
}

struct TEnumState {
    std::vector<TCandidate> List;
};

BOOL CALLBACK CollectCandidate(HWND h, LPARAM lp) {
    auto* st = reinterpret_cast<TEnumState*>(lp);
    if (!IsWindowVisible(h)) return TRUE;
    if (TForm* f = OwnFormOf(h)) {
        bool iconic = f->IconWindow() == h;
        if (!iconic && !(GetWindowLongA(h, GWL_STYLE) & WS_MINIMIZEBOX)) return TRUE;
        for (const TCandidate& c : st->List)
            if (c.Form == f) return TRUE;
        st->List.push_back({f->Handle(), f});
        return TRUE;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) return TRUE;   // our own helper windows
    if (!(GetWindowLongA(h, GWL_STYLE) & WS_MINIMIZEBOX)) return TRUE;
    st->List.push_back({h, nullptr});
    return TRUE;
}

std::vector<TCandidate> IconCandidates() {
    TEnumState st;
    EnumWindows(CollectCandidate, reinterpret_cast<LPARAM>(&st));
    return st.List;
}

POINT MinPosOf(const TCandidate& c) { return c.Form ? c.Form->IconPosition() : GetMinPosition(c.Wnd); }

bool IsMinimised(const TCandidate& c) { return c.Form ? c.Form->WindowState() == wsMinimized : IsIconic(c.Wnd) != 0; }

void MoveIcon(const TCandidate& c, POINT p) {
    if (c.Form) c.Form->SetIconPosition(p);
    else SetMinPosition(c.Wnd, p);
}

bool IsDesktopIconForm(const TForm* f) {
    if (!f) return false;
    if (f == static_cast<const TForm*>(DesktopForms.Computer) || f == static_cast<const TForm*>(DesktopForms.Bin))
        return true;
    return dynamic_cast<const TDesktopShortcut*>(f) != nullptr;
}

// A handle of another program's window that may be arranged. Other
// programs' windows are only ever asked without waiting for them: their
// state comes from the system, and what is done to them is asynchronous.
bool TakesPart(HWND h) {
    if (!IsWindow(h) || !IsWindowVisible(h) || IsIconic(h)) return false;
    RECT r;
    return GetWindowRect(h, &r) && !IsRectEmpty(&r);
}

std::vector<HWND> PartakingWindows(const std::vector<HWND>& windows) {
    std::vector<HWND> out;
    for (HWND h : windows)
        if (TakesPart(h)) {
            if (IsZoomed(h)) ShowWindowNoWait(h, SW_RESTORE);
            out.push_back(h);
        }
    return out;
}

// The band that windows are tiled in: the work area, across the screen.
RECT TileBand() {
    RECT wa = DesktopWorkArea();
    return RECT{0, wa.top, Screen->Width(), wa.bottom};
}

// Shares the band among the windows that take part, one beside or below the
// other, in list order.
void TileWindows(const std::vector<HWND>& windows, bool horizontally) {
    std::vector<HWND> list = PartakingWindows(windows);
    std::vector<RECT> rects = TileRects(int(list.size()), TileBand(), horizontally);
    for (size_t i = 0; i < list.size(); ++i) {
        const RECT& r = rects[i];
        SetWindowPosNoWait(list[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_SHOWWINDOW | SWP_NOZORDER);
    }
}

} // namespace

// ---- Geometry

int SnapToGrid(int a, int g) {
    if (g <= 0) return a;
    int r = a % g;
    if (r == 0) return a;
    int lo = a - r, hi = lo + g;
    return std::abs(a - lo) < std::abs(hi - a) ? lo : hi;
}

POINT LineUpPlace(POINT p, const RECT& work, int gx, int gy) {
    gx = std::max(gx, 1);
    gy = std::max(gy, 1);
    const int x0 = (gx - kIconSize) / 2 + 2;
    const int cols = std::max<int>(1, (work.right - work.left - 2) / gx);
    const int rows = std::max<int>(1, (work.bottom - work.top) / gy);
    int col = SnapToGrid(p.x - x0 - work.left, gx) / gx;
    int row = SnapToGrid(p.y - 2 - work.top, gy) / gy;
    col = std::clamp(col, 0, cols - 1);
    row = std::clamp(row, 0, rows - 1);
    return POINT{work.left + x0 + col * gx, work.top + 2 + row * gy};
}

std::vector<POINT> ShortcutPlaces(int count, const RECT& work, int gx, int gy) {
    gx = std::max(gx, 1);
    gy = std::max(gy, 1);
    const int x0 = (gx - kIconSize) / 2 + 2;
    const int cols = std::max<int>(1, (work.right - work.left - 2) / gx);
    const int rows = std::max<int>(1, (work.bottom - work.top) / gy);
    std::vector<POINT> out;
    for (int i = 0; i < count; ++i) {
        // A desktop fuller than the work area starts over in the first
        // column rather than leave the screen.
        int col = (i / rows) % cols, row = i % rows;
        out.push_back(POINT{work.left + x0 + col * gx, work.top + 2 + row * gy});
    }
    return out;
}

std::vector<POINT> TaskIconPlaces(int count, const RECT& work, int screenHeight, int cx, int cy,
                                  int minAppHeight) {
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    const int x0 = std::max(0, (cx - kIconSize) / 2);
    int y0 = screenHeight - (minAppHeight + kIconSize);
    if (y0 + cy > work.bottom) y0 = work.bottom - cy;
    if (y0 < work.top) y0 = work.top;
    const int cols = std::max<int>(1, (work.right - work.left) / cx);
    const int rows = std::max<int>(1, (y0 - work.top) / cy + 1);
    std::vector<POINT> out;
    for (int i = 0; i < count; ++i) {
        int col = i % cols, row = (i / cols) % rows;
        out.push_back(POINT{work.left + x0 + col * cx, y0 - row * cy});
    }
    return out;
}

std::vector<RECT> TileRects(int count, const RECT& band, bool horizontally) {
    std::vector<RECT> out;
    if (count <= 0) return out;
    const int total = horizontally ? band.bottom - band.top : band.right - band.left;
    const int each = total / count;
    int pos = horizontally ? band.top : band.left;
    for (int i = 0; i < count; ++i) {
        int size = each + (i == count - 1 ? total % count : 0);
        if (horizontally) out.push_back(RECT{band.left, pos, band.right, pos + size});
        else out.push_back(RECT{pos, band.top, pos + size, band.bottom});
        pos += size;
    }
    return out;
}

std::vector<int> CascadeOffsets(int count, int w, int h, int screenWidth, int screenHeight, int step) {
    std::vector<int> out;
    int o = 0;
    for (int i = 0; i < count; ++i) {
        if (o > 0 && (o + w > screenWidth || o + h > screenHeight)) o = 0;
        out.push_back(o);
        o += step;
    }
    return out;
}

RECT DesktopWorkArea() {
    RECT wa{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
    if (StayVisible) {
        int th = TaskbarLinks.TaskbarHeightProc();
        if (th > 0) {
            if (TopTaskbar) wa.top = std::max<LONG>(wa.top, th);
            else wa.bottom = std::min<LONG>(wa.bottom, GetSystemMetrics(SM_CYSCREEN) - th);
        }
    }
    return wa;
}

// ---- TDesktop

TDesktop::TDesktop(TComponent* owner) : TComponent(owner) {
    CascadeStep = GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXFRAME);
    DesktopManager = this;
    // Minimised windows find their icon places above the taskbar's band.
    vcl::IconRowsArea = DesktopWorkArea;
    TDesktopLinks& l = DesktopLinks;
    l.SetCursor = [this](int cursor) { SetCursor(cursor); };
    l.ReleaseCursor = [this] { ReleaseCursor(); };
    l.OpenFolder = [this](const std::string& path) { OpenFolder(path); };
    l.OpenOrRefreshFolder = [this](const std::string& path) { OpenOrRefreshFolder(path); };
    l.CloseFolderWindows = [this](const std::string& path) { CloseFolderWindows(path); };
    l.RenameFolderPaths = [this](const std::string& o, const std::string& n) { RenameFolderPaths(o, n); };
    l.UpdateFileEntry = [this](const std::string& path) { UpdateFileEntry(path); };
    l.AddWindow = [this](TIconWindow* w) { AddWindow(w); };
    l.RemoveWindow = [this](TIconWindow* w) { RemoveWindow(w); };
    l.WindowOf = [this](const std::string& path) { return WindowOf(path); };
    l.RefreshFolder = [this](const std::string& path) { RefreshFolder(path); };
    l.RefreshChangedFolders = [this] { RefreshChangedFolders(); };
    l.MinimizeFolderWindows = [this] { MinimizeFolderWindows(); };
    l.SaveDesktop = [this] { Save(); };
    l.EnableFormsProc = [this](bool enable) { EnableForms(enable); };
}

TDesktop::~TDesktop() {
    BeginDestroy();
    vcl::IconRowsArea = nullptr;
    // Each window unregisters itself while it is freed; one that does not
    // loses its line here.
    while (WindowList.Count() > 0) {
        auto* w = static_cast<TIconWindow*>(WindowList.Objects(0));
        std::string key = WindowList.Get(0);
        delete w;
        if (WindowList.Count() > 0 && WindowList.Get(0) == key && WindowList.Objects(0) == w) WindowList.Delete(0);
    }
    if (DesktopManager == this) {
        DesktopManager = nullptr;
        DesktopLinks = TDesktopLinks();
    }
    ArrangeIconicWindows(GetDesktopWindow());
}

void CreateDesktopManager() {
    new TDesktop(Application);
    DesktopManager->SetCursor(crHourGlass);
}

void SaveDesktopWhenSessionEnds() {
    Application->HookMainWindow([](TMessage& m) {
        // Asked by Windows (another task) whether the session may end. Once
        // the Computer window exists, its close query saves instead.
        if (m.Msg == WM_QUERYENDSESSION && DesktopManager && !DesktopForms.Computer && InSendMessage()) {
            try {
                DesktopManager->Save();
            } catch (...) {
                Application->HandleException(Application);
            }
        }
        return false;
    });
}

// ---- Cursors and forms

void TDesktop::SetCursor(int cursor) {
    CursorStack.push_back(Screen->Cursor());
    Screen->SetCursor(TCursor(cursor));
}

void TDesktop::ReleaseCursor() {
    if (CursorStack.empty()) return;
    TCursor c = CursorStack.back();
    CursorStack.pop_back();
    Screen->SetCursor(c);
}

void TDesktop::EnableForms(bool enable) {
    if (!enable) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TForm* f = Screen->Forms(i);
            if (f == ProgressBox || f == ReplaceBox || !f->Enabled()) continue;
            if (std::find(FDisabledForms.begin(), FDisabledForms.end(), f) != FDisabledForms.end()) continue;
            f->SetEnabled(false);
            FDisabledForms.push_back(f);
        }
    } else {
        // Only what was disabled here: a form that a modal dialog disabled
        // stays disabled.
        std::vector<TForm*> forms;
        forms.swap(FDisabledForms);
        for (TForm* f : forms)
            if (IsLiveForm(f)) f->SetEnabled(true);
    }
}

void TDesktop::RepaintScreen() {
    RedrawWindow(nullptr, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW |
                     RDW_FRAME);
}

std::vector<TForm*>& TDesktop::FormsOfClass(const std::function<bool(TForm*)>& is) {
    FormList.clear();
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        if (!f->Destroying() && is(f)) FormList.push_back(f);
    }
    return FormList;
}

std::vector<TForm*> TDesktop::ShortcutForms() {
    return FormsOfClass([](TForm* f) { return dynamic_cast<TDesktopShortcut*>(f) != nullptr; });
}

// ---- Icons

void TDesktop::ArrangeTaskIcons() {
    TCursorPush cursor(*this, crHourGlass);
    const int sh = Screen->Height();
    std::vector<TCandidate> icons;
    for (const TCandidate& c : IconCandidates()) {
        if (IsDesktopIconForm(c.Form)) continue;
        if (c.Form ? !c.Form->IconWindow() && !IsWindowVisible(c.Wnd) : !IsWindowVisible(c.Wnd)) continue;
        if (MinPosOf(c).y >= sh) continue;   // parked below the screen on purpose
        if (IsMinimised(c)) icons.push_back(c);
        else if (!c.Form) SetMinPosition(c.Wnd, POINT{-1, -1});   // the system chooses next time
    }
    std::vector<POINT> places = TaskIconPlaces(int(icons.size()), DesktopWorkArea(), sh,
                                               GetSystemMetrics(SM_CXICONSPACING),
                                               GetSystemMetrics(SM_CYICONSPACING), MinAppHeight);
    for (size_t i = 0; i < icons.size(); ++i) MoveIcon(icons[i], places[i]);
}

void TDesktop::ArrangeShortcuts() {
    TCursorPush cursor(*this, crHourGlass);
    std::vector<TExtForm*> forms;
    for (TExtForm* f : {DesktopForms.Computer, DesktopForms.Bin})
        if (f && f->GetMinimizedPos().x > 0) forms.push_back(f);
    for (const TCandidate& c : IconCandidates())
        if (c.Form && dynamic_cast<TDesktopShortcut*>(c.Form))
            if (auto* e = dynamic_cast<TExtForm*>(c.Form)) forms.push_back(e);
    std::vector<POINT> places = ShortcutPlaces(int(forms.size()), DesktopWorkArea(), DeskGridX, DeskGridY);
    for (size_t i = 0; i < forms.size(); ++i) forms[i]->SetMinimizedPos(places[i]);
}

void TDesktop::LineUpIcons() {
    TCursorPush cursor(*this, crHourGlass);
    const RECT wa = DesktopWorkArea();
    const int sh = Screen->Height();
    for (const TCandidate& c : IconCandidates()) {
        POINT p = MinPosOf(c);
        if (p.x <= -kIconSize || p.y <= -kIconSize || p.y >= sh) continue;
        POINT q = LineUpPlace(p, wa, DeskGridX, DeskGridY);
        if (q.x != p.x || q.y != p.y) MoveIcon(c, q);
    }
}

void TDesktop::RestoreIconPositions() {
    std::vector<TExtForm*> forms;
    for (TExtForm* f : {DesktopForms.Computer, DesktopForms.Bin})
        if (f) forms.push_back(f);
    for (TForm* f : ShortcutForms())
        if (auto* e = dynamic_cast<TExtForm*>(f)) forms.push_back(e);
    for (TExtForm* f : forms) f->SetMinimizedPos(f->MinPosition);
}

// ---- Other programs' windows

void TDesktop::CascadeWindows(const std::vector<HWND>& windows) {
    std::vector<HWND> list = PartakingWindows(windows);
    const int w = Screen->Width() * 3 / 4, h = Screen->Height() / 2;
    std::vector<int> offsets = CascadeOffsets(int(list.size()), w, h, Screen->Width(), Screen->Height(), CascadeStep);
    // From the last to the first: the first ends in front.
    for (size_t i = 0; i < list.size(); ++i) {
        HWND wnd = list[list.size() - 1 - i];
        SetWindowPosNoWait(wnd, HWND_TOP, offsets[i], offsets[i], w, h, SWP_SHOWWINDOW);
    }
}

void TDesktop::TileHorizontally(const std::vector<HWND>& windows) { TileWindows(windows, true); }

void TDesktop::TileVertically(const std::vector<HWND>& windows) { TileWindows(windows, false); }

// ---- Folder windows

std::vector<TIconWindow*> TDesktop::FolderWindows() {
    std::vector<TIconWindow*> out;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* w = dynamic_cast<TIconWindow*>(Screen->Forms(i)))
            if (!w->Destroying() && w->Dir) out.push_back(w);
    return out;
}

TIconWindow* TDesktop::WindowOf(const std::string& path) {
    int i;
    if (!WindowList.Find(FolderKey(path), i)) return nullptr;
    return static_cast<TIconWindow*>(WindowList.Objects(i));
}

void TDesktop::AddWindow(TIconWindow* window) {
    if (!window || !window->Dir) return;
    for (int i = WindowList.Count() - 1; i >= 0; --i)
        if (WindowList.Objects(i) == window) WindowList.Delete(i);
    std::string key = FolderKey(window->Dir->PathNoSlash());
    int i;
    // The newest window of a path is the one found by it.
    if (WindowList.Find(key, i)) WindowList.PutObject(i, window);
    else WindowList.AddObject(key, window);
}

void TDesktop::RemoveWindow(TIconWindow* window) {
    std::string key;
    for (int i = WindowList.Count() - 1; i >= 0; --i)
        if (WindowList.Objects(i) == window) {
            key = WindowList.Get(i);
            WindowList.Delete(i);
        }
    if (key.empty() || Destroying()) return;
    // Another window still showing that folder becomes its window again,
    // so that opening it brings that one forward.
    for (TIconWindow* w : FolderWindows())
        if (w != window && FolderKey(w->Dir->PathNoSlash()) == key) {
            WindowList.AddObject(key, w);
            break;
        }
}

void TDesktop::OpenFolder(const std::string& path) {
    const std::string key = FolderKey(path);
    QV_TRACE("open folder \"" << path << "\" as \"" << key << "\"");
    if (key.empty()) {
        ErrorBoxResFmt(SFolderNotFound, {TrimBlanks(path)});
        return;
    }
    // A path that does not fit is an error, never a shorter folder.
    CheckPathLength(key);
    if (TIconWindow* w = WindowOf(key)) {
        w->ShowNormal();
        return;
    }
    const bool ctrl =
        TestHooks.CtrlKeyDownProc ? TestHooks.CtrlKeyDownProc() : GetAsyncKeyState(VK_CONTROL) < 0;
    if (ctrl != BrowseSame) {
        for (TIconWindow* w : FolderWindows()) {
            if (w->IsExplorerOwned()) continue;
            // The window keeps its folder when the new one is not there.
            if (!IsFolder(key)) {
                ErrorBoxResFmt(SFolderNotFound, {key});
                return;
            }
            w->ChangeFolder(key);
            w->ShowNormal();
            if (w->HandleAllocated()) SetForegroundWindow(w->Handle());
            return;
        }
    }
    if (!IsFolder(key)) {
        ErrorBoxResFmt(SFolderNotFound, {key});
        return;
    }
    TIconWindow* w = TIconWindow::CreateForFolder(Application, key, DefaultFilter);
    w->Show();
}

void TDesktop::OpenOrRefreshFolder(const std::string& path) {
    if (TIconWindow* w = WindowOf(path)) {
        w->RefreshWindow();
        w->ShowNormal();
    } else {
        OpenFolder(path);
    }
}

void TDesktop::RefreshFolder(const std::string& path) {
    if (FileOpBusy()) {
        // After the operation: the folder is complete then.
        std::string key = FolderKey(path);
        RunWhenIdle([key] {
            if (DesktopManager) DesktopManager->RefreshFolder(key);
        });
        return;
    }
    if (TIconWindow* w = WindowOf(path)) w->RefreshWindow();
}

void TDesktop::RefreshChangedFolders() {
    if (ChangedFolders.Count() == 0) return;
    if (FileOpBusy()) {
        // The list stays; the refresh comes when the operation ends.
        if (!FRefreshQueued) {
            FRefreshQueued = true;
            RunWhenIdle([] {
                if (!DesktopManager) return;
                DesktopManager->FRefreshQueued = false;
                DesktopManager->RefreshChangedFolders();
            });
        }
        return;
    }
    // While the progress box shows, the list stays for the next call.
    if (ProgressShowing()) return;
    std::vector<std::string> keys;
    for (int i = 0; i < ChangedFolders.Count(); ++i) keys.push_back(FolderKey(ChangedFolders.Get(i)));
    ChangedFolders.Clear();
    TFirstError err;
    // Exact folders only, in Screen.Forms order.
    for (TIconWindow* w : FolderWindows()) {
        if (std::find(keys.begin(), keys.end(), FolderKey(w->Dir->PathNoSlash())) == keys.end()) continue;
        if (!IsLiveForm(w)) continue;
        err.Run([w] { w->RefreshWindow(); });
    }
    err.Rethrow();
}

void TDesktop::UpdateFileEntry(const std::string& name) {
    TIconWindow* w = WindowOf(ExtractFolder(name));
    if (!w) return;
    WIN32_FIND_DATAA fd{};
    vcl::TFindHandle h(FindFirstFileA(name.c_str(), &fd));
    if (!h.Valid()) return;
    h.Close();
    TSearchRec rec = TSearchRec::FromFind(fd);
    TDirectory* dir = w->Dir;
    int i;
    if (dir->FindName(LowerName(rec.Name), i)) dir->FreeItem(i);
    dir->AddItem(rec);
    dir->Update();
}

void TDesktop::CloseFolderWindows(const std::string& path) {
    if (TIconWindow* w = WindowOf(path)) w->Close();
    CloseSubfolderWindows(path);
}

void TDesktop::CloseSubfolderWindows(const std::string& path) {
    const std::string key = FolderKey(path);
    for (TIconWindow* w : FolderWindows())
        if (IsLiveForm(w) && IsAncestorFolder(key, FolderKey(w->Dir->PathNoSlash()))) w->Close();
}

void TDesktop::CloseParentWindows(const std::string& path) {
    const std::string key = FolderKey(path);
    for (TIconWindow* w : FolderWindows())
        if (IsLiveForm(w) && IsAncestorFolder(FolderKey(w->Dir->PathNoSlash()), key)) w->Close();
}

void TDesktop::CloseOtherFolderWindows(TIconWindow* window) {
    for (TIconWindow* w : FolderWindows())
        if (w != window && IsLiveForm(w)) w->Close();
}

void TDesktop::CloseAllFolderWindows() {
    for (TIconWindow* w : FolderWindows())
        if (IsLiveForm(w)) w->Close();
}

void TDesktop::MinimizeFolderWindows() {
    for (TIconWindow* w : FolderWindows()) w->SetWindowState(wsMinimized);
}

void TDesktop::RenameFolderPaths(const std::string& oldPath, const std::string& newPath) {
    // Both without a trailing backslash, so that the windows can put the
    // new prefix in place of the old.
    const std::string from = FolderKey(oldPath);
    std::string to = TrimBlanks(newPath);
    while (to.size() > 3 && to.back() == '\\') to.pop_back();
    for (TIconWindow* w : FolderWindows())
        if (IsLiveForm(w)) w->RetargetFolder(from, to);
}

void TDesktop::CascadeFolderWindows() {
    std::vector<TIconWindow*> list;
    std::vector<TIconWindow*> all = FolderWindows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->WindowState() != wsMinimized) list.push_back(*it);
    if (list.empty()) return;
    int w = 0, h = 0;
    list.front()->WindowSizeFor(5, 4, w, h);
    std::vector<int> offsets = CascadeOffsets(int(list.size()), w, h, Screen->Width(), Screen->Height(), CascadeStep);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->SetWindowState(wsNormal);
        list[i]->SetBounds(offsets[i], offsets[i], w, h);
    }
}

// ---- Saving and loading

namespace {

BOOL CALLBACK NoteTopLevel(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

} // namespace

std::vector<TIconWindow*> InStackingOrder(std::vector<TIconWindow*> windows) {
    // The system's list of top-level windows runs from the front to the
    // back (hidden ones, such as minimised forms shown as icons, keep their
    // place in it).
    std::vector<HWND> order;
    EnumWindows(NoteTopLevel, reinterpret_cast<LPARAM>(&order));
    auto rank = [&order](TIconWindow* w) {
        if (!w->HandleAllocated()) return order.size();
        auto it = std::find(order.begin(), order.end(), w->Handle());
        return size_t(it - order.begin());
    };
    std::vector<std::pair<size_t, TIconWindow*>> ranked;
    for (TIconWindow* w : windows) ranked.push_back({rank(w), w});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < ranked.size(); ++i) windows[i] = ranked[i].second;
    return windows;
}

void TDesktop::WriteDesktop(TProfile& ini, int& step) {
    auto done = [&step] {
        ++step;
        if (TestHooks.DesktopSaveStepHook) TestHooks.DesktopSaveStepHook(step);
    };
    if (DesktopForms.Computer) {
        DesktopForms.Computer->SavePosition(ini, "Computer");
        done();
    }
    if (DesktopForms.Bin) {
        DesktopForms.Bin->SavePosition(ini, "Bin");
        done();
    }

    // [Folders]: the new list first, then what is left of the old one. The
    // windows from the front one back: loading opens them from the last
    // entry to the first, so the stacking comes back as it was.
    std::vector<std::string> entries;
    if (SaveWindows) {
        for (TIconWindow* w : InStackingOrder(FolderWindows())) {
            w->StorePosition();
            entries.push_back((w->IsExplorerOwned() ? "*" : "") + w->Dir->PathNoSlash());
        }
        for (const std::string& e : FPendingExplorer)
            if (std::find(entries.begin(), entries.end(), e) == entries.end()) entries.push_back(e);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        ini.WriteString(kFolders, "S" + std::to_string(i), entries[i]);
        done();
    }
    ini.WriteInteger(kFolders, "Count", int(entries.size()));
    done();
    if (entries.empty()) {
        ini.EraseSection(kFolders);
    } else {
        TStringList keys;
        ini.ReadSection(kFolders, keys);
        for (int k = 0; k < keys.Count(); ++k) {
            const std::string& key = keys[k];
            bool keep = lstrcmpiA(key.c_str(), "Count") == 0;
            for (size_t i = 0; i < entries.size() && !keep; ++i)
                keep = lstrcmpiA(key.c_str(), ("S" + std::to_string(i)).c_str()) == 0;
            if (!keep) ini.DeleteKey(kFolders, key);
        }
    }
    done();
    if (SaveWindows && WindowPosList) {
        ini.StorePairs(kWindowPositions, *WindowPosList);
        done();
    }

    // Shortcuts, only when the shortcut unit exists: what it cannot read
    // is left as stored.
    if (!ShortcutLinks.CreateShortcutForm.Filled()) return;
    std::vector<TForm*> shorts = ShortcutForms();
    for (size_t i = 0; i < shorts.size(); ++i) {
        std::string section = ShortcutSection(int(i));
        ini.EraseSection(section);
        dynamic_cast<TDesktopShortcut*>(shorts[i])->SaveToIni(ini, section);
        done();
    }
    ini.WriteInteger(kDesktopSection, kNumShorts, int(shorts.size()));
    done();
    // Every [Shortcut<i>] beyond the new count goes, also ones that an
    // earlier count did not cover.
    TStringList sections;
    ini.ReadSections(sections);
    for (int k = 0; k < sections.Count(); ++k) {
        const std::string& s = sections[k];
        if (s.size() <= 8 || lstrcmpiA(s.substr(0, 8).c_str(), "Shortcut") != 0) continue;
        std::string digits = s.substr(8);
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (std::stoi(digits) >= int(shorts.size())) ini.EraseSection(s);
    }
    done();
}

void TDesktop::Save() {
    TCursorPush cursor(*this, crHourGlass);
    BinLinks.TrimBinProc();
    if (!MainIni) return;
    // The whole desktop is one write of the settings file, which puts the
    // new file in place in one move only once it is whole: a failure or a
    // crash at any point leaves the previous desktop whole, and a failure
    // is raised to the caller.
    int step = 0;
    MainIni->BeginUpdate();
    try {
        WriteDesktop(*MainIni, step);
    } catch (...) {
        MainIni->CancelUpdate();
        throw;
    }
    MainIni->EndUpdate();
    ++step;
    if (TestHooks.DesktopSaveStepHook) TestHooks.DesktopSaveStepHook(step);
}

void TDesktop::Load() {
    if (!MainIni) return;
    TCursorPush cursor(*this, crHourGlass);
    TFirstError err;
    // Shortcuts, only when the shortcut unit exists (see WriteDesktop).
    if (ShortcutLinks.CreateShortcutForm.Filled()) {
        const int n = ReadBoundedCount(*MainIni, kDesktopSection, kNumShorts);
        for (int i = 0; i < n; ++i)
            err.Run([&] {
                TForm* f = ShortcutLinks.CreateShortcutForm(Application);
                auto* s = dynamic_cast<TDesktopShortcut*>(f);
                if (!s) {
                    delete f;
                    throw ENotAvailable("The shortcut form cannot read its settings.");
                }
                s->LoadFromIni(*MainIni, ShortcutSection(i));
            });
    }

    std::vector<std::string> entries;
    const int count = ReadBoundedCount(*MainIni, kFolders, "Count");
    for (int i = 0; i < count; ++i) entries.push_back(MainIni->ReadString(kFolders, "S" + std::to_string(i), ""));
    FPendingExplorer.clear();
    // From the last to the first, so that the first ends in front.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::string s = *it;
        const bool explorer = !s.empty() && s[0] == '*';
        if (explorer) s.erase(0, 1);
        // A drive with removable media is not touched at all, not even to
        // look up the spelling of the path.
        const std::string bare = TrimBlanks(s);
        if (bare.size() >= 2 && bare[1] == ':' && std::isalpha(static_cast<unsigned char>(bare[0])) &&
            (GetDriveFlags(bare[0]) & dfRemovableMedium))
            continue;
        const std::string key = FolderKey(bare);
        if (key.empty() || key.size() >= MAX_PATH) continue;
        if (WindowOf(key)) continue;
        if (!(key.size() == 3 && key[1] == ':') && !IsFolder(key)) {
            QV_TRACE("stored folder \"" << s << "\" is gone: not reopened");
            continue;
        }
        if (explorer) {
            // The explorer is not part of the program yet: its entry is
            // kept for the next save.
            if (ExplorerLinks.ShowExplorer.Filled()) err.Run([&] { ExplorerLinks.ShowExplorer(key); });
            else FPendingExplorer.insert(FPendingExplorer.begin(), "*" + key);
            continue;
        }
        try {
            TIconWindow* w = TIconWindow::CreateForFolder(Application, key, DefaultFilter);
            err.Run([w] {
                w->Reposition();
                w->Show();
                w->Update();
            });
        } catch (const EScanError&) {
            // A drive that is not ready: skipped without a message.
        } catch (...) {
            err.Capture();
        }
    }
    err.Rethrow();
}

} // namespace quorvex
