#pragma once

#include "core/ini/IniFile.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

// A member of the settings T kept under a section and key of an INI file: a flag (written 0
// or 1, any other number read as set), a number within [low, high] (a value outside is brought
// to the nearer end as it is read), a number that may be absent (then not written), or CP932
// text.
template <class T> struct IniBinding {
    using Member = std::variant<bool T::*, int T::*, std::optional<int> T::*, std::string T::*>;
    const char* section;
    const char* key;
    Member member;
    int low = INT_MIN, high = INT_MAX;
};

// Sets each member whose key the file holds; the others stay as they are. Numbers read as the
// INI file reads them (junk is 0).
template <class T>
void readBindings(const IniFile& ini, std::span<const IniBinding<T>> bindings, T& values) {
    for (const IniBinding<T>& b : bindings) {
        if (!ini.valueExists(b.section, b.key)) continue;
        std::visit(
            [&](auto member) {
                auto& value = values.*member;
                using V = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::string>)
                    value = ini.readString(b.section, b.key);
                else if constexpr (std::is_same_v<V, bool>)
                    value = ini.readInteger(b.section, b.key) != 0;
                else
                    value = std::clamp(ini.readInteger(b.section, b.key), b.low, b.high);
            },
            b.member);
    }
}

// Writes the members in the order of `bindings`; the file's other sections and keys stay.
template <class T>
void writeBindings(IniFile& ini, std::span<const IniBinding<T>> bindings, const T& values) {
    for (const IniBinding<T>& b : bindings) {
        std::visit(
            [&](auto member) {
                const auto& value = values.*member;
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::string>)
                    ini.writeString(b.section, b.key, value);
                else if constexpr (std::is_same_v<V, bool>)
                    ini.writeString(b.section, b.key, value ? "1" : "0");
                else if constexpr (std::is_same_v<V, int>)
                    ini.writeString(b.section, b.key, std::to_string(value));
                else if (value)
                    ini.writeString(b.section, b.key, std::to_string(*value));
            },
            b.member);
    }
}

// Reads `file` into `values` (a missing file changes nothing); FileError when it cannot be read.
template <class T>
void readBindingsFile(const std::filesystem::path& file, std::span<const IniBinding<T>> bindings,
                      T& values) {
    IniStore store(file);
    store.beginRead();
    readBindings(store.ini(), bindings, values);
    store.endRead();
}

// Writes `values` into `file`, keeping what else it holds; FileError when it cannot be read
// or written (the file is then as it was).
template <class T>
void writeBindingsFile(const std::filesystem::path& file, std::span<const IniBinding<T>> bindings,
                       const T& values) {
    IniStore store(file);
    store.beginWrite();
    writeBindings(store.ini(), bindings, values);
    store.endWrite();
}
