#pragma once

#include "core/entries/EntryLines.h"

#include <string>
#include <string_view>
#include <vector>

// The plain exchange file of the main window: one entry line per text line, unquoted.

// Lines end at CR LF, a lone CR or a lone LF; a last line without an end counts, a line end
// at the very end of the text adds no empty line. Bytes are kept as they are.
EntryLines splitCsvLines(std::string text);
// Every line followed by CR LF.
std::string joinCsvLines(const EntryLines& lines);

// The extras of a sealed vault's lines, for the lines read back from the exchange file, which
// has no place for them: a line read exactly as a line of `before` gets its extras (repeated
// lines in their order, each once); of the lines left, one whose title is the title of exactly
// one line left on each side gets that line's extras, without the exact values of the fields
// changed since. The other lines have none.
void carryExtras(EntryLines& lines, const EntryLines& before);
