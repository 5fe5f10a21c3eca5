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

#include "ExtCtrls.h"
#include "FolderModel.h"
#include "Forms.h"
#include "IconWin.h"
#include "Resource.h"
#include "SettingsGroups.h"
#include "StdCtrls.h"

using namespace quorvex;
using Clock = std::chrono::steady_clock;

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "bench_folderwin: %s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

std::string MakeFolder(int count) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "qxwin_" + std::to_string(count) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    int have = 0;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "*").c_str(), &fd);
    if (f != INVALID_HANDLE_VALUE) {
        do have += !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        while (FindNextFileA(f, &fd));
        FindClose(f);
    }
    if (have == count) return folder;
    uint32_t x = 4321;
    static const char* const exts[] = {"txt", "doc", "dat", "bmp", "ini", "log"};
    for (int i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        char name[64];
        std::snprintf(name, sizeof name, "w%08x_%d.%s", x, i, exts[x % 6]);
        HANDLE h = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            Fail("create");
        }
        DWORD done = 0;
        std::string data(x % 97, 'x');
        if (!data.empty()) WriteFile(h, data.data(), DWORD(data.size()), &done, nullptr);
        CloseHandle(h);
    }
    return folder;
}

void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

// The baseline: the folder model's scan.
double Scan(const std::string& folder, int& found) {
    auto t0 = Clock::now();
    TDirectory d(folder);
    d.SetFilter("*.*");
    d.Scan();
    found = d.Count();
    return std::chrono::duration<double>(Clock::now() - t0).count();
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
    delete w;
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
        }
        if (clean) RemoveFolder(folder);
    }
    std::printf("ratio %.2f (window opened and painted / folder model's scan, worst view and size; goal <= 1.5)\n",
                worst);
    vcl::DoneApplication();
    return 0;
}
