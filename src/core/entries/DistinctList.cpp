/*
 * Implements DistinctList as a linear-probing hash table. Each slot packs the 32-bit hash of a
 * folded key with one more than that key's offset in keys_, where each key is stored as a 4-byte
 * length followed by its bytes. insertFolded grows the table before it would pass half full,
 * probes, and appends the key and item only when the slot found is empty. The prefetch methods
 * only read a slot and give the CPU a cache hint, letting batch callers overlap memory waits
 * before offerFolded.
 */
#include "core/entries/DistinctList.h"

#include "core/text/Cp932.h"

#include <cstring>
#include <functional>

std::uint32_t DistinctList::hashOf(std::string_view key) {
    const std::size_t h = std::hash<std::string_view>{}(key);
    // The upper half is mixed into the lower so that both halves affect the slot index, which uses
    // only the low bits.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void DistinctList::prefetchSlot(std::uint32_t hash) const {
    // Before the first insert there are no slots to touch.
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void DistinctList::prefetchKey(std::uint32_t hash) const {
    if (slots_.empty()) return;
    const std::uint64_t slot = slots_[hash & (slots_.size() - 1)];
    // Only the first slot of the probe is followed. On a collision the hint points at some other
    // key, which affects nothing but the cache.
    if (slot != 0) __builtin_prefetch(keys_.data() + static_cast<std::uint32_t>(slot) - 1);
}

std::string_view DistinctList::keyAt(std::uint32_t offset) const {
    std::uint32_t length;
    // memcpy reads the length without assuming any alignment of its place in keys_.
    std::memcpy(&length, keys_.data() + offset, sizeof length);
    return std::string_view(keys_.data() + offset + sizeof length, length);
}

std::size_t DistinctList::probe(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    // The loop has no limit because the table is kept at most half full, so an empty slot always
    // ends the probe.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return i;
        // Comparing the stored hash first avoids reading most non-matching keys.
        if (static_cast<std::uint32_t>(slot >> 32) == hash &&
            keyAt(static_cast<std::uint32_t>(slot) - 1) == key)
            return i;
    }
}

void DistinctList::grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    // Starts at 16 slots and doubles. 16 slots hold up to 8 items, and offering a 9th, (8+1)*2 =
    // 18 > 16, grows the table to 32.
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        // Slots are re-placed by their stored hash, so no key is read or rehashed, and offsets
        // into keys_ stay as they are.
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool DistinctList::offer(std::string_view value) {
    // An empty value is turned away unless the list was made to take empty values.
    if (value.empty() && !takesEmpty_) return false;
    return offerEvenEmpty(value);
}

bool DistinctList::offerEvenEmpty(std::string_view value) {
    // A single thread_local buffer is reused for the folded key on every call.
    thread_local std::string key;
    cp932::foldKey(value, key);
    return insertFolded(value, key, hashOf(key));
}

bool DistinctList::offerFolded(std::string_view value, std::string_view key, std::uint32_t hash) {
    if (value.empty() && !takesEmpty_) return false;
    return insertFolded(value, key, hash);
}

bool DistinctList::insertFolded(std::string_view value, std::string_view key, std::uint32_t hash) {
    // Growing happens before probing, because growing moves slots and would make a probed index
    // stale.
    if ((items_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t i = probe(key, hash);
    // A taken slot means an equal folded key is already present, so the first spelling is kept and
    // this value dropped: after "ABC", offering "abc" adds nothing.
    if (slots_[i] != 0) return false;
    const auto offset = static_cast<std::uint32_t>(keys_.size());
    const auto length = static_cast<std::uint32_t>(key.size());
    keys_.append(reinterpret_cast<const char*>(&length), sizeof length);
    keys_ += key;
    items_.emplace_back(value);
    // The offset gets +1 so that the first key, at offset 0, does not read as an empty slot.
    slots_[i] = (static_cast<std::uint64_t>(hash) << 32) | (offset + 1);
    return true;
}

bool DistinctList::contains(std::string_view value) const {
    if (slots_.empty()) return false;
    const std::string key = cp932::foldKey(value);
    return slots_[probe(key, hashOf(key))] != 0;
}

void DistinctList::clear() {
    items_.clear();
    keys_.clear();
    // keys_ is emptied together with items_ so that no slot could point at an old offset. The next
    // insert starts again at 16 slots.
    slots_.clear();
}
