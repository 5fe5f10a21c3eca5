// qvxshellsend: posts to the running shell as the companion programs do.
//   shell CODE [LPARAM]   the registered message with CODE and a number
//   atom CODE TEXT        a new global atom holding TEXT as the lParam
//   post HWND MSG WPARAM LPARAM   any message to any window (hex HWND)
//   flood CODE COUNT      the registered message with CODE, COUNT times
//   sweep CODE            CODE with every atom number from 0xC000 to 0xFFFF
// Exit code 0 when the message was posted.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "common/ShellMsg.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string what = argv[1];
    if (what == "shell") {
        WPARAM code = WPARAM(std::strtoul(argv[2], nullptr, 0));
        LPARAM lp = argc > 3 ? LPARAM(LONG(std::strtol(argv[3], nullptr, 0))) : 0;
        return quorvex::PostShellCommand(code, lp) ? 0 : 1;
    }
    if (what == "atom" && argc > 3) {
        ATOM a = GlobalAddAtomA(argv[3]);
        if (!a) return 1;
        if (!quorvex::PostShellCommand(WPARAM(std::strtoul(argv[2], nullptr, 0)), LPARAM(a))) {
            GlobalDeleteAtom(a);
            return 1;
        }
        return 0;
    }
    if (what == "flood" && argc > 3) {
        WPARAM code = WPARAM(std::strtoul(argv[2], nullptr, 0));
        long count = std::strtol(argv[3], nullptr, 0);
        for (long i = 0; i < count; ++i)
            if (!quorvex::PostShellCommand(code, 0)) return 1;
        return 0;
    }
    if (what == "sweep") {
        WPARAM code = WPARAM(std::strtoul(argv[2], nullptr, 0));
        for (unsigned a = 0xC000; a <= 0xFFFF; ++a)
            if (!quorvex::PostShellCommand(code, LPARAM(a))) return 1;
        return 0;
    }
    if (what == "post" && argc > 5) {
        HWND h = reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 16));
        UINT msg = UINT(std::strtoul(argv[3], nullptr, 0));
        WPARAM wp = WPARAM(std::strtoull(argv[4], nullptr, 0));
        LPARAM lp = LPARAM(std::strtoull(argv[5], nullptr, 0));
        return PostMessageA(h, msg, wp, lp) ? 0 : 1;
    }
    return 2;
}
