#include "core/sheet/XlsxWriter.h"

#include "core/sheet/SheetLimits.h"
#include "core/sheet/Workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace worksheet {

namespace {

// libxlsxwriter takes 0 for "no colour": black is a value of its own.
lxw_color_t lxwColour(Colour colour) {
    colour &= 0xFFFFFF;
    return colour == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : colour;
}

uint8_t lineStyle(Border border) {
    switch (border) {
    case Border::Hair:
        return LXW_BORDER_HAIR;
    case Border::Thin:
        return LXW_BORDER_THIN;
    case Border::Medium:
        return LXW_BORDER_MEDIUM;
    case Border::Thick:
        return LXW_BORDER_THICK;
    case Border::None:
        break;
    }
    return LXW_BORDER_NONE;
}

// A new file "<name>.xlsx" in `folder`, or "<name> (2).xlsx" and on when that is taken, made
// empty, so that no other writer gets the same name, and readable by its owner only (0600,
// whatever the umask) before anything is in it.
std::filesystem::path newFile(const std::filesystem::path& folder, const std::string& name) {
    for (int n = 1; n <= 10000; ++n) {
        const std::filesystem::path file =
            folder / (name + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".xlsx");
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool mode = ::fchmod(fd, 0600) == 0;
            ::close(fd);
            if (!mode) {
                ::unlink(file.c_str());
                break;
            }
            return file;
        }
        if (errno != EEXIST) break;
    }
    throw WriteError("cannot make a workbook file in " + folder.string());
}

void check(lxw_error error, const std::string& what) {
    if (error != LXW_NO_ERROR) throw WriteError(what + ": " + lxw_strerror(error));
}

// The library's workbook: freed unwritten when something fails before it is closed.
struct LibraryBook {
    lxw_workbook* book;
    ~LibraryBook() {
        if (book) lxw_workbook_free(book);
    }
};

// The format of the table's cells: the font, a fill, the border.
lxw_format* cellFormat(lxw_workbook* library, const Workbook& book,
                       const std::optional<Colour>& fill) {
    lxw_format* format = workbook_add_format(library);
    if (!format) throw WriteError("cannot add a cell format");
    format_set_font_name(format, book.font.name.c_str());
    format_set_font_size(format, book.font.size);
    format_set_font_color(format, lxwColour(book.font.colour));
    if (book.font.bold) format_set_bold(format);
    if (book.font.italic) format_set_italic(format);
    if (book.font.underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
    if (book.font.strikeout) format_set_font_strikeout(format);
    if (fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxwColour(*fill));
    }
    if (book.border != Border::None) {
        format_set_border(format, lineStyle(book.border));
        format_set_border_color(format, lxwColour(book.borderColour));
    }
    return format;
}

void write(const Workbook& book, const std::filesystem::path& file) {
    // The parts are staged beside the workbook (in its private folder): by default they would
    // go to the system's temporary folder, which is on disk.
    std::string staging = file.parent_path().string();
    lxw_workbook_options options{};
    options.tmpdir = staging.data();
    LibraryBook library{workbook_new_opt(file.c_str(), &options)};
    if (!library.book) throw WriteError("cannot start a workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(library.book, book.sheetName.c_str());
    if (!sheet) throw WriteError("the sheet name is refused: " + book.sheetName);

    lxw_format* body = cellFormat(library.book, book, book.fill);
    lxw_format* title = book.titleFill ? cellFormat(library.book, book, book.titleFill) : body;
    // An empty cell is written only for a fill or a border to show on.
    const bool bodyBlanks = book.fill || book.border != Border::None;
    const bool titleBlanks = bodyBlanks || book.titleFill;
    for (std::size_t r = 0; r < book.cells.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(book.row - 1 + static_cast<long long>(r));
        lxw_format* format = r == 0 ? title : body;
        const bool blanks = r == 0 ? titleBlanks : bodyBlanks;
        const std::vector<std::string>& values = book.cells[r];
        for (std::size_t c = 0; c < values.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(book.column - 1 + static_cast<long long>(c));
            if (!values[c].empty())
                check(worksheet_write_string(sheet, row, col, values[c].c_str(), format),
                      "cannot write a cell");
            else if (blanks)
                check(worksheet_write_blank(sheet, row, col, format), "cannot write a cell");
        }
    }
    // Widths of columns beyond the sheet's last describe no cell (checkFits saw to the cells).
    for (std::size_t c = 0; c < book.widths.size(); ++c) {
        const long long col = book.column - 1 + static_cast<long long>(c);
        if (book.widths[c] <= 0 || col >= MaxColumns) continue;
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                   std::min(255.0, book.widths[c]), nullptr),
              "cannot set a column's width");
    }
    if (book.orientation == Orientation::Landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    if (!book.centreHeader.empty())
        check(worksheet_set_header(sheet, ("&C" + book.centreHeader).c_str()),
              "cannot set the page header");
    const auto firstRow = static_cast<lxw_row_t>(book.row - 1);
    const auto firstCol = static_cast<lxw_col_t>(book.column - 1);
    worksheet_set_selection(sheet, firstRow, firstCol, firstRow, firstCol);

    // Closing writes the file and frees the workbook, whatever it says.
    lxw_workbook* closing = library.book;
    library.book = nullptr;
    check(workbook_close(closing), "cannot write " + file.string());
}

} // namespace

std::filesystem::path writeXlsx(const Workbook& book, const std::filesystem::path& folder,
                                const std::string& name) {
    checkFits(book);
    const std::filesystem::path file = newFile(folder, name);
    try {
        write(book, file);
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(file, ec); // whatever part was written
        throw;
    }
    return file;
}

} // namespace worksheet
