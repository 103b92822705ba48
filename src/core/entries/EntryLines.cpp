/*
 * Holds the entry lines as views into one shared Store: the file's text in one buffer, plus a
 * deque of lines added later. Store is shared by copies, so a set never writes over old bytes. It
 * adds a new string, and other copies keep viewing their own text until the last holder wipes
 * everything. A deque is used because adding to it never moves earlier strings, so views into
 * short strings kept inside the string object stay valid. extras_ stays empty until some line gets
 * extras. After that, every call that adds, removes or swaps lines keeps it one per line.
 */
#include "core/entries/EntryLines.h"

#include <sodium.h>

#include <algorithm>
#include <utility>

EntryLines::Store::~Store() {
    sodium_memzero(text.data(), text.size());
    for (std::string& line : added)
        sodium_memzero(line.data(), line.size());
}

EntryLines::EntryLines(std::initializer_list<std::string_view> lines) {
    lines_.reserve(lines.size());
    for (std::string_view line : lines)
        lines_.push_back(keep(std::string(line)));
}

// All lines are joined into one buffer with no separators, and each view starts at the running
// offset. Example: {"ab","cde"} gives the text "abcde" and the views (0,2) and (2,3).
EntryLines::EntryLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size();
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines)
        text += line;
    store_ = std::make_shared<Store>();
    store_->text = std::move(text);
    lines_.reserve(lines.size());
    std::size_t at = 0;
    for (const std::string& line : lines) {
        lines_.emplace_back(store_->text.data() + at, line.size());
        at += line.size();
    }
}

// Moving the string may change where its bytes lie (a short string's bytes sit inside the object),
// so each view is moved by its offset from the old start. Example: a view at from + 5 becomes to +
// 5.
EntryLines EntryLines::ofText(std::string&& text, const std::vector<std::string_view>& lines) {
    EntryLines result;
    result.store_ = std::make_shared<Store>();
    const char* from = text.data();
    result.store_->text = std::move(text);
    const char* to = result.store_->text.data();
    result.lines_.reserve(lines.size());
    for (std::string_view line : lines)
        result.lines_.emplace_back(to + (line.data() - from), line.size());
    return result;
}

// The store is made on the first need, so a default list allocates nothing.
std::string_view EntryLines::keep(std::string line) {
    if (!store_) store_ = std::make_shared<Store>();
    return store_->added.emplace_back(std::move(line));
}

namespace {
// A lasting null, so sharedExtrasOf can return a reference while extras_ is empty.
const SharedExtras kNoExtras;
}

const EntryExtras* EntryLines::extrasOf(std::size_t i) const {
    return sharedExtrasOf(i).get();
}

const SharedExtras& EntryLines::sharedExtrasOf(std::size_t i) const {
    // When extras_ is not empty it has one slot per line, so indexing it with any valid line index
    // is in range.
    return extras_.empty() ? kNoExtras : extras_[i];
}

void EntryLines::growExtras() {
    if (extras_.size() < lines_.size()) extras_.resize(lines_.size());
}

void EntryLines::setExtras(std::size_t i, SharedExtras extras) {
    // Null extras on a list that has none change nothing, so extras_ stays empty and costs
    // nothing.
    if (!extras && extras_.empty()) return;
    growExtras();
    extras_[i] = std::move(extras);
}

bool EntryLines::hasExtras() const {
    return std::any_of(extras_.begin(), extras_.end(),
                       [](const SharedExtras& extras) { return extras != nullptr; });
}

// The old text stays in the store, so copies that still view it are unchanged; the store only
// grows until its last holder goes.
void EntryLines::set(std::size_t i, std::string line) {
    lines_[i] = keep(std::move(line));
}

void EntryLines::set(std::size_t i, std::string line, SharedExtras extras) {
    set(i, std::move(line));
    setExtras(i, std::move(extras));
}

void EntryLines::push_back(std::string line, SharedExtras extras) {
    lines_.push_back(keep(std::move(line)));
    if (!extras_.empty() || extras) {
        growExtras();
        extras_.back() = std::move(extras);
    }
}

void EntryLines::push_back_from(const EntryLines& other, std::size_t i) {
    // A new, empty list takes the other's store, so building a new order of a list, as with
    // emptySharing, copies only views. Lines from a different store are copied into this one's own
    // store.
    if (!store_ && lines_.empty()) store_ = other.store_;
    if (store_ == other.store_) {
        lines_.push_back(other.lines_[i]);
        if (!extras_.empty() || other.extrasOf(i)) {
            growExtras();
            extras_.back() = other.sharedExtrasOf(i);
        }
    } else {
        push_back(std::string(other.lines_[i]), other.sharedExtrasOf(i));
    }
}

EntryLines EntryLines::emptySharing() const {
    EntryLines lines;
    lines.store_ = store_;
    return lines;
}

// The erased line's bytes stay in the store until the last holder goes.
void EntryLines::erase(std::size_t i) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!extras_.empty()) extras_.erase(extras_.begin() + static_cast<std::ptrdiff_t>(i));
}

void EntryLines::swapLines(std::size_t a, std::size_t b) {
    std::swap(lines_[a], lines_[b]);
    if (!extras_.empty()) std::swap(extras_[a], extras_[b]);
}

// Only this list's hold on the store is dropped; the bytes are wiped once no copy uses them.
void EntryLines::clear() {
    lines_.clear();
    store_.reset();
    extras_.clear();
}

std::vector<std::string> EntryLines::toVector() const {
    return {lines_.begin(), lines_.end()};
}

// Views are compared by address and length, not by text, so two equal texts at different places
// differ. Extras are compared by pointer.
bool EntryLines::sameLinesAs(const EntryLines& other) const {
    if (!std::equal(lines_.begin(), lines_.end(), other.lines_.begin(), other.lines_.end(),
                    [](std::string_view a, std::string_view b) {
                        return a.data() == b.data() && a.size() == b.size();
                    }))
        return false;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (sharedExtrasOf(i) != other.sharedExtrasOf(i)) return false;
    return true;
}

bool operator==(const EntryLines& a, const EntryLines& b) {
    if (!std::equal(a.lines_.begin(), a.lines_.end(), b.lines_.begin(), b.lines_.end()))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const EntryExtras* x = a.extrasOf(i);
        const EntryExtras* y = b.extrasOf(i);
        // Extras count as equal when they are the same object, or when both are present and equal
        // by value.
        if (x != y && (!x || !y || *x != *y)) return false;
    }
    return true;
}
