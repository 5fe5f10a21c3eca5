// INI files through the Windows profile functions. Every read of a missing
// file, section or key gives the default passed in; values are read whole,
// whatever their length. A bare file name means the Windows folder's file.
#pragma once
#include <string>

#include "framework/Classes.h"

namespace vcl {

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    const std::string& FileName() const { return FFileName; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    // Decimal or hexadecimal ($1F, 0x1F); anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    // Stored as 1 or 0; read as an integer, true when not 0.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    // The key names of a section, in file order.
    void ReadSection(const std::string& section, TStrings& strings) const;
    // The Name=Value lines of a section, in file order.
    void ReadSectionValues(const std::string& section, TStrings& strings) const;
    // The names of every section of the file.
    void ReadSections(TStrings& strings) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);
    // Writes what the system holds of the file in its cache.
    void UpdateFile();

protected:
    std::string FFileName;
};

} // namespace vcl
