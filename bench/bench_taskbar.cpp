// The taskbar keeping up with another program: a peer process of this
// benchmark's own makes 100 top-level windows and then destroys them. Timed
// here: from the peer's first window until the bar shows (has laid out and
// painted) a button for each of them, and from its first destroyed window
// until the bar shows none; the baseline is the peer's own time to make and
// to destroy them. The last line gives the best ratio of three rounds
// (bar / peer; the goal is at most 1.5). Beside it: one relayout and paint
// of 100 buttons, in ms.
//
//   bench_taskbar [window count] [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/TaskbarBench.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/ShellMsg.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/ExtCtrls.h"
#include "taskbar/Task.h"

using namespace quorvex;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::printf("bench_taskbar: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

double Seconds(int64_t ticks) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(ticks) / double(f.QuadPart);
}

// Handles this program's messages until PRED holds; false after MS.
template <class P> bool PumpUntil(P pred, int ms) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
            if (pred()) return true;
        }
        if (pred()) return true;
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

int ButtonsOf(TTaskbar& bar, DWORD pid) {
    int n = 0;
    for (TTaskButton* b : bar.Buttons) n += b->Task == pid;
    return n;
}

// The bar shows what it has: laid out and painted.
bool Shows(TTaskbar& bar) {
    if (bar.LayoutPending()) return false;
    UpdateWindow(bar.Handle());
    return true;
}

struct TRound {
    double Peer, Bar;
};

TRound Round(TTaskbar& bar, int count) {
    HANDLE make = CreateEventA(nullptr, TRUE, FALSE, taskbench::MakeEvent);
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, taskbench::MadeEvent);
    HANDLE destroy = CreateEventA(nullptr, TRUE, FALSE, taskbench::DestroyEvent);
    HANDLE destroyed = CreateEventA(nullptr, TRUE, FALSE, taskbench::DestroyedEvent);
    HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(taskbench::TTimes),
                                      taskbench::TimesBlock);
    if (!make || !made || !destroy || !destroyed || !block) Fail("cannot make the events");
    auto* times = static_cast<taskbench::TTimes*>(MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(taskbench::TTimes)));
    *times = taskbench::TTimes{};

    std::string exe = ApplicationPath + "taskbar_peer.exe";
    std::string cmd = "\"" + exe + "\" " + std::to_string(count);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        Fail("cannot start " + exe);
    CloseHandle(pi.hThread);
    const DWORD pid = pi.dwProcessId;
    PumpUntil([] { return false; }, 300);   // the peer is up and waiting

    SetEvent(make);
    if (!PumpUntil([&] { return ButtonsOf(bar, pid) == count && Shows(bar); }, 60000))
        Fail("the bar never showed all " + std::to_string(count) + " buttons (" + std::to_string(ButtonsOf(bar, pid)) + ")");
    const int64_t allShown = taskbench::Now();
    if (WaitForSingleObject(made, 30000) != WAIT_OBJECT_0) Fail("the peer did not make its windows");

    SetEvent(destroy);
    if (!PumpUntil([&] { return ButtonsOf(bar, pid) == 0 && Shows(bar); }, 60000)) Fail("buttons stayed");
    const int64_t noneShown = taskbench::Now();
    if (WaitForSingleObject(destroyed, 30000) != WAIT_OBJECT_0) Fail("the peer did not destroy its windows");
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);

    TRound r;
    r.Peer = Seconds((times->MakeEnd - times->MakeStart) + (times->DestroyEnd - times->DestroyStart));
    // The bar's times run from the same starts; the bar cannot be done
    // before the peer is.
    r.Bar = Seconds((std::max(allShown, times->MakeEnd) - times->MakeStart) +
                    (std::max(noneShown, times->DestroyEnd) - times->DestroyStart));
    std::printf("%d windows: peer %.1f ms (make %.1f, destroy %.1f), bar %.1f ms (all shown %.1f, none %.1f)\n", count,
                r.Peer * 1000, Seconds(times->MakeEnd - times->MakeStart) * 1000,
                Seconds(times->DestroyEnd - times->DestroyStart) * 1000, r.Bar * 1000,
                Seconds(allShown - times->MakeStart) * 1000, Seconds(noneShown - times->DestroyStart) * 1000);
    UnmapViewOfFile(times);
    for (HANDLE h : {make, made, destroy, destroyed, block}) CloseHandle(h);
    return r;
}

// One relayout and paint of COUNT buttons (the rows changed and back).
double Relayout(TTaskbar& bar, int count) {
    std::vector<HWND> own;
    for (int i = 0; i < count; ++i) {
        std::string title = "Layout window " + std::to_string(i + 1);
        own.push_back(CreateWindowExA(0, "STATIC", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr));
        bar.AddButton(own.back());
    }
    bar.FlushLayout();
    UpdateWindow(bar.Handle());
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
        TaskbarRowCount = (i % 2) ? 1 : 2;
        auto t0 = std::chrono::steady_clock::now();
        bar.ArrangeButtons();
        RedrawWindow(bar.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    TaskbarRowCount = 1;
    for (HWND h : own) {
        bar.RemoveButton(h);
        DestroyWindow(h);
    }
    bar.FlushLayout();
    return best * 1000;
}

} // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 100;
    if (count <= 0 || count > 1000) count = 100;
    vcl::InitApplication("Quorvex Bench");
    vcl::RegisterStdControls();
    vcl::RegisterExtControls();
    InitFileUtils();
    InitEnvUtils();
    InitShellMsg();
    InitHooks();
    if (!HooksAvailable) Fail("SENTINEL.DLL is missing: " + HooksLoadError);
    InitSettingsGroups();
    ReadWindowsSettings();

    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    IniFolder = std::string(tmp) + "qxtaskbench\\";
    CreateDirectoryA(IniFolder.c_str(), nullptr);
    HANDLE f = CreateFileA((IniFolder + "quorvex.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char ini[] = "[Taskbar]\r\nStayVisible=1\r\nAnimate=0\r\nHideMinApps=0\r\nArrangeMin=0\r\n";
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, ini, DWORD(sizeof ini - 1), &written, nullptr);
        CloseHandle(f);
    }
    OpenMainIni();
    LoadSettings();

    auto* bar = vcl::CreateForm<TTaskbar>(vcl::Application);
    PumpUntil([] { return false; }, 300);

    double best = 1e9;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    for (int round = 0; round < rounds; ++round) {
        TRound r = Round(*bar, count);
        best = std::min(best, r.Bar / r.Peer);
    }
    std::printf("relayout and paint of %d buttons: %.2f ms\n", count, Relayout(*bar, count));
    delete bar;
    DeleteFileA((IniFolder + "quorvex.ini").c_str());
    RemoveDirectoryA(IniFolder.c_str());
    std::printf("taskbar / peer: %.2f\n", best);
    return 0;
}
