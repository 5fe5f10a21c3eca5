/*
 * Helpers for text: case, paths, sizes, "name=value" lines, tokens, and a scanner that takes
 * values out of a text by a format. Texts are UTF-8 bytes, so code that cuts or capitalizes takes
 * care to keep multi-byte characters whole. ReplaceAll and TakeToken change the string they are
 * given and ScanFormat writes through its arguments; the other functions leave their input alone
 * and return a result.
 */
#include "common/Strings.h"

namespace quorvex {

using vcl::EConvertError;

// Only A to Z change, whatever the locale; the bytes of multi-byte characters pass through
// untouched.
char LowCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// True for an empty text too; a tab does not count as blank.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void ReplaceAll(std::string& s, const std::string& find, const std::string& replace) {
    // An empty search text would be found at every position and the loops would not end.
    if (find.empty()) return;
    if (replace.find(find) != std::string::npos) {
        // Restarting at the start would find the inserted text again for ever.
        for (size_t p = s.find(find); p != std::string::npos; p = s.find(find, p + replace.size()))
            s.replace(p, find.size(), replace);
        return;
    }
    // Searching from the start again also catches matches that a replacement has just formed:
    // replacing two blanks by one turns a run of four into three, two and then one.
    for (size_t p = s.find(find); p != std::string::npos; p = s.find(find)) s.replace(p, find.size(), replace);
}

std::string Capitalize(const std::string& s) {
    std::string r = vcl::AnsiLowerCase(s);
    if (!r.empty() && (unsigned char)r[0] < 0x80) r[0] = char(toupper((unsigned char)r[0]));
    else if (!r.empty()) {
        // The first character is a multi-byte one: upper-case it as a whole.
        size_t n = 1;
        while (n < r.size() && ((unsigned char)r[n] & 0xC0) == 0x80) ++n;
        // The upper-case form may have another length in bytes, so the text is put together anew
        // and not changed in place.
        r = vcl::AnsiUpperCase(r.substr(0, n)) + r.substr(n);
    }
    return r;
}

// An empty text becomes a single backslash.
std::string AddSlash(const std::string& s) {
    if (!s.empty() && s.back() == '\\') return s;
    return s + '\\';
}

std::string RemoveSlash(const std::string& s) {
    // A length of 3 stands for a root such as "c:\", which must keep its backslash.
    if (s.size() != 3 && !s.empty() && s.back() == '\\') return s.substr(0, s.size() - 1);
    return s;
}

std::string ExtractFilePath(const std::string& s) {
    // The separator stays with the path: "c:\dos\edit.com" gives "c:\dos\" and "c:edit.com" gives
    // "c:". Without a separator the path is empty.
    size_t p = s.find_last_of("\\:");
    return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& s) {
    size_t p = s.find_last_of("\\:");
    return p == std::string::npos ? s : s.substr(p + 1);
}

// "c:\dos\edit.com" gives "c:\dos", but "c:\edit.com" gives "c:\" because RemoveSlash spares the
// root.
std::string ExtractFolder(const std::string& s) { return RemoveSlash(ExtractFilePath(s)); }

// Each limit belongs to the larger unit: 1023 is shown in bytes, 1024 in KB and 1048576 in MB. The
// decimals fill the * of the format, so 1536 with kbDecimals 1 is 1.5 KB.
std::string FormatSize(int64_t size, int kbDecimals, int mbDecimals) {
    if (size < 1024) return vcl::Format("%d byte%s", {size, size == 1 ? "" : "s"});
    if (size < 1048576) return vcl::Format("%.*n KB", {kbDecimals, double(size) / 1024.0});
    return vcl::Format("%.*n MB", {mbDecimals, double(size) / 1048576.0});
}

std::string FormatSizeExact(int64_t size) {
    // %n needs a floating-point value; it groups the thousands, and .0 leaves out decimals.
    return vcl::Format("%.0n byte%s", {double(size), size == 1 ? "" : "s"});
}

std::string NamePart(const std::string& s) {
    size_t p = s.find('=');
    return p == std::string::npos ? s : s.substr(0, p);
}

// Split at the first '=', as in NamePart: "a=b=c" has the name "a" and the value "b=c". Without a
// '=' the whole text is the name and the value is empty.
std::string ValuePart(const std::string& s) {
    size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

namespace {

// A minus is accepted anywhere in a run, so "1-2" is taken as one run, which %d then rejects and
// %D skips.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// The first MaxLen bytes of S, never ending inside a UTF-8 character.
std::string CutText(const std::string& s, int maxLen) {
    if (maxLen <= 0) return {};
    if (s.size() <= size_t(maxLen)) return s;
    size_t n = size_t(maxLen);
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

} // namespace

// Walks format and text side by side and returns the number of fields passed. A literal in the
// format skips one character of the text without comparing them. %d and %s store a value, %D and
// %S only skip one. With "x=%d,%s" the text "x=12,ab" stores 12 and "ab" and returns 2.
int ScanFormat(const std::string& s, const std::string& fmt, const std::vector<ScanArg>& args) {
    // Positions from 0: i < fmt.size() - 1 is the "i less than the length"
    // of the scan, j < s.size() that the text is not used up.
    size_t i = 0, j = 0, k = 0;
    int n = 0;
    const size_t flen = fmt.size(), slen = s.size();
    // The scan stops once the text is used up, so a field with no text left is not counted and its
    // target keeps its value: "x=" against "x=%d" returns 0.
    while (i + 1 < flen && j < slen) {
        if (fmt[i] != '%') {
            ++i;
            ++j;
            continue;
        }
        char c = fmt[i + 1];
        if (c == 'D') {
            i += 2;
            while (j < slen && IsNumberChar(s[j])) ++j;
            ++n;
        } else if (c == 'S') {
            i += 2;
            if (i >= flen) break;
            // The character after the field in the format ends it. It is not consumed here; the
            // next turn passes it as a literal.
            char stop = fmt[i];
            while (j < slen && s[j] != stop) ++j;
            ++n;
        } else if (c == 'd') {
            if (k >= args.size()) throw EConvertError("Not enough arguments");
            const ScanArg& a = args[k];
            if (a.kind != ScanArg::IntPtr && a.kind != ScanArg::ShortPtr)
                throw EConvertError("Invalid argument for %d");
            i += 2;
            size_t start = j;
            while (j < slen && IsNumberChar(s[j])) ++j;
            // Without digits the target keeps its value, yet the field still counts and uses up
            // its argument.
            if (j > start) {
                std::string run = s.substr(start, j - start);
                // Parsed in 64 bits, so that a number too large for an int is still seen by the
                // range check.
                int64_t v = 0;
                if (!vcl::TryStrToInt(run, v) || v < INT32_MIN || v > INT32_MAX)
                    throw EConvertError("'" + run + "' is not a valid integer value");
                // A 16-bit field takes only what fits: a larger number is an
                // error, never a different number.
                if (a.kind == ScanArg::ShortPtr && (v < INT16_MIN || v > INT16_MAX))
                    throw EConvertError("'" + run + "' is out of range (-32768..32767)");
                if (a.kind == ScanArg::IntPtr) *a.i = int(v);
                else *a.sh = int16_t(v);
            }
            ++k;
            ++n;
        } else if (c == 's') {
            // %s takes two arguments, the target and then the most bytes it may hold, hence the
            // step of 2 below.
            if (args.size() < k + 2) throw EConvertError("Not enough arguments");
            if (args[k + 1].kind != ScanArg::Integer) throw EConvertError("No string size specified");
            if (args[k].kind != ScanArg::StringPtr) throw EConvertError("Invalid argument for %s");
            std::string* target = args[k].s;
            int size = args[k + 1].value;
            i += 2;
            if (i >= flen) {
                *target = CutText(s.substr(j), size);
                ++n;
                break;
            }
            char stop = fmt[i];
            size_t start = j;
            while (j < slen && s[j] != stop) ++j;
            *target = CutText(s.substr(start, j - start), size);
            k += 2;
            ++n;
        } else {
            // The next turn then meets the letter as a literal and skips one character of the text
            // for it.
            ++i; // only the '%' is passed
        }
    }
    return n;
}

std::string JoinFileNames(const vcl::TStrings& list, size_t maxLen) {
    std::string r;
    for (int i = 0; i < list.Count(); ++i) {
        std::string item = list[i];
        r += item;
        // A name without a dot gets one: "readme" and "a.txt" give "readme. a.txt ". The blank at
        // the end counts towards maxLen.
        r += item.find('.') != std::string::npos ? " " : ". ";
        if (r.size() > maxLen)
            throw ETextTooLong("The list of names is too long (more than " + std::to_string(maxLen) + " characters).");
    }
    return r;
}

// Cuts the first token off s and returns it. A run of delimiters counts as one: "a,,b" gives "a"
// and leaves "b", while ",a" gives an empty token and leaves "a". Without a delimiter the whole
// text is returned and s becomes empty, which can end a caller's loop.
std::string TakeToken(std::string& s, char delim) {
    size_t p = s.find(delim);
    if (p == std::string::npos) {
        std::string r;
        r.swap(s);
        return r;
    }
    std::string r = s.substr(0, p);
    size_t q = s.find_first_not_of(delim, p);
    s.erase(0, q == std::string::npos ? s.size() : q);
    return r;
}

std::string FirstWord(const std::string& s) {
    size_t p = s.find(' ');
    return p == std::string::npos ? s : s.substr(0, p);
}

// The bits are the Windows file attributes. The letters come in the order tested here, not in bit
// order: 0x30 gives "AD".
std::string AttrLetters(uint32_t attr) {
    std::string r;
    if (attr & 0x01) r += 'R';
    if (attr & 0x02) r += 'H';
    if (attr & 0x04) r += 'S';
    if (attr & 0x20) r += 'A';
    if (attr & 0x10) r += 'D';
    return r;
}

std::string StripSpaces(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != ' ') r += c;
    return r;
}

TUniqueStrings::TUniqueStrings() {
    // dupIgnore takes effect only in a sorted list, so both settings are needed for Add to drop
    // repeated strings.
    SetDuplicates(vcl::dupIgnore);
    SetSorted(true);
}

} // namespace quorvex
