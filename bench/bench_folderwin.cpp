// Opening a folder window (the folder scanned, the window made, sized,
// placed and shown, until its first paint has ended) against the scan of
// the same folder by the folder model alone plus what the system itself
// takes for an empty window of the same frame, menu bar and child windows,
// for folders of 1,000 and 10,000 files. The last line gives the largest
// ratio (window / (scan + system's window); the goal is at most 1.3). A
// rubber band drawn over 10,000 items in details view is timed too, each
// step of the mouse until it is painted (goal: at most 16 ms at the
// median), on a line of its own.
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
    std::string largeFolder;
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
            // The system's own window of this window's size and children.
            const int w = LastWidth, h = LastHeight;
            const std::vector<ChildShape> shapes = LastChildren;
            const double system = Best([&] { return BareWindow(w, h, true, &shapes); });
            const double ratio = open / (scan + system);
            std::printf("%6d files, view %d: window %.4f s, scan %.4f s, system's window %.4f s (%dx%d, menu bar, "
                        "%d children), ratio %.2f\n",
                        count, view, open, scan, system, w, h, int(shapes.size()), ratio);
            worst = std::max(worst, ratio);
        }
        if (count == large) largeFolder = folder;
        else if (clean) RemoveFolder(folder);
    }

    // A rubber band over the large folder in details view: each mouse step
    // handled and painted.
    {
        DefaultDisplay = 2;
        TIconWindow* w = TIconWindow::CreateForFolder(vcl::Application, largeFolder, "*.*");
        w->Show();
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        HWND g = w->Grid->Handle();
        RECT r{};
        GetClientRect(g, &r);
        // Beside the first row's name: free space of the row, where a band starts.
        const int x0 = r.right - 12, y0 = 4;
        SendMessageA(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        std::vector<double> steps;
        for (int i = 1; i <= 120; ++i) {
            const int x = x0 - (i * 3) % (r.right - 20), y = std::min(int(r.bottom) - 2, y0 + i * 2);
            auto t0 = Clock::now();
            SendMessageA(g, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            GdiFlush();
            steps.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        auto t0 = Clock::now();
        SendMessageA(g, WM_LBUTTONUP, 0, MAKELPARAM(x0 - 100, int(r.bottom) - 2));
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
        const double release = std::chrono::duration<double>(Clock::now() - t0).count();
        const int selected = w->Grid->SelCount();
        std::sort(steps.begin(), steps.end());
        std::printf("rubber band over %d items in details view: median step %.2f ms, slowest %.2f ms, release %.2f ms "
                    "(%d selected; goal: median <= 16 ms)\n",
                    w->Grid->Limit(), steps[steps.size() / 2] * 1000, steps.back() * 1000, release * 1000, selected);
        delete w;
        ClipCursor(nullptr);
        vcl::Application->ProcessMessages();
        if (clean) RemoveFolder(largeFolder);
    }
    std::printf("ratio %.2f (window opened and painted / (folder model's scan + the system's own window of the same "
                "frame, menu bar and children), worst view and size; goal <= 1.3)\n",
                worst);
    vcl::DoneApplication();
    return 0;
}
