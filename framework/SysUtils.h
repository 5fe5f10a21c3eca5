// Core run-time support: exceptions, formatting, string-table texts,
// conversions and the small string routines every unit uses.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vcl {

// Base of every exception the program raises. Message is UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(std::string msg, int helpContext = 0)
        : Message(std::move(msg)), HelpContext(helpContext) {}
    ~Exception() override = default;
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
    int HelpContext;
};

// The silent exception: it unwinds like any other, and nobody shows it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

class EConvertError : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };
class EResNotFound : public Exception { using Exception::Exception; };
// Input/output failure of the run time (a text file that cannot be read).
class EInOutError : public Exception {
public:
    EInOutError(std::string msg, unsigned long code) : Exception(std::move(msg)), ErrorCode(code) {}
    unsigned long ErrorCode;
};

[[noreturn]] void Abort();

// One argument of Format: an integer, a floating-point number or a text.
using FmtArg = std::variant<int64_t, double, std::string>;
struct FormatArg {
    FmtArg v;
    FormatArg(int x) : v(int64_t(x)) {}
    FormatArg(unsigned x) : v(int64_t(x)) {}
    FormatArg(long x) : v(int64_t(x)) {}
    FormatArg(unsigned long x) : v(int64_t(x)) {}
    FormatArg(long long x) : v(int64_t(x)) {}
    FormatArg(unsigned long long x) : v(int64_t(x)) {}
    FormatArg(double x) : v(x) {}
    FormatArg(const char* s) : v(std::string(s ? s : "")) {}
    FormatArg(const std::string& s) : v(s) {}
    FormatArg(std::string&& s) : v(std::move(s)) {}
};
using FormatArgs = std::vector<FormatArg>;

// Pascal-style Format: %[index:][-][width][.precision]type, type one of
// d u x e f g n m s p and %% for a percent sign; '*' takes width or
// precision from the arguments. A bad directive or a missing or mistyped
// argument raises EConvertError; the arguments are substituted as text and
// never read as formats themselves.
std::string Format(const std::string& fmt, const FormatArgs& args);

// Text number Id of the program's string table (empty when there is none).
std::string LoadStr(int id);
// Format(LoadStr(Id), Args).
std::string FmtLoadStr(int id, const FormatArgs& args);

std::string IntToStr(int64_t v);
std::string IntToHex(int64_t v, int digits);
// Decimal, or hexadecimal with a leading '$' or "0x"; blanks around are allowed.
bool TryStrToInt(const std::string& s, int64_t& out);
int64_t StrToInt(const std::string& s);           // EConvertError when not a number
int64_t StrToIntDef(const std::string& s, int64_t def);

// ASCII case mapping (the profile keys, switches, extensions).
std::string LowerCase(std::string s);
std::string UpperCase(std::string s);
// Case mapping of any UTF-8 text, by the system's rules.
std::string AnsiLowerCase(const std::string& s);
std::string AnsiUpperCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);          // ASCII, no case
int CompareText(const std::string& a, const std::string& b);        // ASCII, no case
int AnsiCompareText(const std::string& a, const std::string& b);    // system rules, no case
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// UTF-8 <-> UTF-16, for the few calls that have no "A" form.
std::wstring Utf8ToWide(const std::string& s);
std::string WideToUtf8(const std::wstring& s);

// The date of today in the system's short date form.
std::string DateToStr();
// The text of a Windows error code, without the trailing line break.
std::string SysErrorMessage(unsigned long code);

} // namespace vcl

namespace vcl {

// Exit routines: run once at the end of the program, the last registered
// first (a unit's initialisation registers the routine that undoes it).
void AddExitProc(void (*proc)());
void RunExitProcs();

} // namespace vcl
