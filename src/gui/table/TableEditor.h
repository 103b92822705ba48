#pragma once

#include "core/grid/GridSort.h"
#include "gui/platform/Host.h"

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QKeySequence;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class Vault;
class GridPrinter;
class TableGrid;
class PrintDialog;

// The table editor "一括リスト": every entry of the vault as a row of a grid, one column per
// field the options show. Rows are edited, added, deleted, moved and sorted there, the table
// is saved as CSV, and finally written back into the vault in the table's order, or dropped.
class TableEditor : public QDialog {
    Q_OBJECT
public:
    TableEditor(Host& host, Vault& vault, QWidget* parent = nullptr);
    ~TableEditor() override;

    // Commands of the tool bar.
    void btnLineAddClick();
    void btnLineDeleteClick();
    void btnUpClick();
    void btnDownClick();
    void btnEditClick();
    void btnCSVSaveClick();
    void btnExcelClick();
    void btnDecideClick();
    void btnCancelClick();
    // Every way out without writing back (ｷｬﾝｾﾙ, Esc, the close box): after a change, only
    // when the user agrees to drop it.
    void reject() override;
    void btnPrintClick();
    void btnHelpClick();
    void tableGridClick();
    // Enables the write-back once the table shows all eight fields.
    void Enabler();

    // Sorting and layout.
    void ColSort(int field);
    void WidthAdjust2Click();
    void WidthAdjust3Click();
    void WidthAdjust4Click();
    void btnAdjustWidthClick();
    void setGridLineWidth(int width);

    Host& host;
    Vault& vault;
    SortState sort;

    QToolBar* toolBar;
    QToolButton *btnLineAdd, *btnLineDelete, *btnUp, *btnDown, *btnEdit, *btnAdjustWidth,
        *btnWakusen, *btnSort, *btnCSVSave, *btnExcel, *btnDecide, *btnCancel, *btnPrint, *btnHelp;
    TableGrid* tableGrid;
    QStatusBar* statusBar;
    GridPrinter* gridPrinter;
    std::unique_ptr<PrintDialog> printChooser;
    QMenu *popSort, *popWidthAdjust, *popWakusen;
    std::array<QAction*, 8> Col;
    QAction *ptn00, *ptn01, *ptn02;
    QAction *WidthAdjust2, *WidthAdjust3, *WidthAdjust4;
    QAction *gridLine0, *gridLine1, *gridLine2, *gridLine3, *gridLine4, *gridLine5;

private:
    // Fills the grid from the vault: the entries in their CSV form, the columns the options
    // show with their captions as headers.
    void fillFromVault();
    // Something was changed that the write-back would carry (the write-back is available).
    bool changed() const;
    // The tool bar from its table, kButtons; addKey gives a button its key.
    struct ButtonRow;
    static const ButtonRow kButtons[];
    void createToolBar();
    void addKey(QToolButton* target, const QKeySequence& sequence);
    void createMenus();
    // The grid column that shows field k (1 to 8), -1 when it is hidden.
    int columnOfField(int field) const;
    // The fitted widths: `padding` pixels beyond the widest text of each column.
    int fitWidths(int padding);
};
