#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Texts in first-seen order, each kept only when no text already present equals it without
// regard to letter case (compared on characters, see cp932::foldKey).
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
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> items_;
    std::unordered_set<std::string, Hash, std::equal_to<>> keys_;
    bool takesEmpty_;
};
