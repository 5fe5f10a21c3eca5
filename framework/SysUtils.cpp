/*
 * Provides text formatting, number parsing, case mapping, UTF-8 and UTF-16 conversion, system
 * texts and a list of exit routines. Format copies plain text, turns each directive into a piece,
 * pads it and appends it; any mismatch goes to BadFormat, which throws. The Ansi routines convert
 * to UTF-16, let the system do the work and, for case mapping, convert back. Apart from the list
 * behind ExitProcs, the functions keep no state between calls.
 */
#include "framework/SysUtils.h"

#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace vcl {

void Abort() { throw EAbort(); }

namespace {

// Never returns, so callers need no fallback value after it. The message quotes the whole format,
// not just the failing directive.
[[noreturn]] void BadFormat(const std::string& fmt) {
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

// Digits of V grouped in thousands with the system's separator.
std::string GroupThousands(const std::string& digits) {
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        // Counts the digits still to come; a comma follows whenever that is a multiple of three.
        // For "1234567" this happens with 6 and 3 left, giving "1,234,567". The input must be bare
        // digits, without sign or fraction.
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string FixedText(double v, int prec) {
    char buf[512];
    // Keeps the text inside the buffer: the largest double has 309 digits before the point, so
    // with sign, point and 64 decimals it takes 375 characters.
    if (prec > 64) prec = 64;
    std::snprintf(buf, sizeof buf, "%.*f", prec, v);
    return buf;
}

} // namespace

std::string Format(const std::string& fmt, const FormatArgs& args) {
    std::string out;
    size_t argIndex = 0;
    size_t i = 0;
    const size_t n = fmt.size();
    // Hands out the next argument and steps on; running out of arguments raises the format error.
    auto nextArg = [&](void) -> const FmtArg& {
        if (argIndex >= args.size()) BadFormat(fmt);
        return args[argIndex++].v;
    };
    auto readNumber = [&](int& value) -> bool {
        if (i < n && fmt[i] == '*') {
            const FmtArg& a = nextArg();
            if (!std::holds_alternative<int64_t>(a)) BadFormat(fmt);
            value = int(std::get<int64_t>(a));
            ++i;
            return true;
        }
        if (i < n && std::isdigit((unsigned char)fmt[i])) {
            long long v = 0;
            while (i < n && std::isdigit((unsigned char)fmt[i])) {
                v = v * 10 + (fmt[i] - '0');
                // Tested at each digit, so a long run of digits is refused before v can overflow
                // or be cut by the cast to int.
                if (v > 100000) BadFormat(fmt);
                ++i;
            }
            value = int(v);
            return true;
        }
        return false;
    };
    while (i < n) {
        char c = fmt[i++];
        if (c != '%') { out += c; continue; }
        if (i >= n) BadFormat(fmt);
        if (fmt[i] == '%') { out += '%'; ++i; continue; }
        // [index:]
        size_t save = i;
        int num = -1;
        if (readNumber(num) && i < n && fmt[i] == ':') {
            // An index also moves the running position: after "%1:s" a plain "%s" takes argument
            // 2. Indexes count from 0.
            if (num < 0 || size_t(num) >= args.size()) BadFormat(fmt);
            argIndex = size_t(num);
            ++i;
        } else {
            // Digits without a colon were a width, so they are read again below. In "%8d" the 8 is
            // first tried as an index, then taken as the width.
            i = save;
        }
        bool left = false;
        if (i < n && fmt[i] == '-') { left = true; ++i; }
        int width = -1, prec = -1;
        readNumber(width);
        if (i < n && fmt[i] == '.') {
            ++i;
            // A point with no number means precision 0, so "%.f" shows 2.7 as "3".
            if (!readNumber(prec)) prec = 0;
        }
        if (i >= n) BadFormat(fmt);
        // The type letter may be in either case; "%X" and "%x" both give capital hex digits.
        char t = char(std::tolower((unsigned char)fmt[i++]));
        std::string piece;
        const FmtArg& a = nextArg();
        switch (t) {
        case 'd': case 'u': {
            if (!std::holds_alternative<int64_t>(a)) BadFormat(fmt);
            int64_t v = std::get<int64_t>(a);
            // A negative value is shown as its low 32 bits: -1 becomes 4294967295.
            if (t == 'u' && v < 0) v = int64_t(uint32_t(v));
            bool neg = v < 0;
            // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude
            // does not fit the signed type.
            uint64_t mag = neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
            std::string digits = std::to_string(mag);
            // Precision is a minimum number of digits and the sign is added afterwards: -42 with
            // "%.5d" gives "-00042".
            if (prec > 0 && int(digits.size()) < prec) digits.insert(0, size_t(prec) - digits.size(), '0');
            piece = (neg ? "-" : "") + digits;
            break;
        }
        case 'x': {
            if (!std::holds_alternative<int64_t>(a)) BadFormat(fmt);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%llX", (unsigned long long)std::get<int64_t>(a));
            piece = buf;
            if (prec > 0 && int(piece.size()) < prec) piece.insert(0, size_t(prec) - piece.size(), '0');
            break;
        }
        case 'e': case 'f': case 'g': case 'n': case 'm': {
            double v;
            if (std::holds_alternative<double>(a)) v = std::get<double>(a);
            else if (std::holds_alternative<int64_t>(a)) v = double(std::get<int64_t>(a));
            else BadFormat(fmt);
            // Infinities and NaN become words here, whatever the precision; the width still
            // applies below.
            if (!std::isfinite(v)) { piece = std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF"); break; }
            char buf[512];
            if (t == 'e') {
                std::snprintf(buf, sizeof buf, "%.*E", prec < 0 ? 14 : (prec > 18 ? 18 : prec), v);
                piece = buf;
            } else if (t == 'g') {
                std::snprintf(buf, sizeof buf, "%.*G", prec < 0 ? 15 : (prec > 18 ? 18 : prec), v);
                piece = buf;
            } else if (t == 'f') {
                piece = FixedText(v, prec < 0 ? 2 : prec);
            } else { // n and m: fixed with thousands separators
                // Formats the magnitude so that grouping sees digits only. The sign returns only
                // if a nonzero digit survived rounding: -0.001 with two decimals gives "0.00",
                // while -1234.5 gives "-1,234.50".
                std::string s = FixedText(std::fabs(v), prec < 0 ? 2 : prec);
                size_t dot = s.find('.');
                std::string intPart = s.substr(0, dot);
                std::string frac = dot == std::string::npos ? "" : s.substr(dot);
                piece = (v < 0 && s.find_first_not_of("0.") != std::string::npos ? "-" : "") +
                        GroupThousands(intPart) + frac;
            }
            break;
        }
        case 's': {
            if (!std::holds_alternative<std::string>(a)) BadFormat(fmt);
            piece = std::get<std::string>(a);
            // For texts precision is a maximum, counted in bytes: "%.3s" cuts "abcdef" to "abc".
            if (prec >= 0 && int(piece.size()) > prec) piece.resize(size_t(prec));
            break;
        }
        case 'p': {
            if (!std::holds_alternative<int64_t>(a)) BadFormat(fmt);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)std::get<int64_t>(a));
            piece = buf;
            break;
        }
        default:
            BadFormat(fmt);
        }
        // Width only pads, it never cuts. 42 with "%6d" gets four blanks in front, with "%-6d"
        // four behind.
        if (width > 0 && int(piece.size()) < width) {
            std::string pad(size_t(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

std::string LoadStr(int id) {
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in p and
    // returns its length. That text need not end in a null, so the string is built from the
    // length. There is nothing to free.
    int len = LoadStringW(GetModuleHandleW(nullptr), UINT(id), reinterpret_cast<LPWSTR>(&p), 0);
    if (len <= 0 || !p) return {};
    return WideToUtf8(std::wstring(p, size_t(len)));
}

std::string FmtLoadStr(int id, const FormatArgs& args) { return Format(LoadStr(id), args); }

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToHex(int64_t v, int digits) {
    char buf[40];
    // Digits is a minimum held to 0..16: 255 with 4 gives "00FF". A negative value shows its full
    // 64-bit pattern, so -1 gives sixteen F whatever the minimum.
    std::snprintf(buf, sizeof buf, "%0*llX", digits < 0 ? 0 : (digits > 16 ? 16 : digits), (unsigned long long)v);
    return buf;
}

// Returns false without touching out when the text is empty, has a stray character or does not
// fit. StrToInt turns that into an exception, StrToIntDef into the default.
bool TryStrToInt(const std::string& s, int64_t& out) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (t[i] == '-' || t[i] == '+') { neg = t[i] == '-'; ++i; }
    int base = 10;
    if (i < t.size() && t[i] == '$') { base = 16; ++i; }
    else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
    // A sign or a hex prefix with no digits after it is not a number.
    if (i >= t.size()) return false;
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        int d;
        char c = t[i];
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // Tests before multiplying, so v never wraps around; a wrapped value would look like a
        // valid smaller number.
        if (v > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) return false;
        v = v * uint64_t(base) + uint64_t(d);
    }
    if (base == 10) {
        if (!neg && v > uint64_t(INT64_MAX)) return false;
        // The negative range reaches one further than the positive one, so -9223372036854775808 is
        // accepted while the same digits without the sign are refused.
        if (neg && v > uint64_t(INT64_MAX) + 1) return false;
        out = neg ? int64_t(0 - v) : int64_t(v);
    } else {
        // Hexadecimal texts are bit patterns: $FFFFFFFF is -1 as a 32-bit value.
        if (v <= 0xFFFFFFFFull) out = int64_t(int32_t(uint32_t(v)));
        else out = int64_t(v);
        // The sign is applied after the bit pattern is read: "-$10" gives -16, and "-$FFFFFFFF"
        // gives 1.
        if (neg) out = -out;
    }
    return true;
}

int64_t StrToInt(const std::string& s) {
    int64_t v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int64_t StrToIntDef(const std::string& s, int64_t def) {
    int64_t v;
    return TryStrToInt(s, v) ? v : def;
}

std::string LowerCase(std::string s) {
    // Changes A to Z only, so the bytes of multi-byte UTF-8 characters pass through unchanged.
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

std::string UpperCase(std::string s) {
    for (char& c : s) if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

std::string AnsiLowerCase(const std::string& s) {
    std::wstring w = Utf8ToWide(s);
    // Works in place on a counted buffer, so the length of w stays the same.
    if (!w.empty()) CharLowerBuffW(w.data(), DWORD(w.size()));
    return WideToUtf8(w);
}

std::string AnsiUpperCase(const std::string& s) {
    std::wstring w = Utf8ToWide(s);
    if (!w.empty()) CharUpperBuffW(w.data(), DWORD(w.size()));
    return WideToUtf8(w);
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

int CompareText(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned, which sorts non-ASCII characters after all ASCII ones. If
        // one text begins with the other, the shorter comes first.
        int ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca - cb;
    }
    return int(a.size()) - int(b.size());
}

int AnsiCompareText(const std::string& a, const std::string& b) {
    std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(), int(wa.size()), wb.c_str(), int(wb.size()));
    // CompareStringW answers 1, 2 or 3 for less, equal and greater; subtracting 2 gives the usual
    // -1, 0 and 1.
    return r - 2;
}

// Everything up to the blank counts as space, so tabs, line breaks and other control characters go
// too. The unsigned cast keeps UTF-8 bytes above 127 from looking negative and being trimmed.
std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (unsigned char)s[i] <= ' ') ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && (unsigned char)s[n - 1] <= ' ') --n;
    return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::wstring Utf8ToWide(const std::string& s) {
    if (s.empty()) return {};
    // The first call measures, the second fills. The explicit length leaves the terminating null
    // out of the count and carries embedded nulls over. Empty text returned earlier because the
    // system call rejects a length of 0.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string WideToUtf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::string DateToStr() {
    char buf[128];
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buf, sizeof buf);
    // The system returns 0 on failure, which becomes an empty text.
    return n > 0 ? std::string(buf) : std::string();
}

std::string SysErrorMessage(unsigned long code) {
    char* p = nullptr;
    // The system allocates the buffer and puts its address in p, so it must be released with
    // LocalFree after the copy. Inserts are ignored because there are no arguments to fill them.
    // An unknown code gives a text such as "Error 12345".
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPSTR>(&p), 0, nullptr);
    std::string s = (n && p) ? std::string(p, n) : ("Error " + std::to_string(code));
    if (p) LocalFree(p);
    return TrimRight(s);
}

} // namespace vcl

namespace vcl {

namespace {
std::vector<void (*)()>& ExitProcs() {
    // A local static is created on first use, so AddExitProc also works from the initialisation of
    // other units' globals, whatever their order.
    static std::vector<void (*)()> v;
    return v;
}
} // namespace

void AddExitProc(void (*proc)()) { ExitProcs().push_back(proc); }

void RunExitProcs() {
    auto& v = ExitProcs();
    while (!v.empty()) {
        auto p = v.back();
        // Removed before it is called, so a routine that throws is not run again, and one that
        // registers another has it run next. Exceptions are swallowed so that the remaining
        // routines still get their turn.
        v.pop_back();
        try { p(); } catch (...) {}
    }
}

} // namespace vcl
