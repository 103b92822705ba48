/*
 * Holds INI text as a list of sections, each a list of raw lines whose names are folded once by
 * cp932::foldKey. Lookups compare folded keys one by one, and text() writes back every line that
 * was not rewritten byte for byte. parse builds the list, the read and write methods go through
 * the two find overloads, and text serializes the list again with CR LF. IniStore counts nested
 * begins and ends, so the file is parsed on the first begin and saved, for a write, only on the
 * last end.
 */
#include "core/ini/IniFile.h"

#include "core/files/Files.h"
#include "core/text/Cp932.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

// Splits at the first '=', so a value may itself hold '='. For example, "a=b=c" gives name "a" and
// value "b=c". A line without '=' is all name, with an empty value.
IniFile::Line IniFile::makeLine(std::string raw) {
    Line line;
    const std::size_t equals = raw.find('=');
    line.hasValue = equals != std::string::npos;
    line.nameLength = line.hasValue ? equals : raw.size();
    line.raw = std::move(raw);
    line.key = cp932::foldKey(line.name());
    return line;
}

void IniFile::parse(std::string_view text) {
    // Whatever was held before is dropped, so parsing a second text does not merge it with the
    // first.
    sections_.clear();
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line end.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Lines may end in LF or CR LF; a single CR is stripped.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // A repeated header, in any letter case, continues the earlier section instead of
            // making a second one.
            current = &findOrAdd(line.substr(1, line.size() - 2));
            continue;
        }
        // Lines before any header have no section and are lost.
        if (current) current->lines.push_back(makeLine(std::string(line)));
    }
}

// The empty lines and ';' lines that parse skipped are not kept, so they are absent from this
// text. A file with no sections gives an empty string.
std::string IniFile::text() const {
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += ']';
        out += kCrLf;
        for (const Line& line : s.lines) {
            out += line.raw;
            out += kCrLf;
        }
        out += kCrLf;
    }
    return out;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        names.push_back(s.name);
    return names;
}

const IniFile::Section* IniFile::find(std::string_view section) const {
    const std::string key = cp932::foldKey(section);
    for (const Section& s : sections_)
        if (s.key == key) return &s;
    return nullptr;
}

IniFile::Section& IniFile::findOrAdd(std::string_view section) {
    // find returns a pointer into sections_, which this non-const method may change.
    if (const Section* s = find(section)) return const_cast<Section&>(*s);
    // push_back may move every section, so a Section or Line pointer taken before this call must
    // not be used after it.
    sections_.push_back(Section{std::string(section), cp932::foldKey(section), {}});
    return sections_.back();
}

// When a section repeats a key, the first line wins, both for reading and for rewriting.
const IniFile::Line* IniFile::find(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return nullptr;
    const std::string folded = cp932::foldKey(key);
    for (const Line& line : s->lines)
        if (line.key == folded) return &line;
    return nullptr;
}

bool IniFile::sectionExists(std::string_view section) const {
    return find(section) != nullptr;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::vector<std::pair<std::string, std::string>> IniFile::lines(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const Section* s = find(section))
        for (const Line& line : s->lines)
            out.emplace_back(line.name(), line.value());
    return out;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Line* line = find(section, key);
    return std::string(line ? line->value() : fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    const Line* line = find(section, key);
    // A key that is present but unreadable gives 0, not `fallback`.
    return line ? parseIniInteger(line->value()) : fallback;
}

double IniFile::readFloat(std::string_view section, std::string_view key, double fallback) const {
    const Line* line = find(section, key);
    return line ? parseIniFloat(line->value()) : fallback;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // findOrAdd creates a missing section first, so the find below can only miss the key. The key
    // is stored as spelled in this call, so rewriting "Width" as "width" changes the line's
    // spelling.
    Section& s = findOrAdd(section);
    std::string raw = std::string(key) + '=' + std::string(value);
    if (const Line* line = find(section, key))
        const_cast<Line&>(*line) = makeLine(std::move(raw));
    else
        s.lines.push_back(makeLine(std::move(raw)));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
    writeString(section, key, formatIniFloat(value));
}

// Without a format, to_chars gives the shortest text that reads back to the same double, always
// with '.'. For example, 0.1 gives "0.1" and 1e20 gives "1e+20". The 32 bytes hold any such text.
std::string formatIniFloat(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

void IniFile::eraseLines(std::string_view section) {
    if (const Section* s = find(section)) const_cast<Section*>(s)->lines.clear();
}

int parseIniInteger(std::string_view value) {
    return tryParseIniInteger(value).value_or(0);
}

// "$FFFFFFFF" gives -1. Plain "0x", being two characters, is read as decimal and gives nothing.
std::optional<int> tryParseIniInteger(std::string_view value) {
    int base = 10;
    std::string_view digits = value;
    bool negative = false;
    if (digits.starts_with('$')) {
        base = 16;
        digits.remove_prefix(1);
    } else if (digits.size() > 2 && (digits.starts_with("0x") || digits.starts_with("0X"))) {
        base = 16;
        digits.remove_prefix(2);
    } else if (digits.starts_with('-') || digits.starts_with('+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A second sign, or a sign after "$" or "0x", is refused here, because from_chars would accept
    // a leading '-'.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    long long result = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), result, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) result = -result;
    // Hexadecimal values take all 32 bits, as "$FFFFFFFF" for -1.
    if (base == 16 && result >= 0 && result <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<unsigned>(result));
    // A decimal value must fit a signed 32-bit int. "2147483648" gives nothing and "-2147483648"
    // gives INT32_MIN; values beyond long long already fail in from_chars.
    if (result < INT32_MIN || result > INT32_MAX) return std::nullopt;
    return static_cast<int>(result);
}

double parseIniFloat(std::string_view value) {
    double result = 0;
    const char* first = value.data();
    // from_chars takes no leading '+', so it is skipped; a lone "+" reads nothing and gives 0.
    if (value.starts_with('+')) ++first;
    const auto [end, ec] = std::from_chars(first, value.data() + value.size(), result);
    if (ec != std::errc() || end != value.data() + value.size() || first == end) return 0;
    return result;
}

void IniStore::begin() {
    // Only the outermost begin parses; a nested begin sees what earlier writes in the same group
    // left.
    if (openCount_ == 0) {
        std::error_code ec;
        // A missing file, or one whose existence cannot be checked, reads as empty text.
        ini_.parse(std::filesystem::exists(file_, ec) ? LoadStringFromFile(file_) : std::string());
    }
    ++openCount_;
}

void IniStore::end(bool write) {
    if (openCount_ == 0) throw std::logic_error("IniStore closed more often than opened");
    // Only the outermost end saves, and only its kind decides. Writes made inside a group that
    // ends with endRead are dropped.
    if (--openCount_ > 0) return;
    // The text is taken and the held copy dropped before saving, so a save that throws still
    // leaves the store closed and empty.
    const std::string text = write ? ini_.text() : std::string();
    ini_ = IniFile();
    // The options and window settings are the owner's alone, as the data file beside them.
    if (write) SaveStringToFile(file_, text, FileMode::Secret);
}

void IniStore::beginRead() {
    begin();
}

void IniStore::beginWrite() {
    begin();
}

void IniStore::endRead() {
    end(false);
}

void IniStore::endWrite() {
    end(true);
}

IniFile& IniStore::ini() {
    if (!isOpen()) throw std::logic_error("Assertion failure (IniStore closed)");
    return ini_;
}
