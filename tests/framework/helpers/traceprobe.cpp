// qvxtrace [setting]: writes one trace line ("probe" and a text with
// accents) and, on standard output, how often the trace's arguments were
// evaluated. With "setting" the program turns the trace on as the shell does
// for its setting.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "framework/Trace.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "setting") == 0) vcl::SetTraceEnabled(true);
    int evaluated = 0;
    QV_TRACE("probe " << ++evaluated << " gr\xC3\xBC\xC3\x9F" "e");
    std::printf("evaluated %d\n", evaluated);
    std::fflush(stdout);
    return 0;
}
