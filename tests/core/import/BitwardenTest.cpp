/*
 * These tests check how readBitwardenJson turns a Bitwarden JSON export into ImportedEntry values,
 * along with the remarks it gives the user. They also check that it refuses unusable text with an
 * ImportError that carries a message and a line. Expected entries are built with make() from
 * Fields, naming only the fields a case sets. The writer tests compare writeBitwardenJson and
 * writeBitwardenCsv output with exact text. numberUuids() first replaces the random folder ids in
 * the JSON with stable numbers.
 */
#include "core/import/Bitwarden.h"

#include "ImportedEntryPrint.h"
#include "TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

using namespace std::string_literals;
using namespace imports;

namespace {

// Every field starts empty, so a designated initializer names only what the entry should hold, and
// the rest must come back empty.
struct Fields {
    std::string title{}, login{}, password{}, web{}, mail{}, genre{}, genreLast{}, registered{},
        updated{}, note{}, otp{};
    std::vector<std::string> notCarried{};
    bool notAPassword = false;
};

ImportedEntry make(const Fields& f) {
    ImportedEntry e;
    e.title = f.title;
    e.login = f.login;
    e.password = f.password;
    e.web = f.web;
    e.mail = f.mail;
    e.genre = f.genre;
    // An empty genreLast means the genre has one level: genre "仕事" alone gives genreLast "仕事".
    // Nested genres such as "仕事/社内" state their last part, "社内", explicitly.
    e.genreLast = f.genreLast.empty() ? f.genre : f.genreLast;
    e.registered = f.registered;
    e.updated = f.updated;
    e.note = f.note;
    e.otp = f.otp;
    e.notCarried = f.notCarried;
    e.notAPassword = f.notAPassword;
    return e;
}

// A personal vault's export with every item type, nested folders, and values that are null or
// of the wrong type where a file could have them.
const char* const PersonalExport = R"json({
  "encrypted": false,
  "folders": [
    { "id": "f-work", "name": "仕事" },
    { "id": "f-office", "name": "仕事/社内" },
    { "id": 7, "name": "数字の id" },
    { "id": "f-null", "name": null },
    "not a folder"
  ],
  "items": [
    {
      "passwordHistory": [ { "lastUsedDate": "2023-06-01T00:00:00.000Z", "password": "old" } ],
      "revisionDate": "2024-03-05T12:34:56.789Z",
      "creationDate": "2023-01-02T03:04:05.000Z",
      "deletedDate": null,
      "id": "i-1",
      "organizationId": null,
      "folderId": "f-office",
      "type": 1,
      "reprompt": 0,
      "name": "社内システム",
      "notes": "内線 1234\nメールアドレス: suzuki@example.jp",
      "favorite": true,
      "fields": [ { "name": "社員番号", "value": "123", "type": 0, "linkedId": null } ],
      "login": {
        "fido2Credentials": [],
        "uris": [
          { "match": null, "uri": "https://a.example.jp/login" },
          { "match": 0, "uri": "https://b.example.jp" }
        ],
        "username": "suzuki",
        "password": "p\"w,1",
        "totp": "otpauth://totp/x?secret=ABC"
      },
      "attachments": [ { "id": "a-1", "fileName": "鍵.txt", "size": "12" } ],
      "collectionIds": null
    },
    {
      "type": 2,
      "name": "秘密のメモ",
      "notes": "本文",
      "folderId": null,
      "secureNote": { "type": 0 }
    },
    {
      "type": 3,
      "name": "カード",
      "notes": null,
      "folderId": "f-work",
      "card": { "cardholderName": "山田 太郎", "brand": "Visa", "number": "4111111111111111" }
    },
    {
      "type": 4,
      "name": "身元",
      "identity": { "firstName": "太郎", "lastName": "山田", "email": "taro@example.jp" },
      "creationDate": "2022-12-31T23:59:59.999Z"
    },
    {
      "type": 1,
      "name": null,
      "notes": null,
      "fields": null,
      "login": {
        "username": null,
        "password": 12345,
        "totp": null,
        "uris": [ { "uri": null }, { "uri": "  " }, "https://not.an.object",
                  { "match": 3, "uri": "https://user@www.example.com:8443/x" } ]
      },
      "revisionDate": 1700000000,
      "creationDate": "bad",
      "folderId": "no-such-folder"
    },
    {
      "type": "1",
      "name": 42,
      "login": "abc",
      "fields": "x",
      "attachments": {},
      "folderId": 7
    },
    {
      "name": "種類なし",
      "login": { "username": "u", "uris": [] },
      "folderId": "f-null",
      "revisionDate": "2024-02-30T00:00:00Z",
      "extra": { "deep": [ [ [ { "x": [ 1, 2.5, true, null ] } ] ] ] }
    },
    {
      "type": 1,
      "name": "パスキー",
      "deletedDate": null,
      "login": { "username": "hanako", "password": null,
                 "fido2Credentials": [ { "credentialId": "Y3JlZA==", "keyType": "public-key" } ] }
    },
    {
      "type": 1,
      "name": "ごみ箱の項目",
      "deletedDate": "2024-01-01T00:00:00.000Z",
      "login": { "username": "old", "password": "old", "fido2Credentials": {} }
    },
    { "type": 2, "name": "ごみ箱のメモ", "deletedDate": "2024-01-02T00:00:00.000Z" },
    null,
    5,
    "an item?",
    []
  ]
})json";

TEST(BitwardenJson, ReadsEveryItemTypeAndToleratesOddValues) {
    // Export times are in UTC. In UTC the identity's "2022-12-31T23:59:59.999Z" is still
    // 2022/12/31, whereas a zone east of UTC would move it into the next year.
    const ScopedTimeZone utc("UTC0");
    // The ten item objects give eight entries: the two trashed items give none. The null, 5,
    // string and array elements of items give none either.
    const std::vector<ImportedEntry> expected = {
        make({.title = "社内システム",
              .login = "suzuki",
              .password = "p\"w,1",
              .web = "https://a.example.jp/login",
              .mail = "suzuki@example.jp",
              .genre = "仕事/社内",
              .genreLast = "社内",
              .registered = "2023/01/02",
              .updated = "2024/03/05",
              // the note without its mail note line
              .note = "内線 1234",
              .otp = "otpauth://totp/x?secret=ABC",
              .notCarried = {"notes", "custom fields", "further URLs", "TOTP", "attachments",
                             "password history"}}),
        make(
            {.title = "秘密のメモ", .note = "本文", .notCarried = {"notes"}, .notAPassword = true}),
        make({.title = "カード", .genre = "仕事", .notAPassword = true}),
        make({.title = "身元", .registered = "2022/12/31", .notAPassword = true}),
        // No name: the host of the first usable address; blank and broken ones are passed over.
        make({.title = "www.example.com", .web = "https://user@www.example.com:8443/x"}),
        // A type that is not a number and a login that is not an object: not a login.
        make({.notAPassword = true}),
        // No type, but login data; a folder without a name; an impossible date.
        make({.title = "種類なし", .login = "u"}),
        make({.title = "パスキー", .login = "hanako", .notCarried = {"passkeys"}}),
    };
    // The whole export is one string literal with every item type, so each odd value is checked
    // for its effect on its own entry only.
    const ImportedFile file = readBitwardenJson(PersonalExport);
    EXPECT_EQ(file.format, Format::BitwardenJson);
    EXPECT_EQ(file.entries, expected);
    // The items in the trash are left out and counted.
    EXPECT_EQ(file.remarks, std::vector<std::string>{"ごみ箱の 2 件は読み込みません。"});
}

// The genre comes from the first id in collectionIds that names a listed collection. "gone" and
// the non-string ids are passed over. A collectionIds that is null or a plain string gives no
// genre, and none of this is a remark.
TEST(BitwardenJson, OrganisationExportTakesTheFirstKnownCollection) {
    const char* const text = R"json({
      "encrypted": false,
      "collections": [
        { "id": "c-acc", "organizationId": "o-1", "name": "経理", "externalId": null },
        { "id": "c-tokyo", "organizationId": "o-1", "name": "営業/東京", "externalId": null }
      ],
      "items": [
        { "type": 1, "name": "販売管理", "collectionIds": [ "gone", "c-tokyo", "c-acc" ],
          "login": { "username": "sato" } },
        { "type": 1, "name": "会計", "collectionIds": [ 3, null, "c-acc" ] },
        { "type": 1, "name": "どこにもない", "collectionIds": null },
        { "type": 1, "name": "文字列", "collectionIds": "c-acc" }
      ]
    })json";
    const std::vector<ImportedEntry> expected = {
        make({.title = "販売管理", .login = "sato", .genre = "営業/東京", .genreLast = "東京"}),
        make({.title = "会計", .genre = "経理"}),
        make({.title = "どこにもない"}),
        make({.title = "文字列"}),
    };
    const ImportedFile file = readBitwardenJson(text);
    EXPECT_EQ(file.entries, expected);
    EXPECT_TRUE(file.remarks.empty());
}

// A leading UTF-8 byte order mark is skipped, and the item after it is still read.
TEST(BitwardenJson, EmptyExportAndByteOrderMark) {
    EXPECT_TRUE(
        readBitwardenJson(R"({"encrypted": false, "folders": [], "items": []})").entries.empty());
    EXPECT_EQ(readBitwardenJson("\xEF\xBB\xBF{\"items\": [{\"type\": 1, \"name\": \"a\"}]}")
                  .entries.size(),
              1u);
}

// line is 1-based where the error points into the text. It is 0 for refusals about the content as
// a whole, such as encryption, a missing items list or empty text.
struct Refusal {
    const char* name;
    std::string text;
    const char* says; // a piece of the message
    std::size_t line; // ImportError::line()
};

TEST(BitwardenJson, RefusesWhatIsNoUnencryptedExport) {
    const std::string personal = PersonalExport;
    const std::string deep = "{\"items\": [" + std::string(100000, '[');
    const std::string cut = personal.substr(0, personal.size() / 2);
    const std::size_t cutLine =
        1 + static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
    // Each case gives a piece of the message, not all of it, so the wording around it may change
    // without breaking the test.
    const Refusal cases[] = {
        {"cut in the middle", cut, "続きがありません", cutLine},
        {"cut after the opening", "{\"items\": [\n", "続きがありません", 2},
        {"cut inside a string", "{\"items\": [{\"name\": \"銀", "続きがありません", 1},
        // The last byte is wrong, not missing.
        {"a wrong bracket at the end", "{\"items\": [}", "12 バイト目", 1},
        {"a comma too many", "{\n  \"items\": [\n    {\"name\": \"a\",}\n  ]\n}", "3 行目", 3},
        {"invalid UTF-8 in a string", "{\"items\": [{\"name\": \"\xFF\"}]}", "バイト目", 1},
        {"text after the end", "{\"items\": []}\n{}", "2 行目", 2},
        {"encrypted with the account's key",
         R"({"encrypted": true, "encKeyValidation_DO_NOT_EDIT": "2.abc|def|ghi",
             "folders": [], "items": [{"type": 1, "name": "2.xyz|uvw|rst"}]})",
         "暗号化", 0},
        {"password protected",
         R"({"encrypted": true, "passwordProtected": true, "salt": "c2FsdA==", "kdfType": 0,
             "kdfIterations": 600000, "encKeyValidation_DO_NOT_EDIT": "2.a|b|c",
             "data": "2.d|e|f"})",
         "暗号化", 0},
        {"a CSV file",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n",
         "JSON ではありません", 1},
        {"empty", "", "空です", 0},
        {"only spaces", " \r\n\t", "空です", 0},
        {"binary junk", "\x00\x01\x02\xFF\xFE{"s, "JSON ではありません", 1},
        {"junk after an opening brace", "{\x00\x01\x02\xFF"s, "1 行目", 1},
        {"an array at the top", "[{\"name\": \"a\"}]", "items", 0},
        {"no items", R"({"encrypted": false, "folders": []})", "items", 0},
        {"items not a list", R"({"items": {"type": 1}})", "items", 0},
        {"items null", R"({"items": null})", "items", 0},
        {"nested far too deep", deep, "入れ子", 1},
    };
    // readBitwardenJson must throw ImportError for every case. Returning normally fails the case,
    // and any other exception type escapes the loop and fails the whole test.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readBitwardenJson(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

TEST(BitwardenJson, ModestNestingInUnknownValuesIsRead) {
    // Values the reader ignores may nest, as long as no export would nest deeper.
    const std::string text = "{\"items\": [{\"name\": \"a\", \"x\": " + std::string(50, '[') +
                             std::string(50, ']') + "}]}";
    // Fifty levels of brackets inside a value the reader does not use are still accepted, so the
    // depth limit does not reject real exports.
    EXPECT_EQ(readBitwardenJson(text).entries.size(), 1u);
}

// Each item gets its own copy of the folder name. Three items make 600,000 characters of genre and
// are read, while 100 items would make 20,000,000 and are refused.
TEST(BitwardenJson, LongFolderNamesAreNotCopiedIntoEveryItemWithoutBound) {
    // Each item refers to its folder by id and gets a copy of the name as its genre: a long
    // name with many items in it would make far more text than the file holds.
    auto file = [](std::size_t items) {
        std::string text = R"({"folders": [{"id": "f", "name": ")" + std::string(200000, 'n') +
                           R"("}], "items": [)";
        for (std::size_t k = 0; k < items; ++k)
            text += std::string(k ? "," : "") + R"({"folderId": "f"})";
        return text + "]}";
    };
    const std::vector<ImportedEntry> few = readBitwardenJson(file(3)).entries;
    ASSERT_EQ(few.size(), 3u);
    // The last entry still holds the folder name in full, so nothing is cut short below the limit.
    EXPECT_EQ(few[2].genre.size(), 200000u);
    try {
        readBitwardenJson(file(100));
        ADD_FAILURE() << "no error";
    } catch (const ImportError& e) {
        EXPECT_NE(std::string(e.what()).find("フォルダー名が長すぎ"), std::string::npos)
            << e.what();
    }
}

// ---- writing ----

// The text with every UUID replaced by <1>, <2>, ... in the order they first appear, so that
// the same id stays recognisable; fails when one is not a random (version 4) UUID.
std::string numberUuids(const std::string& text) {
    // uuid finds any lowercase id of the 8-4-4-4-12 shape. v4 also requires the version digit 4
    // and a variant digit of 8, 9, a or b.
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    static const std::regex v4(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::map<std::string, int> numbers;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), uuid), end; it != end; ++it) {
        const std::string id = it->str();
        EXPECT_TRUE(std::regex_match(id, v4)) << id;
        // emplace keeps the number of an id seen before, and a new id gets the next number. For
        // ids A, B, A, the text becomes <1>, <2>, <1>, so shared folder ids stay visibly shared.
        const int n = numbers.emplace(id, static_cast<int>(numbers.size()) + 1).first->second;
        // The text between the previous match and this one is copied unchanged before the number
        // is put in.
        out.append(last, (*it)[0].first);
        out += "<" + std::to_string(n) + ">";
        last = (*it)[0].second;
    }
    // The text after the last match is copied too, and so is all of it when no id is found.
    out.append(last, text.cend());
    return out;
}

// The two entries under "仕事/社内" share one folder and its id. A valid date appears as a timestamp,
// while "2023/02/30" and "昨日" leave out their key entirely. The mail address goes into the notes,
// and empty values give null for the folder and the notes.
TEST(BitwardenJsonWriter, WritesWhatBitwardenImports) {
    const std::vector<ExportEntry> entries = {
        {"社内", "taro", "p\"w\\", "https://a.example.jp", "taro@example.jp", "仕事/社内",
         "2023/01/02", "2024/03/05"},
        {"メモなし", "", "", "", "", "", "2023/02/30", "昨日"},
        {"同じフォルダ", "jiro", "pw", "", "", "仕事/社内", "", "2024/02/29"},
    };
    const std::string expected = R"json({
  "encrypted": false,
  "folders": [
    {
      "id": "<1>",
      "name": "仕事/社内"
    }
  ],
  "items": [
    {
      "revisionDate": "2024-03-05T00:00:00.000Z",
      "creationDate": "2023-01-02T00:00:00.000Z",
      "folderId": "<1>",
      "type": 1,
      "reprompt": 0,
      "name": "社内",
      "notes": "メールアドレス: taro@example.jp",
      "favorite": false,
      "login": {
        "username": "taro",
        "password": "p\"w\\",
        "totp": null,
        "uris": [
          {
            "match": null,
            "uri": "https://a.example.jp"
          }
        ]
      },
      "collectionIds": null
    },
    {
      "folderId": null,
      "type": 1,
      "reprompt": 0,
      "name": "メモなし",
      "notes": null,
      "favorite": false,
      "login": {
        "username": "",
        "password": "",
        "totp": null,
        "uris": []
      },
      "collectionIds": null
    },
    {
      "revisionDate": "2024-02-29T00:00:00.000Z",
      "folderId": "<1>",
      "type": 1,
      "reprompt": 0,
      "name": "同じフォルダ",
      "notes": null,
      "favorite": false,
      "login": {
        "username": "jiro",
        "password": "pw",
        "totp": null,
        "uris": []
      },
      "collectionIds": null
    }
  ]
})json";
    const std::string text = writeBitwardenJson(entries);
    EXPECT_EQ(numberUuids(text), expected);
    // The JSON is written with no byte order mark, even though the reader accepts one.
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
}

// Folders appear in the order their genres first occur. A repeated genre adds no folder, so only
// <1> and <2> are used.
TEST(BitwardenJsonWriter, OneFolderPerGenreWithFreshIds) {
    const std::vector<ExportEntry> entries = {
        {"a", "", "", "", "", "趣味", "", ""},
        {"b", "", "", "", "", "仕事", "", ""},
        {"c", "", "", "", "", "趣味", "", ""},
    };
    const std::string once = numberUuids(writeBitwardenJson(entries));
    EXPECT_NE(once.find("\"id\": \"<1>\",\n      \"name\": \"趣味\""), std::string::npos) << once;
    EXPECT_NE(once.find("\"id\": \"<2>\",\n      \"name\": \"仕事\""), std::string::npos) << once;
    EXPECT_EQ(once.find("<3>"), std::string::npos) << once;
    // Another export gets other ids.
    EXPECT_NE(writeBitwardenJson(entries), writeBitwardenJson(entries));
    // With no entries, both lists are written empty instead of left out.
    EXPECT_EQ(writeBitwardenJson({}),
              "{\n  \"encrypted\": false,\n  \"folders\": [],\n  \"items\": []\n}");
}

// Rows end in CRLF. A value with a comma or quote is quoted with the quote doubled, and so is one
// with a space at either end. Genre fills the folder column, and the mail address becomes a notes
// line.
TEST(BitwardenCsvWriter, WritesBitwardensColumns) {
    const std::vector<ExportEntry> entries = {
        {"銀行", "taro", "pa,ss\"1", "https://bank.example.jp", "taro@example.jp", "金融/銀行",
         "2023/01/02", "2024/03/05"},
        {" 空白 ", "u", "pw", "", "", "", "", ""},
    };
    EXPECT_EQ(writeBitwardenCsv(entries),
              "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
              "login_password,login_totp\r\n"
              "金融/銀行,,login,銀行,メールアドレス: taro@example.jp,,0,https://bank.example.jp,"
              "taro,\"pa,ss\"\"1\",\r\n"
              ",,login,\" 空白 \",,,0,,u,pw,\r\n");
}

} // namespace
