#include "core/import/Export.h"

#include <cstdio>

namespace imports {

void appendCsvRow(std::string& out, const std::vector<std::string_view>& fields, bool quoteAll) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out += ',';
        first = false;
        const bool quote = quoteAll || field.find_first_of(",\"\r\n") != std::string_view::npos ||
                           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
        if (!quote) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::optional<std::chrono::sys_days> dayOf(std::string_view date) {
    using namespace std::chrono;
    if (date.size() != 10 || date[4] != '/' || date[7] != '/') return std::nullopt;
    int parts[3] = {};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
            if (date[i] < '0' || date[i] > '9') return std::nullopt;
            parts[k] = parts[k] * 10 + (date[i] - '0');
        }
    const year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                             day{static_cast<unsigned>(parts[2])}};
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

std::string isoTimeOf(std::chrono::sys_days day) {
    using namespace std::chrono;
    const year_month_day ymd{day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT00:00:00Z", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

} // namespace imports
