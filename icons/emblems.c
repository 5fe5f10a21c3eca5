/* EMBLEMS.DLL holds only icons. The library's entry does nothing but report
   success, and its one export, WEP, does nothing. */
#include <windows.h>

BOOL WINAPI EmblemsEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}

int WINAPI WEP(int param) {
    (void)param;
    return 1;
}
