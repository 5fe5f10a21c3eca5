// Opening a folder window (the folder scanned, the window made, sized,
// placed and shown, until its first paint has ended) against the scan of
// the same folder by the folder model alone, for folders of 1,000 and
// 10,000 files. The last line gives the larger ratio (window / scan; the
// goal is at most 1.5: opening adds at most half of the scan).
//
//   bench_folderwin [small count] [large count] [clean]
//
// The folders (qxwin_N in the temporary folder) are kept for later runs;
// "clean" removes them at the end.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchFolders.h"
#include "framework/ExtCtrls.h"
#include "shell/FolderModel.h"
#include "framework/Forms.h"
#include "shell/IconWin.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "framework/StdCtrls.h"

using namespace quorvex;
using Clock = std::chrono::steady_clock;

namespace {

void Fail(const char* what) { bench::Fail("bench_folderwin", what); }
std::string MakeFolder(int count) { return bench::MakeFolder("bench_folderwin", "qxwin_", count, 4321u, 'w'); }
using bench::RemoveFolder;

// The baseline: the folder model's scan.
double Scan(const std::string& folder, int& found) {
    auto t0 = Clock::now();
    TDirectory d(folder);
    d.SetFilter("*.*");
    d.Scan();
    found = d.Count();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

int LastWidth = 0, LastHeight = 0;

// The child windows of the last window opened: their styles, places and
// visibility, for a copy of the same shape made by the system alone.
struct ChildShape {
    DWORD style, exStyle;
    RECT rect;
    SCROLLINFO vert;
};
std::vector<ChildShape> LastChildren;

BOOL CALLBACK NoteChild(HWND h, LPARAM parent) {
    if (GetParent(h) != HWND(parent)) return TRUE;
    ChildShape c{};
    c.style = DWORD(GetWindowLongA(h, GWL_STYLE));
    c.exStyle = DWORD(GetWindowLongA(h, GWL_EXSTYLE));
    GetWindowRect(h, &c.rect);
    MapWindowPoints(nullptr, HWND(parent), reinterpret_cast<POINT*>(&c.rect), 2);
    c.vert.cbSize = sizeof c.vert;
    c.vert.fMask = SIF_ALL;
    if (!(c.style & WS_VSCROLL) || !GetScrollInfo(h, SB_VERT, &c.vert)) c.vert.cbSize = 0;
    LastChildren.push_back(c);
    return TRUE;
}

// A window on the folder until its first paint has ended.
double Open(const std::string& folder, int view, int& found) {
    DefaultDisplay = view;
    auto t0 = Clock::now();
    TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, folder, "*.*");
    w->Show();
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    found = w->Grid->Limit();
    LastWidth = w->Width();
    LastHeight = w->Height();
    LastChildren.clear();
    EnumChildWindows(w->Handle(), NoteChild, LPARAM(w->Handle()));
    delete w;
    vcl::Application->ProcessMessages();
    return t;
}

// What the system itself takes for a window of the same frame and size:
// made, shown and painted once (an empty paint), then destroyed. Printed
// for comparison; it is not part of the ratio.
LRESULT CALLBACK BareProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

double BareWindow(int width, int height, bool withMenu, const std::vector<ChildShape>* children = nullptr) {
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BareProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        wc.lpszClassName = "QuorvexBenchBare";
        atom = RegisterClassA(&wc);
        if (!atom) Fail("RegisterClass");
    }
    auto t0 = Clock::now();
    HMENU menu = nullptr;
    if (withMenu) {
        menu = CreateMenu();
        for (const char* item : {"&File", "&Edit", "&View", "&Tools", "&Help"})
            AppendMenuA(menu, MF_POPUP, UINT_PTR(CreatePopupMenu()), item);
    }
    HWND h = CreateWindowExA(0, "QuorvexBenchBare", "Bench",
                             WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN,
                             100, 100, width, height, nullptr, menu, GetModuleHandleA(nullptr), nullptr);
    if (!h) Fail("CreateWindow");
    if (children)
        for (const ChildShape& c : *children) {
            HWND k = CreateWindowExA(c.exStyle, "QuorvexBenchBare", "", c.style & ~WS_VISIBLE, c.rect.left, c.rect.top,
                                     c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, h, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
            if (!k) Fail("CreateWindow (child)");
            if (c.vert.cbSize) SetScrollInfo(k, SB_VERT, &c.vert, FALSE);
            if (c.style & WS_VISIBLE) ShowWindow(k, SW_SHOWNA);
        }
    ShowWindow(h, SW_SHOWNORMAL);
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    DestroyWindow(h);
    vcl::Application->ProcessMessages();
    return t;
}

double Best(const std::function<double()>& run) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) best = std::min(best, run());
    return best;
}

} // namespace

int main(int argc, char** argv) {
    int small = argc > 1 ? std::atoi(argv[1]) : 1000;
    int large = argc > 2 ? std::atoi(argv[2]) : 10000;
    bool clean = argc > 3 && std::string(argv[3]) == "clean";
    vcl::InitApplication("Quorvex Bench");
    vcl::RegisterStdControls();
    vcl::RegisterExtControls();
    InitResource();
    IconList = new TIconlist;
    LoadBuiltinIcons(*IconList);
    InitFolderModel();
    InitIconWin();
    LoadColumnWidths();
    UseDescriptions = false;
    ShowHidSys = false;

    double worst = 0;
    int winW = 0, winH = 0;
    std::vector<ChildShape> shapes;
    for (int count : {small, large}) {
        std::string folder = MakeFolder(count);
        int ns = 0, nw = 0;
        double scan = Best([&] { return Scan(folder, ns); });
        for (int view : {0, 1, 2}) {
            double open = Best([&] { return Open(folder, view, nw); });
            if (nw != ns) {
                std::fprintf(stderr, "bench_folderwin: the window shows %d of %d files\n", nw, ns);
                return 2;
            }
            std::printf("%6d files, view %d: window %.4f s, scan %.4f s, ratio %.2f\n", count, view, open, scan,
                        open / scan);
            worst = std::max(worst, open / scan);
            if (count == small && view == 0) {
                winW = LastWidth;
                winH = LastHeight;
                shapes = LastChildren;
            }
        }
        if (clean) RemoveFolder(folder);
    }
    const double bare = Best([&] { return BareWindow(winW, winH, false); });
    const double menu = Best([&] { return BareWindow(winW, winH, true); });
    const double shaped = Best([&] { return BareWindow(winW, winH, true, &shapes); });
    std::printf("system alone (not in the ratio): an empty %dx%d window made, shown and painted %.4f s, "
                "with a menu bar %.4f s, with the menu bar and %d empty child windows of the folder window's "
                "styles and places %.4f s\n",
                winW, winH, bare, menu, int(shapes.size()), shaped);
    std::printf("ratio %.2f (window opened and painted / folder model's scan, worst view and size; goal <= 1.5)\n",
                worst);
    vcl::DoneApplication();
    return 0;
}
