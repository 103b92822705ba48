#pragma once

#include "core/grid/GridSort.h"
#include "gui/platform/Host.h"

#include <QDialog>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class Vault;
class TVelSGridPrinter;
class TXlsStringGrid;
class TZuPrintDialog;

// The table editor "一括リスト": every entry of the vault as a row of a grid, one column per
// field the options show. Rows are edited, added, deleted, moved and sorted there, the table
// is saved as CSV, and finally written back into the vault in the table's order, or dropped.
class TAllEdit : public QDialog {
    Q_OBJECT
public:
    TAllEdit(Host& host, Vault& vault, QWidget* parent = nullptr);
    ~TAllEdit() override;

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
    void XlsStringGrid1Click();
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
    TXlsStringGrid* XlsStringGrid1;
    QStatusBar* StatusBar1;
    TVelSGridPrinter* VelSGridPrinter1;
    std::unique_ptr<TZuPrintDialog> ZuPrintDialog1;
    QMenu *popSort, *popWidthAdjust, *popWakusen;
    std::array<QAction*, 8> Col;
    QAction *ptn00, *ptn01, *ptn02;
    QAction *WidthAdjust2, *WidthAdjust3, *WidthAdjust4;
    QAction *N01, *N11, *N21, *N31, *N41, *N61;

private:
    // Fills the grid from the vault: the entries in their CSV form, the columns the options
    // show with their captions as headers.
    void fillFromVault();
    // Something was changed that the write-back would carry (the write-back is available).
    bool changed() const;
    void createToolBar();
    void createMenus();
    // The grid column that shows field k (1 to 8), -1 when it is hidden.
    int columnOfField(int field) const;
    // The fitted widths: `padding` pixels beyond the widest text of each column.
    int fitWidths(int padding);
};
