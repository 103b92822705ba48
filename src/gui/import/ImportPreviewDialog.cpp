/*
 * Shows an import file row by row before anything is stored, and lets the user change how it is
 * read and planned. The constructor turns kChoices into combo boxes and builds the table over
 * ImportRowsModel, which holds references to the dialog's file_ and plan_. It then calls replan.
 * Each choice change also calls replan, which rebuilds plan_ with planImport and resets the model.
 * A new CSV format rereads the kept bytes through formatChosen, which replaces file_ before
 * replanning. showDetail follows the current row, and the destructor passes the bytes, entries and
 * plan to wipe.
 */
#include "gui/import/ImportPreviewDialog.h"

#include "core/import/Formats.h"
#include "core/import/ImportFile.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"
#include "gui/widgets/FormStyle.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

using FormStyle::make;
using namespace imports;

// The rows of the preview: number, title, login name, what happens, why. Passwords are not
// shown.
class ImportRowsModel : public QAbstractTableModel {
public:
    // Keeps references only; the dialog owns the file and plan and must call reset whenever either
    // is replaced, or a view could read through the old rows.
    ImportRowsModel(const ImportedFile& file, const ImportPlan& plan, QObject* parent)
        : QAbstractTableModel(parent), file_(file), plan_(plan) {}

    // An empty reset pair is enough: the data lives in the referenced file and plan, and the pair
    // makes the view drop whatever it cached.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(plan_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 5;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const captions[] = {"行", "ﾀｲﾄﾙ", "ﾛｸﾞｲﾝ名", "処理", "詳細"};
        return QString::fromUtf8(captions[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const std::size_t r = static_cast<std::size_t>(index.row());
        // Row r of the plan describes entry r of the file, so both sizes are checked before either
        // is indexed.
        if (!index.isValid() || r >= plan_.rows.size() || r >= file_.entries.size()) return {};
        const PlannedRow& row = plan_.rows[r];
        const ImportedEntry& entry = file_.entries[r];
        if (role == Qt::ForegroundRole) {
            // A skipped row is grey even when it is also marked stripped; only rows that are kept
            // can show dark red.
            if (row.action == RowAction::Skip) return QBrush(Qt::gray);
            if (row.stripped) return QBrush(Qt::darkRed);
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
        case 0:
            // One-based, matching the row number showDetail puts in its text.
            return static_cast<qulonglong>(r + 1);
        case 1: // the title as it will be stored, or as the file has it
            // An empty planned line shows the file's own title; otherwise the title comes from the
            // line, through the extras when the plan has them and by decoding the line's bytes
            // when it does not.
            if (row.line.empty()) return QString::fromStdString(entry.title);
            return row.extras ? QString::fromStdString(fieldText(entryField(row.line, FieldTitle),
                                                                 row.extras.get(), FieldTitle))
                              : toQString(entryField(row.line, FieldTitle));
        case 2:
            return QString::fromStdString(entry.login);
        case 3:
            return QString::fromStdString(actionText(row));
        default:
            return QString::fromStdString(describeRow(entry, row));
        }
    }

private:
    const ImportedFile& file_;
    const ImportPlan& plan_;
};

namespace {

// A choice of the preview: its box, its caption in the form and its items, the first chosen
// unless `chosen` says otherwise.
struct Choice {
    // A pointer to member, so the constructor can store each box it makes into the matching dialog
    // field.
    QComboBox* ImportPreviewDialog::*box;
    const char* name;
    const char* caption;
    // Items not listed are value-initialised to nullptr, which the constructor skips; two-item
    // choices leave the third slot empty.
    std::array<const char*, 3> items; // nullptr after the last
    int chosen = 0;
};

// replan reads these by index: for the three fault choices 1 means strip, cmbDuplicate's index is
// cast straight to DuplicateChoice, and cmbGroup's 1 means the whole path. The duplicate choice
// starts on its second item.
const Choice kChoices[] = {
    {&ImportPreviewDialog::cmbComma,
     "cmbComma",
     "コンマを含む値(&C):",
     {"読み込まない", "コンマを除いて登録する"}},
    {&ImportPreviewDialog::cmbNoCp932,
     "cmbNoCp932",
     "保存できない文字（絵文字など）(&E):",
     {"読み込まない", "その文字を除いて登録する"}},
    {&ImportPreviewDialog::cmbControl,
     "cmbControl",
     "制御文字（改行、タブなど）(&T):",
     {"読み込まない", "その文字を除いて登録する"}},
    {&ImportPreviewDialog::cmbDuplicate,
     "cmbDuplicate",
     "同じタイトルの項目(&D):",
     {"読み込まない", "「 (2)」などを付けて追加する", "置き換える"},
     1},
    {&ImportPreviewDialog::cmbGroup,
     "cmbGroup",
     "入れ子のｸﾞﾙｰﾌﾟ(&G):",
     {"最後の階層だけ", "階層全体（/ で区切る）"}},
};

} // namespace

void ImportPreviewDialog::createRowsTable() {
    model_ = new ImportRowsModel(file_, plan_, this);
    tblRows = make<QTableView>(this, "tblRows");
    tblRows->setModel(model_);
    // Tab leaves the table as it leaves any other control; the arrows walk it.
    tblRows->setTabKeyNavigation(false);
    tblRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRows->verticalHeader()->hide();
    tblRows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblRows->horizontalHeader()->setStretchLastSection(true);
    // The detail column gets no width here; as the last section it stretches over the remaining
    // width.
    for (auto [column, width] : {std::pair{0, 50}, {1, 180}, {2, 140}, {3, 80}})
        tblRows->setColumnWidth(column, width);
}

ImportPreviewDialog::ImportPreviewDialog(Host& host, const QString& fileName, std::string bytes,
                                         ImportedFile file, const EntryLines& list,
                                         bool sealedVault, std::string today, QWidget* parent)
    : QDialog(parent), host_(host), bytes_(std::move(bytes)), file_(std::move(file)), list_(list),
      today_(std::move(today)) {
    // Stored before the first replan so that the plan is made for this kind of vault.
    choices_.sealedVault = sealedVault;
    FormStyle::setUpDialog(this, "ImportPreviewDialog", QStringLiteral("他のｿﾌﾄからの読み込み"),
                           FormStyle::dialogFont());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto* fileLabel = new QLabel(QStringLiteral("ﾌｧｲﾙ: %1").arg(fileName), this);
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmbFormat = make<QComboBox>(this, "cmbFormat");
    const bool csv = isCsvFormat(file_.format);
    for (const FormatInfo& info : allFormats())
        // A CSV file can be taken as any CSV format; JSON and XML are what they are.
        if (csv ? info.isCsv() : info.id == file_.format)
            cmbFormat->addItem(QString::fromUtf8(info.name), static_cast<int>(info.id));
    // Set before the signal is connected, so selecting the file's own format here triggers
    // nothing.
    cmbFormat->setCurrentIndex(cmbFormat->findData(static_cast<int>(file_.format)));
    // Only a CSV file offers more than one format.
    cmbFormat->setEnabled(csv);

    auto* form = new QFormLayout;
    FormStyle::addFormRow(form, this, "形式(&F):", cmbFormat);
    for (const Choice& choice : kChoices) {
        QComboBox* box = make<QComboBox>(this, choice.name);
        for (const char* item : choice.items)
            if (item) box->addItem(QString::fromUtf8(item));
        box->setCurrentIndex(choice.chosen);
        FormStyle::addFormRow(form, this, choice.caption, box);
        // After the loop the named members are set, which the loop below, the connections and
        // replan rely on.
        this->*choice.box = box;
    }

    // A sealed vault keeps every value as it is: no value has a fault.
    for (QComboBox* box : {cmbComma, cmbNoCp932, cmbControl}) {
        box->setEnabled(!sealedVault);
        if (sealedVault)
            box->setToolTip(
                QStringLiteral("暗号化したデータファイルには、そのままの値で保存されます。"));
    }

    lblCounts = make<QLabel>(this, "lblCounts");
    lblCounts->setWordWrap(true);

    // Must come before the buddy label and the selection-model connection, which both need
    // tblRows, and before replan, which uses model_.
    createRowsTable();

    btnImport = make<QPushButton>(this, "btnImport", QStringLiteral("読み込む(&I)"));
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnImport, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    // Enter in a list or a choice must not import by surprise.
    for (QPushButton* button : {btnImport, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* rowsLabel = new QLabel(QStringLiteral("行ごとの処理(&R):"), this);
    rowsLabel->setBuddy(tblRows);
    // The whole detail of the current row, which the column may cut off.
    lblDetail = make<QLabel>(this, "lblDetail");
    lblDetail->setWordWrap(true);
    lblDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addLayout(form);
    layout->addWidget(lblCounts);
    layout->addWidget(rowsLabel);
    layout->addWidget(tblRows, 1);
    layout->addWidget(lblDetail);
    layout->addWidget(buttons);
    resize(820, 560);

    // activated fires only on a user's choice, so resetting the index in formatChosen's error path
    // does not call it again.
    connect(cmbFormat, &QComboBox::activated, this, &ImportPreviewDialog::formatChosen);
    for (QComboBox* box : {cmbComma, cmbNoCp932, cmbControl, cmbDuplicate, cmbGroup})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportPreviewDialog::replan);
    connect(tblRows->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ImportPreviewDialog::showDetail);
    connect(btnImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Fills the counts, the table and the detail from the choices as first set.
    replan();
    cmbFormat->setFocus();
}

ImportPreviewDialog::~ImportPreviewDialog() {
    // The raw file, the read entries and the plan hold the imported values, and each is passed to
    // wipe before the members are destroyed.
    wipe(bytes_);
    wipe(file_.entries);
    wipe(plan_);
}

void ImportPreviewDialog::formatChosen() {
    const auto chosen = static_cast<Format>(cmbFormat->currentData().toInt());
    // Choosing the format already in use does nothing, sparing a reread.
    if (chosen == file_.format) return;
    try {
        // Read into a local first, so a failed read leaves file_ and the table as they were.
        ImportedFile read = readImportFile(bytes_, chosen);
        model_->reset(); // the model refers to the entries being replaced
        wipe(file_.entries);
        file_ = std::move(read);
    } catch (const ImportError& e) {
        host_.dialogs.error(this, QString::fromUtf8(e.what()));
        // Puts the box back on the format file_ still holds.
        cmbFormat->setCurrentIndex(cmbFormat->findData(static_cast<int>(file_.format)));
        return;
    }
    replan();
}

void ImportPreviewDialog::replan() {
    const auto faultChoice = [](QComboBox* box) {
        return box->currentIndex() == 1 ? FaultChoice::Strip : FaultChoice::Skip;
    };
    choices_.of(FaultComma) = faultChoice(cmbComma);
    choices_.of(FaultNoCp932) = faultChoice(cmbNoCp932);
    choices_.of(FaultControl) = faultChoice(cmbControl);
    choices_.duplicate = static_cast<DuplicateChoice>(cmbDuplicate->currentIndex());
    choices_.genre = cmbGroup->currentIndex() == 1 ? GenreChoice::WholePath : GenreChoice::Last;
    // The box is disabled when no entry has nested genres, but its index is still read above.
    cmbGroup->setEnabled(hasNestedGenres(file_.entries));

    // The old plan is wiped before planImport's result replaces it, and the model is reset right
    // after, before any view reads the new rows.
    wipe(plan_);
    plan_ = planImport(file_.entries, list_, choices_, today_);
    model_->reset();
    std::string counts;
    // The file's remarks come first, one per line, then the plan's counts.
    for (const std::string& remark : file_.remarks)
        counts += remark + "\n";
    lblCounts->setText(QString::fromStdString(counts + describeCounts(plan_)));
    showDetail();
    // Importing is allowed only when at least one row would be added or replaced; a plan of skips
    // alone leaves the button disabled.
    btnImport->setEnabled(plan_.counts.added + plan_.counts.replaced > 0);
}

void ImportPreviewDialog::showDetail() {
    const QModelIndex current = tblRows->currentIndex();
    // With no current row, the first row is described; an empty table clears the label instead.
    const int row = current.isValid() ? current.row() : 0;
    if (row >= model_->rowCount()) {
        lblDetail->clear();
        return;
    }
    // Reads the model's display text for the detail and action columns; for row index 0 the label
    // begins with 1, and an empty detail is replaced by a stock sentence.
    const QString detail = model_->index(row, 4).data().toString();
    lblDetail->setText(
        QStringLiteral("%1 行目: %2 %3")
            .arg(row + 1)
            .arg(model_->index(row, 3).data().toString(),
                 detail.isEmpty() ? QStringLiteral("そのまま取り込みます。") : detail));
}
