#include "core/import/ImportPlan.h"

#include "core/import/Wiping.h"
#include "core/otp/Totp.h"
#include "core/text/Cp932.h"

#include <sodium.h>
#include <unicode/unistr.h>

#include <optional>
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

// The " (n)" to add to a title whose key is taken, from the next number tried for the title:
// `key` is the title's key on the way in and the numbered title's on the way out, which
// `keyOf` makes from the suffix.
class Numbering {
public:
    template <typename KeyOf, typename Taken>
    std::string suffix(std::string& key, KeyOf&& keyOf, Taken&& taken) {
        int& next = next_.try_emplace(key, 2).first->second;
        std::string suffix;
        for (;; ++next) {
            suffix = " (" + std::to_string(next) + ")";
            key = keyOf(suffix);
            if (!taken(key)) break;
        }
        ++next;
        return suffix;
    }

private:
    std::unordered_map<std::string, int> next_;
};

// The key titles are compared by: a title its entry line holds as it is by the line's
// (folded as the list's titles are), one it cannot hold by its exact text (folded by ICU,
// behind a byte that no folded line has).
std::string titleKey(std::string_view lineTitle, const std::string* exactTitle) {
    if (!exactTitle) return cp932::foldKey(lineTitle);
    std::string key = "\xFF";
    icu::UnicodeString::fromUTF8(
        icu::StringPiece(exactTitle->data(), static_cast<int32_t>(exactTitle->size())))
        .foldCase()
        .toUTF8String(key);
    return key;
}

std::string titleKeyOf(const EntryLines& list, std::size_t i) {
    const EntryExtras* extras = list.extrasOf(i);
    const std::optional<std::string>* exact = extras ? &extras->exact[FieldTitle] : nullptr;
    return titleKey(entryField(list[i], FieldTitle), exact && *exact ? &**exact : nullptr);
}

// Whether the row's one-time password can be kept (by a sealed vault).
bool otpUsable(const ImportedEntry& e, const PlannedRow& row) {
    return !e.otp.empty() && row.otpRefusal.empty();
}

// The keys of ImportedEntry::notCarried that the vault does not keep: a sealed vault keeps the
// note and a one-time password that can be used.
std::vector<std::string_view> lostKeys(const ImportedEntry& e, const PlannedRow& row) {
    std::vector<std::string_view> lost;
    for (const std::string& key : e.notCarried)
        if (!row.sealed ||
            !((key == "notes" && !e.note.empty()) || (key == "TOTP" && otpUsable(e, row))))
            lost.push_back(key);
    return lost;
}

bool hasLost(const ImportedEntry& e, const PlannedRow& row) {
    return !lostKeys(e, row).empty();
}

// Whether a sealed vault would keep more of the row than this one, which is not sealed.
bool keepsMoreIfSealed(const ImportedEntry& e, const PlannedRow& row) {
    if (row.sealed || row.reason == SkipReason::NotAPassword) return false;
    if (row.faults) return true;
    return row.reason != SkipReason::Duplicate && (!e.note.empty() || otpUsable(e, row));
}

// The first sentence of a text, without its full stop.
std::string firstSentence(const std::string& text) {
    return text.substr(0, text.find("。"));
}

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

namespace {

// The row's one-time password as totp::parse reads it; nullopt when it has none or it cannot
// be used, which `refusal` then says.
std::optional<totp::Secret> otpSecretOf(const ImportedEntry& e, std::string& refusal) {
    if (e.otp.empty()) return std::nullopt;
    try {
        return totp::parse(e.otp);
    } catch (const totp::Invalid& invalid) {
        refusal = invalid.what();
        return std::nullopt;
    }
}

// The extras of a sealed entry whose line title is `lineTitle` rather than the one the line
// would hold of the exact title (a title of emoji alone takes a stand-in).
StoredEntry storeWithTitle(const Entry& fields, std::string_view note, std::string_view otp,
                           const std::string& lineTitle) {
    StoredEntry stored = storeEntry(fields, note, otp);
    if (entryField(stored.line, FieldTitle) == lineTitle) return stored;
    Entry parts = SplitEntry(stored.line);
    const WipedOnExit wipeParts(parts);
    parts[FieldTitle] = lineTitle;
    EntryExtras extras = stored.extras ? *stored.extras : EntryExtras();
    extras.exact[FieldTitle] = fields[FieldTitle];
    wipe(stored.line);
    return {JoinEntry(parts), shareExtras(std::move(extras))};
}

} // namespace

ImportPlan planImport(const std::vector<ImportedEntry>& entries, const EntryLines& list,
                      const ImportChoices& choices, std::string_view today) {
    ImportPlan plan;
    plan.rows.resize(entries.size());
    const bool sealed = choices.sealedVault;

    // The list's title keys with the line of each, the titles the plan has given, and the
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
    for (std::size_t i = 0; i < list.size(); ++i)
        listTitles.try_emplace(titleKeyOf(list, i), i);

    for (std::size_t r = 0; r < entries.size(); ++r) {
        const ImportedEntry& e = entries[r];
        PlannedRow& row = plan.rows[r];
        row.sealed = sealed;
        if (e.notAPassword) {
            row.reason = SkipReason::NotAPassword;
            continue;
        }
        std::optional<totp::Secret> otp = otpSecretOf(e, row.otpRefusal);
        const auto wipeOtp = [&] {
            if (otp) wipe(otp->key);
        };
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
        // The row's fields: in a sealed vault their exact values (UTF-8), where the line holds
        // what it can; else in CP932, as the line holds them.
        Entry fields;
        const WipedOnExit wipeFields(fields);
        // Sealed: the title the line holds, and whether the exact title differs from it.
        std::string lineTitle;
        bool exactTitle = false;
        if (sealed) {
            for (int f = 0; f < FieldCount; ++f)
                fields[f] = values[f];
            lineTitle = lineFieldOf(fields[FieldTitle]);
            exactTitle = cp932::toUtf8(lineTitle) != fields[FieldTitle];
            // A title of nothing the line can hold (all emoji): the site's host stands in.
            if (trimmed(lineTitle).empty()) {
                lineTitle = lineFieldOf(hostOf(e.web));
                if (trimmed(lineTitle).empty()) lineTitle = cp932::fromUtf8(UntitledTitle);
            }
        } else {
            for (int f = 0; f < FieldCount; ++f) {
                CheckedValue checked = checkValue(values[f], choices);
                row.faults |= checked.faults;
                if (checked.faults) row.faultFields |= 1u << f;
                fields[f] = std::move(checked.bytes);
            }
        }
        for (Fault fault : AllFaults)
            if ((row.faults & fault) && choices.of(fault) == FaultChoice::Skip)
                row.reason = SkipReason::Fault;
        if (row.reason == SkipReason::Fault) {
            wipeOtp();
            continue;
        }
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

        if (sealed)
            key = titleKey(lineTitle, exactTitle ? &fields[FieldTitle] : nullptr);
        else
            cp932::foldKey(fields[FieldTitle], key);
        row.action = RowAction::Add;
        const auto inList = listTitles.find(key);
        row.inList = inList != listTitles.end();
        row.duplicate = row.inList || planTitles.contains(key);
        if (row.inList && choices.duplicate == DuplicateChoice::Skip) {
            row.action = RowAction::Skip;
            row.reason = SkipReason::Duplicate;
            wipeOtp();
            continue;
        }
        const bool replace = row.inList && choices.duplicate == DuplicateChoice::Replace &&
                             replacedLines.insert(inList->second).second;
        if (!replace && row.duplicate) {
            const std::string suffix = numbering.suffix(
                key,
                [&](const std::string& s) {
                    if (!sealed) return cp932::foldKey(fields[FieldTitle] + s);
                    const std::string title = fields[FieldTitle] + s;
                    return titleKey(lineTitle + s, exactTitle ? &title : nullptr);
                },
                taken);
            fields[FieldTitle] += suffix;
            lineTitle += suffix;
            row.renamed = true;
        }
        // The note and the one-time password the entry keeps: a sealed vault's own, and on
        // replacing the list entry's where the row has none.
        std::string note = sealed ? e.note : std::string();
        std::string otpUri = sealed && otp ? totp::uriOf(*otp, fields[FieldTitle]) : std::string();
        const WipedOnExit wipeNote(note), wipeUri(otpUri);
        wipeOtp();
        if (replace) {
            row.action = RowAction::Replace;
            row.replaces = inList->second;
            // What the file leaves empty keeps the entry's value; the registered date is the
            // entry's unless the file has one of its own. A sealed vault compares the exact
            // values.
            const EntryExtras* oldExtras = list.extrasOf(row.replaces);
            Entry old = SplitEntry(list[row.replaces]);
            const WipedOnExit wipeOld(old);
            if (sealed)
                for (int f = 0; f < FieldCount; ++f)
                    old[f] = fieldText(old[f], oldExtras, static_cast<EntryField>(f));
            for (int f = FieldLogin; f <= FieldRegistered; ++f) {
                const bool empty = f == FieldRegistered ? e.registered.empty() : fields[f].empty();
                if (empty && !old[f].empty() && fields[f] != old[f]) {
                    fields[f] = old[f];
                    row.keptFields |= 1u << f;
                }
            }
            for (int f = FieldTitle; f <= FieldRegistered; ++f)
                if (fields[f] != old[f]) row.changedFields |= 1u << f;
            if (sealed) {
                const auto keepOrChange = [&](std::string& value, std::string_view oldValue,
                                              unsigned bit) {
                    if (value.empty() && !oldValue.empty()) {
                        value = oldValue;
                        row.keptFields |= bit;
                    }
                    if (value != oldValue) row.changedFields |= bit;
                };
                keepOrChange(note, oldExtras ? oldExtras->note.view() : "", NoteBit);
                keepOrChange(otpUri, oldExtras ? oldExtras->otp.view() : "", OtpBit);
            } else if (oldExtras) {
                // A vault no longer sealed keeps the note and the code until it is saved; the
                // exact values would stand for values the new line has no more.
                row.extras = withoutExactValues(oldExtras, AllEntryFields);
            }
            if (e.updated.empty())
                fields[FieldUpdated] = row.changedFields ? std::string(today) : old[FieldUpdated];
            if (fields[FieldUpdated] != old[FieldUpdated]) row.changedFields |= 1u << FieldUpdated;
        }
        for (int f : {FieldRegistered, FieldUpdated})
            if (fields[f].empty()) fields[f] = today;
        planTitles.insert(key);
        if (sealed) {
            StoredEntry stored = storeWithTitle(fields, note, otpUri, lineTitle);
            row.line = std::move(stored.line);
            row.extras = std::move(stored.extras);
        } else {
            row.line = JoinEntry(fields);
        }
    }

    ImportCounts& c = plan.counts;
    for (std::size_t r = 0; r < entries.size(); ++r) {
        const ImportedEntry& e = entries[r];
        const PlannedRow& row = plan.rows[r];
        const bool notCarried = !e.notAPassword && hasLost(e, row);
        c.notPasswords += e.notAPassword;
        c.notCarried += notCarried;
        c.cannotStore += row.faults != 0;
        c.duplicates += row.duplicate;
        c.whole += row.action != RowAction::Skip && !notCarried && !row.faults && !row.duplicate;
        c.keptIfSealed += !e.notAPassword && keepsMoreIfSealed(e, row);
        c.added += row.action == RowAction::Add;
        c.replaced += row.action == RowAction::Replace;
        c.skipped += row.action == RowAction::Skip;
    }
    return plan;
}

void applyImport(const ImportPlan& plan, EntryLines& list) {
    for (const PlannedRow& row : plan.rows)
        if (row.action == RowAction::Replace) list.set(row.replaces, row.line, row.extras);
    for (const PlannedRow& row : plan.rows)
        if (row.action == RowAction::Add) list.push_back(row.line, row.extras);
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

// The names of the fields (bits 1 << EntryField), the note and the one-time password.
std::string fieldNames(unsigned fields) {
    std::string out;
    for (int f = 0; f < FieldCount; ++f)
        if (fields & (1u << f)) out += std::string(out.empty() ? "" : "・") + kFieldNames[f];
    for (const auto& [bit, name] : {std::pair{NoteBit, "メモ"}, {OtpBit, "ワンタイムパスワード"}})
        if (fields & bit) out += std::string(out.empty() ? "" : "・") + name;
    return out;
}

} // namespace

std::string describeRow(const ImportedEntry& entry, const PlannedRow& row) {
    std::vector<std::string> parts;
    if (row.reason == SkipReason::NotAPassword)
        return "パスワードの項目ではありません（カード、個人情報、メモなど）。";
    if (row.faults) {
        const std::string where =
            fieldNames(row.faultFields) + "に" + faultText(row.faults) + "があります";
        parts.push_back(row.stripped ? where + "。その文字を除いて登録し、タイトルに「" +
                                           std::string(StrippedMark.substr(1)) + "」を付けます"
                                     : where);
        // Only a vault that is not sealed finds faults.
        parts.push_back("暗号化したデータファイルなら、" + fieldNames(row.faultFields) +
                        "はそのまま保存されます");
    }
    if (row.duplicate) {
        if (row.reason == SkipReason::Duplicate) {
            parts.emplace_back("同じタイトルの項目があります");
        } else if (row.action == RowAction::Replace) {
            parts.emplace_back("同じタイトルの項目を置き換えます");
            parts.push_back(row.changedFields ? "変わる項目: " + fieldNames(row.changedFields)
                                              : std::string("今の項目と内容は同じです"));
            if (row.keptFields)
                parts.push_back("ファイルで空の" + fieldNames(row.keptFields) +
                                "は、今の値のままです");
        } else if (row.inList) {
            parts.emplace_back("同じタイトルの項目があるため、番号を付けて追加します");
        } else {
            parts.emplace_back("ファイルの前の行に同じタイトルがあるため、番号を付けて追加します");
        }
    }
    if (const std::vector<std::string_view> lost = lostKeys(entry, row); !lost.empty()) {
        std::string names;
        for (std::string_view key : lost)
            names += (names.empty() ? "" : "、") + notCarriedName(key);
        parts.push_back(names + "は取り込まれません");
    }
    if (row.sealed && !row.otpRefusal.empty()) {
        // Its first sentence says why; the rest is advice for typing one in.
        parts.push_back(firstSentence(row.otpRefusal));
    }
    const bool note = !entry.note.empty(), otp = otpUsable(entry, row);
    if (!row.sealed && row.reason != SkipReason::Duplicate && (note || otp))
        parts.push_back(std::string(note && otp ? "メモとワンタイムパスワード"
                                    : note      ? "メモ"
                                                : "ワンタイムパスワード") +
                        "は、暗号化したデータファイルなら保存されます");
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
           " 件、置き換え " + n(c.replaced) + " 件、読み込まない行 " + n(c.skipped) +
           (c.keptIfSealed ? "\n" + std::string(SealedVaultKeeps) : std::string());
}

void wipe(std::vector<ImportedEntry>& entries) {
    for (ImportedEntry& e : entries)
        for (std::string* s : {&e.title, &e.login, &e.password, &e.web, &e.mail, &e.genre,
                               &e.genreLast, &e.note, &e.otp})
            wipe(*s);
    entries.clear();
}

void wipe(ImportPlan& plan) {
    for (PlannedRow& row : plan.rows) {
        wipe(row.line);
        row.extras.reset(); // its values are wiped when the last of them goes
    }
    plan.rows.clear();
}

} // namespace imports
