/*
 * Reads and writes the fields of binary files through a Windows file handle, opened by the
 * constructor and closed by the destructor. The field methods all go through Read and Write, which
 * repeat the system call until the whole count is moved or nothing more can be. Every field moves
 * the one file position, so fields must be read in the order and with the types they were written.
 */
#include "common/Streamer.h"

#include <algorithm>

#include "common/FileUtils.h"
#include "common/Strings.h"

namespace quorvex {

TStreamer::TStreamer(const std::string& fileName, unsigned mode) : FFileName(fileName) {
    FHandle = mode == fmCreate ? FileCreateChecked(fileName) : FileOpenChecked(fileName, mode);
}

TStreamer::~TStreamer() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
}

size_t TStreamer::Read(void* buffer, size_t count) {
    size_t total = 0;
    char* p = static_cast<char*>(buffer);
    while (total < count) {
        // The system call takes a 32-bit count, so large requests go in pieces of at most 1 GiB; 3
        // GiB takes at least three calls.
        DWORD part = DWORD(std::min<size_t>(count - total, 1u << 30)), got = 0;
        // A read error ends the loop just as the end of the file does; the caller sees only the
        // smaller count.
        if (!ReadFile(FHandle, p + total, part, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

void TStreamer::Write(const void* buffer, size_t count) {
    size_t total = 0;
    const char* p = static_cast<const char*>(buffer);
    while (total < count) {
        DWORD part = DWORD(std::min<size_t>(count - total, 1u << 30)), put = 0;
        if (!WriteFile(FHandle, p + total, part, &put, nullptr) || put == 0) {
            // Fetched before the messages are built, since other calls could change it. A write
            // that moves nothing yet reports no error is treated as a full disk and gets
            // ERROR_DISK_FULL as its code.
            DWORD e = GetLastError();
            if (e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL || e == ERROR_SUCCESS)
                throw EInsufficientSpace("Insufficient disk space to write " + FFileName, e ? e : ERROR_DISK_FULL);
            throw EFileWriteError("Unable to write " + FFileName + ": " + vcl::SysErrorMessage(e), e);
        }
        total += put;
    }
}

// Returns the new position from the start of the file, or -1 when the move fails.
int64_t TStreamer::Seek(int64_t offset, DWORD origin) {
    LARGE_INTEGER d, r;
    d.QuadPart = offset;
    if (!SetFilePointerEx(FHandle, d, &r, origin)) return -1;
    return r.QuadPart;
}

int64_t TStreamer::Position() const {
    LARGE_INTEGER d, r;
    // Moving by 0 from the current place changes nothing and reports where it is.
    d.QuadPart = 0;
    return SetFilePointerEx(FHandle, d, &r, FILE_CURRENT) ? r.QuadPart : -1;
}

int64_t TStreamer::Size() const {
    LARGE_INTEGER s;
    return GetFileSizeEx(FHandle, &s) ? s.QuadPart : -1;
}

void TStreamer::WriteWord(uint16_t value) {
    // Low byte first: 0x1234 is written as 34 12.
    const unsigned char b[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
    Write(b, 2);
}

void TStreamer::WriteByte(uint8_t value) { Write(&value, 1); }

void TStreamer::WriteString(const std::string& s) {
    if (s.size() > 255)
        throw ETextTooLong("The text \"" + s.substr(0, 40) + "...\" is too long for " + FFileName +
                           " (at most 255 characters).");
    // The check above makes this cast exact. Length and text go out in one Write: "abc" becomes 03
    // 61 62 63.
    unsigned char n = static_cast<unsigned char>(s.size());
    std::string rec;
    rec.reserve(s.size() + 1);
    rec += char(n);
    rec += s;
    Write(rec.data(), rec.size());
}

uint16_t TStreamer::ReadWord() {
    unsigned char b[2] = {0, 0};
    Read(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}

uint8_t TStreamer::ReadByte() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

std::string TStreamer::ReadString() {
    uint8_t n = 0;
    if (Read(&n, 1) == 0) return {};
    std::string s(n, '\0');
    // Shrinks to the bytes that came: a length of 10 with only 4 bytes left in the file gives 4
    // characters.
    s.resize(Read(s.data(), n));
    return s;
}

} // namespace quorvex
