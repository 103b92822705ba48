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
    bool contains(std::string_view value) const;
    void clear();

    const std::vector<std::string>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    const std::string& operator[](std::size_t i) const { return items_[i]; }

private:
    std::string_view keyAt(std::size_t index) const;
    // The slot holding `key`, or the empty slot where it would go.
    std::size_t probe(std::string_view key, std::uint32_t hash) const;
    void grow();

    std::vector<std::string> items_;
    std::string keys_;                 // the folded keys of items_, one after another
    std::vector<std::size_t> keyEnds_; // end of each key in keys_
    // (hash << 32) | (index + 1); 0 marks an empty slot. The size is a power of two.
    std::vector<std::uint64_t> slots_;
    bool takesEmpty_;
};
