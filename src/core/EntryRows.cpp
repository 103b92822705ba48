#include "core/EntryRows.h"

#include "platform/Cp932.h"

const std::string& allGenres() {
    static const std::string all = cp932::fromUtf8("（すべて）");
    return all;
}

bool genreMatches(std::string_view genre, std::string_view entryGenre) {
    return genre.empty() || genre == allGenres() || genre == entryGenre;
}

std::vector<std::size_t> rebuildRows(MainData& data, std::string_view genre,
                                     DistinctList& genreChoices) {
    std::vector<std::size_t> rows;
    rows.reserve(data.EntryList.size());
    for (std::size_t i = 0; i < data.EntryList.size(); ++i) {
        const EntryFields f = splitEntryView(data.EntryList[i]);
        data.LoginList.offer(f[FieldLogin]);
        data.PasswordList.offer(f[FieldPassword]);
        data.MailList.offer(f[FieldMail]);
        data.GenreList.offer(f[FieldGenre]);
        genreChoices.offer(f[FieldGenre]);
        if (genreMatches(genre, f[FieldGenre])) rows.push_back(i);
    }
    return rows;
}
