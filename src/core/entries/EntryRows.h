#pragma once

#include "core/entries/DistinctList.h"
#include "core/entries/EntryData.h"

#include <cstddef>
#include <string_view>
#include <vector>

// "（すべて）" in CP932: the first item of the genre selector, standing for no filter.
const std::string& allGenres();

// Whether an entry of genre `entryGenre` is listed under the filter `genre`: an empty filter
// and "（すべて）" list everything, any other filter only the exact same bytes.
bool genreMatches(std::string_view genre, std::string_view entryGenre);

// The core of rebuilding the main list. Offers every line's login name, password, mail
// address and genre to the distinct-value lists of `data` (MainData::offerChoices), and its
// genre to `genreChoices` (empty genre included), whether or not the filter hides the line;
// returns the numbers of the EntryList lines that the filter lists, in order.
std::vector<std::size_t> rebuildRows(MainData& data, std::string_view genre,
                                     DistinctList& genreChoices);

// Offers every line's login name, password, mail address and genre to the four lists, in
// that order, line by line.
void offerLineValues(const EntryLines& lines, DistinctList& logins, DistinctList& passwords,
                     DistinctList& mails, DistinctList& genres);

// The title search of the main list: the first of the listed rows, from row `from` on in
// the direction `step` (+1 or -1), whose title contains `needle` without regard to letter
// case, compared on whole characters; -1 when there is none. `rows` are the EntryList lines
// that the list shows. An empty needle is found nowhere.
int findTitle(const EntryLines& entryList, const std::vector<std::size_t>& rows,
              std::string_view needle, int from, int step);

// Whether any line of the EntryList has exactly this title (bytes compared, letter case
// counts).
bool titleExists(const EntryLines& entryList, std::string_view title);
