#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// What one sheet of a spreadsheet workbook can hold (the .xlsx format and the spreadsheet
// programs agree on these), and the check against them that a workbook passes before
// anything of it is written.
namespace worksheet {

struct Workbook;

inline constexpr int MaxRows = 1'048'576;
inline constexpr int MaxColumns = 16'384; // column XFD
inline constexpr int MaxCellChars = 32'767;
inline constexpr int MaxNameChars = 31;

// The name a sheet can take for `wanted` followed by `suffix`: control characters and each
// of [ ] : * ? / \ become '_', apostrophes go from both ends, and the name is cut (never
// inside a surrogate pair) so that it fits 31 characters with the suffix, which is kept
// whole. Empty when nothing is left of the name and there is no suffix. A suffix of 31
// characters or more gives its last 31.
std::u16string nameFor(std::u16string_view wanted, std::u16string_view suffix = {});

// Whether a sheet takes `name` as it is.
bool acceptsName(std::u16string_view name);

// The cells of a workbook's table that its sheet cannot hold.
struct Overflow {
    std::size_t outside = 0; // beyond the last row or column of the sheet
    std::size_t tooLong = 0; // inside, but with more characters than a cell holds
    // The first of either kind, reading row by row: its place in the copied table, from 0.
    int line = -1, value = -1;
    bool tooLongFirst = false; // the first is there for its length

    bool any() const { return outside + tooLong > 0; }
};
// A cell's length is that of its text in UTF-16 code units (textLength).
Overflow overflow(const Workbook& book);

// A workbook that a sheet cannot hold: the cells of `overflow()`, or, with none there, a
// sheet name that acceptsName does not take.
class Refused : public std::runtime_error {
public:
    Refused(const std::string& what, const Overflow& overflow)
        : std::runtime_error(what), overflow_(overflow) {}
    const Overflow& overflow() const { return overflow_; }

private:
    Overflow overflow_;
};

// Refused unless `book` fits one sheet: every cell of its table on the sheet and no longer
// than a cell holds, and a sheet name that the sheet takes. The writer's first step.
void checkFits(const Workbook& book);

} // namespace worksheet
