#pragma once

#include <string_view>

// Whether a typed password is the master password: the very same bytes. Compared in a time
// that tells nothing about where the two differ, nor (both are hashed to one length first)
// about their lengths.
bool samePassword(std::string_view typed, std::string_view master);
