// Any bytes as an INI file: they read without failing, and what is written from them reads
// back as the same text. Looking up every section and key finds what was listed.

#include "core/ini/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    IniFile ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string text = ini.text();
    IniFile again;
    again.parse(text);
    if (again.text() != text) std::abort();
    for (const std::string& section : ini.sections()) {
        if (!ini.sectionExists(section)) std::abort();
        for (const auto& [name, value] : ini.lines(section)) {
            if (!ini.valueExists(section, name)) std::abort();
            ini.readInteger(section, name);
            ini.readFloat(section, name);
        }
    }
    return 0;
}
