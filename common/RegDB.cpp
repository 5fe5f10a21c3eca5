#include "common/RegDB.h"

namespace quorvex {

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    HKEY base = GetBaseKey();
    HKEY h = nullptr;
    LONG r;
    if (key.empty()) {
        // The base key itself, as a handle of its own (an empty name would
        // hand back the base handle, which closing the old key would close).
        r = RegOpenKeyExA(base, nullptr, 0, KEY_READ | KEY_WRITE, &h);
        if (r != ERROR_SUCCESS) r = RegOpenKeyExA(base, nullptr, 0, KEY_READ, &h);
    } else {
        r = RegOpenKeyA(base, key.c_str(), &h);
        if (r != ERROR_SUCCESS && canCreate) r = RegCreateKeyA(base, key.c_str(), &h);
    }
    if (r != ERROR_SUCCESS || !h) return false;
    std::string path = !CurrentKey || CurrentPath.empty() ? key : key.empty() ? CurrentPath : CurrentPath + "\\" + key;
    CloseKey();
    CurrentKey = h;
    CurrentPath = path;
    return true;
}

void TRegistry::CloseKey() {
    if (!CurrentKey) return;
    RegCloseKey(CurrentKey);
    CurrentKey = nullptr;
    CurrentPath.clear();
}

bool TRegistry::DeleteKey(const std::string& key) {
    // An empty name would clear the base key's whole subtree.
    if (key.empty()) return false;
    return RegDeleteTreeA(GetBaseKey(), key.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::EnumKey(int index, std::string& name, int maxLength) {
    name.clear();
    if (index < 0) return false;
    char buf[256];
    if (RegEnumKeyA(GetBaseKey(), DWORD(index), buf, sizeof buf) != ERROR_SUCCESS) return false;
    name = buf;
    if (maxLength >= 0 && name.size() > size_t(maxLength)) name.resize(size_t(maxLength));
    return true;
}

std::string TRegistry::ReadString(const std::string& key) {
    HKEY base = GetBaseKey();
    // The whole value: a cut command line would name another program.
    LONG size = 0;
    if (RegQueryValueA(base, key.c_str(), nullptr, &size) != ERROR_SUCCESS || size <= 0) return {};
    std::string v(size_t(size) + 1, '\0');
    LONG got = LONG(v.size());
    if (RegQueryValueA(base, key.c_str(), v.data(), &got) != ERROR_SUCCESS) return {};
    v.resize(strnlen(v.data(), v.size()));
    return v;
}

void TRegistry::WriteString(const std::string& key, const std::string& value) {
    if (RegSetValueA(GetBaseKey(), key.c_str(), REG_SZ, value.c_str(), DWORD(value.size() + 1)) != ERROR_SUCCESS)
        throw ERegistryException(vcl::Format("Failed to write data to %s", {key}));
}

} // namespace quorvex
