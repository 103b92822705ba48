#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

// Pixel widths of CP932 texts from the advance of each character, measured once per
// character: a table of a hundred thousand rows is measured in one pass over its bytes.
class TextWidths {
public:
    explicit TextWidths(std::function<int(char16_t)> advance);
    int width(std::string_view cp932);

private:
    std::function<int(char16_t)> advance_;
    std::vector<int> cache_;
    std::u16string units_;
};

// Every column as wide as the widest text of its cells (the fixed rows included) plus
// `padding`; a column whose cells are all empty gets `emptyWidth`.
std::vector<int> fittedColumnWidths(const StringGrid& grid, TextWidths& widths, int padding,
                                    int emptyWidth);
