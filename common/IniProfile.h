// The shell's INI file object: the layouts of lists, name-value pairs,
// fonts, colours and header widths inside one section.
#pragma once
#include <string>

#include "framework/Graphics.h"
#include "framework/IniFiles.h"

namespace quorvex {

// What the header-width layout needs of a header control.
class THeaderWidths {
public:
    virtual ~THeaderWidths() = default;
    virtual int SectionCount() const = 0;
    virtual int SectionWidth(int i) const = 0;
    virtual void SetSectionWidth(int i, int width) = 0;
};

class TProfile : public vcl::TIniFile {
public:
    using vcl::TIniFile::TIniFile;

    void RemoveKey(const std::string& section, const std::string& ident);
    // The names of the sections, read from the file as text: every line
    // that starts with '[' gives its text from the second to the
    // next-to-last character. EInOutError when the file cannot be read.
    void ListSections(vcl::TStrings& strings) const;
    // Each Name=Value line becomes key Name with the value after the first
    // '='; the section is not erased first.
    void StorePairs(const std::string& section, const vcl::TStrings& strings);
    // List layout: Count, then S0, S1...
    void AppendList(const std::string& section, vcl::TStrings& strings) const;
    void LoadList(const std::string& section, vcl::TStrings& strings) const;
    void WriteList(const std::string& section, const vcl::TStrings& strings);
    void StoreList(const std::string& section, const vcl::TStrings& strings);
    // A colour text (clWindow, $00FF8000); text that is no colour gives Default.
    vcl::TColor LoadColor(const std::string& section, const std::string& ident, vcl::TColor def) const;
    void StoreColor(const std::string& section, const std::string& ident, vcl::TColor color);
    // FontName, FontSize, FontColor, FontStyle.
    void LoadFont(const std::string& section, vcl::TFont& font) const;
    void StoreFont(const std::string& section, const vcl::TFont& font);
    // SectionCount, then Section0, Section1... in pixels.
    void LoadHeader(const std::string& section, THeaderWidths& header) const;
    void StoreHeader(const std::string& section, const THeaderWidths& header);
};

// The style words of a font ("Bold Italic "), and back.
std::string FontStyleToText(vcl::TFontStyles style);
vcl::TFontStyles TextToFontStyle(const std::string& text);

} // namespace quorvex
