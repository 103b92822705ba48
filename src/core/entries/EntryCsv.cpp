#include "core/entries/EntryCsv.h"

#include <algorithm>

EntryLines splitCsvLines(std::string bytes) {
    const std::string_view text = bytes;
    std::vector<std::string_view> lines;
    constexpr std::size_t npos = std::string_view::npos;
    // The next CR and LF, each looked for again only once passed, so the text is read once.
    std::size_t cr = text.find('\r'), lf = text.find('\n');
    std::size_t start = 0;
    while (start < text.size()) {
        if (cr != npos && cr < start) cr = text.find('\r', start);
        if (lf != npos && lf < start) lf = text.find('\n', start);
        const std::size_t end = std::min(cr, lf);
        if (end == npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (end == cr && lf == cr + 1 ? 2 : 1);
    }
    return EntryLines::ofText(std::move(bytes), lines);
}

std::string joinCsvLines(const EntryLines& lines) {
    std::size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
