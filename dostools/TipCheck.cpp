// TIPCHECK: reads a tips file from standard input, reports every tip that
// does not end like a sentence and counts the tips, so that the author can
// check the count on the file's first line. Exit code 0; 1 when the input
// cannot be read (a folder or a closed handle as standard input), with a
// message on standard error and no count.
//
// Lines end with CR LF, LF or CR; a Ctrl+Z ends the text as in DOS text
// files. Lines have no length limit: a tip is judged by its real end.
#include "dostools/ConsoleIO.h"

#include <string>

namespace quorvex::dostools {
namespace {

// The whole of standard input into TEXT. False, with the system's error
// code in ERROR, when it cannot be read; the end of a pipe whose writer has
// gone is an ordinary end of the input.
bool ReadAllInput(std::string& text, DWORD& error) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    char buf[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buf, sizeof buf, &got, nullptr)) {
            DWORD e = GetLastError();
            if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF)
                break;
            error = e;
            return false;
        }
        if (got == 0)
            break;
        text.append(buf, got);
    }
    size_t eof = text.find('\x1a');
    if (eof != std::string::npos)
        text.erase(eof);
    return true;
}

bool IsComment(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos || line[0] == ';';
}

bool IsTerminated(const std::string& line) {
    size_t last = line.find_last_not_of(' ');
    return last != std::string::npos && (line[last] == '.' || line[last] == '!');
}

} // namespace
} // namespace quorvex::dostools

int main() {
    using namespace quorvex::dostools;
    std::string text;
    DWORD error = 0;
    if (!ReadAllInput(text, error)) {
        WriteStd(STD_ERROR_HANDLE, "TIPCHECK: the input cannot be read (" + SystemErrorText(error) + ").\r\n");
        return 1;
    }
    std::string report;
    long long lineNo = 0, tips = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos)
            pos = text.size();
        else
            pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        if (lineNo == 1 || IsComment(line)) // the count line, or a comment
            continue;
        ++tips;
        if (!IsTerminated(line))
            report += "Unterminated string at line " + std::to_string(lineNo) + "\r\n";
    }
    report += "I've found " + std::to_string(tips) + " tips.\r\n";
    WriteStd(STD_OUTPUT_HANDLE, report);
    return 0;
}
