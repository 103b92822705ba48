#include "core/sheet/SheetLimits.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <algorithm>

namespace worksheet {

namespace {

bool forbidden(char16_t c) {
    return c < 0x20 || c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' ||
           c == u'\\';
}

std::u16string_view trimApostrophes(std::u16string_view s) {
    while (!s.empty() && s.front() == u'\'')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u'\'')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::u16string nameFor(std::u16string_view wanted, std::u16string_view suffix) {
    if (suffix.size() >= static_cast<std::size_t>(MaxNameChars))
        return std::u16string(suffix.substr(suffix.size() - MaxNameChars));
    std::u16string clean(trimApostrophes(wanted));
    std::replace_if(clean.begin(), clean.end(), forbidden, u'_');
    std::size_t room = MaxNameChars - suffix.size();
    if (clean.size() > room) {
        // A high surrogate whose partner would be cut off goes with it.
        if (clean[room - 1] >= 0xD800 && clean[room - 1] <= 0xDBFF) --room;
        clean.resize(room);
        clean = std::u16string(trimApostrophes(clean));
    }
    return clean + std::u16string(suffix);
}

bool acceptsName(std::u16string_view name) {
    return !name.empty() && nameFor(name) == name;
}

Overflow overflow(const StringGrid& grid, int firstRow, int firstCol, int row, int column) {
    Overflow out;
    const long long lines = std::max(0, grid.RowCount() - firstRow);
    const long long values = std::max(0, grid.ColCount() - firstCol);
    if (lines == 0 || values == 0) return out;
    // The copied table is a rectangle: what lies beyond the sheet follows from its size.
    const long long linesIn = std::clamp<long long>(MaxRows - row + 1, 0, lines);
    const long long valuesIn = std::clamp<long long>(MaxColumns - column + 1, 0, values);
    out.outside = static_cast<std::size_t>(lines * values - linesIn * valuesIn);
    if (out.outside > 0) {
        out.line = valuesIn < values ? 0 : static_cast<int>(linesIn);
        out.value = valuesIn < values ? static_cast<int>(valuesIn) : 0;
    }
    std::u16string text;
    for (int l = 0; l < linesIn; ++l)
        for (int v = 0; v < valuesIn; ++v) {
            const std::string_view cell = grid.cell(firstCol + v, firstRow + l);
            // A character takes one byte at least: most cells need no decoding.
            if (cell.size() <= static_cast<std::size_t>(MaxCellChars)) continue;
            cp932::toUtf16(cell, text);
            if (text.size() <= static_cast<std::size_t>(MaxCellChars)) continue;
            if (out.tooLong++ == 0 &&
                (out.line < 0 || l < out.line || (l == out.line && v < out.value))) {
                out.line = l;
                out.value = v;
                out.tooLongFirst = true;
            }
        }
    return out;
}

} // namespace worksheet
