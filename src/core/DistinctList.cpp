#include "core/DistinctList.h"

#include "platform/Cp932.h"

bool DistinctList::offer(std::string_view value) {
    if (value.empty() && !takesEmpty_) return false;
    thread_local std::string key;
    cp932::foldKey(value, key);
    if (keys_.find(std::string_view(key)) != keys_.end()) return false;
    keys_.emplace(key);
    items_.emplace_back(value);
    return true;
}

bool DistinctList::contains(std::string_view value) const {
    return keys_.find(std::string_view(cp932::foldKey(value))) != keys_.end();
}

void DistinctList::clear() {
    items_.clear();
    keys_.clear();
}
