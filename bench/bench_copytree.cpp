// The shell's folder copy (confirmations off, the progress box shown and
// checked after every chunk) against CopyFileExA over the same files in one
// run: a tree of 2,000 files of 20 KB (40 MB) in 20 folders. The last line
// gives the ratio of the throughputs (above 1: the shell is faster).
//
//   bench_copytree [file count] [file bytes]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "shell/ProgressBox.h"
#include "common/SettingsGroups.h"
#include "framework/StdCtrls.h"
#include "common/Strings.h"

using namespace quorvex;
using Clock = std::chrono::steady_clock;

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "bench_copytree: %s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

void MakeFile(const std::string& path, size_t size, uint32_t seed) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("create");
    std::vector<uint32_t> buf((size + 3) / 4);
    for (auto& w : buf) w = (seed = seed * 1664525u + 1013904223u);
    DWORD done = 0;
    if (!WriteFile(h, buf.data(), DWORD(size), &done, nullptr)) Fail("write");
    CloseHandle(h);
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA fd{};
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..") continue;
            std::string p = path + "\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
            else DeleteFileA(p.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

// The baseline: the same tree walked and copied with CopyFileExA.
void SystemCopyTree(const std::string& s, const std::string& t) {
    CreateDirectoryA(t.c_str(), nullptr);
    WIN32_FIND_DATAA fd{};
    HANDLE h = FindFirstFileA((s + "\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.cFileName[0] == '.') continue;
        std::string a = s + "\\" + fd.cFileName, b = t + "\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) SystemCopyTree(a, b);
        else if (!CopyFileExA(a.c_str(), b.c_str(), nullptr, nullptr, nullptr, 0)) Fail("CopyFileExA");
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

template <class F> double Time(const std::string& target, F copy) {
    RemoveTree(target);
    auto t0 = Clock::now();
    copy();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    size_t bytes = argc > 2 ? size_t(std::atoll(argv[2])) : 20 * 1024;
    vcl::InitApplication("bench_copytree");
    vcl::RegisterStdControls();
    InitFileOps();
    CreateProgressBox();
    ConfirmCopyFile = ConfirmCopyFolder = ConfirmReplace = false;

    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string root = AddSlash(tmp) + "bench_copytree_" + std::to_string(GetCurrentProcessId());
    std::string src = root + "\\src", a = root + "\\sys", b = root + "\\shell";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA(src.c_str(), nullptr);
    const int folders = 20;
    for (int f = 0; f < folders; ++f) CreateDirectoryA((src + "\\d" + std::to_string(f)).c_str(), nullptr);
    for (int i = 0; i < count; ++i)
        MakeFile(src + "\\d" + std::to_string(i % folders) + "\\f" + std::to_string(i) + ".dat", bytes, uint32_t(i));

    double bestSys = 1e9, bestShell = 1e9;
    // Alternating rounds, the best of each side: a busy machine slows a
    // round now and then, and it must not decide the ratio.
    for (int r = 0; r < 5; ++r) {
        bestSys = std::min(bestSys, Time(a, [&] { SystemCopyTree(src, a); }));
        bestShell = std::min(bestShell, Time(b, [&] {
                                 ProgressBox->Start(pmCopying, count);
                                 ResetYesToAll();
                                 CopyFolderTo(src, b);
                                 ProgressBox->Finish();
                             }));
    }
    TFolderStats st;
    GetFolderStats(st, b, true);
    if (st.Files != count) Fail("shell copy (file count)");
    RemoveTree(root);
    double mb = double(bytes) * count / 1048576.0;
    std::printf("tree of %d files, %.1f MB: CopyFileExA %.1f MB/s, shell %.1f MB/s\n", count, mb, mb / bestSys,
                mb / bestShell);
    std::printf("ratio %.2f\n", bestSys / bestShell);
    vcl::DoneApplication();
    return 0;
}
