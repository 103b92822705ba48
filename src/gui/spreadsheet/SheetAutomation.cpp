/*
 * Emulates a scriptable spreadsheet application in process. CreateOleObject makes a shared State,
 * and the automation objects built from the application hold only weak references to it while they
 * edit its workbooks in memory. Setting Visible to true calls show, which writes the active
 * workbook with libxlsxwriter into a new user-only .xlsx file in the private folder and hands that
 * file to the opener. quit drops the State, after which every object's members throw. Written
 * files are tracked and deleted by removeWorkbooks or at destruction.
 */
#include "gui/spreadsheet/SheetAutomation.h"

#include "core/sheet/SheetLimits.h"
#include "gui/platform/Clipboard.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Area = SheetAutomation::Area;
using Workbook = SheetAutomation::Workbook;
using State = SheetAutomation::State;

// Member names match regardless of letter case, so "cells" and "Cells" reach the same member.
bool is(const QString& member, const char* name) {
    return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The objects below end their dispatch with this, so a member name they do not handle raises
// AutomationError rather than being ignored.
[[noreturn]] void unknown(const char* object, const QString& member) {
    throw AutomationError(std::string(object) + " has no member " + member.toStdString());
}

// A bool is taken as it is; any other value counts as true when its number is nonzero, so 1 and -1
// are true and 0 is false.
bool flag(const AutoValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    return v.number() != 0;
}

// Rows and columns are 1-based, bounded by worksheet::MaxRows and worksheet::MaxColumns.
bool onSheet(int row, int col) {
    return row >= 1 && row <= worksheet::MaxRows && col >= 1 && col <= worksheet::MaxColumns;
}

// "AA3" -> row 3, column 27; false when it is no cell address of a sheet.
bool parseCell(const QString& text, int& row, int& col) {
    // One to three letters and then one to seven digits; seven digits always fit toInt, and
    // onSheet then rejects anything beyond the sheet.
    static const QRegularExpression cell(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
    const QRegularExpressionMatch m = cell.match(text);
    if (!m.hasMatch()) return false;
    col = 0;
    // The letters are read as base-26 digits with A as 1: "C" gives 3, and "AA" gives 1*26+1 = 27.
    for (const QChar c : m.captured(1))
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    return onSheet(row, col);
}

// Takes one or two cell addresses; a single address gives a one-cell area, because ends[0] and
// ends.back() are then the same string. A second colon or any bad end throws.
Area parseArea(const QString& address) {
    const QStringList ends = address.split(QLatin1Char(':'));
    Area a;
    if (ends.size() > 2 || !parseCell(ends[0], a.row1, a.col1) ||
        !parseCell(ends.back(), a.row2, a.col2))
        throw AutomationError("not a range: " + address.toStdString());
    // The corners are put in order so that row1 <= row2 and col1 <= col2: "C5:A1" becomes rows
    // 1..5 and columns 1..3.
    if (a.row2 < a.row1) std::swap(a.row1, a.row2);
    if (a.col2 < a.col1) std::swap(a.col1, a.col2);
    return a;
}

// Every object reaches the spreadsheet's state through the application, and fails once the
// application has quit.
class Part : public AutoObject {
public:
    explicit Part(std::weak_ptr<State> state) : state_(std::move(state)) {}

protected:
    // The weak pointer is locked on each use, so once quit has reset the State, every member of
    // every object throws here.
    State& state() const {
        const std::shared_ptr<State> s = state_.lock();
        if (!s) throw AutomationError("the spreadsheet has quit");
        return *s;
    }
    // The index is 0-based and is checked against the current list on each use, because Close can
    // remove books after this object was made.
    Workbook& book(int index) const {
        State& s = state();
        if (index < 0 || index >= static_cast<int>(s.workbooks.size()))
            throw AutomationError("no such workbook");
        return s.workbooks[static_cast<std::size_t>(index)];
    }
    std::weak_ptr<State> state_;
};

class BookPart : public Part {
public:
    // Only the index is kept, not a reference, so the object reaches whichever workbook is at that
    // index when it is used.
    BookPart(std::weak_ptr<State> state, int book) : Part(std::move(state)), book_(book) {}

protected:
    Workbook& book() const { return Part::book(book_); }
    int book_;
};

class Borders : public BookPart {
public:
    Borders(std::weak_ptr<State> s, int b, Area area) : BookPart(std::move(s), b), area_(area) {}
    // Borders, Interior, Font and PageSetup take property sets only; any method call throws.
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        unknown("Borders", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        Workbook::Border& border = borderOf();
        if (is(member, "Weight")) {
            // Only the weights 1, 2, 4 and -4138 are accepted; lineStyle writes them as hair,
            // thin, thick and medium lines.
            const int w = value.number();
            if (w != 1 && w != 2 && w != 4 && w != -4138)
                throw AutomationError("no such border weight");
            border.weight = w;
        } else if (is(member, "Color")) {
            border.colour = value.number();
        } else {
            unknown("Borders", member);
        }
    }

private:
    // Each exact area has one border entry, so setting Weight and then Color on the same range
    // edits one entry. A new entry starts at weight 2 and colour 0.
    Workbook::Border& borderOf() {
        std::vector<Workbook::Border>& all = book().borders;
        for (Workbook::Border& b : all)
            if (b.area == area_) return b;
        all.push_back({area_, 2, 0}); // Excel's default: thin, black
        return all.back();
    }
    Area area_;
};

class Interior : public BookPart {
public:
    Interior(std::weak_ptr<State> s, int b, Area area) : BookPart(std::move(s), b), area_(area) {}
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        unknown("Interior", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        if (!is(member, "Color")) unknown("Interior", member);
        // Each set appends a fill rather than replacing one; writeXlsx lets the last fill covering
        // a cell win, so a later colour on an overlapping area overrides an earlier one.
        book().fills.emplace_back(area_, value.number());
    }

private:
    Area area_;
};

class Font : public BookPart {
public:
    using BookPart::BookPart;
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        unknown("Font", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        // The book has a single font: Font is reachable only from the whole-sheet range, and every
        // format that writeXlsx makes carries it.
        Workbook::Font& f = book().font;
        if (is(member, "Size"))
            f.size = value.number();
        else if (is(member, "Name"))
            f.name = value.text();
        else if (is(member, "Color"))
            f.colour = value.number();
        else if (is(member, "Bold"))
            f.bold = flag(value);
        else if (is(member, "Italic"))
            f.italic = flag(value);
        else if (is(member, "Underline"))
            f.underline = value.number() != -4142; // anything but xlUnderlineStyleNone
        else if (is(member, "Strikethrough"))
            f.strikethrough = flag(value);
        else
            unknown("Font", member);
    }
};

class PageSetup : public BookPart {
public:
    using BookPart::BookPart;
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        unknown("PageSetup", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        if (is(member, "Orientation")) {
            // writeXlsx writes 2 as landscape and 1 as portrait; any other value throws and leaves
            // the book's orientation unchanged.
            const int o = value.number();
            if (o != 1 && o != 2) throw AutomationError("no such orientation");
            book().orientation = o;
        } else if (is(member, "CenterHeader")) {
            book().centerHeader = value.text();
        } else {
            unknown("PageSetup", member);
        }
    }
};

class Range : public BookPart {
public:
    Range(std::weak_ptr<State> s, int b, Area area, bool wholeSheet, Clipboard& clipboard)
        : BookPart(std::move(s), b), area_(area), whole_(wholeSheet), clipboard_(clipboard) {}

    AutoValue invoke(const QString& member, const std::vector<AutoValue>& args) override {
        // No Range member takes arguments; any argument makes the call fail as an unknown member.
        if (!args.empty()) unknown("Range", member);
        if (is(member, "PasteSpecial")) {
            paste();
            return {};
        }
        if (is(member, "Borders")) return AutoRef(std::make_shared<Borders>(state_, book_, area_));
        if (is(member, "Interior"))
            return AutoRef(std::make_shared<Interior>(state_, book_, area_));
        // Font, EntireColumn and AutoFit exist only on the whole-sheet range from Cells without
        // arguments; on a single cell or on Range("...") they fall through to unknown.
        if (is(member, "Font") && whole_) return AutoRef(std::make_shared<Font>(state_, book_));
        // EntireColumn gives back a whole-sheet range with the same area.
        if (is(member, "EntireColumn") && whole_)
            return AutoRef(std::make_shared<Range>(state_, book_, area_, true, clipboard_));
        if (is(member, "AutoFit") && whole_) {
            book().autoFit = true;
            return {};
        }
        if (is(member, "Select")) {
            // Only the range's top-left cell is recorded; writeXlsx makes it the sheet's
            // selection.
            book().selectedRow = area_.row1;
            book().selectedCol = area_.col1;
            return {};
        }
        unknown("Range", member);
    }
    void put(const QString& member, const AutoValue&) override { unknown("Range", member); }

private:
    // The clipboard's tab-separated text, from this range's first cell: every value is
    // followed by a tab, every line by CR LF. A value that the sheet cannot hold (beyond its
    // edge, or too long) fails the whole paste, and no cell changes.
    void paste() {
        Workbook& b = book();
        // Example: at B2, "x\ty\t\r\nz\t\r\n" splits into "x\ty\t", "z\t" and "", which gives
        // B2=x, C2=y and B3=z.
        const QStringList lines = clipboard_.text().split(QStringLiteral("\r\n"));
        std::vector<std::pair<std::pair<int, int>, QString>> pasted;
        for (qsizetype r = 0; r < lines.size(); ++r) {
            // Only an empty last piece, left by the final CR LF, is skipped; an empty line
            // elsewhere still moves the following lines down by one row.
            if (lines[r].isEmpty() && r == lines.size() - 1) break;
            QStringList values = lines[r].split(QLatin1Char('\t'));
            // The tab that ends each value leaves an empty piece at the end, which is dropped
            // here.
            if (!values.isEmpty() && values.back().isEmpty()) values.removeLast();
            for (qsizetype c = 0; c < values.size(); ++c) {
                // An empty value leaves its cell as it is and does not clear it.
                if (values[c].isEmpty()) continue;
                // These are computed in qsizetype, so a large row1 plus the offset is compared
                // against the limits without overflowing int.
                const qsizetype row = area_.row1 + r, col = area_.col1 + c;
                if (row > worksheet::MaxRows || col > worksheet::MaxColumns)
                    throw AutomationError("the pasted text goes beyond the sheet");
                if (values[c].size() > worksheet::MaxCellChars)
                    throw AutomationError("a pasted value is too long for a cell");
                // Values are only collected here; the cells are written after every value has
                // passed, so a throw leaves the book untouched.
                pasted.push_back({{static_cast<int>(row), static_cast<int>(col)}, values[c]});
            }
        }
        for (auto& [at, text] : pasted)
            b.cells[at] = std::move(text);
    }

    Area area_;
    bool whole_;
    Clipboard& clipboard_;
};

class Sheet : public BookPart {
public:
    Sheet(std::weak_ptr<State> s, int b, Clipboard& clipboard)
        : BookPart(std::move(s), b), clipboard_(clipboard) {}

    AutoValue invoke(const QString& member, const std::vector<AutoValue>& args) override {
        // Cells with no arguments is the whole-sheet range; Cells(row, col) is a single cell
        // checked by onSheet.
        if (is(member, "Cells")) {
            if (args.empty())
                return AutoRef(std::make_shared<Range>(state_, book_, Area{1, 1, 1048576, 16384},
                                                       true, clipboard_));
            if (args.size() != 2) unknown("Sheet", member);
            const int row = args[0].number(), col = args[1].number();
            if (!onSheet(row, col)) throw AutomationError("no such cell");
            return AutoRef(std::make_shared<Range>(state_, book_, Area{row, col, row, col}, false,
                                                   clipboard_));
        }
        if (is(member, "Range") && args.size() == 1)
            return AutoRef(std::make_shared<Range>(state_, book_, parseArea(args[0].text()), false,
                                                   clipboard_));
        if (is(member, "PageSetup")) return AutoRef(std::make_shared<PageSetup>(state_, book_));
        if (is(member, "Name")) return book().sheetName;
        unknown("Sheet", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        if (!is(member, "Name")) unknown("Sheet", member);
        const QString name = value.text();
        // The name is checked here when it is set, and writeXlsx checks it again before writing.
        if (!worksheet::acceptsName(name.toStdU16String()))
            throw AutomationError("not a sheet name");
        book().sheetName = name;
    }

private:
    Clipboard& clipboard_;
};

class Book : public BookPart {
public:
    using BookPart::BookPart;
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        // The name is the one given at Add, "Book<n>".
        if (is(member, "Name")) return book().name;
        if (is(member, "Close")) {
            State& s = state();
            // The index is validated before the erase, so closing a book that no longer exists
            // throws instead of erasing past the end.
            book(); // it must exist
            s.workbooks.erase(s.workbooks.begin() + book_);
            // After a close the last remaining book becomes active; with none left, active is -1,
            // and ActiveSheet and ActiveWorkbook then throw.
            s.active = static_cast<int>(s.workbooks.size()) - 1;
            return {};
        }
        unknown("Workbook", member);
    }
    void put(const QString& member, const AutoValue&) override { unknown("Workbook", member); }
};

class Books : public Part {
public:
    using Part::Part;
    AutoValue invoke(const QString& member, const std::vector<AutoValue>&) override {
        State& s = state();
        if (is(member, "Add")) {
            Workbook book;
            // booksMade only grows, so names are never reused: Add, Close, Add gives Book1 and
            // then Book2.
            book.name = QStringLiteral("Book%1").arg(++s.booksMade);
            s.workbooks.push_back(std::move(book));
            s.active = static_cast<int>(s.workbooks.size()) - 1;
            return AutoRef(std::make_shared<Book>(state_, s.active));
        }
        if (is(member, "Count")) return static_cast<int>(s.workbooks.size());
        unknown("Workbooks", member);
    }
    void put(const QString& member, const AutoValue&) override { unknown("Workbooks", member); }
};

class SheetApplication : public Part, public std::enable_shared_from_this<SheetApplication> {
public:
    SheetApplication(SheetAutomation& owner, std::weak_ptr<State> state)
        : Part(std::move(state)), owner_(owner) {}

    AutoValue invoke(const QString& member, const std::vector<AutoValue>& args) override {
        State& s = state();
        if (is(member, "Workbooks")) {
            if (args.empty()) return AutoRef(std::make_shared<Books>(state_));
            // Workbooks(n) counts from 1 and is turned into a 0-based index; book(index) throws
            // when n is out of range.
            const int index = args[0].number() - 1;
            book(index);
            return AutoRef(std::make_shared<Book>(state_, index));
        }
        if (is(member, "ActiveSheet"))
            return AutoRef(std::make_shared<Sheet>(state_, active(s), owner_.clipboard()));
        if (is(member, "ActiveWorkbook")) return AutoRef(std::make_shared<Book>(state_, active(s)));
        // shared_from_this requires this object to be owned by a shared_ptr, which
        // GetActiveOleObject and CreateOleObject both provide.
        if (is(member, "Application")) return AutoRef(shared_from_this());
        if (is(member, "Quit")) {
            owner_.quit();
            return {};
        }
        unknown("Application", member);
    }
    void put(const QString& member, const AutoValue& value) override {
        State& s = state();
        if (is(member, "Visible")) {
            s.visible = flag(value);
            // Each set to true writes and opens the active workbook again, so every such set makes
            // a new file; setting false only records the value.
            if (s.visible) owner_.show();
        } else if (is(member, "WindowState")) {
            s.windowState = value.number();
        } else if (is(member, "DisplayAlerts")) {
            s.displayAlerts = flag(value);
        } else {
            unknown("Application", member);
        }
    }

private:
    // An active index of -1 means no workbook is open.
    static int active(const State& s) {
        if (s.active < 0) throw AutomationError("no workbook is open");
        return s.active;
    }
    SheetAutomation& owner_;
};

} // namespace

SheetAutomation::SheetAutomation(Clipboard& clipboard, std::filesystem::path folder, Opener open,
                                 std::string noFolder)
    : clipboard_(clipboard), folder_(std::move(folder)), open_(std::move(open)),
      noFolder_(std::move(noFolder)) {}

SheetAutomation::~SheetAutomation() {
    // The workbooks hold the table in clear: they go with the program.
    removeWorkbooks();
}

void SheetAutomation::removeWorkbooks() {
    std::error_code ec;
    for (const std::filesystem::path& file : written_)
        std::filesystem::remove(file, ec);
    written_.clear();
}

AutoRef SheetAutomation::GetActiveOleObject(const QString& progId) {
    // Attaching needs a live State made by CreateOleObject and not yet dropped by quit; the new
    // application object shares that State.
    if (progId != QLatin1String("Excel.Application") || !state_)
        throw AutomationError("no running instance of " + progId.toStdString());
    return std::make_shared<SheetApplication>(*this, state_);
}

AutoRef SheetAutomation::CreateOleObject(const QString& progId) {
    if (progId != QLatin1String("Excel.Application"))
        throw AutomationStartError("no automation server " + progId.toStdString());
    // Without a private folder, creation is refused, so nothing is ever written anywhere else.
    if (folder_.empty()) throw AutomationPlaceError(noFolder_);
    // Each creation starts a fresh State; objects made from an earlier one lose it and throw from
    // then on.
    state_ = std::make_shared<State>();
    return std::make_shared<SheetApplication>(*this, state_);
}

void SheetAutomation::quit() {
    // Drops the State that every object reaches only weakly; files already written stay until
    // removeWorkbooks.
    state_.reset();
}

namespace {

// A new file "<name>.xlsx" in `folder`, or "<name> (2).xlsx" and on when that is taken, made
// empty and readable by the user only, so that no other writer gets the same name.
std::filesystem::path newFile(const std::filesystem::path& folder, const std::string& name) {
    // O_CREAT with O_EXCL creates the file atomically. A taken name moves on to the next number,
    // any other error stops the search at once, and after 10000 names it throws.
    for (int n = 1; n <= 10000; ++n) {
        const std::filesystem::path file =
            folder / (name + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".xlsx");
        // Mode 0600 is set at creation, so the file is user-only from the moment it exists.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        if (errno != EEXIST) break;
    }
    throw AutomationError("cannot write a workbook into " + folder.string());
}

} // namespace

void SheetAutomation::show() {
    // Reached from the Visible setter while the State is live. With no book open, active is -1,
    // which at() rejects by throwing.
    const Workbook& book = state_->workbooks.at(static_cast<std::size_t>(state_->active));
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    ::chmod(folder_.c_str(), 0700);
    const std::filesystem::path file = newFile(folder_, book.name.toStdString());
    try {
        writeXlsx(book, file);
    } catch (...) {
        std::filesystem::remove(file, ec);
        throw;
    }
    ::chmod(file.c_str(), 0600);
    // The path is recorded before the opener runs, so the file is removed later even when no
    // program opens it.
    written_.push_back(file);
    if (open_ && !open_(file))
        throw AutomationShowError("no program opened " + file.string(), file);
}

namespace {

// A colour with red lowest as libxlsxwriter's 0xRRGGBB.
lxw_color_t rgb(int colour) {
    // Colours come with red in the low byte, so the outer bytes are swapped: 0x123456 becomes
    // 0x563412.
    return static_cast<lxw_color_t>(((colour & 0xFF) << 16) | (colour & 0xFF00) |
                                    ((colour >> 16) & 0xFF));
}

// Weight 2 and any other unlisted value are written as a thin line.
uint8_t lineStyle(int weight) {
    switch (weight) {
    case 1:
        return LXW_BORDER_HAIR;
    case 4:
        return LXW_BORDER_THICK;
    case -4138:
        return LXW_BORDER_MEDIUM;
    default:
        return LXW_BORDER_THIN;
    }
}

} // namespace

void SheetAutomation::writeXlsx(const Workbook& book, const std::filesystem::path& file) {
    if (!worksheet::acceptsName(book.sheetName.toStdU16String()))
        throw AutomationError("not a sheet name: " + book.sheetName.toStdString());
    // The parts are staged in files beside the workbook (in its private folder): by default
    // they would go to the system's temporary folder, which is on disk.
    std::string staging =
        file.parent_path().empty() ? std::string(".") : file.parent_path().string();
    // With constant memory off, cells need not be written in row order; the blank cells below are
    // written after all the text cells.
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    // tmpdir points into staging, which is a local that outlives workbook_close.
    options.tmpdir = staging.data();
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    if (!workbook) throw AutomationError("cannot write " + file.string());
    // Nothing reaches the file before workbook_close: a refusal on the way drops the workbook
    // unwritten.
    const auto refused = [&](lxw_error error, const std::string& what) {
        if (error == LXW_NO_ERROR) return;
        // The workbook is freed without being closed; the empty file made by newFile is then
        // removed by show's catch.
        lxw_workbook_free(workbook);
        throw AutomationError(what + ": " + lxw_strerror(error));
    };
    const QByteArray sheetName = book.sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (!sheet) refused(LXW_ERROR_PARAMETER_VALIDATION, "not a sheet name");

    // The cells to write: those with text and those a fill or a border covers.
    int lastRow = 0, lastCol = 0;
    // This is the extent of the cells that hold text; it stays 0 when there is no text.
    for (const auto& [at, text] : book.cells) {
        lastRow = std::max(lastRow, at.first);
        lastCol = std::max(lastCol, at.second);
    }
    // An area is clipped to the text's extent but never below its own first row and column. With
    // text up to C5, a whole-sheet fill covers A1:C5; with no text at all, it shrinks to its
    // top-left cell.
    const auto within = [&](const Area& a) {
        return Area{a.row1, a.col1, std::min(a.row2, std::max(lastRow, a.row1)),
                    std::min(a.col2, std::max(lastCol, a.col1))};
    };

    // One format per combination of fill and border; every one carries the sheet's font.
    const QByteArray fontName = book.font.name.toUtf8();
    std::map<std::tuple<int, int, int>, lxw_format*> formats;
    const auto formatFor = [&](int row, int col) {
        // Later fills and borders in the lists override earlier ones for the same cell; a fill of
        // -1 means none.
        int fill = -1, weight = 0, borderColour = 0;
        for (const auto& [area, colour] : book.fills)
            if (within(area).contains(row, col)) fill = colour;
        for (const Workbook::Border& b : book.borders)
            if (b.weight != 0 && within(b.area).contains(row, col)) {
                weight = b.weight;
                borderColour = b.colour;
            }
        // Formats are cached by fill, weight and border colour, so cells that look alike share one
        // format.
        lxw_format*& format = formats[{fill, weight, borderColour}];
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_font_name(format, fontName.constData());
            format_set_font_size(format, book.font.size);
            format_set_font_color(format, rgb(book.font.colour));
            if (book.font.bold) format_set_bold(format);
            if (book.font.italic) format_set_italic(format);
            if (book.font.underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
            if (book.font.strikethrough) format_set_font_strikeout(format);
            if (fill >= 0) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, rgb(fill));
            }
            if (weight != 0) {
                format_set_border(format, lineStyle(weight));
                format_set_border_color(format, rgb(borderColour));
            }
        }
        return format;
    };

    std::map<int, std::size_t> widths; // column -> longest text
    // These are the cells that a fill or border reaches. Text cells are erased from this map, so
    // each cell is written exactly once, either with its text or as a formatted blank.
    std::map<std::pair<int, int>, bool> covered;
    for (const auto& [area, colour] : book.fills) {
        const Area a = within(area);
        for (int r = a.row1; r <= a.row2; ++r)
            for (int c = a.col1; c <= a.col2; ++c)
                covered[{r, c}] = true;
    }
    for (const Workbook::Border& b : book.borders) {
        const Area a = within(b.area);
        for (int r = a.row1; r <= a.row2; ++r)
            for (int c = a.col1; c <= a.col2; ++c)
                covered[{r, c}] = true;
    }
    for (const auto& [at, text] : book.cells) {
        const QByteArray utf8 = text.toUtf8();
        // The cells are checked again here, because they may reach this point by routes other than
        // paste.
        if (!onSheet(at.first, at.second) || text.size() > worksheet::MaxCellChars)
            refused(LXW_ERROR_PARAMETER_VALIDATION, "a cell the sheet cannot hold");
        refused(worksheet_write_string(sheet, static_cast<lxw_row_t>(at.first - 1),
                                       static_cast<lxw_col_t>(at.second - 1), utf8.constData(),
                                       formatFor(at.first, at.second)),
                "cell " + std::to_string(at.first) + "," + std::to_string(at.second));
        // The width counts UTF-16 code units, the QString size, for the longest text in each
        // column.
        widths[at.second] = std::max(widths[at.second], static_cast<std::size_t>(text.size()));
        covered.erase(at);
    }
    for (const auto& [at, yes] : covered)
        refused(worksheet_write_blank(sheet, static_cast<lxw_row_t>(at.first - 1),
                                      static_cast<lxw_col_t>(at.second - 1),
                                      formatFor(at.first, at.second)),
                "cell " + std::to_string(at.first) + "," + std::to_string(at.second));

    // Width is chars*1.2+2, capped at 255: 10 characters give 14.
    if (book.autoFit)
        for (const auto& [col, chars] : widths)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(col - 1),
                                 static_cast<lxw_col_t>(col - 1),
                                 std::min(255.0, static_cast<double>(chars) * 1.2 + 2), nullptr);
    if (book.orientation == 2)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    if (!book.centerHeader.isEmpty()) {
        // "&C" puts the text in the centre section of the page header.
        const QByteArray header = (QStringLiteral("&C") + book.centerHeader).toUtf8();
        worksheet_set_header(sheet, header.constData());
    }
    // The 1-based selected cell becomes the library's 0-based row and column.
    worksheet_set_selection(sheet, static_cast<lxw_row_t>(book.selectedRow - 1),
                            static_cast<lxw_col_t>(book.selectedCol - 1),
                            static_cast<lxw_row_t>(book.selectedRow - 1),
                            static_cast<lxw_col_t>(book.selectedCol - 1));
    // workbook_close writes the whole file. On failure the partly written file is removed and the
    // error is reported.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
        std::error_code ec;
        std::filesystem::remove(file, ec); // whatever part was written
        throw AutomationError("cannot write " + file.string() + ": " + lxw_strerror(error));
    }
}
