// A folder scan of the folder model (masks, items, sorted insertion)
// against a bare FindFirstFileA/FindNextFileA loop with std::sort over the
// same names, for folders of 10,000 and 50,000 files, in each sort order.
// The last line gives the largest ratio (model time / bare time; the goal
// is at most 2.0) and how the cost grows against n log n.
//
//   bench_scan [small count] [large count] [clean]
//
// The folders (qxscan_N in the temporary folder) are made once and kept
// for later runs, since making 50,000 files takes minutes under Wine;
// "clean" removes them at the end.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchFolders.h"
#include "shell/FolderModel.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"

using namespace quorvex;
using Clock = std::chrono::steady_clock;

namespace {

void Fail(const char* what) { bench::Fail("bench_scan", what); }
std::string MakeFolder(int count) { return bench::MakeFolder("bench_scan", "qxscan_", count, 12345u, 'f'); }
using bench::RemoveFolder;

// The baseline: names lower-cased and sorted.
double Bare(const std::string& folder, size_t& found) {
    auto t0 = Clock::now();
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) Fail("find");
    do {
        if (fd.cFileName[0] == '.') continue;
        names.push_back(LowerName(fd.cFileName));
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    found = names.size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Model(const std::string& folder, int order, size_t& found) {
    auto t0 = Clock::now();
    TDirectory d(folder);
    d.SortOrder = order;
    d.SetFilter("*.*");
    d.Scan();
    found = size_t(d.Count());
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    return t;
}

double Best(const std::function<double()>& run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, run());
    return best;
}

} // namespace

int main(int argc, char** argv) {
    int small = argc > 1 ? std::atoi(argv[1]) : 10000;
    int large = argc > 2 ? std::atoi(argv[2]) : 50000;
    bool clean = argc > 3 && std::string(argv[3]) == "clean";
    IconList = new TIconlist;   // the look-up of each type's icon, without the bitmaps
    InitFolderModel();
    UseDescriptions = false;
    ShowHidSys = false;

    double worst = 0, modelSmall = 0, modelLarge = 0;
    for (int count : {small, large}) {
        std::string folder = MakeFolder(count);
        size_t nb = 0, nm = 0;
        double bare = Best([&] { return Bare(folder, nb); });
        double byName = 0;
        for (int order : {soName, soType, soSize, soDate}) {
            double model = Best([&] { return Model(folder, order, nm); });
            if (nm != nb) {
                std::fprintf(stderr, "bench_scan: model listed %zu of %zu files\n", nm, nb);
                return 2;
            }
            if (order == soName) byName = model;
            std::printf("%6d files, order %d: model %.3f s, bare %.3f s, ratio %.2f\n", count, order, model, bare,
                        model / bare);
            worst = std::max(worst, model / bare);
        }
        (count == small ? modelSmall : modelLarge) = byName;
        if (clean) RemoveFolder(folder);
    }
    double nlogn = (double(large) * std::log(double(large))) / (double(small) * std::log(double(small)));
    std::printf("growth %d -> %d files: %.2f (n log n: %.2f)\n", small, large, modelLarge / modelSmall, nlogn);
    std::printf("ratio %.2f (model / bare FindFirstFileA loop with std::sort, worst order and size; goal <= 2.0)\n",
                worst);
    return 0;
}
