#pragma once

#include <string>
#include <string_view>

// Digits grouped in threes from the right with commas: "1234567" gives "1,234,567"; three
// characters or fewer stay as they are.
std::string SplitDigit(std::string_view digits);
