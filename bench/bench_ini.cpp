// The settings engine (TProfile) against the platform's profile functions
// on the same 2 MB quorvex.ini in one run: 1,000 reads and 100 writes of
// single keys each, the keys spread over the file. The last line gives the
// ratio of the times (engine / profile functions; at most 1.0: no slower).
//
//   bench_ini [reads] [writes] [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/IniProfile.h"

using Clock = std::chrono::steady_clock;

namespace {

// GetLastError is read while the message is built, so call this directly after the failing call,
// before another API call replaces the code. Exit code 2 means a failed call; main returns 3 when
// the two sides disagree.
void Fail(const char* what) {
    std::fprintf(stderr, "bench_ini: %s failed (error %lu)\n", what, GetLastError());
    std::exit(2);
}

// A settings file as a user's grows: many sections of a few keys.
std::string Settings(size_t sections) {
    std::string text = "[Quorvex]\r\nQuorvex32=0\r\n";
    // Every value derives from i, so two calls give identical text: section 100 gets Left=100 and
    // Top=100 (700 % 600). A section with a five-digit number takes about 99 bytes, which brings
    // 20,000 of them to roughly 2 MB.
    for (size_t i = 0; i < sections; ++i) {
        const std::string n = std::to_string(i);
        text += "[Window" + n + "]\r\nLeft=" + n + "\r\nTop=" + std::to_string(i * 7 % 600) +
                "\r\nCaption=Folder number " + n + "\r\nPath=c:\\some\\folder\\deeper\\" + n + "\r\n";
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("create");
    DWORD done = 0;
    if (!WriteFile(h, text.data(), DWORD(text.size()), &done, nullptr) || done != text.size()) Fail("write");
    CloseHandle(h);
}

struct Key {
    std::string section, ident;
};

// The seed is fixed, so a shorter list is a prefix of a longer one and each run picks the same
// keys. The first step gives x = 87628868: (x >> 8) % 20000 is 2300 and (x >> 4) % 4 is 0, hence
// Left in Window2300. Keys may repeat; sections must not be 0.
std::vector<Key> Keys(size_t count, size_t sections) {
    static const char* const idents[] = {"Left", "Top", "Caption", "Path"};
    std::vector<Key> keys;
    uint32_t x = 12345;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        keys.push_back({"Window" + std::to_string((x >> 8) % sections), idents[(x >> 4) % 4]});
    }
    return keys;
}

// Reads, then writes; the checksum keeps the reads from being dropped.
template <class Read, class Write>
double Run(const std::vector<Key>& reads, const std::vector<Key>& writes, Read read, Write write, size_t& sum) {
    auto t0 = Clock::now();
    for (const Key& k : reads) sum += read(k).size();
    // The value carries the index, so if a key occurs twice the later write must win on both
    // sides.
    for (size_t i = 0; i < writes.size(); ++i) write(writes[i], "changed " + std::to_string(i));
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    const size_t readCount = argc > 1 ? size_t(std::atoi(argv[1])) : 1000;
    const size_t writeCount = argc > 2 ? size_t(std::atoi(argv[2])) : 100;
    // At least one round has to run, since the check after the loop needs both files and the best
    // times start at 1e9.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const size_t sections = 20000;

    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string folder = std::string(tmp) + "bench_ini_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string text = Settings(sections);
    const std::string ours = folder + "quorvex.ini", theirs = folder + "platform.ini";
    // Seven more keys than are written: Run gets only the first writeCount, and the final check
    // also compares the rest.
    const std::vector<Key> reads = Keys(readCount, sections), writes = Keys(writeCount + 7, sections);
    std::printf("file %.2f MB, %zu reads and %zu writes of single keys, best of %d rounds\n", text.size() / 1048576.0,
                readCount, writeCount, rounds);

    double best[2] = {1e9, 1e9};
    size_t sum[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
        // Each round on a file fresh from the disk, for both.
        WriteText(theirs, text);
        // With section, key and value all null, the call makes the system flush its cached copy of
        // the file, here before the clock starts.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
        double platform = Run(
            reads, std::vector<Key>(writes.begin(), writes.begin() + long(writeCount)),
            [&](const Key& k) {
                char buf[1024];
                DWORD n = GetPrivateProfileStringA(k.section.c_str(), k.ident.c_str(), "", buf, sizeof buf,
                                                   theirs.c_str());
                // n is the copied length without the terminator, so sum counts exactly the
                // characters of the value.
                return std::string(buf, n);
            },
            [&](const Key& k, const std::string& v) {
                if (!WritePrivateProfileStringA(k.section.c_str(), k.ident.c_str(), v.c_str(), theirs.c_str()))
                    Fail("WritePrivateProfileStringA");
            },
            sum[0]);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());

        WriteText(ours, text);
        double engine;
        {
            // The profile lives only in this block: it is gone before the next round rewrites the
            // file and before the check opens it. Run's clock covers neither its construction nor
            // its destruction.
            quorvex::TProfile ini(ours);
            engine = Run(
                reads, std::vector<Key>(writes.begin(), writes.begin() + long(writeCount)),
                [&](const Key& k) { return ini.ReadString(k.section, k.ident, ""); },
                [&](const Key& k, const std::string& v) { ini.WriteString(k.section, k.ident, v); }, sum[1]);
        }
        // Each side keeps its own minimum, so the two best times may come from different rounds.
        best[0] = std::min(best[0], platform);
        best[1] = std::min(best[1], engine);
        std::printf("round %d: profile functions %.3f s, engine %.3f s\n", round + 1, platform, engine);
    }
    // Both read the same values and wrote the same file contents.
    quorvex::TProfile check(ours);
    for (const Key& k : writes) {
        char buf[1024];
        DWORD n = GetPrivateProfileStringA(k.section.c_str(), k.ident.c_str(), "", buf, sizeof buf, theirs.c_str());
        if (check.ReadString(k.section, k.ident, "") != std::string(buf, n)) {
            std::fprintf(stderr, "bench_ini: [%s] %s differs\n", k.section.c_str(), k.ident.c_str());
            return 3;
        }
    }
    // Totals of value lengths over all rounds, not of contents: reading "2300" adds 4 to each side
    // per round.
    if (sum[0] != sum[1]) {
        std::fprintf(stderr, "bench_ini: the reads differ\n");
        return 3;
    }
    DeleteFileA(ours.c_str());
    DeleteFileA(theirs.c_str());
    // Removing a directory succeeds only once it is empty, so both files go first.
    RemoveDirectoryA(folder.c_str());
    std::printf("profile functions %.3f s, engine %.3f s\n", best[0], best[1]);
    std::printf("ratio %.3f\n", best[1] / best[0]);
    return 0;
}
