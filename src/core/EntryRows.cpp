/*
 * Builds the row list of the main list for a chosen genre while collecting the distinct logins,
 * passwords, mails and genres, and searches titles. rebuildRows walks every entry line once. It
 * offers four fields of each line to the lists in MainData, offers the genre also to genreChoices,
 * and returns the indices of entries whose genre matches. findTitle and titleExists read only the
 * title field of each line.
 */
#include "core/EntryRows.h"

#include "platform/Cp932.h"

#include <algorithm>

const std::string& allGenres() {
    // Built once, converted from UTF-8 into the same CP932 form the entry texts use.
    static const std::string all = cp932::fromUtf8("（すべて）");
    return all;
}

bool genreMatches(std::string_view genre, std::string_view entryGenre) {
    // An empty genre or the all-genres text matches every entry. Otherwise the genres must be
    // equal byte for byte, letter case included.
    return genre.empty() || genre == allGenres() || genre == entryGenre;
}

std::vector<std::size_t> rebuildRows(MainData& data, std::string_view genre,
                                     DistinctList& genreChoices) {
    // The lookups of one entry do not depend on those of the next, so entries are taken in
    // batches: fold and hash, prefetch the slots, prefetch the stored keys, then offer. Large
    // lists no longer wait for memory once per lookup.
    constexpr std::size_t kBatch = 32;
    constexpr int kLists = 4;
    constexpr EntryField fields[kLists] = {FieldLogin, FieldPassword, FieldMail, FieldGenre};
    DistinctList* const lists[kLists] = {&data.LoginList, &data.PasswordList, &data.MailList,
                                         &data.GenreList};
    struct Pending {
        EntryFields f;
        std::string keys[kLists];
        std::uint32_t hashes[kLists];
    };
    // Being thread_local, the 32 batch records and the buffers of their key strings are reused
    // across calls instead of being allocated for each rebuild.
    thread_local std::vector<Pending> batch(kBatch);

    const EntryLines& lines = data.EntryList;
    std::vector<std::size_t> rows;
    rows.reserve(lines.size());
    for (std::size_t start = 0; start < lines.size(); start += kBatch) {
        // The last batch can be short: 70 lines give batches of 32, 32 and 6.
        const std::size_t count = std::min(kBatch, lines.size() - start);
        for (std::size_t j = 0; j < count; ++j) {
            Pending& p = batch[j];
            p.f = splitEntryView(lines[start + j]);
            for (int l = 0; l < kLists; ++l) {
                cp932::foldKey(p.f[fields[l]], p.keys[l]);
                p.hashes[l] = DistinctList::hashOf(p.keys[l]);
                lists[l]->prefetchSlot(p.hashes[l]);
            }
            // genreChoices hashes with the same DistinctList::hashOf as GenreList, so the genre
            // key and hash computed once serve both lists.
            genreChoices.prefetchSlot(p.hashes[kLists - 1]);
        }
        // The second pass reads the slots requested in the first pass, which should be cached by
        // now, to learn where each stored key is and prefetch it.
        for (std::size_t j = 0; j < count; ++j) {
            const Pending& p = batch[j];
            for (int l = 0; l < kLists; ++l)
                lists[l]->prefetchKey(p.hashes[l]);
            genreChoices.prefetchKey(p.hashes[kLists - 1]);
        }
        // Offers are made in line order, so every list keeps first-seen order exactly as one offer
        // per line would.
        for (std::size_t j = 0; j < count; ++j) {
            const Pending& p = batch[j];
            for (int l = 0; l < kLists; ++l)
                lists[l]->offerFolded(p.f[fields[l]], p.keys[l], p.hashes[l]);
            genreChoices.offerFolded(p.f[FieldGenre], p.keys[kLists - 1], p.hashes[kLists - 1]);
            // Row values are indices into EntryList, pushed in ascending order.
            if (genreMatches(genre, p.f[FieldGenre])) rows.push_back(start + j);
        }
    }
    return rows;
}

int findTitle(const EntryLines& entryList, const std::vector<std::size_t>& rows,
              std::string_view needle, int from, int step) {
    // An empty needle finds nothing rather than every row.
    if (needle.empty()) return -1;
    std::u16string folded;
    cp932::foldText(needle, folded);
    std::u16string title;
    // Walks rows from `from` in steps of `step` and stops at either end without wrapping; from 5
    // with step -1 visits 5, 4, …, 0. The result is a position in `rows`, not an entry index.
    for (int row = from; row >= 0 && row < static_cast<int>(rows.size()); row += step) {
        const std::string_view line = entryList[rows[static_cast<std::size_t>(row)]];
        cp932::foldText(splitEntryView(line)[FieldTitle], title);
        // Both needle and title are folded, so this is a substring search that ignores case as
        // cp932::foldText defines it.
        if (title.find(folded) != std::u16string::npos) return row;
    }
    return -1;
}

bool titleExists(const EntryLines& entryList, std::string_view title) {
    // Titles are compared exactly, byte for byte, over all entries and not only the rows shown.
    for (std::string_view line : entryList)
        if (splitEntryView(line)[FieldTitle] == title) return true;
    return false;
}
