#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts in first-seen order, each kept only when no text already present equals it without
// regard to letter case (compared on characters, see cp932::foldKey).
//
// Rebuilding the main list offers four values of every entry, so this is a flat
// open-addressing table over folded keys kept one after another in a single buffer: a lookup
// costs one probe of the slot array, and keys are read in the order they were added.
class DistinctList {
public:
    explicit DistinctList(bool takesEmpty = false) : takesEmpty_(takesEmpty) {}

    // Adds `value` unless it is empty (and empty values are not taken) or already present.
    // Returns whether it was added.
    bool offer(std::string_view value);
    // The same, taking an empty value too.
    bool offerEvenEmpty(std::string_view value);
    bool contains(std::string_view value) const;

    // The same in steps, for offering many values at once: the folded key of `value`
    // (cp932::foldKey) and its hash, hints that bring the slot and then the stored key into
    // the cache, and the offer itself.
    static std::uint32_t hashOf(std::string_view key);
    void prefetchSlot(std::uint32_t hash) const;
    void prefetchKey(std::uint32_t hash) const;
    bool offerFolded(std::string_view value, std::string_view key, std::uint32_t hash);
    void clear();

    const std::vector<std::string>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    const std::string& operator[](std::size_t i) const { return items_[i]; }

private:
    bool insertFolded(std::string_view value, std::string_view key, std::uint32_t hash);
    std::string_view keyAt(std::uint32_t offset) const;
    // The slot holding `key`, or the empty slot where it would go.
    std::size_t probe(std::string_view key, std::uint32_t hash) const;
    void grow();

    std::vector<std::string> items_;
    // The folded keys of items_, one after another, each preceded by its length (4 bytes).
    std::string keys_;
    // (hash << 32) | (offset of the key's length in keys_ + 1); 0 marks an empty slot. The
    // size is a power of two, at least twice the number of items.
    std::vector<std::uint64_t> slots_;
    bool takesEmpty_;
};
