// INI files. Every read of a missing file, section or key gives the default
// passed in; values are read whole, whatever their length. A bare file name
// (no folder in it) means the Windows folder's file.
//
// The files are read and written by an engine of our own that looks values
// up as the Windows profile functions do (section and key names without
// regard to case, blanks around names and values trimmed, one pair of
// surrounding quotes removed, the first match wins) and that keeps every
// line, section and key a write does not change byte for byte. A file is
// read once and kept by path, size and time, shared by every TIniFile on it.
//
// Every write replaces the file in one move: the new text is written whole
// beside the old file, flushed, and only then moved over it. A write that
// fails (full disk, read-only file, a folder in the way) raises
// EIniWriteError and leaves the old file as it was. Writes between
// BeginUpdate and the matching EndUpdate (or inside a TIniUpdate) are held
// and reach the file as one replace.
#pragma once
#include <memory>
#include <string>

#include "framework/Classes.h"
#include "framework/SysUtils.h"

namespace vcl {

// A settings file could not be written; the file on disk is unchanged.
class EIniWriteError : public EInOutError {
public:
    EIniWriteError(std::string msg, unsigned long code, std::string file)
        : EInOutError(std::move(msg), code), FileName(std::move(file)) {}
    std::string FileName;
};

namespace ini_detail {
struct TDocument;
}

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile() override;
    // The name as given.
    const std::string& FileName() const { return FFileName; }
    // The full path the engine works on (the Windows folder's for a bare name).
    std::string FullFileName() const;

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
    // Writes what is held of the file (see BeginUpdate) and reads the file
    // again at the next use.
    void UpdateFile();

    // Holds the writes until the matching EndUpdate, which writes them in
    // one replace (and raises EIniWriteError when that fails). Nested
    // calls count; every TIniFile on the same file shares the count.
    void BeginUpdate();
    void EndUpdate();
    // Drops what is held since BeginUpdate: the file is read again.
    void CancelUpdate();

protected:
    std::string FFileName;

private:
    std::shared_ptr<ini_detail::TDocument> Doc() const;
    mutable std::shared_ptr<ini_detail::TDocument> FDoc;
};

// A burst of writes as one replace: BeginUpdate at construction, EndUpdate
// at Commit or at the end of the scope. When the scope is left by an
// exception, what was written so far is still saved, and a failure of that
// save does not hide the first exception.
class TIniUpdate {
public:
    explicit TIniUpdate(TIniFile& ini);
    ~TIniUpdate() noexcept(false);
    TIniUpdate(const TIniUpdate&) = delete;
    TIniUpdate& operator=(const TIniUpdate&) = delete;
    // Writes now; raises EIniWriteError on failure.
    void Commit();

private:
    TIniFile* FIni;
    int FExceptions;
};

// The ANSI code page of the system (not the program's UTF-8 one): text in
// settings files that is not UTF-8 is read in it.
unsigned SystemAnsiCodePage();

// TEXT written whole to PATH through a file beside it that is flushed and
// then moved over PATH; EIniWriteError when any step fails, and then PATH
// is as it was. A read-only PATH, or a folder of that name, is refused.
void WriteFileReplacing(const std::string& path, const std::string& text);

} // namespace vcl
