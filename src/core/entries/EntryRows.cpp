/*
 * Turns the EntryList into the rows the main list shows, and searches those rows. rebuildRows
 * first has MainData offer its per-line values, then walks every line once: it offers each new run
 * of genre bytes to genreChoices and keeps the indexes whose genre passes genreMatches.
 * offerLineValues feeds four distinct lists in batches so that their memory loads overlap.
 * findTitle compares case-folded text, titleExists raw bytes.
 */
#include "core/entries/EntryRows.h"

#include "core/text/Cp932.h"

#include <algorithm>

const std::string& allGenres() {
    // Converted once, on the first call; later calls return the same string, so the reference
    // stays valid.
    static const std::string all = cp932::fromUtf8("（すべて）");
    return all;
}

bool genreMatches(std::string_view genre, std::string_view entryGenre) {
    return genre.empty() || genre == allGenres() || genre == entryGenre;
}

std::vector<std::size_t> rebuildRows(MainData& data, std::string_view genre,
                                     DistinctList& genreChoices) {
    data.offerChoices();
    const EntryLines& lines = data.EntryList;
    std::vector<std::size_t> rows;
    rows.reserve(lines.size());
    // Most lines repeat a genre seen just before; only other bytes are folded and offered.
    std::string_view last;
    // Needed because `last` starts empty: without it, a first line with an empty genre would equal
    // `last` and never be offered.
    bool lastOffered = false;
    std::string key;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view entryGenre = entryField(lines[i], FieldGenre);
        if (!lastOffered || entryGenre != last) {
            cp932::foldKey(entryGenre, key);
            genreChoices.offerFolded(entryGenre, key, DistinctList::hashOf(key));
            // A view into the line itself, valid as long as EntryList is left unchanged.
            last = entryGenre;
            lastOffered = true;
        }
        if (genreMatches(genre, entryGenre)) rows.push_back(i);
    }
    return rows;
}

void offerLineValues(const EntryLines& lines, DistinctList& logins, DistinctList& passwords,
                     DistinctList& mails, DistinctList& genres) {
    // The lookups of one line do not depend on those of the next, so lines are taken in
    // batches: fold and hash, prefetch the slots, prefetch the stored keys, then offer. Large
    // lists no longer wait for memory once per lookup.
    constexpr std::size_t kBatch = 32;
    constexpr int kLists = 4;
    constexpr EntryField fields[kLists] = {FieldLogin, FieldPassword, FieldMail, FieldGenre};
    DistinctList* const lists[kLists] = {&logins, &passwords, &mails, &genres};
    struct Pending {
        EntryFields f;
        std::string keys[kLists];
        std::uint32_t hashes[kLists];
    };
    // Thread-local and kept between calls, so the key strings keep their capacity; each batch
    // overwrites only its first `count` slots.
    thread_local std::vector<Pending> batch(kBatch);

    for (std::size_t start = 0; start < lines.size(); start += kBatch) {
        // The last batch may be short: 70 lines give batches of 32, 32 and 6.
        const std::size_t count = std::min(kBatch, lines.size() - start);
        for (std::size_t j = 0; j < count; ++j) {
            Pending& p = batch[j];
            p.f = splitEntryView(lines[start + j]);
            for (int l = 0; l < kLists; ++l) {
                cp932::foldKey(p.f[fields[l]], p.keys[l]);
                p.hashes[l] = DistinctList::hashOf(p.keys[l]);
                lists[l]->prefetchSlot(p.hashes[l]);
            }
        }
        for (std::size_t j = 0; j < count; ++j)
            for (int l = 0; l < kLists; ++l)
                lists[l]->prefetchKey(batch[j].hashes[l]);
        // The offers still run line by line and list by list, so they come in the same order as a
        // plain loop would give.
        for (std::size_t j = 0; j < count; ++j) {
            const Pending& p = batch[j];
            for (int l = 0; l < kLists; ++l)
                lists[l]->offerFolded(p.f[fields[l]], p.keys[l], p.hashes[l]);
        }
    }
}

int findTitle(const EntryLines& entryList, const std::vector<std::size_t>& rows,
              std::string_view needle, int from, int step) {
    if (needle.empty()) return -1;
    std::u16string folded;
    cp932::foldText(needle, folded);
    std::u16string title;
    // A `from` outside the rows ends the loop at once; with step -1 from row 4, the rows tried are
    // 4, 3, 2, 1 and 0.
    for (int row = from; row >= 0 && row < static_cast<int>(rows.size()); row += step) {
        const std::string_view line = entryList[rows[static_cast<std::size_t>(row)]];
        cp932::foldText(splitEntryView(line)[FieldTitle], title);
        if (title.find(folded) != std::u16string::npos) return row;
    }
    return -1;
}

bool titleExists(const EntryLines& entryList, std::string_view title) {
    for (std::string_view line : entryList)
        if (splitEntryView(line)[FieldTitle] == title) return true;
    return false;
}
