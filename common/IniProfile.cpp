/*
 * Stores lists, colours, fonts and header widths as plain keys of an ini section, and reads them
 * back. Each composite value is broken down into the string and integer reads and writes of the
 * profile, and the loaders fall back on defaults for missing keys. The methods that write several
 * keys hold a TIniUpdate for their whole length. A list or header is governed by its stored count,
 * so numbered keys beyond it are ignored on reading.
 */
#include "common/IniProfile.h"

#include <windows.h>

#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

void TProfile::RemoveKey(const std::string& section, const std::string& ident) { DeleteKey(section, ident); }

// Works on the lines of the file itself. Only a line with '[' as its first character counts, and
// its last character is dropped as the bracket: "[Main]" gives "Main", a lone "[" an empty name.
// Names are added to what the list already holds.
void TProfile::ListSections(TStrings& strings) const {
    TStringList lines;
    lines.LoadFromFile(FFileName);   // raises EInOutError when it cannot be read
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string s = lines[i];
        if (!s.empty() && s[0] == '[') strings.Add(s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string());
    }
}

void TProfile::StorePairs(const std::string& section, const TStrings& strings) {
    TIniUpdate burst(*this);
    for (int i = 0; i < strings.Count(); ++i) {
        const std::string s = strings[i];
        // Splits at the first '=' only, so "a=b=c" stores "b=c" under "a".
        size_t eq = s.find('=');
        if (eq == std::string::npos) WriteString(section, s, "");
        else WriteString(section, s.substr(0, eq), s.substr(eq + 1));
    }
}

void TProfile::AppendList(const std::string& section, TStrings& strings) const {
    int count = ReadInteger(section, "Count", 0);
    strings.BeginUpdate();
    // A missing entry is added as an empty string, which keeps the later ones at their stored
    // positions.
    for (int i = 0; i < count; ++i) strings.Add(ReadString(section, "S" + std::to_string(i), ""));
    strings.EndUpdate();
}

void TProfile::LoadList(const std::string& section, TStrings& strings) const {
    strings.Clear();
    AppendList(section, strings);
}

// Does not erase: writing 3 strings over 5 leaves S3 and S4 in the section, unread because Count
// is 3. StoreList clears the section first, including keys that are not part of the list.
void TProfile::WriteList(const std::string& section, const TStrings& strings) {
    TIniUpdate burst(*this);
    WriteInteger(section, "Count", strings.Count());
    for (int i = 0; i < strings.Count(); ++i) WriteString(section, "S" + std::to_string(i), strings[i]);
}

void TProfile::StoreList(const std::string& section, const TStrings& strings) {
    TIniUpdate burst(*this);
    EraseSection(section);
    WriteList(section, strings);
}

TColor TProfile::LoadColor(const std::string& section, const std::string& ident, TColor def) const {
    // The default travels through its text form, so a missing key and a stored colour take the
    // same route.
    std::string text = ReadString(section, ident, ColorToString(def));
    try {
        return StringToColor(text);
    } catch (const EConvertError&) {
        return def;
    }
}

void TProfile::StoreColor(const std::string& section, const std::string& ident, TColor color) {
    WriteString(section, ident, ColorToString(color));
}

std::string FontStyleToText(TFontStyles style) {
    std::string s;
    if (style & fsBold) s += "Bold ";
    if (style & fsItalic) s += "Italic ";
    if (style & fsUnderline) s += "Underline ";
    if (style & fsStrikeOut) s += "Strikeout ";
    return s;
}

TFontStyles TextToFontStyle(const std::string& text) {
    // 32 characters are just enough for all four words with their blanks as FontStyleToText writes
    // them: 5 + 7 + 10 + 10.
    std::string t = LowerCase(text.substr(0, 32));
    TFontStyles s = 0;
    if (t.find("bold") != std::string::npos) s |= fsBold;
    if (t.find("italic") != std::string::npos) s |= fsItalic;
    if (t.find("underline") != std::string::npos) s |= fsUnderline;
    if (t.find("strikeout") != std::string::npos) s |= fsStrikeOut;
    return s;
}

// Name, size and colour keep the font's present values when their keys are missing, but a missing
// FontStyle clears all styles. Everything is read before the font is changed.
void TProfile::LoadFont(const std::string& section, TFont& font) const {
    std::string name = ReadString(section, "FontName", font.Name());
    int size = ReadInteger(section, "FontSize", font.Size());
    TColor color = LoadColor(section, "FontColor", font.Color());
    TFontStyles style = TextToFontStyle(ReadString(section, "FontStyle", ""));
    font.SetName(name);
    font.SetSize(size);
    font.SetColor(color);
    font.SetStyle(style);
}

void TProfile::StoreFont(const std::string& section, const TFont& font) {
    TIniUpdate burst(*this);
    WriteString(section, "FontName", font.Name());
    WriteInteger(section, "FontSize", font.Size());
    StoreColor(section, "FontColor", font.Color());
    WriteString(section, "FontStyle", FontStyleToText(font.Style()));
}

void TProfile::LoadHeader(const std::string& section, THeaderWidths& header) const {
    int n = ReadInteger(section, "SectionCount", 1);
    // Bounded by both counts: with 5 stored and 3 present, only Section0 to Section2 are read. The
    // default of -1 marks a missing width, which leaves that section as it is; 0 is a valid width.
    for (int i = 0; i < n && i < header.SectionCount(); ++i) {
        int w = ReadInteger(section, "Section" + std::to_string(i), -1);
        if (w >= 0) header.SetSectionWidth(i, w);
    }
}

void TProfile::StoreHeader(const std::string& section, const THeaderWidths& header) {
    TIniUpdate burst(*this);
    WriteInteger(section, "SectionCount", header.SectionCount());
    for (int i = 0; i < header.SectionCount(); ++i)
        WriteInteger(section, "Section" + std::to_string(i), header.SectionWidth(i));
}

} // namespace quorvex
