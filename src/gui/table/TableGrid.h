#pragma once

#include "core/grid/StringGrid.h"
#include "core/sheet/Workbook.h"
#include "gui/platform/Host.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QTableView>

#include <filesystem>
#include <functional>

class TableGrid;

// The cells of a TableGrid as a Qt model: its non-fixed rows are the model's rows, and
// the fixed row 0 is the horizontal header, so it is never scrolled away.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(StringGrid& grid, QObject* parent = nullptr)
        : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit stores the text's CP932 bytes (unchanged text keeps its bytes) and marks the
    // cell as edited in its row's flags.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // After changes made to the grid directly.
    void reset();

signals:
    void cellEdited(int col, int row);

private:
    StringGrid& grid_;
};

enum BorderWeight { bwNone, bwHairline, bwThin, bwMedium, bwThick };
enum SheetOrientation { xlPortrait, xlLandscape };

// A string grid with its CSV reader and writer, the clipboard copy and row moves. The cells
// and their rules live in `Cells` (core); this view shows them, the fixed row in the fixed
// colour, with whole-row or single-cell selection, editing in place and grid lines 0 to 5
// pixels wide.
class TableGrid : public QTableView {
    Q_OBJECT
public:
    TableGrid(Host& host, QWidget* parent = nullptr);

    StringGrid Cells;
    StringGridModel* model() const { return model_; }

    // Published properties, with their values at creation.
    bool ColumnName = true;
    bool ShowErrDlg = true;
    unsigned short StartData = 0;
    bool AutoFit = true;
    QString SheetName;
    QFont CellFont;
    QColor CellFontColor = Qt::black;
    QColor CellColor;      // invalid: none
    QColor CellTitleColor; // invalid: none
    BorderWeight CellBorderWeight = bwNone;
    QColor CellBorderColor = Qt::black;
    SheetOrientation PageOrientation = xlPortrait;
    std::filesystem::path CSVFileName;
    bool ExtendRows = true;

    unsigned short StartRow() const { return startRow_; }
    unsigned short StartCol() const { return startCol_; }
    // 0 is refused with a message (always shown); the old value stays.
    void setStartRow(unsigned short value);
    void setStartCol(unsigned short value);
    // Assigning a font copies its attributes; no font changes nothing.
    void setCellFont(const QFont* font);

    // Copies the cells (from the first row with ColumnName, else the second, and from column
    // StartData) into a new workbook, formatted by the properties above, and opens it in the
    // host's spreadsheet: 1 done, 2 no data, -2 the workbook could not be written, -4 some
    // cells do not fit a sheet (nothing is written then), -5 the workbook was written but no
    // program opened it (the message says where its file is), -6 there is no private folder
    // for the workbook's file (nothing is written then, and the message says why). -5 and -6
    // are said whatever ShowErrDlg says. The clipboard is not used.
    int CopyExcel();
    int CopyClipboard();
    // Ctrl+C: the selected cells (their rows and columns from the first to the last
    // selected) as CopyClipboard writes them, or the whole table when nothing is selected.
    int CopySelection();
    // Where every copy of cells goes (all of them hold entry data): the host's clipboard,
    // marked secret (in the program, cleared after the time the options set).
    void copyText(const QString& text);
    Clipboard& clipboard() { return host_.clipboard; }
    int GetCommaText();
    int SetCommaText();
    // The cells from text in the CSV form, as GetCommaText reads it from CSVFileName.
    void putCommaText(std::string_view text);
    int MoveUp();
    int MoveDown();

    // The current row and column of the grid, the view's current cell.
    int Row() const;
    void setRow(int row);
    void setCurrentCell(int col, int row);

    // Whole rows are selected and nothing is edited; off: single cells, edited in place.
    void setWholeRowSelection(bool on);
    bool wholeRowSelection() const { return wholeRow_; }
    void setFixedColor(const QColor& color);
    // The view follows the sizes of `Cells` (widths, default row height, grid lines).
    void applySizes();
    // The view shows `Cells` again after changes made to it directly.
    void refresh();
    // Stores the text of a cell being edited, so that a command sees it.
    void finishEditing();

signals:
    // A character was typed into a cell being edited (a typed comma never gets there).
    void KeyPress();
    // The user clicked a cell or the current cell moved.
    void Click();
    // A remark for the user about the cell being edited.
    void Notice(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void error(const QString& text);
    // The workbook that CopyExcel writes, from the cells and the properties above.
    worksheet::Workbook workbook() const;
    // The current row one place on (`move` of the cells), or the refusal; the result code.
    int moveCurrentRow(bool (StringGrid::*move)(), const QString& refusal);

    Host& host_;
    StringGridModel* model_;
    unsigned short startRow_ = 1, startCol_ = 1;
    bool wholeRow_ = true;
};
