#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// INI text held in memory: CP932 bytes, CR LF line ends. Sections and keys are compared
// without regard to letter case (on characters); sections keep the order in which they were
// read or first created, a rewritten key keeps its line and a new key is appended.
//
// Reading skips empty lines and lines beginning with ";" and drops lines before the first
// section. Any bytes can be read: nothing is refused, nothing read is rewritten unless its key
// is written.
class IniFile {
public:
    void parse(std::string_view text);
    // Every section as "[name]", its lines, then an empty line.
    std::string text() const;

    std::vector<std::string> sections() const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // The name=value lines of a section, in order ("" for a line without "=").
    std::vector<std::pair<std::string, std::string>> lines(std::string_view section) const;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // See parseIniInteger; `fallback` when the key is absent.
    int readInteger(std::string_view section, std::string_view key, int fallback = 0) const;
    double readFloat(std::string_view section, std::string_view key, double fallback = 0) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeFloat(std::string_view section, std::string_view key, double value);
    // Removes every line of the section, keeping the section itself.
    void eraseLines(std::string_view section);

private:
    struct Line {
        std::string raw;
        std::string key; // folded name
        std::size_t nameLength;
        bool hasValue;
        std::string_view name() const { return std::string_view(raw).substr(0, nameLength); }
        std::string_view value() const {
            return hasValue ? std::string_view(raw).substr(nameLength + 1) : std::string_view();
        }
    };
    struct Section {
        std::string name;
        std::string key; // folded name
        std::vector<Line> lines;
    };
    static Line makeLine(std::string raw);
    const Section* find(std::string_view section) const;
    Section& findOrAdd(std::string_view section);
    const Line* find(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};

// An INI value as an integer: decimal with an optional sign, or hexadecimal after "$" or
// "0x"/"0X"; anything else is 0 (parseIniInteger) or nothing (tryParseIniInteger).
int parseIniInteger(std::string_view value);
std::optional<int> tryParseIniInteger(std::string_view value);
// A floating value as the file holds it, with "." as decimal point.
std::string formatIniFloat(double value);
// A floating value written with a "." as decimal point; anything else is 0.
double parseIniFloat(std::string_view value);

// An INI file opened and closed around groups of reads and writes, which may nest: the first
// begin reads the file (a missing file reads as empty) and the last end drops the text,
// writing it first when that last end is endWrite. So a whole load reads the file once and a
// whole save writes it once. The file is replaced atomically.
class IniStore {
public:
    explicit IniStore(std::filesystem::path file = {}) : file_(std::move(file)) {}

    const std::filesystem::path& fileName() const { return file_; }
    void setFileName(std::filesystem::path file) { file_ = std::move(file); }

    void beginRead();
    void beginWrite();
    void endRead();
    void endWrite();
    bool isOpen() const { return openCount_ > 0; }
    // The text while open; throws std::logic_error when closed.
    IniFile& ini();

private:
    void begin();
    void end(bool write);

    std::filesystem::path file_;
    IniFile ini_;
    int openCount_ = 0;
};
