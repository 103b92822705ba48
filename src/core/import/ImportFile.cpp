#include "core/import/ImportFile.h"

#include "core/import/Bitwarden.h"
#include "core/import/KeePass.h"

namespace imports {

namespace {

enum class Kind { Csv, Json, Xml };

// The kind of file from its first character that is not white space (after a byte order mark
// of any of the encodings that decodeImportText knows).
Kind kindOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return Kind::Csv;
    return text[first] == '{' ? Kind::Json : text[first] == '<' ? Kind::Xml : Kind::Csv;
}

} // namespace

ImportedFile readImportFile(std::string_view bytes, std::optional<Format> as) {
    const std::string start = decodeImportText(bytes.substr(0, 4096));
    // No export holds a NUL character; a file that does is an image, an archive, a database.
    if (start.find('\0') != std::string::npos)
        throw ImportError("テキストのファイルではありません。パスワード管理ソフトやブラウザーが"
                          "書き出したファイルを選んでください。");
    const Kind kind = kindOf(start);
    if (kind == Kind::Csv) return readImportCsv(bytes, as);
    const Format format =
        kind == Kind::Json ? Format::BitwardenJson : Format::KeePassXml;
    if (as && *as != format)
        throw ImportError("このファイルは " + std::string(formatName(format)) +
                          " の形式です。ほかの形式としては読めません。");
    if (format == Format::KeePassXml) return readKeePassXml(bytes);
    return readBitwardenJson(decodeImportText(bytes));
}

} // namespace imports
