/*
 * Trims, cases and compares byte strings without changing their input, and cuts what a server sent
 * down to a short excerpt for messages.
 */
#include "cd/net/NetText.h"

#include "foundation/Codepage1252.h"

#include <algorithm>

namespace nettext {

std::string Trim(std::string_view text) {
    // The casts below matter where char is signed: bytes from 0x80 up would be negative there and
    // be trimmed like blanks.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

std::string LowerCase(std::string_view text) { return LowerAscii(text); }

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return result;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string ServerTextExcerpt(std::string_view text) {
    std::string excerpt;
    size_t start = 0;
    for (size_t lines = 0; start < text.size() && lines < kExcerptLines;) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string line(text.substr(start, std::min(end - start, kExcerptLineLength)));
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        if (end - start > kExcerptLineLength) line += "...";
        // Takes "\r\n" as one line break. After the last line start becomes size + 1, which ends
        // the loop and also keeps the test for left-out text from matching.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        // Blank lines are skipped before lines is raised, so they use up none of the limit.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        excerpt += (lines++ > 0 ? "\n" : "") + line;
    }
    if (start < text.size() && text.find_first_not_of(" \r\n", start) != std::string_view::npos) excerpt += "\n...";
    return excerpt;
}

}  // namespace nettext
