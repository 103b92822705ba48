/*
 * Keeps offered values in first-offered order, dropping any whose folded key was offered before,
 * using an open-addressing hash table. Each slot packs the key's 32-bit hash above the item's
 * index plus one, so zero marks an empty slot. The folded keys sit end to end in one string and
 * are found by their end offsets. offer grows the table before probing, which keeps it at most
 * half full so every probe ends.
 */
#include "core/DistinctList.h"

#include "platform/Cp932.h"

#include <functional>

namespace {
// Mixes the upper bits into the lower 32 so the hash fits the slot's upper half.
std::uint32_t hashOf(std::string_view key) {
    const std::size_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}
} // namespace

std::string_view DistinctList::keyAt(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : keyEnds_[index - 1];
    return std::string_view(keys_).substr(begin, keyEnds_[index] - begin);
}

std::size_t DistinctList::probe(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        // An empty slot ends the search: the key is absent and would go here.
        if (slot == 0) return i;
        if (static_cast<std::uint32_t>(slot >> 32) == hash &&
            keyAt(static_cast<std::uint32_t>(slot) - 1) == key)
            return i;
    }
}

void DistinctList::grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        // Reinsertion uses the stored hash, so no key is hashed again.
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool DistinctList::offer(std::string_view value) {
    if (value.empty() && !takesEmpty_) return false;
    if ((items_.size() + 1) * 2 > slots_.size()) grow();
    thread_local std::string key;
    cp932::foldKey(value, key);
    const std::uint32_t hash = hashOf(key);
    const std::size_t i = probe(key, hash);
    if (slots_[i] != 0) return false;
    keys_ += key;
    keyEnds_.push_back(keys_.size());
    items_.emplace_back(value);
    slots_[i] = (static_cast<std::uint64_t>(hash) << 32) | items_.size();
    return true;
}

bool DistinctList::contains(std::string_view value) const {
    // With no slots the mask would wrap, so an unused list answers directly.
    if (slots_.empty()) return false;
    const std::string key = cp932::foldKey(value);
    return slots_[probe(key, hashOf(key))] != 0;
}

void DistinctList::clear() {
    items_.clear();
    keys_.clear();
    keyEnds_.clear();
    slots_.clear();
}
