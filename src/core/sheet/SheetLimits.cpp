/*
 * Checks a workbook against one sheet's limits before anything is written. nameFor repairs and
 * fits a sheet name, and acceptsName takes a name only when nameFor leaves it unchanged. overflow
 * counts the table cells that fall beyond the sheet or are too long. checkFits throws Refused,
 * carrying that Overflow, for any such cells first and for a bad name after.
 */
#include "core/sheet/SheetLimits.h"

#include "core/sheet/Workbook.h"

#include <unicode/ustring.h>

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

// Apostrophes are trimmed first, then the forbidden characters are replaced, then the name is cut.
// For example, "'Tab'" with suffix " (2)" leaves room 27 and gives "Tab (2)". Room is at least 1
// here, because the suffix is shorter than 31.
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
        // A cut can leave apostrophes at the new end, so they are trimmed again.
        clean = std::u16string(trimApostrophes(clean));
    }
    return clean + std::u16string(suffix);
}

bool acceptsName(std::u16string_view name) {
    // Empty is refused explicitly, since nameFor would return it unchanged.
    return !name.empty() && nameFor(name) == name;
}

Overflow overflow(const Workbook& book) {
    Overflow out;
    const auto first = [&out](std::size_t line, std::size_t value, bool tooLong) {
        if (out.line >= 0) return; // reading order: an earlier one is there already
        out.line = static_cast<int>(line);
        out.value = static_cast<int>(value);
        out.tooLongFirst = tooLong;
    };
    // The table's rows and columns that land on the sheet (none before its first row or
    // column).
    const std::size_t linesIn =
        book.row < 1 ? 0 : static_cast<std::size_t>(std::max(0LL, MaxRows - book.row + 1LL));
    const std::size_t valuesIn =
        book.column < 1 ? 0
                        : static_cast<std::size_t>(std::max(0LL, MaxColumns - book.column + 1LL));
    for (std::size_t l = 0; l < book.cells.size(); ++l) {
        const std::vector<std::string>& row = book.cells[l];
        const std::size_t in = l < linesIn ? std::min(row.size(), valuesIn) : 0;
        for (std::size_t v = 0; v < in; ++v) {
            const std::string& cell = row[v];
            // A character takes one byte at least: most cells need no counting.
            if (cell.size() <= static_cast<std::size_t>(MaxCellChars) ||
                textLength(cell) <= static_cast<std::size_t>(MaxCellChars))
                continue;
            ++out.tooLong;
            first(l, v, true);
        }
        // The outside cells lie right of this row's long ones, so the first found still follows
        // reading order.
        if (row.size() > in) {
            out.outside += row.size() - in;
            first(l, in, false);
        }
    }
    return out;
}

void checkFits(const Workbook& book) {
    const Overflow o = overflow(book);
    if (o.any())
        throw Refused("the sheet cannot hold " + std::to_string(o.outside + o.tooLong) +
                          " cells of the table",
                      o);
    // One UTF-16 unit per byte is always enough room. Invalid UTF-8 leaves the name empty, which
    // acceptsName refuses.
    std::u16string name(book.sheetName.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(name.data(), static_cast<int32_t>(name.size()), &length, book.sheetName.data(),
                  static_cast<int32_t>(book.sheetName.size()), &status);
    name.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    if (!acceptsName(name)) throw Refused("not a sheet name: " + book.sheetName, o);
}

} // namespace worksheet
