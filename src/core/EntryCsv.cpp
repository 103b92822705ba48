/*
 * Splits exchange-file text into lines and joins lines back into one text in which every line ends
 * with CR LF.
 */
#include "core/EntryCsv.h"

std::vector<std::string> splitCsvLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR directly followed by LF ends a line with both bytes, and a lone CR or a lone LF
        // ends it with one. For "a\r\nb\rc" the lines are a, b and c, and a line end at the very
        // end adds no empty line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string joinCsvLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
