// A file stream with the field forms of the program's binary files:
// little-endian 16-bit words, bytes and strings of a length byte and up to
// 255 characters.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quorvex {

// Opens an existing file with an open mode of FileOpenChecked
// (fmOpenRead...), or creates (or empties) one with fmCreate.
constexpr unsigned fmCreate = 0xFFFF;

class TStreamer {
public:
    // Raises the file exceptions of FileOpenChecked and FileCreateChecked.
    TStreamer(const std::string& fileName, unsigned mode);
    virtual ~TStreamer();
    TStreamer(const TStreamer&) = delete;
    TStreamer& operator=(const TStreamer&) = delete;

    // The bytes moved; a read past the end moves fewer and raises nothing.
    // A write that fails raises EFileWriteError (EInsufficientSpace when the
    // disk is full).
    size_t Read(void* buffer, size_t count);
    void Write(const void* buffer, size_t count);
    int64_t Seek(int64_t offset, DWORD origin = FILE_BEGIN);
    int64_t Position() const;
    int64_t Size() const;
    const std::string& FileName() const { return FFileName; }

    void WriteWord(uint16_t value);
    void WriteByte(uint8_t value);
    // Raises ETextTooLong for a text of more than 255 bytes.
    void WriteString(const std::string& s);
    // A field that the file ends in: its missing bytes read as 0, so a
    // string gives the characters that are there.
    uint16_t ReadWord();
    uint8_t ReadByte();
    std::string ReadString();

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
    std::string FFileName;
};

} // namespace quorvex
