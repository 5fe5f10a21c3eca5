// Text routines shared by the whole program: slashes, size texts,
// Name=Value halves, tokens, and ScanFormat, the reverse of Format.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/SysUtils.h"

namespace quorvex {

// A text that would not fit where it goes (an expanded path, a joined list).
// Raised instead of cutting the text, so that no other name comes out.
class ETextTooLong : public vcl::Exception { using vcl::Exception::Exception; };

char LowCase(char c);
bool IsBlank(const std::string& s);
// In place: replaces every occurrence of Find, the search restarting at the
// start each time. When Replace holds Find the replacement runs once from
// left to right instead, so that it always ends.
void ReplaceAll(std::string& s, const std::string& find, const std::string& replace);
std::string Capitalize(const std::string& s);
std::string AddSlash(const std::string& s);
std::string RemoveSlash(const std::string& s);
// The folder part of a path (up to its last '\' or ':').
std::string ExtractFilePath(const std::string& s);
// The name part of a path (after its last '\' or ':').
std::string ExtractFileName(const std::string& s);
// The folder of a path without trailing backslash; roots keep theirs.
std::string ExtractFolder(const std::string& s);
std::string FormatSize(int64_t size, int kbDecimals, int mbDecimals);
std::string FormatSizeExact(int64_t size);
std::string NamePart(const std::string& s);
std::string ValuePart(const std::string& s);

// One argument of ScanFormat: where a "%d" stores its number, where a "%s"
// stores its text, or the integer that follows a "%s" (its size). A "%d"
// fills a 16-bit field (the fields of stored records: show modes, icon
// indexes, rectangles) or a 32-bit one (counts that outgrow 16 bits, such
// as the item counts of the layout table); a number that does not fit its
// field is a conversion error.
struct ScanArg {
    enum Kind { IntPtr, ShortPtr, StringPtr, Integer };
    Kind kind;
    int* i = nullptr;
    int16_t* sh = nullptr;
    std::string* s = nullptr;
    int value = 0;
    ScanArg(int* p) : kind(IntPtr), i(p) {}
    ScanArg(int16_t* p) : kind(ShortPtr), sh(p) {}
    ScanArg(std::string* p) : kind(StringPtr), s(p) {}
    ScanArg(int v) : kind(Integer), value(v) {}
};

// Reads the values that Fmt describes out of S and returns how many items
// it read. "%d" takes a pointer to an integer, "%s" a pointer to a string
// followed by the most characters to store; "%D" and "%S" skip a number or
// a text without storing it. The literal characters of Fmt are skipped in S
// without being compared. Raises EConvertError when arguments are missing or
// a number is malformed; what was stored before stays stored.
int ScanFormat(const std::string& s, const std::string& fmt, const std::vector<ScanArg>& args);

// The names of a list joined into one text, each followed by " " when it
// holds a '.' and by ". " otherwise. Raises ETextTooLong when the result
// would be longer than MaxLen.
std::string JoinFileNames(const vcl::TStrings& list, size_t maxLen = 255);
// Returns the text before the first Delim and removes it from S together
// with the run of Delim characters that follows.
std::string TakeToken(std::string& s, char delim);
std::string FirstWord(const std::string& s);
// "RHSAD" letters of the set file attribute bits.
std::string AttrLetters(uint32_t attr);
std::string StripSpaces(const std::string& s);

// A sorted string list without duplicates (compared without regard to case).
class TUniqueStrings : public vcl::TStringList {
public:
    TUniqueStrings();
};

} // namespace quorvex
