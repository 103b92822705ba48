#pragma once

#include "core/entries/EntryLines.h"
#include "core/import/ImportPlan.h"
#include "gui/platform/Host.h"

#include <QDialog>

#include <string>

class ImportRowsModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// The preview of an import from another program: the format it was read as (which the user
// may correct), what happens to every row and why, and the user's choices for values that
// cannot be stored as they are, titles already in the list and nested groups. Nothing changes
// here; after 読み込む the caller carries out plan().
class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `bytes` are the file's, kept to read it again as another format; `list` is the list the
    // rows go into, of a sealed vault when `sealedVault` (its entries keep notes, one-time
    // passwords and exact values; the fault choices do not apply); `today` (yyyy/mm/dd)
    // stands in for missing dates.
    ImportPreviewDialog(Host& host, const QString& fileName, std::string bytes,
                        imports::ImportedFile file, const EntryLines& list, bool sealedVault,
                        std::string today, QWidget* parent = nullptr);
    ~ImportPreviewDialog() override;

    const imports::ImportPlan& plan() const { return plan_; }
    imports::Format format() const { return file_.format; }
    const imports::ImportChoices& choices() const { return choices_; }

    QComboBox *cmbFormat, *cmbComma, *cmbNoCp932, *cmbControl, *cmbDuplicate, *cmbGroup;
    QLabel *lblCounts, *lblDetail;
    QTableView* tblRows;
    QPushButton *btnImport, *btnCancel;

private:
    // The table of the rows and what is done with each.
    void createRowsTable();
    void formatChosen();
    void replan();
    // The current row's action and the whole of its detail, below the table.
    void showDetail();

    Host& host_;
    std::string bytes_;
    imports::ImportedFile file_;
    const EntryLines& list_;
    std::string today_;
    imports::ImportChoices choices_;
    imports::ImportPlan plan_;
    ImportRowsModel* model_;
};
