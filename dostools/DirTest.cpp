// DIRTEST: tells a batch file by its exit code whether its argument names a
// folder: 1 when it does, 0 when it does not or when there is no argument.
// Blanks separate the arguments; a path with blanks is given in double
// quotes, as Windows' command lines do.
#include "dostools/ConsoleIO.h"

#include <string>

namespace quorvex::dostools {
namespace {

// Names that are folders without a look at the disk: a drive root (X:\),
// anything beginning with "..", and the root "\".
bool IsFolderByName(const std::string& s) {
    if (s.size() == 3) {
        char d = s[0] >= 'a' && s[0] <= 'z' ? static_cast<char>(s[0] - 'a' + 'A') : s[0];
        if (d >= 'A' && d <= 'Z' && s[1] == ':' && s[2] == '\\')
            return true;
    }
    return s.compare(0, 2, "..") == 0 || s == "\\";
}

// The first entry that the name finds, and whether it is a folder. A search
// for "c:\windows\" finds nothing, so one trailing backslash is dropped
// first (roots never come here: they are folders by name).
bool IsFolderOnDisk(std::string s) {
    if (s.size() > 1 && s.back() == '\\')
        s.pop_back();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(s.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace
} // namespace quorvex::dostools

int main() {
    using namespace quorvex::dostools;
    auto args = SplitArguments(CommandTail(), true);
    if (args.empty() || args[0].empty())
        return 0;
    const std::string& s = args[0];
    return IsFolderByName(s) || IsFolderOnDisk(s) ? 1 : 0;
}
