#include "core/entries/EntryCsv.h"

#include "core/entries/EntryData.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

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

namespace {

// The extras of `before`'s line with the exact values of the fields whose text in `line`
// differs from the old line's: those fields were changed outside.
SharedExtras extrasFor(std::string_view line, std::string_view old, const SharedExtras& extras) {
    if (line == old) return extras;
    const EntryFields now = splitEntryView(line), then = splitEntryView(old);
    unsigned changed = 0;
    for (int f = 0; f < FieldCount; ++f)
        if (now[f] != then[f]) changed |= 1u << f;
    return withoutExactValues(extras.get(), changed);
}

} // namespace

void carryExtras(EntryLines& lines, const EntryLines& before) {
    // The lines of `before` that have extras, by their text and by their title, each to be
    // given once.
    std::unordered_map<std::string_view, std::deque<std::size_t>> byLine;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byTitle;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before.extrasOf(i)) byLine[before[i]].push_back(i);
    if (byLine.empty()) return;
    std::vector<bool> given(before.size()), matched(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found = byLine.find(lines[i]);
        if (found == byLine.end() || found->second.empty()) continue;
        const std::size_t from = found->second.front();
        found->second.pop_front();
        lines.setExtras(i, before.sharedExtrasOf(from));
        given[from] = matched[i] = true;
    }
    // Changed lines: by a title that one line of each side has, of those left.
    std::unordered_map<std::string_view, std::size_t> titlesLeft;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!matched[i]) ++titlesLeft[entryField(lines[i], FieldTitle)];
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before.extrasOf(i) && !given[i])
            byTitle[entryField(before[i], FieldTitle)].push_back(i);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (matched[i]) continue;
        const std::string_view title = entryField(lines[i], FieldTitle);
        const auto found = byTitle.find(title);
        if (found == byTitle.end() || found->second.size() != 1 || titlesLeft[title] != 1) continue;
        const std::size_t from = found->second.front();
        lines.setExtras(i, extrasFor(lines[i], before[from], before.sharedExtrasOf(from)));
    }
}
