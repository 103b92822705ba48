// What the import readers free holds no password. This program replaces free() and realloc()
// (glibc's own do the work) to look into every block freed while a reader runs; a block that
// still holds the password is counted. Under AddressSanitizer, which replaces them itself, the
// tests are skipped.

#include "core/import/ImportFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define WATCHES_FREE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WATCHES_FREE 0
#endif
#endif
#ifndef WATCHES_FREE
#define WATCHES_FREE 1
#endif

using namespace imports;

namespace {

// The password of the files, as no other text of them has it. A block is looked into for it
// from its second character on: a short string moved elsewhere keeps its text in the place it
// left, all but the first character, which becomes the terminating zero.
constexpr char Marker[] = "Wm-8f3Kq-Z2x";
constexpr const char* Sought = Marker + 1;
constexpr std::size_t SoughtSize = sizeof Marker - 2;

std::atomic<bool> watching{false};
std::atomic<std::size_t> unwiped{0};

// While watching, counts the block if it holds the password; otherwise zeros it, so that a
// block the test itself freed unwiped (while building a file) leaves nothing behind for a later,
// shorter use of the same memory to be mistaken for.
[[maybe_unused]] void look(void* block) {
    if (block == nullptr) return;
    if (!watching.load(std::memory_order_relaxed)) {
        std::memset(block, 0, malloc_usable_size(block));
        return;
    }
    if (memmem(block, malloc_usable_size(block), Sought, SoughtSize) != nullptr) ++unwiped;
}

// Counts the blocks freed unwiped while it lives.
class Watch {
public:
    Watch() {
        unwiped = 0;
        watching = true;
    }
    ~Watch() { watching = false; }
    std::size_t leaks() const { return unwiped; }
};

} // namespace

#if WATCHES_FREE
extern "C" {
void __libc_free(void* block);
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void free(void* block) {
    look(block);
    __libc_free(block);
}

// A block that realloc moves is given back as it is, so it goes through free() as well.
void* realloc(void* block, std::size_t size) {
    if (block == nullptr) return __libc_realloc(block, size);
    void* moved = __libc_malloc(std::max<std::size_t>(size, 1));
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
    free(block);
    return moved;
}
}
#endif

namespace {

class ImportWipe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WATCHES_FREE) GTEST_SKIP() << "free() is AddressSanitizer's";
    }
};

TEST_F(ImportWipe, TheWatchSeesABlockFreedUnwiped) {
    Watch watch;
    char* kept = new char[64];
    std::memcpy(kept, Marker, sizeof Marker);
    asm volatile("" : : "r"(kept) : "memory");
    delete[] kept;
    char* wiped = new char[64];
    std::memcpy(wiped, Marker, sizeof Marker);
    std::memset(wiped, 0, 64);
    asm volatile("" : : "r"(wiped) : "memory");
    delete[] wiped;
    EXPECT_EQ(watch.leaks(), 1u);
}

// Entries enough for every list to grow a few times; a long password (kept apart from the
// entry), one in the recycle bin, one in an old version, one reached by a field reference;
// notes and one-time passwords in every form that holds the secret.
std::string keePassXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KeePassFile><Meta>"
                      "<RecycleBinUUID>u7u7u7u7u7u7u7u7u7u7uw==</RecycleBinUUID></Meta><Root>"
                      "<Group><Name>r</Name>\n"
                      "<Entry><UUID>Rsmx/71KvEu7JgxhkLrSDA==</UUID><String><Key>Title</Key>"
                      "<Value>first</Value></String><String><Key>Password</Key><Value>" +
                      std::string(Marker) + "</Value></String></Entry>\n";
    const std::string secret = Marker + std::string(40, 'q'); // longer than a string keeps inside
    xml += "<Entry><String><Key>Notes</Key><Value>a\n" + secret +
           "\nメールアドレス: m@example.jp</Value></String><String><Key>otp</Key><Value>" + secret +
           "</Value></String><String><Key>TOTP Seed</Key><Value>" + secret +
           "</Value></String><String><Key>TimeOtp-Secret</Key><Value>" + secret +
           "</Value></String></Entry>\n";
    for (int k = 0; k < 40; ++k)
        xml += "<Entry><String><Key>Title</Key><Value>e" + std::to_string(k) +
               "</Value></String><String><Key>Password</Key><Value ProtectInMemory=\"True\">" +
               Marker + "</Value></String></Entry>\n";
    xml += "<Entry><String><Key>Password</Key><Value>" + std::string(Marker) +
           std::string(100, 'y') +
           "</Value></String><History><Entry><String><Key>Password</Key><Value>" + Marker +
           "</Value></String></Entry></History></Entry>\n"
           "<Entry><String><Key>Password</Key><Value>{REF:P@I:46C9B1FFBD4ABC4BBB260C6190BAD20C}"
           "</Value></String></Entry>\n"
           "<Group><UUID>u7u7u7u7u7u7u7u7u7u7uw==</UUID><Name>bin</Name><Entry><String>"
           "<Key>Password</Key><Value>" +
           Marker + std::string(100, 'z') + "</Value></String></Entry></Group>\n";
    return xml + "</Group></Root></KeePassFile>\n";
}

TEST_F(ImportWipe, KeePassXml) {
    const std::string xml = keePassXml();
    ImportedFile file;
    std::size_t leaked = 0;
    {
        Watch watch;
        file = readImportFile(xml);
        leaked = watch.leaks();
    }
    ASSERT_EQ(file.entries.size(), 44u);
    EXPECT_EQ(file.entries[0].password, Marker);
    EXPECT_EQ(file.entries[1].note, "a\n" + std::string(Marker) + std::string(40, 'q'));
    EXPECT_EQ(file.entries[1].otp, std::string(Marker) + std::string(40, 'q'));
    EXPECT_EQ(file.entries[43].password, Marker);
    EXPECT_EQ(leaked, 0u);

    // Refused at the end: what was read is wiped all the same.
    const std::string cut = xml.substr(0, xml.size() - 20);
    {
        Watch watch;
        EXPECT_THROW(readImportFile(cut), ImportError);
        EXPECT_EQ(watch.leaks(), 0u);
    }
}

// The password is written with its first two letters as \u0057\u006D: the JSON parser keeps
// the characters of the token it reads as the file has them, in memory out of reach.
std::string bitwardenJson() {
    const std::string password = "\\u0057\\u006D" + std::string(Marker + 2);
    std::string json = R"({"encrypted": false, "folders": [], "items": [)";
    for (int k = 0; k < 40; ++k)
        json += R"({"type": 1, "name": "e)" + std::to_string(k) +
                R"(", "login": {"username": "u", "password": ")" + password + R"("}},)";
    json += R"({"type": 1, "name": "long", "login": {"password": ")" + password +
            std::string(100, 'y') + R"("}, "fields": [{"name": "f", "value": ")" + password +
            R"("}], "passwordHistory": [{"password": ")" + password + R"("}]},)" +
            R"({"type": 1, "name": "deleted", "deletedDate": "2024-01-01T00:00:00.000Z",)" +
            R"( "login": {"password": ")" + password + R"("}},)" +
            R"({"type": 1, "name": "passkey", "login": {"password": ")" + password +
            R"(", "fido2Credentials": [{"credentialId": "x"}]}},)" +
            R"({"type": 1, "name": "extras", "notes": "a\n)" + password + std::string(40, 'q') +
            R"(\nメールアドレス: m@example.jp", "login": {"totp": ")" + password +
            std::string(40, 'q') + R"("}}]})";
    return json;
}

TEST_F(ImportWipe, BitwardenJson) {
    const std::string json = bitwardenJson();
    ImportedFile file;
    std::size_t leaked = 0;
    {
        Watch watch;
        file = readImportFile(json);
        leaked = watch.leaks();
    }
    ASSERT_EQ(file.entries.size(), 43u);
    EXPECT_EQ(file.entries[0].password, Marker);
    EXPECT_EQ(file.entries[40].password, std::string(Marker) + std::string(100, 'y'));
    EXPECT_EQ(file.entries[42].note, "a\n" + std::string(Marker) + std::string(40, 'q'));
    EXPECT_EQ(file.entries[42].otp, std::string(Marker) + std::string(40, 'q'));
    EXPECT_EQ(leaked, 0u);

    // Refused for its nesting before the parser reaches the password: the decoded text that
    // holds it as it is is wiped.
    const std::string deep = "{\"items\": [" + std::string(100, '[') + "\"" + Marker + "\"";
    {
        Watch watch;
        EXPECT_THROW(readImportFile(deep), ImportError);
        EXPECT_EQ(watch.leaks(), 0u);
    }
}

} // namespace
