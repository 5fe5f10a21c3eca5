// A program for STARTER's tests: prints the folder it runs in, its command
// tail (between brackets, so that blanks show) and its arguments, one line
// each. An argument "exit=N" makes it end with exit code N.
#include <windows.h>

#include <cstdlib>
#include <string>

static void Write(const std::string& s) {
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &n, nullptr);
}

int main(int argc, char** argv) {
    char folder[MAX_PATH * 2];
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    Write("folder=" + std::string(folder, n) + "\r\n");
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    if (*p == ' ' || *p == '\t')
        ++p;
    Write("tail=[" + std::string(p) + "]\r\n");
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        Write("arg=" + std::string(argv[i]) + "\r\n");
        if (std::string(argv[i]).rfind("exit=", 0) == 0)
            rc = std::atoi(argv[i] + 5);
    }
    return rc;
}
