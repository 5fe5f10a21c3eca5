// Building the start menu from a start.ini of 1,000 items in 50 submenus and
// popping up its largest submenu until it has painted, against building the
// same items as a plain menu with the system's own calls (the sections read
// with GetPrivateProfileSection, the entries made with AppendMenu) and
// popping up the same submenu, in the same process. Five alternating
// rounds, the best of each side; the last line is the ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "framework/Forms.h"
#include "taskbar/StartMenu.h"

using namespace quorvex;

namespace {

constexpr int kSubmenus = 50, kItems = 1000;
// The last submenu is the largest: the others hold 19 items each.
constexpr int kSmall = 19, kLargest = kItems - (kSubmenus - 1) * kSmall;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string SubName(int s) { return "Group " + std::to_string(s); }

void WriteStartIni(const std::string& file) {
    std::string text = "[Start]\r\n";
    for (int s = 0; s < kSubmenus; ++s) text += SubName(s) + "*=;;0;;0\r\n";
    for (int s = 0; s < kSubmenus; ++s) {
        text += "[Start\\" + SubName(s) + "]\r\n";
        int n = s == kSubmenus - 1 ? kLargest : kSmall;
        for (int i = 0; i < n; ++i)
            text += "Document " + std::to_string(s) + "-" + std::to_string(i) + "=notepad.exe c:\\docs\\d" +
                    std::to_string(s * 100 + i) + ".txt;c:\\docs;0;;0\r\n";
    }
    HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(f, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(f);
}

HWND Owner = nullptr;

// Ends the menu at the first timer: timers come only once the menu's
// window has painted and its queue is empty.
void CALLBACK EndAtIdle(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

void PopUntilPainted(HWND owner, HMENU menu) {
    SetTimer(nullptr, 0, 1, EndAtIdle);
    SetForegroundWindow(owner);
    TrackPopupMenu(menu, 0, 200, 100, 0, owner, nullptr);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

double OwnRound() {
    auto t0 = std::chrono::steady_clock::now();
    TStartMenu menu(nullptr);
    menu.FileName = StartIniName;
    menu.Load();
    auto t1 = std::chrono::steady_clock::now();
    if (getenv("QVX_BENCH_PHASES")) std::printf("load %.1f ms\n", Seconds(t1 - t0) * 1000);
    TStartMenuItem* largest = menu.Items()->Item(kSubmenus - 1);
    SetTimer(nullptr, 0, 1, EndAtIdle);
    menu.PopupMenuAt(largest->SubMenu, 200, 100, true);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return Seconds(std::chrono::steady_clock::now() - t0);
}

std::vector<std::string> SectionLines(const std::string& section) {
    std::vector<char> buf(1 << 16);
    DWORD n = GetPrivateProfileSectionA(section.c_str(), buf.data(), DWORD(buf.size()), StartIniName.c_str());
    std::vector<std::string> out;
    for (DWORD i = 0; i < n;) {
        std::string line(&buf[i]);
        i += DWORD(line.size() + 1);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

double SystemRound() {
    auto t0 = std::chrono::steady_clock::now();
    HMENU root = CreatePopupMenu();
    HMENU largest = nullptr;
    UINT id = 100;
    for (const std::string& top : SectionLines("Start")) {
        std::string caption = top.substr(0, top.find('='));
        caption.pop_back();   // the "*" of a submenu
        HMENU sub = CreatePopupMenu();
        for (const std::string& line : SectionLines("Start\\" + caption))
            AppendMenuA(sub, MF_STRING, id++, line.substr(0, line.find('=')).c_str());
        AppendMenuA(root, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
        largest = sub;
    }
    PopUntilPainted(Owner, largest);
    DestroyMenu(root);
    return Seconds(std::chrono::steady_clock::now() - t0);
}

} // namespace

int main() {
    vcl::InitApplication("Quorvex Bench");
    InitFileUtils();
    InitEnvUtils();
    InitResource();
    InitHooks();
    InitSettingsGroups();
    ReadWindowsSettings();
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string folder = std::string(tmp) + "qvx_bench_startmenu\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    IniFolder = folder;
    StartIniName = folder + "start.ini";
    OpenMainIni();
    LoadSettings();
    LoadIconResources();
    WriteStartIni(StartIniName);
    Owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "bench", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

    // One round of each to warm the caches (the profile, the icons).
    OwnRound();
    SystemRound();
    double own = 1e9, sys = 1e9;
    for (int r = 0; r < 5; ++r) {
        own = std::min(own, OwnRound());
        sys = std::min(sys, SystemRound());
    }
    std::printf("start menu: %d items in %d submenus, largest %d items\n", kItems, kSubmenus, kLargest);
    std::printf("owner-drawn start menu built and popped: %.1f ms\n", own * 1000);
    std::printf("plain menu of the system, built and popped: %.1f ms\n", sys * 1000);
    std::printf("ratio %.2f\n", own / sys);
    DestroyWindow(Owner);
    DeleteFileA(StartIniName.c_str());
    DeleteFileA((folder + "quorvex.ini").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
