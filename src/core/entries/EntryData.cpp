/*
 * Reads and writes the data file in two forms. The scrambled form is the text XORed with one key
 * byte; the sealed form passes the text, plus an extension of per-line extras, to sealed::seal.
 * The text is a header line, the master password line and comma-separated entry lines joined by CR
 * LF. Parsing keeps views into the text in EntryLines, and takeExtension then attaches note, otp
 * and exact field values to lines by index. MainData fills its choice lists lazily: offerChoices
 * only records the lines, and choices() offers them when first asked.
 */
#include "core/entries/EntryData.h"

#include "core/entries/EntryRows.h"
#include "core/files/Files.h"

#include <sodium.h>

#include <cstdint>
#include <cstring>

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

EntryFields splitEntryView(std::string_view line) {
    EntryFields fields{};
    size_t start = 0;
    int piece = 0;
    for (; piece < FieldCount - 1; ++piece) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) break;
        fields[piece] = line.substr(start, comma - start);
        start = comma + 1;
    }
    // The piece after the last comma taken lands in the last field, so "a,b" gives field 0 "a",
    // the last field "b" and every field between empty.
    fields[FieldCount - 1] = line.substr(start);
    return fields;
}

std::string_view entryField(std::string_view line, EntryField field) {
    // The last field needs the full split, because it takes every comma that is left.
    if (field == FieldCount - 1) return splitEntryView(line)[field];
    std::size_t start = 0;
    // Skips `field` commas to reach the start of the wanted piece; for field 2 of "t,u,p,…" that
    // is just after the second comma.
    for (int piece = 0; piece < field; ++piece) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return {}; // fewer commas: an empty middle field
        start = comma + 1;
    }
    const std::size_t comma = line.find(',', start);
    // Without a comma after it, this piece is the last one, which is field 8.
    return comma == std::string_view::npos ? std::string_view() : line.substr(start, comma - start);
}

Entry SplitEntry(std::string_view line) {
    const EntryFields view = splitEntryView(line);
    Entry entry;
    for (int i = 0; i < FieldCount; ++i)
        entry[i] = std::string(view[i]);
    return entry;
}

std::string JoinEntry(const Entry& entry) {
    std::string line;
    for (int i = 0; i < FieldCount; ++i) {
        // Exactly FieldCount - 1 commas are written, so a round trip through splitEntryView keeps
        // the fields as long as only the last one contains commas.
        if (i > 0) line += ',';
        line += entry[i];
    }
    return line;
}

void MyXorPassInPlace(std::string& text, std::string_view key) {
    // An empty key falls back to a built-in one.
    if (key.empty()) key = "GzdgGnqgTvioaaa";
    unsigned char keyByte = 0;
    // Only the byte sum of the key matters, modulo 256: for key "AB" the byte is 0x41 + 0x42 =
    // 0x83. Applying the call twice restores the text.
    for (unsigned char c : key)
        keyByte = static_cast<unsigned char>(keyByte + c);
    // Eight bytes at a time: the compiler does not widen a byte loop on its own.
    const std::uint64_t keyWord = 0x0101010101010101ull * keyByte;
    char* p = text.data();
    std::size_t i = 0;
    // keyWord holds keyByte in each of its 8 bytes, so one XOR does what eight byte steps would,
    // and memcpy avoids assuming any alignment of the text. The tail loop takes the remaining size
    // % 8 bytes: 67 bytes are 8 words and 3 bytes.
    for (; i + sizeof keyWord <= text.size(); i += sizeof keyWord) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        word ^= keyWord;
        std::memcpy(p + i, &word, sizeof word);
    }
    for (; i < text.size(); ++i)
        p[i] = static_cast<char>(static_cast<unsigned char>(p[i]) ^ keyByte);
}

std::string MyXorPass(std::string_view text, std::string_view key) {
    std::string out(text);
    MyXorPassInPlace(out, key);
    return out;
}

void parseDataText(std::string text, MainData& data) {
    std::string_view rest = text;
    // A CR LF at the very end is recorded and dropped so that it makes no empty last line.
    // buildDataText puts it back from FinalLineBreak.
    const bool finalLineBreak = rest.ends_with(kCrLf);
    if (finalLineBreak) rest.remove_suffix(kCrLf.size());

    // Lines end at CR LF only; a lone LF or CR is data.
    std::vector<std::string_view> lines;
    // This is a guess of one line per 64 bytes; emplace_back still grows the vector when there are
    // more lines.
    lines.reserve(rest.size() / 64 + 2);
    const char* const begin = rest.data();
    const char* const end = begin + rest.size();
    const char* start = begin;
    for (const char* lf = begin;;) {
        // Each LF is found with memchr, and only an LF directly after a CR ends a line. For
        // "a\rb\r\nc" the lines are "a\rb" and "c". The check lf > start keeps lf[-1] inside the
        // current line, and at the beginning of the text it stops a read before the text.
        lf = static_cast<const char*>(std::memchr(lf, '\n', static_cast<std::size_t>(end - lf)));
        if (!lf) break;
        if (lf > start && lf[-1] == '\r') {
            lines.emplace_back(start, static_cast<std::size_t>(lf - 1 - start));
            start = lf + 1;
        }
        ++lf;
    }
    // The piece after the last CR LF is always a line, and it is empty if the text ended there.
    lines.emplace_back(start, static_cast<std::size_t>(end - start));
    // The header and password lines are both required. An empty text still yields one empty line,
    // so it fails here.
    if (lines.size() < 2)
        throw DataFileDamaged(
            "データファイルが壊れています。(先頭の2行、既定値とパスワードの行がありません)");

    data.DataHeader = std::string(lines[0]);
    data.MasterPassword = std::string(lines[1]);
    lines.erase(lines.begin(), lines.begin() + 2);
    // The remaining views point into `text`, which is handed to EntryLines::ofText together with
    // them.
    data.EntryList = EntryLines::ofText(std::move(text), lines);
    data.FinalLineBreak = finalLineBreak;
}

std::string buildDataText(const MainData& data) {
    // The 4 covers the CR LF after the header and a possible final CR LF. The CR LF after the
    // password is counted with each entry line, because it is written before each one.
    size_t size = data.DataHeader.size() + data.MasterPassword.size() + 4;
    for (std::string_view line : data.EntryList)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    text += data.DataHeader;
    text += kCrLf;
    text += data.MasterPassword;
    for (std::string_view line : data.EntryList) {
        text += kCrLf;
        text += line;
    }
    // Without the final CR LF an empty last line would vanish on reading (the text would end
    // with the CR LF before it), so such a text always gets one.
    const std::string_view last =
        data.EntryList.empty() ? std::string_view(data.MasterPassword) : data.EntryList.back();
    if (data.FinalLineBreak || last.empty()) text += kCrLf;
    return text;
}

namespace {

// Record kinds: 1 for a note, 2 for an otp, and 16 + f for the exact value of field f.
constexpr unsigned char KindNote = 1, KindOtp = 2, KindExactField = 16;
// A record head is the line index (4 bytes), the kind (1 byte) and the value length (4 bytes),
// followed by the value.
constexpr std::size_t kRecordHead = 4 + 1 + 4;

// Writes the lowest byte first (little-endian) and advances `out` past the 4 bytes.
void putU32(char*& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    // Reads 4 little-endian bytes starting at `at`. The caller has checked that they are there.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}

std::size_t recordSize(std::size_t line, std::string_view value) {
    // Both values go into 4-byte fields, so anything larger is refused while sizing, before
    // anything is written.
    if (line > UINT32_MAX || value.size() > UINT32_MAX)
        throw std::length_error("データファイルに書き込めないほど大きな項目があります。");
    return kRecordHead + value.size();
}

void putRecord(char*& out, std::size_t line, unsigned char kind, std::string_view value) {
    putU32(out, static_cast<std::uint32_t>(line));
    *out++ = static_cast<char>(kind);
    putU32(out, static_cast<std::uint32_t>(value.size()));
    std::memcpy(out, value.data(), value.size());
    out += value.size();
}

// Each record of the extension of `lines`, in order: f(line, kind, value).
template <typename F> void forEachRecord(const EntryLines& lines, F&& f) {
    // Lines are walked in index order, and within a line the note, the otp, then the exact fields
    // in field order. takeExtension requires line indices that never go down.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EntryExtras* extras = lines.extrasOf(i);
        if (!extras) continue;
        // An empty note or otp is not written, so it reads back as absent.
        if (!extras->note.empty()) f(i, KindNote, extras->note.view());
        if (!extras->otp.empty()) f(i, KindOtp, extras->otp.view());
        for (int field = 0; field < FieldCount; ++field)
            if (extras->exact[field])
                f(i, static_cast<unsigned char>(KindExactField + field),
                  std::string_view(*extras->exact[field]));
    }
}

} // namespace

std::size_t extensionSize(const EntryLines& lines) {
    std::size_t size = 0;
    // This uses the same walk as writeExtension, so the sum is exactly what will be written: a
    // 5-byte note costs 9 + 5 = 14.
    forEachRecord(lines, [&](std::size_t line, unsigned char, std::string_view value) {
        size += recordSize(line, value);
    });
    return size;
}

// `out` must have room for extensionSize(lines) bytes.
void writeExtension(const EntryLines& lines, char* out) {
    forEachRecord(lines, [&](std::size_t line, unsigned char kind, std::string_view value) {
        putRecord(out, line, kind, value);
    });
}

std::string buildExtension(const EntryLines& lines) {
    // The string is sized first and then filled in place, so the extension is built in a single
    // allocation.
    std::string out(extensionSize(lines), '\0');
    writeExtension(lines, out.data());
    return out;
}

void takeExtension(std::string_view extension, EntryLines& lines, SharedBytes viewed) {
    // Without an extension no extras are set, and the lines keep what they had.
    if (extension.empty()) return;
    // Without a given owner of the bytes, a copy is made and shared, so that note and otp texts
    // can point into it.
    if (!viewed) {
        viewed = shareWiped(std::string(extension));
        extension = *viewed;
    }
    std::vector<std::pair<std::size_t, std::shared_ptr<EntryExtras>>> taken;
    std::size_t line = 0;
    // `line` is the line of the current record group, and `seen` has one bit per kind already read
    // for it.
    unsigned seen = 0; // the kinds the line has had, as bits
    for (std::size_t at = 0; at < extension.size();) {
        // Every record needs a full 9-byte head.
        if (extension.size() - at < kRecordHead)
            throw DataFileDamaged("データファイルのメモなどの部分が途中で切れています。");
        const std::size_t recordLine = getU32(extension, at);
        const unsigned char kind = static_cast<unsigned char>(extension[at + 4]);
        const std::size_t length = getU32(extension, at + 5);
        at += kRecordHead;
        // The length is compared with what is left instead of being added to `at`, so a huge
        // length cannot wrap around.
        if (length > extension.size() - at)
            throw DataFileDamaged("データファイルのメモなどの部分が途中で切れています。");
        // A record must point at an existing line, and line indices must not go down; a later
        // record for an earlier line is refused.
        if (recordLine >= lines.size() || (seen && recordLine < line))
            throw DataFileDamaged("データファイルのメモなどの部分が、ない項目を指しています。");
        // A new line starts a fresh extras object, and consecutive records for the same line fill
        // the same one.
        if (!seen || recordLine != line) {
            taken.emplace_back(recordLine, std::make_shared<EntryExtras>());
            seen = 0;
        }
        line = recordLine;
        const bool known = kind == KindNote || kind == KindOtp ||
                           (kind >= KindExactField && kind < KindExactField + FieldCount);
        // The bits are 1 << 1 = 2 for a note, 1 << 2 = 4 for an otp and 8 << f for exact field f,
        // so each kind on one line has its own bit; field 3 gives 64.
        const unsigned bit = !known                  ? 0
                             : kind < KindExactField ? 1u << kind
                                                     : 8u << (kind - KindExactField);
        // An unknown kind, or the same kind twice on one line, makes the whole file refused.
        if (!known || (seen & bit))
            throw DataFileDamaged(
                "データファイルのメモなどの部分に、この版では読めないものがあります。");
        seen |= bit;
        const std::string_view value = extension.substr(at, length);
        at += length;
        EntryExtras& extras = *taken.back().second;
        // Note and otp keep views into `viewed`, which their ExtraText holds; exact values are
        // copied.
        if (kind == KindNote)
            extras.note = ExtraText(viewed, value);
        else if (kind == KindOtp)
            extras.otp = ExtraText(viewed, value);
        else
            extras.exact[kind - KindExactField] = std::string(value);
    }
    // Extras that came out empty, for instance from records with empty values, are set as null.
    for (auto& [i, extras] : taken)
        lines.setExtras(i, extras->empty() ? nullptr : SharedExtras(std::move(extras)));
}

void takeDataText(std::string text, const std::filesystem::path& path, MainData& data,
                  std::string_view extension, SharedBytes viewed) {
    // Parsing and taking the extension both happen inside the try, so an error from either gets
    // the path in front, and `data` changes only after both succeed.
    MainData read;
    try {
        parseDataText(std::move(text), read);
        takeExtension(extension, read.EntryList, std::move(viewed));
    } catch (const DataFileDamaged& e) {
        throw DataFileDamaged(displayPath(path) + ": " + e.what());
    }
    data.DataHeader = std::move(read.DataHeader);
    data.MasterPassword = std::move(read.MasterPassword);
    data.EntryList = std::move(read.EntryList);
    data.FinalLineBreak = read.FinalLineBreak;
}

void takeOpenedText(std::string&& file, std::string_view text, std::string_view extension,
                    const std::filesystem::path& path, MainData& data) {
    // The text part is copied, then zeroed inside `file`. `text` must point into `file` for the
    // offset to be right.
    std::string copied(text);
    sodium_memzero(file.data() + (text.data() - file.data()), text.size());
    SharedBytes opened;
    // Only when there are extras is the whole file kept and shared, so that the extension views
    // stay valid. Its offset is taken before the move, because `file` no longer holds the bytes
    // afterwards.
    if (!extension.empty()) {
        const auto at = static_cast<std::size_t>(extension.data() - file.data());
        opened = shareWiped(std::move(file));
        extension = std::string_view(*opened).substr(at, extension.size());
    }
    takeDataText(std::move(copied), path, data, extension, std::move(opened));
}

void readDataFile(const std::filesystem::path& path, MainData& data) {
    std::string text = LoadStringFromFile(path);
    // A file that begins with the sealed magic is refused here instead of being unscrambled; it is
    // read only with the password.
    if (sealed::isSealed(text))
        throw DataFileDamaged(displayPath(path) +
                              ": 暗号化されたデータファイルはパスワードで開きます。");
    MyXorPassInPlace(text, DataFileKey);
    takeDataText(std::move(text), path, data);
}

void writeDataFile(const std::filesystem::path& path, const MainData& data, Sealing sealing) {
    std::string text = buildDataText(data);
    // The extras are not put into `text`. seal gets their size and a writer callback that writes
    // them into its output.
    if (sealing == Sealing::Sealed) {
        std::string file;
        try {
            file = sealed::seal(text, data.MasterPassword, data.SealCost,
                                extensionSize(data.EntryList),
                                [&](char* out) { writeExtension(data.EntryList, out); });
        } catch (...) {
            // The plain text is zeroed both when sealing throws and after it succeeds.
            sodium_memzero(text.data(), text.size());
            throw;
        }
        sodium_memzero(text.data(), text.size());
        SaveStringToFile(path, file, FileMode::Secret);
        return;
    }
    // The scrambled form holds the text only, so extras are not written to it.
    MyXorPassInPlace(text, DataFileKey);
    SaveStringToFile(path, text, FileMode::Secret);
}

void MainData::offerChoices() {
    // Only one set of lines waits at a time, and offering the same lines again is a no-op.
    if (pendingOffers_) {
        if (pendingOffers_->sameLinesAs(EntryList)) return;
        // Offers go in order: the earlier lines first.
        choices();
    }
    // The lines are only kept here; choices() offers them when the lists are first needed.
    pendingOffers_ = EntryList;
}

MainData::ChoiceLists& MainData::choices() {
    if (pendingOffers_) {
        // Pending is cleared before offering, so a second call offers nothing more.
        const EntryLines lines = std::move(*pendingOffers_);
        pendingOffers_.reset();
        offerLineValues(lines, choices_.login, choices_.password, choices_.mail, choices_.genre);
    }
    return choices_;
}

void MainData::clearChoices() {
    // Pending lines are dropped too, or a later choices() would fill the cleared lists again.
    pendingOffers_.reset();
    for (DistinctList* list :
         {&choices_.login, &choices_.password, &choices_.mail, &choices_.genre})
        list->clear();
}

std::filesystem::path dataPath(const std::filesystem::path& appDir, std::string_view name) {
    return appDir / "data" / name;
}

void removeLeftovers(const std::filesystem::path& appDir) {
    // Removal errors land in `ec` and are not reported, so a file that is not there is no failure.
    std::error_code ec;
    for (const char* exchange : {"_temp.vxm", "_data.vx"})
        std::filesystem::remove(dataPath(appDir, exchange), ec);
    removeTemporaryFiles(appDir / "data",
                         {"data.vx", "option.dat", "setting.ini", "_temp.vxm", "_data.vx"});
}
