#include "common/EnvUtils.h"

#include <windows.h>

#include "common/Strings.h"
#include "framework/SysUtils.h"

namespace quorvex {

vcl::TStringList* EnvList = nullptr;

namespace {
void DoneEnvUtils() {
    delete EnvList;
    EnvList = nullptr;
}
} // namespace

void CopyEnvironment() {
    delete EnvList;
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
}

void InitEnvUtils() {
    CopyEnvironment();
    vcl::AddExitProc(DoneEnvUtils);
}

std::string ExpandEnvVars(const std::string& s, size_t maxLen) {
    std::string t = s;
    size_t p = 0;
    while (p + 1 < t.size()) {
        // A '%' in the last position never opens a reference.
        while (p + 1 < t.size() && t[p] != '%') ++p;
        if (p + 1 >= t.size()) break;
        size_t q = t.find('%', p + 1);
        if (q == std::string::npos) break;
        std::string name = t.substr(p + 1, q - p - 1);
        std::string value = (EnvList && !name.empty()) ? EnvList->Values(name) : std::string();
        t.replace(p, q - p + 1, value);
        // Go on behind the inserted value; it is never looked at again.
        p += value.size();
    }
    if (t.size() > maxLen)
        throw ETextTooLong("\"" + s + "\" expands to more than " + std::to_string(maxLen) + " characters.");
    return t;
}

} // namespace quorvex
