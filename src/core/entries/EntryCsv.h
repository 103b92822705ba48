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
