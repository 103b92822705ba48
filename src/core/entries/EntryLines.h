#pragma once

#include "core/entries/EntryExtras.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The entry lines of the data file, held in one piece: the lines read are views into the
// file's text, kept whole in one buffer, so a vault costs about one byte of memory per byte
// of its file. A line set or added later is kept on its own in a store that only grows, and
// lines never changed keep their bytes. Copies share the buffer and the store: a copy costs
// one view per line, and changing a line of one copy leaves the other as it was.
//
// Each line may have extras (a sealed vault's note, one-time code and exact values), which go
// with it wherever it goes: set keeps them, push_back_from, erase, swapLines and copies carry
// them.
class EntryLines {
public:
    using const_iterator = std::vector<std::string_view>::const_iterator;

    EntryLines() = default;
    EntryLines(std::initializer_list<std::string_view> lines);
    EntryLines(const std::vector<std::string>& lines);
    // Takes `text` as the buffer; `lines` are views into it.
    static EntryLines ofText(std::string&& text, const std::vector<std::string_view>& lines);

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }
    std::string_view back() const { return lines_.back(); }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }

    // The extras of line `i`; null when it has none.
    const EntryExtras* extrasOf(std::size_t i) const;
    const SharedExtras& sharedExtrasOf(std::size_t i) const;
    void setExtras(std::size_t i, SharedExtras extras);
    // Whether any line has extras.
    bool hasExtras() const;
    // Drops the extras of every line.
    void dropExtras() { extras_.clear(); }

    // A new text for line `i`; its extras stay.
    void set(std::size_t i, std::string line);
    // A new text and new extras for line `i`.
    void set(std::size_t i, std::string line, SharedExtras extras);
    void push_back(std::string line, SharedExtras extras = {});
    // Adds line `i` of `other` with its extras; where the two share their store (or this one
    // is new and empty), only the view is copied.
    void push_back_from(const EntryLines& other, std::size_t i);
    void reserve(std::size_t n) { lines_.reserve(n); }
    // No lines, sharing this one's store, for building a new order of its lines.
    EntryLines emptySharing() const;
    void erase(std::size_t i);
    void swapLines(std::size_t a, std::size_t b);
    void clear();

    // The lines' texts (without extras).
    std::vector<std::string> toVector() const;
    // Whether both hold the very same lines (not copies of them) with the very same extras in
    // the same order.
    bool sameLinesAs(const EntryLines& other) const;
    // Equal texts and equal extras.
    friend bool operator==(const EntryLines& a, const EntryLines& b);

private:
    // The entries' bytes (every password in clear), wiped when the last list that uses them
    // goes.
    struct Store {
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        ~Store();
        std::string text;
        std::deque<std::string> added;
    };
    std::string_view keep(std::string line);

    // Makes extras_ as long as lines_ (it is empty while no line has extras).
    void growExtras();

    std::vector<std::string_view> lines_;
    std::shared_ptr<Store> store_;
    // Empty, or one per line.
    std::vector<SharedExtras> extras_;
};
