#pragma once

#include <sodium.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

// For the readers' own copies of what a file holds, passwords among it: memory that is
// overwritten with zeros before it is given back.
namespace imports {

// An allocator that wipes what it frees, so also what a string or a list gives up when it
// grows.
template <typename T> struct WipingAllocator {
    using value_type = T;

    WipingAllocator() noexcept = default;
    template <typename U> WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        sodium_memzero(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U> bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

using SecretString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// Overwrites the whole of a string's memory and empties it: the bytes past its end too, and
// those a short string keeps in the string object itself (which no allocator sees, and which
// a string moved from still holds).
template <typename String> void wipeWhole(String& s) {
    s.resize(s.capacity());
    sodium_memzero(s.data(), s.size());
    s.clear();
}

// Wipes a string, or each string of a list, when it goes out of scope, also when an error is
// thrown.
template <typename Held> class WipedOnExit {
public:
    explicit WipedOnExit(Held& held) : held_(held) {}
    ~WipedOnExit() {
        if constexpr (std::is_same_v<Held, std::string>)
            wipeWhole(held_);
        else
            for (std::string& s : held_)
                wipeWhole(s);
    }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

private:
    Held& held_;
};

} // namespace imports
