// Drops files onto the window at a screen point with an OLE drag of CF_HDROP
// data, made by this process: qvxdropsend X Y NAME...
// Exit code 0 when a target took the drop, 1 when none did, 2 on bad use.
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/components/DropServ.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 4) return 2;
    POINT pt{std::atoi(__argv[1]), std::atoi(__argv[2])};
    std::vector<std::string> names;
    for (int i = 3; i < __argc; ++i) names.push_back(__argv[i]);
    SetCursorPos(pt.x, pt.y);
    HWND target = WindowFromPoint(pt);
    POINT client = pt;
    if (target) ScreenToClient(target, &client);
    const int rc = quorvex::OleDropFiles(names, client) ? 0 : 1;
    OleUninitialize();
    return rc;
}
