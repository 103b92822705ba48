#include "core/import/ImportPlan.h"

#include "core/text/Cp932.h"

#include <unicode/unistr.h>

#include <gtest/gtest.h>

using namespace imports;

namespace {

const std::string kToday = "2026/12/13";

ImportedEntry row(std::string title, std::string password = "pw", std::string genre = {}) {
    ImportedEntry e;
    e.title = std::move(title);
    e.login = "user";
    e.password = std::move(password);
    e.web = "https://example.jp";
    e.genre = e.genreLast = std::move(genre);
    e.registered = "2024/01/02";
    e.updated = "2024/03/04";
    return e;
}

// The lines of the list (CP932) as UTF-8 text, for readable comparisons.
std::vector<std::string> utf8Lines(const EntryLines& list) {
    std::vector<std::string> out;
    for (std::string_view line : list) {
        const std::u16string wide = cp932::toUtf16(line);
        std::string utf8;
        for (char16_t c : wide) { // the fixtures are all in the BMP
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        out.push_back(utf8);
    }
    return out;
}

EntryLines listOf(std::initializer_list<const char*> utf8Lines) {
    std::vector<std::string> lines;
    for (const char* line : utf8Lines)
        lines.push_back(cp932::fromUtf8(line));
    return EntryLines(lines);
}

} // namespace

TEST(ImportPlan, EachKindOfRow) {
    struct Case {
        const char* name;
        ImportedEntry entry;
        ImportChoices choices;
        RowAction action;
        SkipReason reason;
        unsigned faults;
        const char* line; // UTF-8; empty when skipped
    };
    ImportChoices strip;
    for (Fault f : AllFaults)
        strip.of(f) = FaultChoice::Strip;
    ImportChoices whole;
    whole.genre = GenreChoice::WholePath;

    ImportedEntry notes = row("メモ付き");
    notes.notCarried = {"notes"};
    ImportedEntry card = row("カード");
    card.notAPassword = true;
    ImportedEntry nested = row("通販", "pw", "インターネット/買い物");
    nested.genreLast = "買い物";
    ImportedEntry undated = row("日付なし");
    undated.registered.clear();
    undated.updated.clear();
    ImportedEntry onlyUpdated = row("更新日だけ");
    onlyUpdated.registered.clear();
    ImportedEntry untitled = row(" ");
    ImportedEntry mailed = row("メール");
    mailed.mail = "taro@example.jp";

    const Case cases[] = {
        {"carried whole",
         row("銀行", "pa$$"),
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "銀行,user,pa$$,https://example.jp,,,2024/01/02,2024/03/04"},
        {"the mail address",
         mailed,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "メール,user,pw,https://example.jp,taro@example.jp,,2024/01/02,2024/03/04"},
        {"notes are not carried, the row is",
         notes,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "メモ付き,user,pw,https://example.jp,,,2024/01/02,2024/03/04"},
        {"not a password", card, {}, RowAction::Skip, SkipReason::NotAPassword, 0, ""},
        {"a comma, skipped",
         row("店", "a,b"),
         {},
         RowAction::Skip,
         SkipReason::Fault,
         FaultComma,
         ""},
        {"a comma, stripped", row("店", "a,b"), strip, RowAction::Add, SkipReason::None, FaultComma,
         "店 [文字削除],user,ab,https://example.jp,,,2024/01/02,2024/03/04"},
        {"an emoji, skipped", row("猫🐱"), {}, RowAction::Skip, SkipReason::Fault, FaultNoCp932, ""},
        {"an emoji, stripped", row("猫🐱"), strip, RowAction::Add, SkipReason::None, FaultNoCp932,
         "猫 [文字削除],user,pw,https://example.jp,,,2024/01/02,2024/03/04"},
        {"a character of no CP932 form in the BMP", row("x", "p\u00E9"), strip, RowAction::Add,
         SkipReason::None, FaultNoCp932,
         "x [文字削除],user,p,https://example.jp,,,2024/01/02,2024/03/04"},
        {"control characters, skipped",
         row("行\n改行"),
         {},
         RowAction::Skip,
         SkipReason::Fault,
         FaultControl,
         ""},
        {"control characters, stripped", row("タブ", "a\tb\x7F\u0085"), strip, RowAction::Add,
         SkipReason::None, FaultControl,
         "タブ [文字削除],user,ab,https://example.jp,,,2024/01/02,2024/03/04"},
        {"all kinds in one row", row("全部,🐱", "\r"), strip, RowAction::Add, SkipReason::None,
         FaultComma | FaultNoCp932 | FaultControl,
         "全部 [文字削除],user,,https://example.jp,,,2024/01/02,2024/03/04"},
        {"the last element of a nested group",
         nested,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "通販,user,pw,https://example.jp,,買い物,2024/01/02,2024/03/04"},
        {"the whole path of a nested group", nested, whole, RowAction::Add, SkipReason::None, 0,
         "通販,user,pw,https://example.jp,,インターネット/買い物,2024/01/02,2024/03/04"},
        {"no dates: today",
         undated,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "日付なし,user,pw,https://example.jp,,,2026/12/13,2026/12/13"},
        {"one date stands for the other",
         onlyUpdated,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "更新日だけ,user,pw,https://example.jp,,,2024/03/04,2024/03/04"},
        {"no title",
         untitled,
         {},
         RowAction::Add,
         SkipReason::None,
         0,
         "（無題）,user,pw,https://example.jp,,,2024/01/02,2024/03/04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = planImport({c.entry}, {}, c.choices, kToday);
        ASSERT_EQ(plan.rows.size(), 1u);
        const PlannedRow& r = plan.rows[0];
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.faults, c.faults);
        EXPECT_EQ(r.stripped, c.faults != 0 && c.action != RowAction::Skip);
        EXPECT_EQ(r.line, cp932::fromUtf8(c.line));
    }
}

TEST(ImportPlan, FaultFieldsNameWhereTheFaultIs) {
    ImportedEntry e = row("題", "a,b");
    e.genre = e.genreLast = "🐱";
    const ImportPlan plan = planImport({e}, {}, {}, kToday);
    EXPECT_EQ(plan.rows[0].faultFields, (1u << FieldPassword) | (1u << FieldGenre));
}

TEST(ImportPlan, DuplicateTitlesIgnoreLetterCase) {
    const EntryLines list =
        listOf({"Bank,old,pw0,,,,2020/01/01,2020/01/01", "Ｍａｉｌ,m,pw,,,,2020/01/01,2020/01/01"});
    // "bank" and "BANK" match "Bank" in the list; "ｍａｉｌ" matches by full-width case
    // folding; "Shop" appears twice in the file.
    const std::vector<ImportedEntry> rows = {row("bank", "pw1"), row("Shop", "s1"),
                                             row("BANK", "pw2"), row("ｍａｉｌ", "m2"),
                                             row("shop", "s2")};
    struct Case {
        DuplicateChoice choice;
        std::vector<std::string> list;
        std::size_t whole, added, replaced, skipped;
    };
    const Case cases[] = {
        // Only the rows whose title is in the list are skipped; the second "shop" of the
        // file is kept.
        {DuplicateChoice::Skip,
         {"Bank,old,pw0,,,,2020/01/01,2020/01/01", "Ｍａｉｌ,m,pw,,,,2020/01/01,2020/01/01",
          "Shop,user,s1,https://example.jp,,,2024/01/02,2024/03/04",
          "shop (2),user,s2,https://example.jp,,,2024/01/02,2024/03/04"},
         1,
         2,
         0,
         3},
        {DuplicateChoice::Number,
         {"Bank,old,pw0,,,,2020/01/01,2020/01/01", "Ｍａｉｌ,m,pw,,,,2020/01/01,2020/01/01",
          "bank (2),user,pw1,https://example.jp,,,2024/01/02,2024/03/04",
          "Shop,user,s1,https://example.jp,,,2024/01/02,2024/03/04",
          "BANK (3),user,pw2,https://example.jp,,,2024/01/02,2024/03/04",
          "ｍａｉｌ (2),user,m2,https://example.jp,,,2024/01/02,2024/03/04",
          "shop (2),user,s2,https://example.jp,,,2024/01/02,2024/03/04"},
         1,
         5,
         0,
         0},
        // The first row of a title replaces the list's line where it stands; the rows after
        // it are kept, numbered.
        {DuplicateChoice::Replace,
         {"bank,user,pw1,https://example.jp,,,2024/01/02,2024/03/04",
          "ｍａｉｌ,user,m2,https://example.jp,,,2024/01/02,2024/03/04",
          "Shop,user,s1,https://example.jp,,,2024/01/02,2024/03/04",
          "BANK (2),user,pw2,https://example.jp,,,2024/01/02,2024/03/04",
          "shop (2),user,s2,https://example.jp,,,2024/01/02,2024/03/04"},
         1,
         3,
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        ImportChoices choices;
        choices.duplicate = c.choice;
        const ImportPlan plan = planImport(rows, list, choices, kToday);
        EXPECT_EQ(plan.counts.duplicates, 4u);
        EXPECT_EQ(plan.counts.whole, c.whole); // the first "Shop", unless replaced
        EXPECT_EQ(plan.counts.added, c.added);
        EXPECT_EQ(plan.counts.replaced, c.replaced);
        EXPECT_EQ(plan.counts.skipped, c.skipped);
        EntryLines result = list;
        applyImport(plan, result);
        EXPECT_EQ(utf8Lines(result), c.list);
    }
}

TEST(ImportPlan, NumberingSkipsTitlesThatAreTaken) {
    const EntryLines list = listOf({"a,,,,,,,", "a (2),,,,,,,", "A (3),,,,,,,"});
    const ImportPlan plan = planImport({row("A")}, list, {}, kToday);
    EXPECT_TRUE(plan.rows[0].renamed);
    EXPECT_EQ(plan.rows[0].line.substr(0, 6), "A (4),");
}

TEST(ImportPlan, CountsAddUp) {
    ImportedEntry notes = row("n");
    notes.notCarried = {"TOTP"};
    ImportedEntry note = row("secure");
    note.notAPassword = true;
    note.notCarried = {"notes"}; // a secure note counts as not a password only
    const ImportPlan plan =
        planImport({row("w1"), row("w2"), notes, note, row("c", "a,b"), row("w1")}, {}, {}, kToday);
    const ImportCounts& c = plan.counts;
    EXPECT_EQ(c.whole, 2u);
    EXPECT_EQ(c.notCarried, 1u);
    EXPECT_EQ(c.notPasswords, 1u);
    EXPECT_EQ(c.cannotStore, 1u);
    EXPECT_EQ(c.duplicates, 1u);
    EXPECT_EQ(c.added, 4u); // w1, w2, n, w1 (2)
    EXPECT_EQ(c.skipped, 2u);
    EXPECT_EQ(c.added + c.replaced + c.skipped, plan.rows.size());
}

TEST(ImportPlan, NestedGenresAreNoticed) {
    ImportedEntry nested = row("x", "pw", "a/b");
    nested.genreLast = "b";
    EXPECT_FALSE(hasNestedGenres({row("x", "pw", "flat")}));
    EXPECT_TRUE(hasNestedGenres({row("x", "pw", "flat"), nested}));
}

TEST(ImportPlan, EachRowSaysWhatHappensAndWhy) {
    ImportChoices strip;
    for (Fault f : AllFaults)
        strip.of(f) = FaultChoice::Strip;
    ImportChoices replace;
    replace.duplicate = DuplicateChoice::Replace;
    ImportChoices skip;
    skip.duplicate = DuplicateChoice::Skip;
    ImportedEntry extra = row("多い");
    extra.notCarried = {"notes", "TOTP", "further URLs"};
    ImportedEntry card = row("カード");
    card.notAPassword = true;
    ImportedEntry emojiGenre = row("猫", "a,b", "🐱");
    const EntryLines list = listOf({"Bank,,,,,,,"});
    struct Case {
        ImportedEntry entry;
        ImportChoices choices;
        const char* action;
        const char* text;
    };
    const Case cases[] = {
        {row("新規"), {}, "追加", ""},
        {extra,
         {},
         "追加",
         "メモ、ワンタイムパスワード (TOTP)、2 つ目以降の URLは取り込まれません。"},
        {card,
         {},
         "読み込まない",
         "パスワードの項目ではありません（カード、個人情報、メモなど）。"},
        {emojiGenre,
         {},
         "読み込まない",
         "パスワード・ジャンルにコンマ・保存できない文字があります。"},
        {emojiGenre, strip, "追加",
         "パスワード・ジャンルにコンマ・保存できない文字があります。"
         "その文字を除いて登録し、タイトルに「[文字削除]」を付けます。"},
        {row("bank"), {}, "追加", "同じタイトルの項目があるため、番号を付けて追加します。"},
        {row("bank"), replace, "置き換え",
         "同じタイトルの項目を置き換えます。変わる項目: タイトル・ログイン名・パスワード・"
         "Web サイト・登録日・更新日。"},
        {row("bank"), skip, "読み込まない", "同じタイトルの項目があります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.title);
        const ImportPlan plan = planImport({c.entry}, list, c.choices, kToday);
        EXPECT_EQ(actionText(plan.rows[0]), c.action);
        EXPECT_EQ(describeRow(c.entry, plan.rows[0]), c.text);
    }
    // A title repeated in the file: both rows are kept, whatever the choice.
    const ImportPlan plan = planImport({row("x"), row("X")}, {}, replace, kToday);
    EXPECT_EQ(actionText(plan.rows[1]), "追加");
    EXPECT_EQ(describeRow(row("X"), plan.rows[1]),
              "ファイルの前の行に同じタイトルがあるため、番号を付けて追加します。");
}

// A browser titles every row after its site's host: two accounts of one site are two rows of
// one title. Replacing the list's entry of that title must keep both accounts, and keep what
// the file does not carry (mail address, genre, registered date).
TEST(ImportPlan, ReplaceKeepsWhatTheFileDoesNotCarryAndEveryAccount) {
    const auto browserRow = [](const char* login, const char* password) {
        ImportedEntry e;
        e.title = "example.com";
        e.login = login;
        e.password = password;
        e.web = "https://example.com";
        return e;
    };
    const std::vector<ImportedEntry> rows = {browserRow("alice", "a1"), browserRow("bob", "b1")};
    const EntryLines vault = listOf({"example.com,olduser,oldpw,https://"
                                     "example.com,me@example.jp,買い物,2019/05/06,2020/01/01"});
    struct Case {
        const char* name;
        EntryLines list;
        DuplicateChoice choice;
        std::vector<std::string> result;
    };
    const Case cases[] = {
        {"replace",
         vault,
         DuplicateChoice::Replace,
         {"example.com,alice,a1,https://example.com,me@example.jp,買い物,2019/05/06,2026/12/13",
          "example.com (2),bob,b1,https://example.com,,,2026/12/13,2026/12/13"}},
        {"into an empty list",
         {},
         DuplicateChoice::Replace,
         {"example.com,alice,a1,https://example.com,,,2026/12/13,2026/12/13",
          "example.com (2),bob,b1,https://example.com,,,2026/12/13,2026/12/13"}},
        {"skip",
         vault,
         DuplicateChoice::Skip,
         {"example.com,olduser,oldpw,https://example.com,me@example.jp,買い物,2019/05/06,"
          "2020/01/01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportChoices choices;
        choices.duplicate = c.choice;
        const ImportPlan plan = planImport(rows, c.list, choices, kToday);
        EntryLines result = c.list;
        applyImport(plan, result);
        EXPECT_EQ(utf8Lines(result), c.result);
    }

    ImportChoices replace;
    replace.duplicate = DuplicateChoice::Replace;
    const ImportPlan plan = planImport(rows, vault, replace, kToday);
    EXPECT_EQ(plan.rows[0].changedFields,
              (1u << FieldLogin) | (1u << FieldPassword) | (1u << FieldUpdated));
    EXPECT_EQ(plan.rows[0].keptFields,
              (1u << FieldMail) | (1u << FieldGenre) | (1u << FieldRegistered));
    EXPECT_EQ(describeRow(rows[0], plan.rows[0]),
              "同じタイトルの項目を置き換えます。変わる項目: ログイン名・パスワード・更新日。"
              "ファイルで空のメールアドレス・ジャンル・登録日は、今の値のままです。");
    // The same row again changes nothing, not even the date of the change.
    EntryLines once = vault;
    applyImport(plan, once);
    const ImportPlan again = planImport({rows[0]}, once, replace, kToday);
    EXPECT_EQ(again.rows[0].changedFields, 0u);
    EXPECT_EQ(again.rows[0].line, once[0]);
    EXPECT_EQ(describeRow(rows[0], again.rows[0]),
              "同じタイトルの項目を置き換えます。今の項目と内容は同じです。"
              "ファイルで空のメールアドレス・ジャンル・登録日は、今の値のままです。");
}

TEST(ImportPlan, ATitleOfStrippedCharactersOnlyTakesTheHost) {
    ImportChoices strip;
    strip.of(FaultNoCp932) = FaultChoice::Strip;
    ImportedEntry emoji = row("🐱🐶");
    emoji.web = "https://pets.example.jp/login";
    ImportedEntry noWeb = row("🐱");
    noWeb.web.clear();
    const ImportPlan plan = planImport({emoji, noWeb}, {}, strip, kToday);
    EXPECT_EQ(entryField(plan.rows[0].line, FieldTitle),
              cp932::fromUtf8("pets.example.jp [文字削除]"));
    EXPECT_EQ(entryField(plan.rows[1].line, FieldTitle), cp932::fromUtf8("（無題） [文字削除]"));
}

// A character counts as storable only when the stored bytes give it back: CP932 encoders map
// some characters one way (U+00A5 YEN SIGN to the backslash, U+2212 MINUS SIGN to the
// full-width minus), and such a password would be another password once stored.
TEST(ImportPlan, EveryStoredCharacterReadsBackUnchanged) {
    std::vector<ImportedEntry> rows;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string utf8;
        icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(utf8);
        ImportedEntry e = row("t" + std::to_string(static_cast<unsigned>(c)), "a" + utf8 + "b");
        rows.push_back(std::move(e));
    }
    const ImportPlan plan = planImport(rows, {}, {}, kToday);
    std::size_t stored = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const PlannedRow& planned = plan.rows[r];
        if (planned.action == RowAction::Skip) {
            EXPECT_NE(planned.faults, 0u) << rows[r].title;
            continue;
        }
        ++stored;
        std::string back;
        const std::u16string wide = cp932::toUtf16(entryField(planned.line, FieldPassword));
        icu::UnicodeString(false, reinterpret_cast<const UChar*>(wide.data()),
                           static_cast<int32_t>(wide.size()))
            .toUTF8String(back);
        EXPECT_EQ(back, rows[r].password) << "U+" << std::hex << rows[r].title;
    }
    EXPECT_GT(stored, 7000u); // JIS X 0208 and the vendor characters are all there
}

TEST(ImportPlan, OneWayCharactersAreNotStorable) {
    for (const char* password : {"pa¥ss", "a‾b", "〜", "−1", "—", "‖", "¢", "£", "¬"}) {
        SCOPED_TRACE(password);
        const ImportPlan plan = planImport({row("x", password)}, {}, {}, kToday);
        EXPECT_EQ(plan.rows[0].faults, unsigned{FaultNoCp932});
        EXPECT_EQ(plan.rows[0].action, RowAction::Skip);
    }
}
