/*
 * Tests the import planner: planImport takes the imported rows, the current entry list, the user's
 * choices and today's date, and returns one PlannedRow per imported row, plus counts over all
 * rows. Each planned row carries an action and its reason, fault bits, the CP932 entry line and,
 * in a sealed vault, extras. applyImport then writes a plan into an EntryLines list. actionText,
 * describeRow and describeCounts turn the plan into the Japanese texts the user sees. The tests
 * plan against a list and then apply the plan to a copy of that same list, so the indexes recorded
 * in the plan still match.
 */
#include "core/import/ImportPlan.h"

#include "core/text/Cp932.h"

#include <unicode/unistr.h>

#include <gtest/gtest.h>

using namespace imports;

namespace {

// The date passed as planImport's today, fixed so that rows with no dates produce lines the
// expectations can spell out.
const std::string kToday = "2026/12/13";

// Builds an entry with every carried column filled, so a test changes only the field its case is
// about. The registered and updated dates differ so the expected lines show which date went into
// which column. An empty genre gives a flat genre, with genre and genreLast equal.
ImportedEntry row(std::string title, std::string password = "pw", std::string genre = {}) {
    ImportedEntry e;
    e.title = std::move(title);
    e.login = "user";
    e.password = std::move(password);
    e.web = "https://example.jp";
    // genreLast takes the moved value first, and genre is then copied from it, so both end up
    // equal.
    e.genre = e.genreLast = std::move(genre);
    e.registered = "2024/01/02";
    e.updated = "2024/03/04";
    return e;
}

// The lines of the list (CP932) as UTF-8 text, for readable comparisons.
std::vector<std::string> utf8Lines(const EntryLines& list) {
    // Decodes each CP932 line to UTF-16 and then encodes it to UTF-8 by hand, one code unit at a
    // time.
    std::vector<std::string> out;
    for (std::string_view line : list) {
        const std::u16string wide = cp932::toUtf16(line);
        std::string utf8;
        // A surrogate pair would be written as two three-byte sequences, which is not valid UTF-8,
        // so this holds only for text inside the BMP.
        for (char16_t c : wide) { // the fixtures are all in the BMP
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                // Two-byte form, for example U+00E9: 0xC0|(0xE9>>6) is 0xC3 and 0x80|(0xE9&0x3F)
                // is 0xA9.
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // Three-byte form, for example U+3042: 0xE0|3 is 0xE3, then 0x80|0x01 is 0x81 and
                // 0x80|0x02 is 0x82.
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        out.push_back(utf8);
    }
    return out;
}

// Turns UTF-8 fixture lines into a list of CP932 entry lines with no extras, as a non-sealed vault
// would hold them.
EntryLines listOf(std::initializer_list<const char*> utf8Lines) {
    std::vector<std::string> lines;
    for (const char* line : utf8Lines)
        lines.push_back(cp932::fromUtf8(line));
    return EntryLines(lines);
}

} // namespace

// Plans one entry at a time into an empty list, so duplicates never come into play, and checks the
// action, reason, fault bits, stripped flag and line of each kind of row.
TEST(ImportPlan, EachKindOfRow) {
    struct Case {
        const char* name;
        ImportedEntry entry;
        ImportChoices choices;
        RowAction action;
        SkipReason reason;
        // A bitmask of Fault values, OR-ed together when a row has several kinds.
        unsigned faults;
        const char* line; // UTF-8; empty when skipped
    };
    // Setting every fault kind to Strip makes faulty rows get added with the offending characters
    // removed. Under the default choices the same rows are skipped.
    ImportChoices strip;
    for (Fault f : AllFaults)
        strip.of(f) = FaultChoice::Strip;
    ImportChoices whole;
    // Under WholePath the genre column takes the full nested path; by default it takes genreLast.
    whole.genre = GenreChoice::WholePath;

    ImportedEntry notes = row("メモ付き");
    // notCarried names data the line cannot hold. The row is still added whole, with no fault
    // bits, as the matching case expects.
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
    // A title made only of a space counts as no title, so the line gets the untitled placeholder.
    ImportedEntry untitled = row(" ");
    ImportedEntry mailed = row("メール");
    mailed.mail = "taro@example.jp";

    // The expected lines list title, login, password, web, mail, genre, registered and updated, in
    // that order. A stripped row adds the marker " [文字削除]" after its title.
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
    // In the "all kinds" case the password "\r" is stripped down to nothing, which leaves an empty
    // password column rather than skipping the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are the imported rows, the current list (empty here), the choices and
        // today's date.
        const ImportPlan plan = planImport({c.entry}, {}, c.choices, kToday);
        ASSERT_EQ(plan.rows.size(), 1u);
        const PlannedRow& r = plan.rows[0];
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.faults, c.faults);
        // stripped holds only when the row had faults and was still added. Skipped rows are never
        // marked stripped.
        EXPECT_EQ(r.stripped, c.faults != 0 && c.action != RowAction::Skip);
        // A skipped case expects an empty line, so a skipped row carries no line.
        EXPECT_EQ(r.line, cp932::fromUtf8(c.line));
    }
}

// faultFields sets one bit per EntryField that holds a fault: here a comma in the password and an
// emoji in the genre.
TEST(ImportPlan, FaultFieldsNameWhereTheFaultIs) {
    ImportedEntry e = row("題", "a,b");
    e.genre = e.genreLast = "🐱";
    const ImportPlan plan = planImport({e}, {}, {}, kToday);
    // The comma faults the password and the emoji faults both genre and genreLast, which are set
    // together here; still, only the password and genre bits are set.
    EXPECT_EQ(plan.rows[0].faultFields, (1u << FieldPassword) | (1u << FieldGenre));
}

// The list holds "Bank" and a full-width "Ｍａｉｌ". Four of the five rows are duplicates: bank, BANK
// and ｍａｉｌ against the list, and the second "shop" against the first "Shop" of the file.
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
    // Under Skip, only the three rows that match the list are skipped (skipped 3). Shop and its
    // in-file repeat are added (added 2). Under Number, "BANK" becomes (3) because "bank (2)" has
    // already been given out in the same plan.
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
        // The count of duplicates does not depend on the choice; only the action taken on them
        // changes.
        EXPECT_EQ(plan.counts.duplicates, 4u);
        EXPECT_EQ(plan.counts.whole, c.whole); // the first "Shop", unless replaced
        EXPECT_EQ(plan.counts.added, c.added);
        EXPECT_EQ(plan.counts.replaced, c.replaced);
        EXPECT_EQ(plan.counts.skipped, c.skipped);
        // The plan is applied to a copy, so the const list stays the input that each case was
        // planned against.
        EntryLines result = list;
        applyImport(plan, result);
        EXPECT_EQ(utf8Lines(result), c.list);
    }
}

// "a", "a (2)" and "A (3)" are all taken once letter case is ignored, so a new "A" is numbered on
// past them.
TEST(ImportPlan, NumberingSkipsTitlesThatAreTaken) {
    const EntryLines list = listOf({"a,,,,,,,", "a (2),,,,,,,", "A (3),,,,,,,"});
    const ImportPlan plan = planImport({row("A")}, list, {}, kToday);
    EXPECT_TRUE(plan.rows[0].renamed);
    // The number goes after the row's own title, keeping its case, as "A (4)". The trailing comma
    // proves the title stops there.
    EXPECT_EQ(plan.rows[0].line.substr(0, 6), "A (4),");
}

// Six rows: w1 and w2 are whole, n loses a TOTP, "secure" is not a password, c has a comma, and
// the second w1 is a file duplicate.
TEST(ImportPlan, CountsAddUp) {
    ImportedEntry notes = row("n");
    notes.notCarried = {"TOTP"};
    ImportedEntry note = row("secure");
    note.notAPassword = true;
    note.notCarried = {"notes"}; // a secure note counts as not a password only
    const ImportPlan plan =
        planImport({row("w1"), row("w2"), notes, note, row("c", "a,b"), row("w1")}, {}, {}, kToday);
    const ImportCounts& c = plan.counts;
    // The second w1 is counted as a duplicate, not as whole, so only w1 and w2 count here.
    EXPECT_EQ(c.whole, 2u);
    EXPECT_EQ(c.notCarried, 1u);
    EXPECT_EQ(c.notPasswords, 1u);
    EXPECT_EQ(c.cannotStore, 1u);
    EXPECT_EQ(c.duplicates, 1u);
    EXPECT_EQ(c.added, 4u); // w1, w2, n, w1 (2)
    // The secure note and the comma row are the skipped ones, since the default choices skip both.
    EXPECT_EQ(c.skipped, 2u);
    // Each row ends up added, replacing or skipped, so these three counts cover every row exactly
    // once.
    EXPECT_EQ(c.added + c.replaced + c.skipped, plan.rows.size());
}

// A single nested row among flat ones is enough for hasNestedGenres to report true.
TEST(ImportPlan, NestedGenresAreNoticed) {
    ImportedEntry nested = row("x", "pw", "a/b");
    nested.genreLast = "b";
    EXPECT_FALSE(hasNestedGenres({row("x", "pw", "flat")}));
    EXPECT_TRUE(hasNestedGenres({row("x", "pw", "flat"), nested}));
}

// Each case plans one row against a list holding "Bank". actionText names the action, and
// describeRow explains it, joining the notCarried names in their order.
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
    // row("bank") matches this line once letter case is ignored, so it is the duplicate in the
    // last three cases.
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
         "パスワード・ジャンルにコンマ・保存できない文字があります。"
         "暗号化したデータファイルなら、パスワード・ジャンルはそのまま保存されます。"},
        {emojiGenre, strip, "追加",
         "パスワード・ジャンルにコンマ・保存できない文字があります。"
         "その文字を除いて登録し、タイトルに「[文字削除]」を付けます。"
         "暗号化したデータファイルなら、パスワード・ジャンルはそのまま保存されます。"},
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
    // Rows as a browser exports them: there is no mail, genre or dates, so those columns reach the
    // planner empty.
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
    // In "replace", alice's row takes the list entry's place and keeps its mail, genre and
    // registered date, while updated becomes today. bob's row has no list entry to draw from, so
    // both of its dates are today.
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
        // Each case applies its plan to a copy of its own input list.
        EntryLines result = c.list;
        applyImport(plan, result);
        EXPECT_EQ(utf8Lines(result), c.result);
    }

    ImportChoices replace;
    replace.duplicate = DuplicateChoice::Replace;
    const ImportPlan plan = planImport(rows, vault, replace, kToday);
    // Only the columns whose value differs from the list entry are counted as changed, and updated
    // is counted with them.
    EXPECT_EQ(plan.rows[0].changedFields,
              (1u << FieldLogin) | (1u << FieldPassword) | (1u << FieldUpdated));
    // keptFields marks the columns that the row leaves empty and that therefore keep the entry's
    // current value.
    EXPECT_EQ(plan.rows[0].keptFields,
              (1u << FieldMail) | (1u << FieldGenre) | (1u << FieldRegistered));
    EXPECT_EQ(describeRow(rows[0], plan.rows[0]),
              "同じタイトルの項目を置き換えます。変わる項目: ログイン名・パスワード・更新日。"
              "ファイルで空のメールアドレス・ジャンル・登録日は、今の値のままです。");
    // The same row again changes nothing, not even the date of the change.
    EntryLines once = vault;
    // Applying and then planning the same row again against the result gives no change, so the
    // line is identical and the updated date is not moved forward again.
    applyImport(plan, once);
    const ImportPlan again = planImport({rows[0]}, once, replace, kToday);
    EXPECT_EQ(again.rows[0].changedFields, 0u);
    EXPECT_EQ(again.rows[0].line, once[0]);
    EXPECT_EQ(describeRow(rows[0], again.rows[0]),
              "同じタイトルの項目を置き換えます。今の項目と内容は同じです。"
              "ファイルで空のメールアドレス・ジャンル・登録日は、今の値のままです。");
}

// When stripping leaves a title with nothing in it, the title takes the host of the web address.
// With no web address it takes the untitled placeholder, and both carry the strip marker.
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
    // One row per BMP code point from 0x20 up, each as a password "a" + character + "b". The title
    // holds the code point in decimal.
    std::vector<ImportedEntry> rows;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        // Surrogate code points cannot be encoded alone, so they are left out.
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
        // Rows the planner refuses must name a fault. This includes 0x7F and the other control
        // characters in range, which the planner treats as faults.
        if (planned.action == RowAction::Skip) {
            EXPECT_NE(planned.faults, 0u) << rows[r].title;
            continue;
        }
        ++stored;
        std::string back;
        // The stored password column is decoded from CP932 and turned back into UTF-8 through ICU,
        // then compared with the row's original password.
        const std::u16string wide = cp932::toUtf16(entryField(planned.line, FieldPassword));
        icu::UnicodeString(false, reinterpret_cast<const UChar*>(wide.data()),
                           static_cast<int32_t>(wide.size()))
            .toUTF8String(back);
        EXPECT_EQ(back, rows[r].password) << "U+" << std::hex << rows[r].title;
    }
    EXPECT_GT(stored, 7000u); // JIS X 0208 and the vendor characters are all there
}

TEST(ImportPlan, OneWayCharactersAreNotStorable) {
    // Each password holds a character that CP932 encoders map one way only. It must be reported as
    // having no CP932 form and, under the default choices, skipped.
    for (const char* password : {"pa¥ss", "a‾b", "〜", "−1", "—", "‖", "¢", "£", "¬"}) {
        SCOPED_TRACE(password);
        const ImportPlan plan = planImport({row("x", password)}, {}, {}, kToday);
        EXPECT_EQ(plan.rows[0].faults, unsigned{FaultNoCp932});
        EXPECT_EQ(plan.rows[0].action, RowAction::Skip);
    }
}

// ---- a sealed vault: notes, one-time passwords and exact values ----

namespace {

// Default choices with only sealedVault set.
ImportChoices sealedChoices() {
    ImportChoices choices;
    choices.sealedVault = true;
    return choices;
}

// Builds the extras a test expects: a note, a one-time password URI, and exact values keyed by
// EntryField for columns the line cannot hold exactly.
EntryExtras extras(std::string note, std::string otp,
                   std::vector<std::pair<EntryField, std::string>> exact = {}) {
    EntryExtras x;
    x.note = std::move(note);
    x.otp = std::move(otp);
    for (auto& [field, value] : exact)
        x.exact[field] = std::move(value);
    return x;
}

// A row with no extras is compared as an empty EntryExtras.
EntryExtras extrasOf(const PlannedRow& row) {
    return row.extras ? *row.extras : EntryExtras();
}

// Adds to notCarried the names a reader would add for a non-empty note or code, so that
// plain-vault texts report them as lost.
ImportedEntry withExtras(ImportedEntry e, std::string note, std::string otp) {
    if (!note.empty()) e.notCarried.emplace_back("notes");
    if (!otp.empty()) e.notCarried.emplace_back("TOTP");
    e.note = std::move(note);
    e.otp = std::move(otp);
    return e;
}

// The URI expected for a bare secret on a row titled 銀行, with SHA1, 6 digits and a 30-second
// period filled in.
const char* const kUriOfBank =
    "otpauth://totp/%E9%8A%80%E8%A1%8C?secret=JBSWY3DP&algorithm=SHA1&digits=6&period=30";

} // namespace

// The same rows into a vault that is not sealed (as before: notes and codes are lost, faults
// skipped by default; the texts say what a sealed vault keeps) and into a sealed one (kept:
// the line holds what it can, the extras the rest, and nothing is reported lost).
TEST(ImportPlan, ASealedVaultKeepsNotesCodesAndExactValues) {
    // A counter-based code, which neither kind of vault can use.
    ImportedEntry refused = withExtras(row("店"), "", "otpauth://hotp/x?secret=JBSWY3DP&counter=1");
    // A note, which a sealed vault keeps, plus further URLs, which no vault keeps.
    ImportedEntry others = withExtras(row("店"), "会員番号 12", "");
    others.notCarried.emplace_back("further URLs");
    ImportedEntry emojiOnly = row("🐱🐶");
    emojiOnly.web = "https://pets.example.jp/login";
    // A comma and an emoji in the title, a tab and CR LF in the password, and both a note and a
    // bare secret.
    ImportedEntry allKinds = withExtras(row("全部,🐱", "a\tb\r\n"), "メモ", "JBSWY3DP");
    struct Case {
        const char* name;
        ImportedEntry entry;
        const char* plainLine; // UTF-8; empty when skipped
        const char* plainText;
        const char* sealedLine;
        EntryExtras sealedExtras;
        const char* sealedText;
    };
    // In the second case the surrounding spaces are trimmed, the secret is upper-cased and its
    // space removed, the old label and issuer are dropped, and the digits, period and algorithm
    // are kept.
    const Case cases[] = {
        {"a note and a bare secret", withExtras(row("銀行"), "口座番号\r\n12\n", "JBSWY3DP"),
         "銀行,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         "メモ、ワンタイムパスワード (TOTP)は取り込まれません。メモとワンタイムパスワードは、"
         "暗号化したデータファイルなら保存されます。",
         "銀行,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         extras("口座番号\r\n12\n", kUriOfBank), ""},
        {"a URI keeps its settings and takes the title as its label",
         withExtras(row("銀行"), "",
                    " otpauth://totp/Old:x?secret=jbsw y3dp&digits=8&period=60&algorithm=SHA256"
                    "&issuer=Old "),
         "銀行,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         "ワンタイムパスワード (TOTP)は取り込まれません。ワンタイムパスワードは、"
         "暗号化したデータファイルなら保存されます。",
         "銀行,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         extras("", "otpauth://totp/%E9%8A%80%E8%A1%8C?secret=JBSWY3DP&algorithm=SHA256&digits=8&"
                    "period=60"),
         ""},
        {"a code that cannot be used is lost in any vault",
         refused,
         "店,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         "ワンタイムパスワード (TOTP)は取り込まれません。",
         "店,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         {},
         "ワンタイムパスワード (TOTP)は取り込まれません。"
         "回数で進むワンタイムパスワード（HOTP）には対応していません。"},
        {"what no vault keeps is still named", others,
         "店,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         "メモ、2 つ目以降の URLは取り込まれません。メモは、暗号化したデータファイルなら"
         "保存されます。",
         "店,user,pw,https://example.jp,,,2024/01/02,2024/03/04", extras("会員番号 12", ""),
         "2 つ目以降の URLは取り込まれません。"},
        {"a comma", row("店", "a,b"), "",
         "パスワードにコンマがあります。暗号化したデータファイルなら、パスワードはそのまま"
         "保存されます。",
         "店,user,ab,https://example.jp,,,2024/01/02,2024/03/04",
         extras("", "", {{FieldPassword, "a,b"}}), ""},
        {"an emoji in the title", row("猫🐱"), "",
         "タイトルに保存できない文字があります。暗号化したデータファイルなら、タイトルはそのまま"
         "保存されます。",
         "猫,user,pw,https://example.jp,,,2024/01/02,2024/03/04",
         extras("", "", {{FieldTitle, "猫🐱"}}), ""},
        {"a title of emoji alone: its line holds the site's host", emojiOnly, "",
         "タイトルに保存できない文字があります。暗号化したデータファイルなら、タイトルはそのまま"
         "保存されます。",
         "pets.example.jp,user,pw,https://pets.example.jp/login,,,2024/01/02,2024/03/04",
         extras("", "", {{FieldTitle, "🐱🐶"}}), ""},
        {"every kind at once", allKinds, "",
         "タイトル・パスワードにコンマ・保存できない文字・制御文字があります。"
         "暗号化したデータファイルなら、タイトル・パスワードはそのまま保存されます。"
         "メモ、ワンタイムパスワード (TOTP)は取り込まれません。メモとワンタイムパスワードは、"
         "暗号化したデータファイルなら保存されます。",
         "全部,user,ab,https://example.jp,,,2024/01/02,2024/03/04",
         extras("メモ",
                "otpauth://totp/%E5%85%A8%E9%83%A8%2C%F0%9F%90%B1?secret=JBSWY3DP&algorithm=SHA1&"
                "digits=6&period=30",
                {{FieldTitle, "全部,🐱"}, {FieldPassword, "a\tb\r\n"}}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without sealing, every case has null extras, and any faulty row is skipped under the
        // default choices.
        const ImportPlan plain = planImport({c.entry}, {}, {}, kToday);
        const PlannedRow& p = plain.rows[0];
        EXPECT_EQ(p.line, cp932::fromUtf8(c.plainLine));
        EXPECT_EQ(p.extras, nullptr);
        EXPECT_EQ(describeRow(c.entry, p), c.plainText);

        // Sealed, every case is added with no faults and no strip marker. The line holds the
        // stripped value, and the extras keep the exact text.
        const ImportPlan sealed = planImport({c.entry}, {}, sealedChoices(), kToday);
        const PlannedRow& s = sealed.rows[0];
        EXPECT_EQ(s.action, RowAction::Add);
        EXPECT_EQ(s.faults, 0u);
        EXPECT_FALSE(s.stripped);
        EXPECT_EQ(s.line, cp932::fromUtf8(c.sealedLine));
        EXPECT_EQ(extrasOf(s), c.sealedExtras);
        EXPECT_EQ(describeRow(c.entry, s), c.sealedText);
        // What the entry holds is the row, field by field.
        EntryLines list;
        applyImport(sealed, list);
        ASSERT_EQ(list.size(), 1u);
        // fieldText combines a line column with the entry's extras, so both must give back the
        // row's original password and title.
        const Entry line = SplitEntry(list[0]);
        EXPECT_EQ(fieldText(line[FieldPassword], list.extrasOf(0), FieldPassword),
                  c.entry.password);
        EXPECT_EQ(fieldText(line[FieldTitle], list.extrasOf(0), FieldTitle), c.entry.title);
    }
}

// The counts and the one line about a sealed vault: only a vault that is not sealed, and only
// when a row would keep more in a sealed one.
TEST(ImportPlan, CountsOfASealedVault) {
    // Rows: w is whole, n has a note, t has a bare secret, h has an HOTP URI, and c has a comma.
    const std::vector<ImportedEntry> rows = {
        row("w"), withExtras(row("n"), "メモ", ""), withExtras(row("t"), "", "JBSWY3DP"),
        withExtras(row("h"), "", "otpauth://hotp/x?secret=JBSWY3DP"), row("c", "a,b")};
    const ImportPlan plain = planImport(rows, {}, {}, kToday);
    EXPECT_EQ(describeCounts(plain),
              "全 5 行: そのまま取り込める行 1、取り込めないデータがある行 3、"
              "そのままでは保存できない行 1、同じタイトルがある行 0、パスワードではない行 0\n"
              "追加 4 件、置き換え 0 件、読み込まない行 1\n"
              "メモとワンタイムパスワードは、暗号化したデータファイルに保存されます。"
              "コンマや絵文字などを含む値も、そのまま保存されます"
              "（ｵﾌﾟｼｮﾝの「ﾃﾞｰﾀﾌｧｲﾙをﾊﾟｽﾜｰﾄﾞで暗号化する」）。");
    // n, t and c would keep more in a sealed vault. h's HOTP code is lost either way, so it is not
    // counted.
    EXPECT_EQ(plain.counts.keptIfSealed, 3u);
    const ImportPlan sealed = planImport(rows, {}, sealedChoices(), kToday);
    // Sealed, only h still loses data, so four rows count as whole and none are skipped or
    // reported as unstorable.
    EXPECT_EQ(describeCounts(sealed),
              "全 5 行: そのまま取り込める行 4、取り込めないデータがある行 1、"
              "そのままでは保存できない行 0、同じタイトルがある行 0、パスワードではない行 0\n"
              "追加 5 件、置き換え 0 件、読み込まない行 0");
    EXPECT_EQ(sealed.counts.keptIfSealed, 0u);
    // Nothing a sealed vault would keep: no such line.
    EXPECT_EQ(describeCounts(planImport({row("w")}, {}, {}, kToday)).find("暗号化"),
              std::string::npos);
}

// Titles that an entry line cannot hold are told apart by their exact text: the same one is a
// duplicate, another one with the same line is not. A number goes on both.
TEST(ImportPlan, ExactTitlesOfASealedVault) {
    // The first entry is stored the way a sealed vault holds it: a line whose title cannot show
    // the emoji, plus extras with the exact title.
    EntryLines list;
    {
        const StoredEntry cat =
            storeEntry({"猫🐱", "u", "p", "", "", "", "2020/01/01", "2020/01/01"});
        list.push_back(cat.line, cat.extras);
    }
    // A plain line whose title equals the numbered line title that the first row will be given.
    list.push_back(cp932::fromUtf8("猫 (2),u,p,,,,2020/01/01,2020/01/01"));
    const ImportPlan plan =
        planImport({row("猫🐱"), row("猫🐶"), row("猫")}, list, sealedChoices(), kToday);
    // 猫🐱 matches the first entry by its exact title. 猫🐶 and 猫 do not, even though their line
    // titles would.
    EXPECT_TRUE(plan.rows[0].inList);
    EXPECT_FALSE(plan.rows[1].duplicate);
    EXPECT_FALSE(plan.rows[2].duplicate);
    // Numbered: the exact title and its line alike (the line may repeat another entry's; the
    // exact titles tell them apart).
    EXPECT_EQ(entryField(plan.rows[0].line, FieldTitle), cp932::fromUtf8("猫 (2)"));
    EXPECT_EQ(extrasOf(plan.rows[0]).exact[FieldTitle], "猫🐱 (2)");
    EXPECT_EQ(extrasOf(plan.rows[1]).exact[FieldTitle], "猫🐶");

    ImportChoices replace = sealedChoices();
    replace.duplicate = DuplicateChoice::Replace;
    // Replace finds the entry through its exact title and records index 0 as the line to replace.
    const ImportPlan replaced = planImport({row("猫🐱")}, list, replace, kToday);
    EXPECT_EQ(replaced.rows[0].action, RowAction::Replace);
    EXPECT_EQ(replaced.rows[0].replaces, 0u);
}

// Replacing an entry of a sealed vault: what the row leaves empty keeps the entry's value, its
// exact value, note and one-time password included; a note or a code of the row's own counts
// as a change.
TEST(ImportPlan, ReplaceInASealedVaultKeepsTheEntrysExtras) {
    EntryLines list;
    // The old password holds a comma, so the stored line holds it without the comma and the extras
    // keep "pa,ss". The entry also has a note and a code.
    const StoredEntry old = storeEntry({"銀行", "taro", "pa,ss", "https://bank.example.jp", "",
                                        "金融", "2019/05/06", "2020/01/01"},
                                       "古いメモ", "otpauth://totp/old?secret=KRCSH4ATSHXXA1BM");
    list.push_back(old.line, old.extras);
    ImportChoices replace = sealedChoices();
    replace.duplicate = DuplicateChoice::Replace;
    const auto browserRow = [](const char* password) {
        ImportedEntry e;
        e.title = "銀行";
        e.login = "taro";
        e.password = password;
        e.web = "https://bank.example.jp";
        return e;
    };
    struct Case {
        const char* name;
        ImportedEntry entry;
        unsigned changed, kept;
        EntryExtras extras;
        const char* text;
    };
    // NoteBit and OtpBit sit beside the field bits in the changed and kept masks. A new password
    // drops the exact one. An empty password keeps the exact one and changes nothing. "pa,ss"
    // equals the exact value, so it is no change.
    const Case cases[] = {
        {"a new password, nothing else", browserRow("new"),
         (1u << FieldPassword) | (1u << FieldUpdated),
         (1u << FieldGenre) | (1u << FieldRegistered) | NoteBit | OtpBit,
         extras("古いメモ", "otpauth://totp/old?secret=KRCSH4ATSHXXA1BM"),
         "同じタイトルの項目を置き換えます。変わる項目: パスワード・更新日。ファイルで空の"
         "ジャンル・登録日・メモ・ワンタイムパスワードは、今の値のままです。"},
        {"no password: the exact one stays", browserRow(""), 0,
         (1u << FieldPassword) | (1u << FieldGenre) | (1u << FieldRegistered) | NoteBit | OtpBit,
         extras("古いメモ", "otpauth://totp/old?secret=KRCSH4ATSHXXA1BM",
                {{FieldPassword, "pa,ss"}}),
         "同じタイトルの項目を置き換えます。今の項目と内容は同じです。ファイルで空の"
         "パスワード・ジャンル・登録日・メモ・ワンタイムパスワードは、今の値のままです。"},
        {"a note and a code of its own", withExtras(browserRow("pa,ss"), "新しいメモ", "JBSWY3DP"),
         NoteBit | OtpBit | (1u << FieldUpdated), (1u << FieldGenre) | (1u << FieldRegistered),
         extras("新しいメモ", kUriOfBank, {{FieldPassword, "pa,ss"}}),
         "同じタイトルの項目を置き換えます。変わる項目: 更新日・メモ・ワンタイムパスワード。"
         "ファイルで空のジャンル・登録日は、今の値のままです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = planImport({c.entry}, list, replace, kToday);
        const PlannedRow& r = plan.rows[0];
        ASSERT_EQ(r.action, RowAction::Replace);
        EXPECT_EQ(r.changedFields, c.changed);
        EXPECT_EQ(r.keptFields, c.kept);
        EXPECT_EQ(extrasOf(r), c.extras);
        EXPECT_EQ(describeRow(c.entry, r), c.text);
        EntryLines result = list;
        // After applying, index 0 holds the planned line and the planned extras.
        applyImport(plan, result);
        EXPECT_EQ(result[0], r.line);
        EXPECT_EQ(result.extrasOf(0) ? *result.extrasOf(0) : EntryExtras(), c.extras);
        // The same row again changes nothing, the code's URI included.
        const ImportPlan again = planImport({c.entry}, result, replace, kToday);
        EXPECT_EQ(again.rows[0].changedFields, 0u);
    }
}

// A vault whose sealing was turned off keeps its extras until it is saved: replacing an entry
// there keeps its note and code, and drops exact values that the new line makes wrong.
TEST(ImportPlan, ReplaceInAVaultNoLongerSealedDropsTheExactValues) {
    EntryLines list;
    const StoredEntry old =
        storeEntry({"銀行", "taro", "pa,ss", "", "", "", "2019/05/06", "2020/01/01"}, "メモ",
                   "otpauth://totp/old?secret=KRCSH4ATSHXXA1BM");
    list.push_back(old.line, old.extras);
    // Default choices, so not sealed, even though the list still holds extras.
    ImportChoices replace;
    replace.duplicate = DuplicateChoice::Replace;
    const ImportPlan plan = planImport({row("銀行", "new")}, list, replace, kToday);
    EXPECT_EQ(plan.rows[0].line,
              cp932::fromUtf8("銀行,user,new,https://example.jp,,,2024/01/02,2024/03/04"));
    // The note and the code stay, but the exact password is dropped because it would contradict
    // the new line.
    EXPECT_EQ(extrasOf(plan.rows[0]), extras("メモ", "otpauth://totp/old?secret=KRCSH4ATSHXXA1BM"));
    applyImport(plan, list);
    // With no exact value left, fieldText returns the line's password, "new".
    EXPECT_EQ(fieldText(entryField(list[0], FieldPassword), list.extrasOf(0), FieldPassword),
              "new");
}
