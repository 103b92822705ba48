// Any bytes as a KeePass 2 XML export: refused with ImportError or read. What is read, written
// again with writeKeePassXml (unless a value cannot be stored in XML), reads back the same.

#include "core/import/KeePass.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

using namespace imports;

namespace {

using Fields = std::tuple<std::string, std::string, std::string, std::string, std::string,
                          std::string, std::string, std::string>;

Fields fieldsOf(const ImportedEntry& e) {
    return {e.title, e.login, e.password, e.web, e.mail, e.genre, e.registered, e.updated};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::vector<ImportedEntry> read;
    try {
        read = readKeePassXml(text).entries;
    } catch (const ImportError&) {
        return 0;
    }
    std::vector<ExportEntry> entries;
    for (const ImportedEntry& e : read)
        entries.push_back(
            {e.title, e.login, e.password, e.web, e.mail, e.genre, e.registered, e.updated});
    std::string xml;
    try {
        xml = writeKeePassXml(entries);
    } catch (const ImportError&) {
        return 0; // a value XML cannot hold, or a mail address that is not one line
    }
    std::vector<ImportedEntry> back;
    try {
        back = readKeePassXml(xml).entries;
    } catch (const ImportError&) {
        std::abort(); // what the writer wrote is always read
    }
    // The writer gathers the entries by group: compare without the order.
    std::vector<Fields> want, got;
    for (const ImportedEntry& e : read)
        want.push_back(fieldsOf(e));
    for (const ImportedEntry& e : back)
        got.push_back(fieldsOf(e));
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    if (want != got) std::abort();
    return 0;
}
