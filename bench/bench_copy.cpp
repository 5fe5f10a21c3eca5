// The copy engine against the system's CopyFileExA on the same files in one
// run: one large file and many small ones. The last line gives the ratio of
// the throughputs (above 1: the engine is faster).
//
//   bench_copy [large MB] [small file count] [small file bytes]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/Links.h"
#include "common/Strings.h"

using namespace quorvex;
using Clock = std::chrono::steady_clock;

namespace {

std::string Folder;

void Fail(const char* what) {
    std::fprintf(stderr, "bench_copy: %s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

void MakeFile(const std::string& path, int64_t size) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("create");
    std::vector<uint32_t> buf(1 << 18);
    uint32_t x = uint32_t(size);
    while (size > 0) {
        for (auto& w : buf) w = (x = x * 1664525u + 1013904223u);
        DWORD part = DWORD(std::min<int64_t>(size, int64_t(buf.size() * 4))), done = 0;
        if (!WriteFile(h, buf.data(), part, &done, nullptr)) Fail("write");
        size -= part;
    }
    CloseHandle(h);
}

void Remove(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(f.c_str());
    }
}

// Seconds for copying every source to its target with Copy.
bool Fresh = true; // targets removed before each round, else replaced

template <class F>
double Time(const std::vector<std::string>& sources, const std::vector<std::string>& targets, F copy) {
    if (Fresh) Remove(targets);
    auto t0 = Clock::now();
    for (size_t i = 0; i < sources.size(); ++i) copy(sources[i], targets[i]);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void SystemCopy(const std::string& s, const std::string& t) {
    if (!CopyFileExA(s.c_str(), t.c_str(), nullptr, nullptr, nullptr, 0)) Fail("CopyFileExA");
}

// The engine as the file operations use it: each round is one batch.
void EngineCopy(const std::string& s, const std::string& t) { CopyFileData(s, t); }

template <class F>
double TimeBatch(const std::vector<std::string>& sources, const std::vector<std::string>& targets, F copy) {
    BeginFileCopies();
    double t = Time(sources, targets, copy);
    EndFileCopies();
    return t;
}

// Best of several interleaved rounds of both: the ratio of throughputs.
double Ratio(const char* label, const std::vector<std::string>& src, const std::vector<std::string>& a,
             const std::vector<std::string>& b, int rounds, int64_t bytes) {
    double bestSys = 1e9, bestEng = 1e9;
    for (int r = 0; r < rounds; ++r) {
        bestSys = std::min(bestSys, Time(src, a, SystemCopy));
        bestEng = std::min(bestEng, TimeBatch(src, b, EngineCopy));
    }
    double mb = double(bytes) / 1048576.0;
    std::printf("%-34s CopyFileExA %8.1f MB/s   CopyFileData %8.1f MB/s   ratio %.2f\n", label, mb / bestSys,
                mb / bestEng, bestSys / bestEng);
    std::fflush(stdout);
    if (Fresh) {
        Remove(a);
        Remove(b);
    }
    return bestSys / bestEng;
}

} // namespace

int main(int argc, char** argv) {
    InitFileUtils();
    int largeMB = argc > 1 ? std::atoi(argv[1]) : 256;
    int smallCount = argc > 2 ? std::atoi(argv[2]) : 2000;
    int smallSize = argc > 3 ? std::atoi(argv[3]) : 4096;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    Folder = std::string(tmp) + "qvxbench" + std::to_string(GetCurrentProcessId()) + "\\";
    ForceFolder(Folder + "small\\");

    std::vector<std::string> large{Folder + "large.bin"}, largeA{Folder + "large.a"}, largeB{Folder + "large.b"};
    MakeFile(large[0], int64_t(largeMB) << 20);
    std::vector<std::string> small, smallA, smallB;
    for (int i = 0; i < smallCount; ++i) {
        std::string base = Folder + "small\\f" + std::to_string(i);
        small.push_back(base + ".dat");
        smallA.push_back(base + ".a");
        smallB.push_back(base + ".b");
        MakeFile(small.back(), smallSize);
    }

    // The chunk size: how each one does on the large file, and how long the
    // longest gap between two calls of the progress hook is (Cancel waits
    // at most that long).
    const size_t chosen = CopyBufferSize;
    for (size_t chunk : {size_t(8192), size_t(65536), size_t(262144), size_t(1 << 20)}) {
        CopyBufferSize = chunk;
        char label[64];
        std::snprintf(label, sizeof label, "large, chunk %zu", chunk);
        Ratio(label, large, largeA, largeB, 2, int64_t(largeMB) << 20);
        double maxGap = 0;
        auto last = Clock::now();
        FileOpsLinks.CopyCallback = [&] {
            auto now = Clock::now();
            maxGap = std::max(maxGap, std::chrono::duration<double>(now - last).count());
            last = now;
        };
        last = Clock::now();
        CopyFileData(large[0], largeB[0]);
        FileOpsLinks.CopyCallback = nullptr;
        Remove(largeB);
        std::printf("%-34s longest wait for the progress hook %.1f ms\n", "", maxGap * 1000);
    }
    CopyBufferSize = chosen;

    char label[64];
    std::snprintf(label, sizeof label, "large %d MB, chunk %zu", largeMB, chosen);
    double rLarge = Ratio(label, large, largeA, largeB, 3, int64_t(largeMB) << 20);
    std::snprintf(label, sizeof label, "%d files of %d bytes", smallCount, smallSize);
    double rSmall = Ratio(label, small, smallA, smallB, 3, int64_t(smallCount) * smallSize);
    // Replacing existing files: the engine writes a temporary file and
    // moves it over the old one.
    Fresh = false;
    Time(small, smallA, SystemCopy);
    Time(small, smallB, SystemCopy);
    std::snprintf(label, sizeof label, "%d files of %d bytes, replaced", smallCount, smallSize);
    double rReplace = Ratio(label, small, smallA, smallB, 3, int64_t(smallCount) * smallSize);
    Fresh = true;
    Remove(smallA);
    Remove(smallB);

    Remove(small);
    Remove(large);
    RemoveDirectoryA((Folder + "small").c_str());
    RemoveDirectoryA(Folder.c_str());
    std::printf("CopyFileData / CopyFileExA throughput: large %.2f, small %.2f, replaced %.2f, lowest %.2f\n",
                rLarge, rSmall, rReplace, std::min({rLarge, rSmall, rReplace}));
    return 0;
}
