// Any bytes as a data file: reading never fails except as damaged, and what was read is
// written back as exactly the same bytes. Every entry line splits into eight fields that
// give the line back (any one field alone is the same field), and its values go into the
// distinct-value lists without trouble. The same bytes as a sealed file's extension over those
// lines are refused as damaged or give extras that are written and read back the same.

#include "core/entries/EntryData.h"
#include "core/entries/EntryRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(bytes), size);
    std::string text = MyXorPass(file, DataFileKey);
    MainData data;
    try {
        parseDataText(text, data);
    } catch (const DataFileDamaged&) {
        return 0;
    }
    if (MyXorPass(buildDataText(data), DataFileKey) != file) std::abort();

    for (std::string_view line : data.EntryList) {
        const EntryFields f = splitEntryView(line);
        if (std::count(line.begin(), line.end(), ',') >= FieldCount - 1 &&
            JoinEntry(SplitEntry(line)) != line)
            std::abort();
        std::size_t total = 0;
        for (std::string_view field : f)
            total += field.size();
        for (int i = 0; i < FieldCount; ++i)
            if (entryField(line, static_cast<EntryField>(i)) != f[static_cast<std::size_t>(i)])
                std::abort();
        if (total > line.size()) std::abort();
    }
    DistinctList choices(true);
    const auto rows = rebuildRows(data, {}, choices);
    if (rows.size() != data.EntryList.size()) std::abort();
    for (const std::string& value : data.LoginList().items())
        if (!data.LoginList().contains(value)) std::abort();

    EntryLines withExtras = data.EntryList;
    try {
        takeExtension(file, withExtras);
    } catch (const DataFileDamaged&) {
        if (!(withExtras == data.EntryList)) std::abort(); // refused: nothing changed
        return 0;
    }
    EntryLines again(data.EntryList.toVector());
    takeExtension(buildExtension(withExtras), again);
    if (!(again == withExtras)) std::abort();
    return 0;
}
