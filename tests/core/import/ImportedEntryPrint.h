#pragma once

#include "core/import/ImportCsv.h"

#include <ostream>

namespace imports {
// Readable failures for whole entries (local to each test file that includes this).
static void PrintTo(const ImportedEntry& e, std::ostream* os) {
    *os << "{title=" << e.title << " login=" << e.login << " password=" << e.password
        << " web=" << e.web << " mail=" << e.mail << " genre=" << e.genre << " (" << e.genreLast
        << ")"
        << " registered=" << e.registered << " updated=" << e.updated << " note=" << e.note
        << " otp=" << e.otp << " notCarried=[";
    for (const std::string& s : e.notCarried)
        *os << s << ";";
    *os << "] notAPassword=" << e.notAPassword << "}";
}
} // namespace imports
