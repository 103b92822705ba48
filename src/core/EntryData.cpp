/*
 * Reads and writes the scrambled data file. Its text is a header line, the master password line
 * and one comma-separated entry line each, joined by CR LF and XORed with a single key byte.
 * readDataFile loads the file, unscrambles it and parses it into a scratch MainData, so the target
 * changes only after parsing succeeds. writeDataFile builds the text, scrambles it and saves it.
 */
#include "core/EntryData.h"

#include "platform/Files.h"

#include <algorithm>

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

EntryFields splitEntryView(std::string_view line) {
    EntryFields fields{};
    size_t start = 0;
    int piece = 0;
    // Only the first FieldCount - 1 commas split. The piece after the last comma taken always
    // lands in the last field, so "a,b" gives field 0 "a", the last field "b" and every field
    // between empty.
    for (; piece < FieldCount - 1; ++piece) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) break;
        fields[piece] = line.substr(start, comma - start);
        start = comma + 1;
    }
    fields[FieldCount - 1] = line.substr(start);
    return fields;
}

Entry SplitEntry(std::string_view line) {
    const EntryFields view = splitEntryView(line);
    Entry entry;
    // Each view is copied into an owned string, so the Entry does not depend on `line` staying
    // alive.
    for (int i = 0; i < FieldCount; ++i)
        entry[i] = std::string(view[i]);
    return entry;
}

std::string JoinEntry(const Entry& entry) {
    std::string line;
    for (int i = 0; i < FieldCount; ++i) {
        // Exactly FieldCount - 1 commas are written, so splitting the result gives the same fields
        // back as long as no field but the last contains a comma.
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
    // 0x83. XOR with one byte undoes itself, so the same call both scrambles and unscrambles.
    for (unsigned char c : key)
        keyByte = static_cast<unsigned char>(keyByte + c);
    for (char& c : text)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ keyByte);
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

    std::vector<std::string_view> lines;
    // Every CR LF contains an LF, so the number of LFs plus one is an upper bound on the number of
    // lines.
    lines.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1);
    size_t start = 0;
    for (;;) {
        // Only CR LF splits lines; a lone CR or a lone LF stays inside a line.
        const size_t end = rest.find(kCrLf, start);
        if (end == std::string_view::npos) {
            lines.push_back(rest.substr(start));
            break;
        }
        lines.push_back(rest.substr(start, end - start));
        start = end + kCrLf.size();
    }
    // The header and password lines are both required. An empty text still yields one empty line,
    // so it fails here.
    if (lines.size() < 2)
        throw DataFileDamaged(
            "データファイルが壊れています。(先頭の2行、既定値とパスワードの行がありません)");

    data.DataHeader = std::string(lines[0]);
    data.MasterPassword = std::string(lines[1]);
    // The remaining views point into `text`, which is handed to EntryLines::ofText together with
    // them.
    lines.erase(lines.begin(), lines.begin() + 2);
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

void readDataFile(const std::filesystem::path& path, MainData& data) {
    std::string text = LoadStringFromFile(path);
    MyXorPassInPlace(text, DataFileKey);
    MainData read;
    // Parsing into `read` leaves `data` untouched when the file is damaged. The rethrown error has
    // the file's displayed path in front.
    try {
        parseDataText(std::move(text), read);
    } catch (const DataFileDamaged& e) {
        throw DataFileDamaged(displayPath(path) + ": " + e.what());
    }
    data.DataHeader = std::move(read.DataHeader);
    data.MasterPassword = std::move(read.MasterPassword);
    data.EntryList = std::move(read.EntryList);
    data.FinalLineBreak = read.FinalLineBreak;
}

void writeDataFile(const std::filesystem::path& path, const MainData& data) {
    std::string text = buildDataText(data);
    // The same XOR that readDataFile undoes is applied before saving.
    MyXorPassInPlace(text, DataFileKey);
    SaveStringToFile(path, text, FileMode::Secret);
}

std::filesystem::path dataPath(const std::filesystem::path& appDir, std::string_view name) {
    return appDir / "data" / name;
}

void removeLeftovers(const std::filesystem::path& appDir) {
    std::error_code ec;
    // Removal errors land in `ec` and are not reported, so a file that is not there is no failure.
    for (const char* exchange : {"_temp.vxm", "_data.vx"})
        std::filesystem::remove(dataPath(appDir, exchange), ec);
    removeTemporaryFiles(appDir / "data",
                         {"data.vx", "option.dat", "setting.ini", "_temp.vxm", "_data.vx"});
}
