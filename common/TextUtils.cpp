/*
 * Trims text, puts text on the clipboard and converts times and DOS stamps. A string list is
 * flattened into one text and goes through the same clipboard routine as a single text. Nothing is
 * kept between calls, and failures end quietly: a clipboard that cannot be opened keeps its
 * content, and a time that cannot be formatted gives an empty text.
 */
#include "common/TextUtils.h"

#include <cstring>

#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

std::string TrimBlanks(const std::string& s) {
    // The casts below matter for UTF-8: as signed chars, bytes above 127 would be negative and
    // pass for blanks. A text of blanks alone gives an empty one.
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

void CopyStringsToClipboard(const TStrings& strings) { CopyTextToClipboard(strings.Text()); }

void CopyTextToClipboard(const std::string& text) {
    const std::wstring w = Utf8ToWide(text);
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    if (g) {
        memcpy(GlobalLock(g), w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(g);
        // Once accepted, the block belongs to the system, so it is freed here only when refused.
        if (!SetClipboardData(CF_UNICODETEXT, g)) GlobalFree(g);
    }
    CloseClipboard();
}

std::string FormatShortTime(const SYSTEMTIME& time) {
    char buf[64];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf) : std::string();
}

SYSTEMTIME SafeFileDate(uint32_t dosDateTime) {
    const WORD date = HIWORD(dosDateTime), time = LOWORD(dosDateTime);
    const int day = date & 0x1F, month = (date >> 5) & 0xF;
    // Seconds are stored halved: 0x6B2F gives hour 13, minute 25 and 15 * 2 = 30 seconds.
    const int sec = (time & 0x1F) * 2, minute = (time >> 5) & 0x3F, hour = time >> 11;
    FILETIME ft, local;
    SYSTEMTIME st;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] && hour < 24 && minute < 60 && sec < 60 &&
        DosDateTimeToFileTime(date, time, &ft) && FileTimeToSystemTime(&ft, &st)) {
        // Feb 29 of a year that has none does not convert to itself.
        if (st.wDay == day && st.wMonth == month) return st;
    }
    (void)local;
    GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return st;
}

} // namespace quorvex
