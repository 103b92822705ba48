// Any bytes as another password manager's CSV export: the file is refused with an ImportError
// or read, and the entries read, written as Bitwarden's CSV export, read back with the same
// fields as far as that format carries them. Written in every format the program writes,
// they read back as that format, as many entries, or the writer refuses them with a message.

#include "core/import/Bitwarden.h"
#include "core/import/Formats.h"
#include "core/import/ImportFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace imports;

namespace {

// The first address of Bitwarden's list of addresses (joined with commas), as it is read.
std::string firstAddress(std::string_view list) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view piece = trimmed(list.substr(0, comma));
        if (!piece.empty()) return std::string(piece);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ImportedFile file;
    try {
        file = readImportFile(std::string_view(reinterpret_cast<const char*>(bytes), size));
        if (!isCsvFormat(file.format)) return 0;
    } catch (const ImportError&) {
        return 0;
    }

    std::vector<ExportEntry> exported;
    for (const ImportedEntry& e : file.entries)
        exported.push_back({e.title, e.login, e.password, e.web, e.mail, e.genre, e.registered,
                            e.updated, e.note, e.otp});
    ImportedFile back;
    try {
        back = readImportCsv(writeBitwardenCsv(exported));
    } catch (const ImportError&) {
        std::abort(); // the writer's own file refused
    }
    if (back.format != Format::Bitwarden || back.entries.size() != file.entries.size())
        std::abort();
    for (std::size_t k = 0; k < file.entries.size(); ++k) {
        const ImportedEntry& in = file.entries[k];
        const ImportedEntry& out = back.entries[k];
        // Bitwarden's addresses are a list: a comma splits one, and the pieces are trimmed.
        const std::string web = firstAddress(in.web);
        // A title of nothing but spaces is replaced by the host, as on any import.
        const std::string title = trimmed(in.title).empty() ? hostOf(web) : in.title;
        if (out.title != title || out.login != in.login || out.password != in.password ||
            out.web != web || out.genre != in.genre)
            std::abort();
        // The genre's last element: the text after its last "/".
        if (out.genreLast != in.genre.substr(in.genre.rfind('/') + 1)) std::abort();
        // The mail address, in the notes as a line of its own, comes back unless it holds a
        // line break (entries hold none).
        // So does the note after it.
        if (in.mail.find_first_of("\r\n") == std::string::npos &&
            (out.mail != in.mail || out.note != in.note))
            std::abort();
        if (out.otp != in.otp) std::abort();
        if (!out.registered.empty() || !out.updated.empty() || out.notAPassword) std::abort();
    }
    for (const FormatInfo& info : allFormats()) {
        if (!info.writable()) continue;
        std::string text;
        try {
            text = exportEntries(info.id, exported);
        } catch (const ImportError&) {
            continue; // a value the format cannot hold, refused with a message
        }
        try {
            const ImportedFile again = readImportFile(text);
            if (again.format != info.id || again.entries.size() != exported.size()) std::abort();
        } catch (const ImportError&) {
            std::abort(); // the writer's own file refused
        }
    }
    return 0;
}
