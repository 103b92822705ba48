#include "core/import/ImportPlan.h"

#include "core/import/Wiping.h"
#include "core/text/Cp932.h"

#include <sodium.h>
#include <unicode/unistr.h>

#include <unordered_map>
#include <unordered_set>

namespace imports {

namespace {

std::size_t faultIndex(Fault fault) {
    return fault == FaultComma ? 0 : fault == FaultNoCp932 ? 1 : 2;
}

Fault faultOf(UChar32 c) {
    if (c == ',') return FaultComma;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return FaultControl;
    if (c > 0xFFFF || !cp932::encodable(static_cast<char16_t>(c))) return FaultNoCp932;
    return Fault{};
}

// One value checked for what the data file cannot hold: the fault bits found, and the value in
// CP932 without the characters whose kind of fault the user chose to strip.
struct CheckedValue {
    unsigned faults = 0;
    std::string bytes;
};

CheckedValue checkValue(std::string_view utf8, const ImportChoices& choices) {
    CheckedValue out;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::u16string kept;
    kept.reserve(static_cast<std::size_t>(text.length()));
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const int32_t units = U16_LENGTH(c);
        const Fault fault = faultOf(c);
        out.faults |= fault;
        if (fault == Fault{} || choices.of(fault) != FaultChoice::Strip)
            kept.append(reinterpret_cast<const char16_t*>(text.getBuffer()) + i,
                        static_cast<std::size_t>(units));
        i += units;
    }
    if (std::optional<std::string> bytes = cp932::fromUtf16(kept)) out.bytes = std::move(*bytes);
    // The value may be a password: its UTF-16 copies go with zeros.
    sodium_memzero(kept.data(), kept.size() * sizeof(char16_t));
    const int32_t length = text.length();
    sodium_memzero(text.getBuffer(length), static_cast<std::size_t>(length) * sizeof(UChar));
    text.releaseBuffer(0);
    return out;
}

// The title's " (n)" form whose folded key is free, from the next number tried for the title;
// `key` is the title's folded key on the way in and the new title's on the way out.
class Numbering {
public:
    template <typename Taken> void number(std::string& title, std::string& key, Taken&& taken) {
        const std::string base = title;
        int& next = next_.try_emplace(key, 2).first->second;
        for (;; ++next) {
            title = base + " (" + std::to_string(next) + ")";
            cp932::foldKey(title, key);
            if (!taken(key)) break;
        }
        ++next;
    }

private:
    std::unordered_map<std::string, int> next_;
};

} // namespace

FaultChoice& ImportChoices::of(Fault fault) {
    return faults[faultIndex(fault)];
}

FaultChoice ImportChoices::of(Fault fault) const {
    return faults[faultIndex(fault)];
}

bool hasNestedGenres(const std::vector<ImportedEntry>& entries) {
    for (const ImportedEntry& e : entries)
        if (e.genre != e.genreLast) return true;
    return false;
}

ImportPlan planImport(const std::vector<ImportedEntry>& entries, const EntryLines& list,
                      const ImportChoices& choices, std::string_view today) {
    ImportPlan plan;
    plan.rows.resize(entries.size());

    // The list's titles (folded) with the line of each, the titles the plan has given, and the
    // list's lines that a row replaces already.
    std::unordered_map<std::string, std::size_t> listTitles;
    listTitles.reserve(list.size());
    std::unordered_set<std::string> planTitles;
    planTitles.reserve(entries.size());
    std::unordered_set<std::size_t> replacedLines;
    Numbering numbering;
    const auto taken = [&](const std::string& key) {
        return listTitles.contains(key) || planTitles.contains(key);
    };
    std::string key;
    for (std::size_t i = 0; i < list.size(); ++i) {
        cp932::foldKey(entryField(list[i], FieldTitle), key);
        listTitles.try_emplace(key, i);
    }

    for (std::size_t r = 0; r < entries.size(); ++r) {
        const ImportedEntry& e = entries[r];
        PlannedRow& row = plan.rows[r];
        if (e.notAPassword) {
            row.reason = SkipReason::NotAPassword;
            continue;
        }
        const std::string_view values[FieldCount] = {
            trimmed(e.title).empty() ? UntitledTitle : std::string_view(e.title),
            e.login,
            e.password,
            e.web,
            e.mail,
            choices.genre == GenreChoice::WholePath ? e.genre : e.genreLast,
            e.registered.empty() ? std::string_view(e.updated) : std::string_view(e.registered),
            e.updated.empty() ? std::string_view(e.registered) : std::string_view(e.updated),
        };
        Entry fields;
        const WipedOnExit wipeFields(fields);
        for (int f = 0; f < FieldCount; ++f) {
            CheckedValue checked = checkValue(values[f], choices);
            row.faults |= checked.faults;
            if (checked.faults) row.faultFields |= 1u << f;
            fields[f] = std::move(checked.bytes);
        }
        for (Fault fault : AllFaults)
            if ((row.faults & fault) && choices.of(fault) == FaultChoice::Skip)
                row.reason = SkipReason::Fault;
        if (row.reason == SkipReason::Fault) continue;
        row.stripped = row.faults != 0;
        if (row.stripped) {
            // A title of nothing but stripped characters (all emoji): the site's host says
            // more than the mark alone.
            if (trimmed(fields[FieldTitle]).empty()) {
                fields[FieldTitle] = checkValue(hostOf(e.web), choices).bytes;
                if (trimmed(fields[FieldTitle]).empty())
                    fields[FieldTitle] = cp932::fromUtf8(UntitledTitle);
            }
            fields[FieldTitle] += cp932::fromUtf8(StrippedMark);
        }

        cp932::foldKey(fields[FieldTitle], key);
        row.action = RowAction::Add;
        const auto inList = listTitles.find(key);
        row.inList = inList != listTitles.end();
        row.duplicate = row.inList || planTitles.contains(key);
        if (row.inList && choices.duplicate == DuplicateChoice::Skip) {
            row.action = RowAction::Skip;
            row.reason = SkipReason::Duplicate;
            continue;
        }
        if (row.inList && choices.duplicate == DuplicateChoice::Replace &&
            replacedLines.insert(inList->second).second) {
            row.action = RowAction::Replace;
            row.replaces = inList->second;
            // What the file leaves empty keeps the entry's value; the registered date is the
            // entry's unless the file has one of its own.
            Entry old = SplitEntry(list[row.replaces]);
            const WipedOnExit wipeOld(old);
            for (int f = FieldLogin; f <= FieldRegistered; ++f) {
                const bool empty = f == FieldRegistered ? e.registered.empty() : fields[f].empty();
                if (empty && !old[f].empty() && fields[f] != old[f]) {
                    fields[f] = old[f];
                    row.keptFields |= 1u << f;
                }
            }
            for (int f = FieldTitle; f <= FieldRegistered; ++f)
                if (fields[f] != old[f]) row.changedFields |= 1u << f;
            if (e.updated.empty())
                fields[FieldUpdated] = row.changedFields ? today : old[FieldUpdated];
            if (fields[FieldUpdated] != old[FieldUpdated]) row.changedFields |= 1u << FieldUpdated;
        } else if (row.duplicate) {
            numbering.number(fields[FieldTitle], key, taken);
            row.renamed = true;
        }
        for (int f : {FieldRegistered, FieldUpdated})
            if (fields[f].empty()) fields[f] = today;
        planTitles.insert(key);
        row.line = JoinEntry(fields);
    }

    ImportCounts& c = plan.counts;
    for (std::size_t r = 0; r < entries.size(); ++r) {
        const PlannedRow& row = plan.rows[r];
        const bool notCarried = !entries[r].notAPassword && !entries[r].notCarried.empty();
        c.notPasswords += entries[r].notAPassword;
        c.notCarried += notCarried;
        c.cannotStore += row.faults != 0;
        c.duplicates += row.duplicate;
        c.whole += row.action != RowAction::Skip && !notCarried && !row.faults && !row.duplicate;
        c.added += row.action == RowAction::Add;
        c.replaced += row.action == RowAction::Replace;
        c.skipped += row.action == RowAction::Skip;
    }
    return plan;
}

void applyImport(const ImportPlan& plan, EntryLines& list) {
    for (const PlannedRow& row : plan.rows)
        if (row.action == RowAction::Replace) list.set(row.replaces, row.line);
    for (const PlannedRow& row : plan.rows)
        if (row.action == RowAction::Add) list.push_back(row.line);
}

std::string actionText(const PlannedRow& row) {
    switch (row.action) {
    case RowAction::Add:
        return "追加";
    case RowAction::Replace:
        return "置き換え";
    case RowAction::Skip:
        break;
    }
    return "読み込まない";
}

std::string notCarriedName(std::string_view key) {
    static const std::pair<std::string_view, std::string_view> names[] = {
        {"notes", "メモ"},
        {"TOTP", "ワンタイムパスワード (TOTP)"},
        {"further URLs", "2 つ目以降の URL"},
        {"further login names", "2 つ目以降のログイン名"},
        {"custom fields", "カスタムフィールド"},
        {"tags", "タグ"},
        {"HTTP realm", "HTTP 認証の領域"},
        {"attachments", "添付ファイル"},
        {"password history", "パスワードの履歴"},
        {"further collections", "2 つ目以降のコレクション"},
        {"archived", "アーカイブ済みの印"},
        {"passkeys", "パスキー"},
        {"field reference", "解決できないフィールド参照"},
    };
    for (const auto& [k, name] : names)
        if (k == key) return std::string(name);
    if (key.starts_with(ColumnPrefix))
        return "列「" + std::string(key.substr(ColumnPrefix.size())) + "」";
    return std::string(key);
}

namespace {

const char* const kFieldNames[FieldCount] = {"タイトル",   "ログイン名",     "パスワード",
                                             "Web サイト", "メールアドレス", "ジャンル",
                                             "登録日",     "更新日"};

std::string faultText(unsigned faults) {
    std::string out;
    const std::pair<Fault, const char*> kinds[] = {
        {FaultComma, "コンマ"}, {FaultNoCp932, "保存できない文字"}, {FaultControl, "制御文字"}};
    for (const auto& [fault, name] : kinds)
        if (faults & fault) out += std::string(out.empty() ? "" : "・") + name;
    return out;
}

std::string fieldText(unsigned fields) {
    std::string out;
    for (int f = 0; f < FieldCount; ++f)
        if (fields & (1u << f)) out += std::string(out.empty() ? "" : "・") + kFieldNames[f];
    return out;
}

} // namespace

std::string describeRow(const ImportedEntry& entry, const PlannedRow& row) {
    std::vector<std::string> parts;
    if (row.reason == SkipReason::NotAPassword)
        return "パスワードの項目ではありません（カード、個人情報、メモなど）。";
    if (row.faults) {
        const std::string where =
            fieldText(row.faultFields) + "に" + faultText(row.faults) + "があります";
        parts.push_back(row.stripped ? where + "。その文字を除いて登録し、タイトルに「" +
                                           std::string(StrippedMark.substr(1)) + "」を付けます"
                                     : where);
    }
    if (row.duplicate) {
        if (row.reason == SkipReason::Duplicate) {
            parts.emplace_back("同じタイトルの項目があります");
        } else if (row.action == RowAction::Replace) {
            parts.emplace_back("同じタイトルの項目を置き換えます");
            parts.push_back(row.changedFields ? "変わる項目: " + fieldText(row.changedFields)
                                              : std::string("今の項目と内容は同じです"));
            if (row.keptFields)
                parts.push_back("ファイルで空の" + fieldText(row.keptFields) +
                                "は、今の値のままです");
        } else if (row.inList) {
            parts.emplace_back("同じタイトルの項目があるため、番号を付けて追加します");
        } else {
            parts.emplace_back("ファイルの前の行に同じタイトルがあるため、番号を付けて追加します");
        }
    }
    if (!entry.notCarried.empty()) {
        std::string names;
        for (const std::string& key : entry.notCarried)
            names += (names.empty() ? "" : "、") + notCarriedName(key);
        parts.push_back(names + "は取り込まれません");
    }
    std::string out;
    for (const std::string& part : parts)
        out += part + "。";
    return out;
}

std::string describeCounts(const ImportPlan& plan) {
    const ImportCounts& c = plan.counts;
    const auto n = [](std::size_t count) { return std::to_string(count); };
    return "全 " + n(plan.rows.size()) + " 行: そのまま取り込める行 " + n(c.whole) +
           "、取り込めないデータがある行 " + n(c.notCarried) + "、そのままでは保存できない行 " +
           n(c.cannotStore) + "、同じタイトルがある行 " + n(c.duplicates) +
           "、パスワードではない行 " + n(c.notPasswords) + "\n追加 " + n(c.added) +
           " 件、置き換え " + n(c.replaced) + " 件、読み込まない行 " + n(c.skipped);
}

void wipe(std::vector<ImportedEntry>& entries) {
    for (ImportedEntry& e : entries)
        for (std::string* s : {&e.title, &e.login, &e.password, &e.web, &e.mail, &e.genre,
                               &e.genreLast, &e.note, &e.otp})
            wipe(*s);
    entries.clear();
}

void wipe(ImportPlan& plan) {
    for (PlannedRow& row : plan.rows)
        wipe(row.line);
    plan.rows.clear();
}

} // namespace imports
