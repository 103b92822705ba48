#include "core/grid/GridSort.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string_view>
#include <vector>

namespace {

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorClose>;

// The user's locale with every difference counted up to the quaternary level (width and kana
// included); letter case is ignored by folding the texts before their keys are made. The C
// locale's tailoring puts all capitals before all small letters, so it sorts by the root
// collation instead.
Collator userCollator() {
    const char* locale = uloc_getDefault();
    if (std::strcmp(locale, "en_US_POSIX") == 0) locale = "";
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale, &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator.reset(ucol_open("", &status)); // the root collation
    }
    if (collator) ucol_setStrength(collator.get(), UCOL_QUATERNARY);
    return collator;
}

} // namespace

void GridSort(StringGrid& grid, int col, bool descending) {
    const int first = grid.FixedRows();
    const int count = grid.RowCount() - first;
    if (count <= 1) return;

    // All sort keys in one buffer: key i is keys[offsets[i], offsets[i + 1]).
    const Collator collator = userCollator();
    std::vector<std::uint8_t> keys;
    std::vector<std::size_t> offsets{0};
    offsets.reserve(static_cast<std::size_t>(count) + 1);
    std::u16string folded;
    for (int r = first; r < grid.RowCount(); ++r) {
        cp932::foldText(grid.cell(col, r), folded);
        const auto* units = reinterpret_cast<const UChar*>(folded.data());
        const auto length = static_cast<int32_t>(folded.size());
        const std::size_t at = keys.size();
        keys.resize(at + folded.size() * 4 + 16);
        int32_t needed = ucol_getSortKey(collator.get(), units, length, keys.data() + at,
                                         static_cast<int32_t>(keys.size() - at));
        if (static_cast<std::size_t>(needed) > keys.size() - at) {
            keys.resize(at + static_cast<std::size_t>(needed));
            needed = ucol_getSortKey(collator.get(), units, length, keys.data() + at, needed);
        }
        keys.resize(at + static_cast<std::size_t>(needed));
        offsets.push_back(keys.size());
    }
    const auto key = [&](int i) {
        const auto u = static_cast<std::size_t>(i);
        return std::basic_string_view<std::uint8_t>(keys.data() + offsets[u],
                                                    offsets[u + 1] - offsets[u]);
    };

    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    if (descending) std::reverse(order.begin(), order.end());
    for (int& i : order)
        i += first;
    grid.reorderRows(order);
}

bool SortState::take(int field) {
    char& state = Sort1[static_cast<std::size_t>(field - 1)];
    char direction = state;
    if (pattern == SortPattern::AscendingOnly) direction = '0';
    if (pattern == SortPattern::DescendingOnly) direction = '1';
    state = direction == '0' ? '1' : '0';
    return direction == '1';
}
