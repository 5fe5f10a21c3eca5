#include "EnvUtils.h"

#include <windows.h>

#include "SysUtils.h"

namespace quorvex {

vcl::TStringList* EnvList = nullptr;

namespace {
void DoneEnvUtils() {
    delete EnvList;
    EnvList = nullptr;
}
} // namespace

void InitEnvUtils() {
    EnvList = new vcl::TStringList();
    wchar_t* block = GetEnvironmentStringsW();
    if (block) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            // "=C:=C:\x" entries are the system's per-drive folders, not variables.
            if (*p == L'=') continue;
            EnvList->Add(vcl::WideToUtf8(p));
        }
        FreeEnvironmentStringsW(block);
    }
    vcl::AddExitProc(DoneEnvUtils);
}

} // namespace quorvex
