/*
 * Builds benchmark vaults from a std::mt19937 seeded by the caller, so one seed always yields the
 * same entries. Word lists are converted from UTF-8 to CP932 once, in function-local statics. Each
 * entry is one comma-joined line of title, login, password, URL, mail address, genre and two equal
 * dates. generateVault puts those lines under a fixed header.
 */
#include "VaultGenerator.h"

#include "core/text/Cp932.h"

#include <random>

namespace {

std::vector<std::string> toCp932(std::initializer_list<const char*> words) {
    std::vector<std::string> out;
    for (const char* w : words)
        out.push_back(cp932::fromUtf8(w));
    return out;
}

} // namespace

// pick(n) gives 0 to n-1. Logins come from count/4+1 names, so with 1000 entries they are user0 to
// user250 and repeat about four times. Passwords are 8 to 16 characters, and days stop at 28 so
// every date exists. Titles end with the index, so none repeat. Changing the order of draws
// changes every vault for a seed.
std::vector<std::string> generateEntries(std::size_t count, std::uint32_t seed) {
    static const std::vector<std::string> names = toCp932(
        {"銀行",     "ネット証券", "メール",     "ショッピング", "オークション", "会員サイト",
         "旅行予約", "クラウド",   "ﾌﾞﾛｸﾞ",      "掲示板",       "Bank",         "Mail",
         "Shop",     "Cloud",      "Forum",      "Game",         "ソフトウェア", "ポイントカード",
         "保険",     "携帯電話",   "プロバイダ", "①番口座",      "図書館"});
    static const std::vector<std::string> genres =
        toCp932({"仕事",    "個人",     "金融", "ｼｮｯﾋﾟﾝｸﾞ", "趣味",   "Work", "work",
                 "Private", "SNS",      "sns",  "",         "ゲーム", "旅行", "学校",
                 "メール",  "ﾌﾟﾛﾊﾞｲﾀﾞ", "公共", "医療",     "Cloud",  "開発"});
    static const std::string domains[] = {"example.com", "example.jp", "example.net", "test.co.jp"};
    static const char alphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&";

    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<std::string> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& domain = domains[pick(4)];
        std::string login = "user" + std::to_string(pick(count / 4 + 1));
        std::string password;
        const std::size_t length = 8 + pick(9);
        for (std::size_t k = 0; k < length; ++k)
            password += alphabet[pick(sizeof alphabet - 1)];
        char date[16];
        std::snprintf(date, sizeof date, "%04zu/%02zu/%02zu", 2000 + pick(26), 1 + pick(12),
                      1 + pick(28));
        std::string line = names[pick(names.size())] + std::to_string(i);
        line += ',' + login;
        line += ',' + password;
        line += ",https://www." + domain + "/login";
        line += ',' + login + '@' + domain;
        line += ',' + genres[pick(genres.size())];
        line += ',' + std::string(date);
        line += ',' + std::string(date);
        entries.push_back(std::move(line));
    }
    return entries;
}

MainData generateVault(std::size_t count, std::uint32_t seed) {
    MainData data;
    data.DataHeader = cp932::fromUtf8("user,,user@example.com,仕事");
    data.EntryList = generateEntries(count, seed);
    return data;
}
