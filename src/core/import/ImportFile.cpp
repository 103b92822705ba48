#include "core/import/ImportFile.h"

#include "core/import/Bitwarden.h"
#include "core/import/Formats.h"
#include "core/import/KeePass.h"
#include "core/import/Wiping.h"

#include <algorithm>
#include <string>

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

// ---- encrypted files ----

const std::string KeePassExport =
    "KeePassXC では「データベース」→「エクスポート」→「XML ファイルへ」か「CSV ファイルへ」、"
    "KeePass 2 では「ファイル」→「エクスポート」→「KeePass XML (2.x)」で書き出したファイルを"
    "選んでください。";

const std::string OpenPgpMessage =
    "このファイルは OpenPGP（GnuPG など）で暗号化されているため、読み込めません。暗号化に使った"
    "ソフト（gpg など）で先に復号し、復号してできたファイルを選んでください。";

// KeePass's databases start with 03 D9 A2 9A, then 65 FB 4B B5 for KeePass 1 (.kdb) and
// 67 FB 4B B5 (66 before 2.0 was released) for KeePass 2 and KeePassXC (.kdbx).
void refuseKeePassDatabase(std::string_view bytes) {
    if (bytes.size() < 8 || !bytes.starts_with("\x03\xD9\xA2\x9A") ||
        bytes.substr(5, 3) != "\xFB\x4B\xB5")
        return;
    if (bytes[4] == '\x66' || bytes[4] == '\x67')
        throw ImportError("このファイルは KeePass のデータベース（.kdbx）で、暗号化されているため"
                          "読み込めません。" +
                          KeePassExport);
    if (bytes[4] == '\x65')
        throw ImportError(
            "このファイルは KeePass 1 のデータベース（.kdb）で、暗号化されているため読み込め"
            "ません。KeePassXC か KeePass 2 でインポートしてから、XML 形式でエクスポートした"
            "ファイルを選んでください（KeePassXC では「データベース」→「エクスポート」→"
            "「XML ファイルへ」）。");
}

// An encrypted OpenPGP message as gpg writes it starts with the packet of its session key:
// for a public key (tag 1: version 3, an 8-byte key id, the key's algorithm; or version 6) or
// for a passphrase (tag 3: version 4, a cipher, a string-to-key type; or version 5 or 6). The
// packet's length must fit the file. The version is a control character and the bytes before
// it cannot start a line of CSV text in UTF-8 or CP932 with such a character after them, so no
// export is taken for one.
bool isBinaryOpenPgp(std::string_view bytes) {
    const auto at = [&](std::size_t k) {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
    };
    const unsigned first = at(0);
    unsigned tag = 0;
    std::size_t length = 0;
    std::size_t body = 0;
    if ((first & 0xC0) == 0xC0) { // the new packet format
        tag = first & 0x3F;
        const unsigned octet = at(1);
        if (octet < 192) {
            length = octet;
            body = 2;
        } else if (octet < 224) {
            length = ((octet - 192) << 8) + at(2) + 192;
            body = 3;
        } else if (octet == 255) {
            length = std::size_t{at(2)} << 24 | at(3) << 16 | at(4) << 8 | at(5);
            body = 6;
        } else {
            return false; // partial lengths: not for these packets
        }
    } else if ((first & 0xC0) == 0x80) { // the old packet format
        tag = (first >> 2) & 0x0F;
        switch (first & 3) {
        case 0:
            length = at(1);
            body = 2;
            break;
        case 1:
            length = at(1) << 8 | at(2);
            body = 3;
            break;
        case 2:
            length = std::size_t{at(1)} << 24 | at(2) << 16 | at(3) << 8 | at(4);
            body = 5;
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    if (length < 4 || length > bytes.size() - std::min(body, bytes.size())) return false;
    const unsigned version = at(body);
    if (tag == 1) {
        const unsigned algorithm = at(body + 9);
        const bool knownAlgorithm = algorithm == 1 || algorithm == 2 || algorithm == 16 ||
                                    algorithm == 18 || algorithm == 25;
        return (version == 3 && length >= 10 && knownAlgorithm) || version == 6;
    }
    if (tag == 3) {
        const unsigned cipher = at(body + 1);
        const unsigned s2k = at(body + 2);
        return (version == 4 && cipher >= 1 && cipher <= 13 &&
                (s2k == 0 || s2k == 1 || s2k == 3 || s2k == 4)) ||
               version == 5 || version == 6;
    }
    return false;
}

bool isArmouredOpenPgp(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos &&
           text.substr(first).starts_with("-----BEGIN PGP MESSAGE-----");
}

} // namespace

ImportedFile readImportFile(std::string_view bytes, std::optional<Format> as) {
    refuseKeePassDatabase(bytes);
    if (isBinaryOpenPgp(bytes)) throw ImportError(OpenPgpMessage);
    std::string start = decodeImportText(bytes.substr(0, 4096));
    const WipedOnExit wipeStart(start);
    if (isArmouredOpenPgp(start)) throw ImportError(OpenPgpMessage);
    // No export holds a NUL character; a file that does is an image, an archive, a database.
    if (start.find('\0') != std::string::npos)
        throw ImportError("テキストのファイルではありません。パスワード管理ソフトやブラウザーが"
                          "書き出したファイルを選んでください。");
    const Kind kind = kindOf(start);
    if (kind == Kind::Csv) return readImportCsv(bytes, as);
    const Format format = kind == Kind::Json ? Format::BitwardenJson : Format::KeePassXml;
    if (as && *as != format)
        throw ImportError("このファイルは " + std::string(formatName(format)) +
                          " の形式です。ほかの形式としては読めません。");
    if (format == Format::KeePassXml) return readKeePassXml(bytes);
    std::string text = decodeImportText(bytes);
    const WipedOnExit wipeText(text);
    return readBitwardenJson(text);
}

} // namespace imports
