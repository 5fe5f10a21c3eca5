// TIPCHECK: reads a tips file from standard input, reports every tip that
// does not end like a sentence and counts the tips, so that the author can
// check the count on the file's first line. Exit code 0.
//
// Lines end with CR LF, LF or CR; a Ctrl+Z ends the text as in DOS text
// files. Lines have no length limit: a tip is judged by its real end.
#include "dostools/ConsoleIO.h"

#include <string>

namespace quorvex::dostools {
namespace {

std::string ReadAllInput() {
    std::string text;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        return text;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(in, buf, sizeof buf, &got, nullptr) && got > 0)
        text.append(buf, got);
    size_t eof = text.find('\x1a');
    if (eof != std::string::npos)
        text.erase(eof);
    return text;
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
    std::string text = ReadAllInput();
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
