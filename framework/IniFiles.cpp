#include "framework/IniFiles.h"

#include <windows.h>

#include <vector>

#include "framework/SysUtils.h"

namespace vcl {

namespace {

const char* OrNull(const std::string& s) { return s.c_str(); }

// Profile strings into a buffer that grows until the whole value fits.
// Terminators: a value fits when the call returned less than size - 1
// (size - 2 for the double-zero lists).
std::string ProfileRead(const char* section, const char* key, const char* def, const std::string& file, bool list) {
    std::vector<char> buf(1024);
    for (;;) {
        DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), DWORD(buf.size()), file.c_str());
        DWORD limit = DWORD(buf.size()) - (list ? 2 : 1);
        if (n < limit || buf.size() >= (64u << 20)) return std::string(buf.data(), n);
        buf.resize(buf.size() * 4);
    }
}

void SplitList(const std::string& raw, TStrings& strings) {
    size_t i = 0;
    while (i < raw.size()) {
        size_t j = raw.find('\0', i);
        if (j == std::string::npos) j = raw.size();
        if (j > i) strings.Add(raw.substr(i, j - i));
        i = j + 1;
    }
}

} // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const {
    return ProfileRead(OrNull(section), OrNull(ident), def.c_str(), FFileName, false);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), FFileName.c_str())) {
        DWORD e = GetLastError();
        throw Exception("Unable to write to " + FFileName + ". " + SysErrorMessage(e));
    }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    std::string s = ReadString(section, ident, "");
    int64_t v;
    if (!TryStrToInt(s, v) || v < INT32_MIN || v > INT32_MAX) return def;
    return int(v);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
    strings.BeginUpdate();
    strings.Clear();
    SplitList(ProfileRead(section.c_str(), nullptr, "", FFileName, true), strings);
    strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
    TStringList keys;
    ReadSection(section, keys);
    strings.BeginUpdate();
    strings.Clear();
    for (int i = 0; i < keys.Count(); ++i) strings.Add(keys[i] + "=" + ReadString(section, keys[i], ""));
    strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings) const {
    std::vector<char> buf(4096);
    for (;;) {
        DWORD n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), FFileName.c_str());
        if (n < buf.size() - 2 || buf.size() >= (64u << 20)) {
            strings.BeginUpdate();
            strings.Clear();
            SplitList(std::string(buf.data(), n), strings);
            strings.EndUpdate();
            return;
        }
        buf.resize(buf.size() * 4);
    }
}

bool TIniFile::SectionExists(const std::string& section) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.Count() > 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    TStringList keys;
    ReadSection(section, keys);
    return keys.IndexOf(ident) >= 0;
}

void TIniFile::EraseSection(const std::string& section) {
    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, FFileName.c_str());
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, FFileName.c_str());
}

void TIniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, FFileName.c_str()); }

} // namespace vcl
