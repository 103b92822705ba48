#include "core/import/Bitwarden.h"

#include "core/import/Uuid.h"
#include "core/import/Wiping.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>

namespace imports {

namespace {

// The document of the file, which holds every value of it, passwords among them: its texts,
// lists and objects are wiped when freed, as is the text the parser reads a string into.
using json = nlohmann::basic_json<std::map, std::vector, SecretString, bool, std::int64_t,
                                  std::uint64_t, double, WipingAllocator>;
using Names = std::map<std::string, std::string, std::less<>>;

// Deeper than any export nests (root, items, an item, its fields, a field): the reader refuses
// such text before it is built into a document.
constexpr std::size_t MaxDepth = 64;

// The genres of all items together, each a copy of its folder's name, may take this much more
// than the file: a long folder name over many items is refused, not copied into each.
constexpr std::size_t GenreBytesPerFileByte = 8;
constexpr std::size_t GenreBytesBeyondFile = 1 << 20;

// The 1-based line of a byte offset.
std::size_t lineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// A first pass over the text that builds nothing: it finds where the text stops being JSON and
// stops at nesting deeper than MaxDepth. (Not a json_sax: the parser's readers of binary
// formats, built along with it, hand a number's text over as a std::string or a literal.)
class Checker {
public:
    bool tooDeep = false;
    bool broken = false;
    std::size_t position = 0; // bytes read when the text broke

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    template <typename Text> bool number_float(json::number_float_t, const Text&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t&) { return true; }
    bool start_object(std::size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool start_array(std::size_t) { return enter(); }
    bool end_array() { return leave(); }
    bool parse_error(std::size_t at, const std::string&, const json::exception&) {
        broken = true;
        position = at;
        return false;
    }

private:
    std::size_t depth_ = 0;
    bool enter() {
        if (++depth_ <= MaxDepth) return true;
        tooDeep = true;
        return false;
    }
    bool leave() {
        --depth_;
        return true;
    }
};

// Where the text nests too deep: the byte of the first opening bracket past MaxDepth. (The
// checker is told no position when it stops itself.)
std::size_t tooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > MaxDepth) return i;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

json parseChecked(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) throw ImportError("ファイルが空です。");
    if (text[first] != '{' && text[first] != '[')
        throw ImportError("このファイルは JSON ではありません。Bitwarden で「.json」の形式を"
                          "選んで書き出したファイルを選んでください。",
                          lineAt(text, first));
    Checker checker;
    const bool ok = json::sax_parse(text.begin(), text.end(), &checker);
    if (checker.tooDeep) {
        const std::size_t at = tooDeepAt(text);
        throw ImportError("JSON の " + std::to_string(lineAt(text, at)) +
                              " 行目で入れ子が深くなりすぎています。Bitwarden が書き出した"
                              "ファイルではないようです。",
                          lineAt(text, at));
    }
    if (!ok || checker.broken) {
        // The position counts the bytes read, the one that broke the text included.
        const std::size_t at = checker.position == 0 ? 0 : checker.position - 1;
        const std::size_t line = lineAt(text, at);
        if (checker.position > text.size()) // the end of the text was read
            throw ImportError("JSON が " + std::to_string(line) +
                                  " 行目で終わっていて、続きがありません。ファイルが途中で"
                                  "切れていないか確かめてください。",
                              line);
        throw ImportError("JSON の " + std::to_string(line) + " 行目（ファイルの先頭から " +
                              std::to_string(at + 1) +
                              " バイト目）で書き方が崩れています。Bitwarden が書き出した"
                              "ファイルをそのまま選んでください。",
                          line);
    }
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) throw ImportError("JSON を読み込めません。");
    return doc;
}

// The member `key` of an object, nullptr when `value` is no object or has no such member.
const json* member(const json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// A member that is a string; anything else (missing, null, a number ...) counts as empty.
std::string_view text(const json& value, const char* key) {
    const json* v = member(value, key);
    return v != nullptr && v->is_string() ? std::string_view(v->get_ref<const json::string_t&>())
                                          : std::string_view();
}

// Whether a member is an array with something in it.
bool nonEmptyArray(const json& value, const char* key) {
    const json* v = member(value, key);
    return v != nullptr && v->is_array() && !v->empty();
}

// id -> name of the folders (or collections) listed under `key`.
Names namesById(const json& root, const char* key) {
    Names names;
    const json* list = member(root, key);
    if (list == nullptr || !list->is_array()) return names;
    for (const json& item : *list) {
        const json* id = member(item, "id");
        if (id != nullptr && id->is_string())
            names.emplace(std::string(text(item, "id")), std::string(text(item, "name")));
    }
    return names;
}

std::string genreOf(const json& item, const Names& folders, const Names& collections) {
    const json* folderId = member(item, "folderId");
    if (folderId != nullptr && folderId->is_string())
        if (auto it = folders.find(text(item, "folderId")); it != folders.end()) return it->second;
    const json* ids = member(item, "collectionIds");
    if (ids != nullptr && ids->is_array())
        for (const json& id : *ids)
            if (id.is_string())
                if (auto it =
                        collections.find(std::string_view(id.get_ref<const json::string_t&>()));
                    it != collections.end())
                    return it->second;
    return {};
}

void mapItem(ImportedEntry& e, const json& item, const Names& folders, const Names& collections) {
    const json* login = member(item, "login");
    const json* type = member(item, "type");
    if (type != nullptr && type->is_number_integer())
        e.notAPassword = type->get<std::int64_t>() != 1;
    else // without a usable type, an item with login data is a login
        e.notAPassword = login == nullptr || !login->is_object();

    e.title = text(item, "name");
    takeNotes(e, text(item, "notes"));
    if (nonEmptyArray(item, "fields")) e.notCarried.emplace_back("custom fields");
    if (login != nullptr) {
        e.login = text(*login, "username");
        e.password = text(*login, "password");
        if (const json* uris = member(*login, "uris"); uris != nullptr && uris->is_array()) {
            bool further = false;
            for (const json& uri : *uris) {
                const std::string_view address = text(uri, "uri");
                if (trimmed(address).empty()) continue;
                if (e.web.empty())
                    e.web = address;
                else
                    further = true;
            }
            if (further) e.notCarried.emplace_back("further URLs");
        }
        takeOtp(e, text(*login, "totp"));
        if (nonEmptyArray(*login, "fido2Credentials")) e.notCarried.emplace_back("passkeys");
    }
    if (nonEmptyArray(item, "attachments")) e.notCarried.emplace_back("attachments");
    if (nonEmptyArray(item, "passwordHistory")) e.notCarried.emplace_back("password history");

    e.genre = genreOf(item, folders, collections);
    setGenreLast(e, true);
    e.registered = dateOfIso(text(item, "creationDate"));
    e.updated = dateOfIso(text(item, "revisionDate"));
    // An entry needs a title; an item without a name is called after its web site's host.
    if (trimmed(e.title).empty()) e.title = hostOf(e.web);
}

// Midnight UTC of an entry's date as Bitwarden writes times ("2024-03-05T00:00:00.000Z").
std::optional<std::string> bitwardenTime(std::string_view date) {
    const auto day = dayOf(date);
    if (!day) return std::nullopt;
    std::string time = isoTimeOf(*day);
    time.insert(time.size() - 1, ".000");
    return time;
}

} // namespace

ImportedFile readBitwardenJson(std::string_view utf8Text) {
    if (utf8Text.starts_with("\xEF\xBB\xBF")) utf8Text.remove_prefix(3);
    const json root = parseChecked(utf8Text);
    const json* encrypted = member(root, "encrypted");
    const json* passwordProtected = member(root, "passwordProtected");
    if ((encrypted != nullptr && encrypted->is_boolean() && encrypted->get<bool>()) ||
        (passwordProtected != nullptr && passwordProtected->is_boolean() &&
         passwordProtected->get<bool>()))
        throw ImportError("このファイルは暗号化された Bitwarden のエクスポートなので、読み込め"
                          "ません。Bitwarden で「.json」（暗号化なし）か「.csv」の形式を選んで"
                          "書き出し直してください。");
    const json* items = member(root, "items");
    if (items == nullptr || !items->is_array())
        throw ImportError("Bitwarden のエクスポートにあるはずの項目の一覧（items）がありません。"
                          "Bitwarden が書き出した JSON ファイルをそのまま選んでください。");

    const auto folders = namesById(root, "folders");
    const auto collections = namesById(root, "collections");
    ImportedFile file{Format::BitwardenJson, {}, {}};
    std::vector<ImportedEntry>& entries = file.entries;
    entries.reserve(items->size()); // a list that grows would leave copies behind
    std::size_t genreBytes = 0;
    std::size_t deleted = 0;
    for (const json& item : *items) {
        if (!item.is_object()) continue;
        // An item in the trash has the time it was deleted.
        if (const json* date = member(item, "deletedDate"); date != nullptr && !date->is_null()) {
            ++deleted;
            continue;
        }
        mapItem(entries.emplace_back(), item, folders, collections);
        genreBytes += entries.back().genre.size();
        if (genreBytes > GenreBytesPerFileByte * utf8Text.size() + GenreBytesBeyondFile)
            throw ImportError("フォルダー名が長すぎて、項目ごとのジャンルにするとファイルの何倍"
                              "もの大きさになるため、読み込めません。Bitwarden が書き出した"
                              "ファイルではないようです。");
    }
    if (deleted != 0)
        file.remarks.push_back("ごみ箱の " + std::to_string(deleted) + " 件は読み込みません。");
    return file;
}

std::string writeBitwardenJson(const std::vector<ExportEntry>& entries) {
    using nlohmann::ordered_json;
    ordered_json folders = ordered_json::array();
    std::map<std::string, std::string> folderIds; // genre -> id
    for (const ExportEntry& entry : entries) {
        if (entry.genre.empty() || folderIds.contains(entry.genre)) continue;
        const std::string id = randomUuid();
        folderIds.emplace(entry.genre, id);
        folders.push_back({{"id", id}, {"name", entry.genre}});
    }

    ordered_json items = ordered_json::array();
    for (const ExportEntry& entry : entries) {
        ordered_json item = ordered_json::object();
        if (auto time = bitwardenTime(entry.updated)) item["revisionDate"] = *time;
        if (auto time = bitwardenTime(entry.registered)) item["creationDate"] = *time;
        item["folderId"] =
            entry.genre.empty() ? ordered_json() : ordered_json(folderIds[entry.genre]);
        item["type"] = 1;
        item["reprompt"] = 0;
        item["name"] = entry.title;
        // Bitwarden's logins have no mail address; it goes into the notes.
        const std::string notes = notesWithMail(entry.mail, entry.note);
        item["notes"] = notes.empty() ? ordered_json() : ordered_json(notes);
        item["favorite"] = false;
        ordered_json uris = ordered_json::array();
        if (!entry.web.empty()) uris.push_back({{"match", nullptr}, {"uri", entry.web}});
        item["login"] = {{"username", entry.login},
                         {"password", entry.password},
                         {"totp", entry.otp.empty() ? ordered_json() : ordered_json(entry.otp)},
                         {"uris", std::move(uris)}};
        item["collectionIds"] = nullptr;
        items.push_back(std::move(item));
    }

    const ordered_json root = {
        {"encrypted", false}, {"folders", std::move(folders)}, {"items", std::move(items)}};
    // Text that is not UTF-8 cannot come from the entries; if it did, it would be replaced
    // rather than refused.
    return root.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

std::string writeBitwardenCsv(const std::vector<ExportEntry>& entries) {
    std::string out;
    appendCsvRow(out, {"folder", "favorite", "type", "name", "notes", "fields", "reprompt",
                       "login_uri", "login_username", "login_password", "login_totp"});
    for (const ExportEntry& e : entries) {
        const std::string notes = notesWithMail(e.mail, e.note);
        appendCsvRow(out, {e.genre, "", "login", e.title, notes, "", "0", e.web, e.login,
                           e.password, e.otp});
    }
    return out;
}

} // namespace imports
