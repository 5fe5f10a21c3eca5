// Folders of the benchmarks: a flat folder of COUNT small files under the
// temporary folder, made once and reused while it holds that many files.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// Says what failed, with the system's error, and ends the benchmark.
[[noreturn]] inline void Fail(const char* program, const char* what) {
    std::fprintf(stderr, "%s: %s failed (error %lu)\n", program, what, GetLastError());
    std::exit(2);
}

// NAME plus the count names the folder; SEED and LETTER make the file
// names, so that two benchmarks never share a folder.
inline std::string MakeFolder(const char* program, const std::string& name, int count, uint32_t seed, char letter) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + name + std::to_string(count) + "\\";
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
    uint32_t x = seed;
    static const char* const exts[] = {"txt", "doc", "dat", "bmp", "ini", "log"};
    for (int i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        char file[64];
        std::snprintf(file, sizeof file, "%c%08x_%d.%s", letter, x, i, exts[x % 6]);
        HANDLE h = CreateFileA((folder + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            Fail(program, "create");
        }
        DWORD done = 0;
        std::string data(x % 97, 'x');
        if (!data.empty()) WriteFile(h, data.data(), DWORD(data.size()), &done, nullptr);
        CloseHandle(h);
    }
    return folder;
}

// Removes a folder made by MakeFolder with its files.
inline void RemoveFolder(const std::string& folder) {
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

} // namespace bench
