// Any bytes as a Bitwarden JSON export: the file is refused with an ImportError or read, and
// the entries read, written as a JSON export again, read back as the same entries.

#include "core/import/Bitwarden.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text =
        decodeImportText(std::string_view(reinterpret_cast<const char*>(bytes), size));
    std::vector<ImportedEntry> entries;
    try {
        entries = readBitwardenJson(text).entries;
    } catch (const ImportError&) {
        return 0;
    }

    std::vector<ExportEntry> exported;
    for (const ImportedEntry& e : entries)
        exported.push_back({e.title, e.login, e.password, e.web, e.mail, e.genre, e.registered,
                            e.updated, e.note, e.otp});
    std::vector<ImportedEntry> back;
    try {
        back = readBitwardenJson(writeBitwardenJson(exported)).entries;
    } catch (const ImportError&) {
        std::abort(); // the writer's own text refused
    }
    if (back.size() != entries.size()) std::abort();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const ImportedEntry& in = entries[k];
        ImportedEntry expected;
        expected.title = in.title;
        expected.login = in.login;
        expected.password = in.password;
        expected.web = in.web;
        // The mail address travels as a line of the notes, and a CR at the end of a line is
        // taken for part of the line end (the entries themselves hold no line breaks).
        expected.mail = in.mail.ends_with('\r') ? in.mail.substr(0, in.mail.size() - 1) : in.mail;
        expected.genre = in.genre;
        expected.genreLast = in.genreLast;
        expected.registered = in.registered;
        expected.updated = in.updated;
        // The note after the mail note, and the one-time password as it was read.
        expected.note = in.note;
        expected.otp = in.otp;
        if (!in.note.empty()) expected.notCarried.emplace_back("notes");
        if (!in.otp.empty()) expected.notCarried.emplace_back("TOTP");
        // Every item is written as a login with nothing else beside its fields.
        if (back[k] != expected) std::abort();
    }
    return 0;
}
