/*
 * Builds the export dialog. The user picks a target format and, when a genre is shown, whether to
 * write only that genre's entries. Below the choices, a note lists the fields the chosen format
 * has no place for. The caller reads format() and shownGenreOnly() once the dialog is accepted.
 * formatChosen runs once from the constructor and again at each change of format, so the note
 * always matches the format box.
 */
#include "gui/import/frmExport.h"

#include "core/entries/EntryData.h"
#include "gui/main/FormStyle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using FormStyle::make;
using namespace imports;

TExport::TExport(const QString& shownGenre, std::size_t all, std::size_t shown, QWidget* parent)
    : QDialog(parent) {
    FormStyle::setUpDialog(this, "TExport", QStringLiteral("他のｿﾌﾄ向けの書き出し"),
                           FormStyle::dialogFont());

    cmbFormat = make<QComboBox>(this, "cmbFormat");
    // Each item keeps its ExportFormat as int data, so format() maps back by data and not by the
    // item's position in the box.
    for (ExportFormat format : AllExportFormats)
        cmbFormat->addItem(QString::fromUtf8(exportFormatName(format)), static_cast<int>(format));
    cmbScope = make<QComboBox>(this, "cmbScope");
    cmbScope->addItem(QStringLiteral("すべての項目（%1 件）").arg(all));
    // The second scope item exists only when a genre is shown. With just one item the box is
    // disabled and index 0 stays current, so shownGenreOnly() is false.
    if (!shownGenre.isEmpty())
        cmbScope->addItem(
            QStringLiteral("表示中のｼﾞｬﾝﾙ「%1」の項目（%2 件）").arg(shownGenre).arg(shown));
    cmbScope->setEnabled(cmbScope->count() > 1);

    auto* form = new QFormLayout;
    const auto row = [&](const char* caption, QWidget* field) {
        FormStyle::addFormRow(form, this, caption, field);
    };
    row("形式(&F):", cmbFormat);
    row("書き出す項目(&R):", cmbScope);

    lblLost = make<QLabel>(this, "lblLost");
    lblLost->setWordWrap(true);
    auto* warning =
        new QLabel(QStringLiteral("書き出したﾌｧｲﾙには、パスワードが暗号化されずに書き込まれます。"
                                  "移行が終わったら、すぐに消してください。"),
                   this);
    warning->setWordWrap(true);

    btnExport = make<QPushButton>(this, "btnExport", QStringLiteral("書き出す(&E)"));
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnExport, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    btnExport->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblLost);
    layout->addWidget(warning);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    connect(cmbFormat, &QComboBox::currentIndexChanged, this, &TExport::formatChosen);
    connect(btnExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The items were added before the connect, so no change reached the slot; without this call
    // the note would stay empty until the first change of format.
    formatChosen();
    cmbFormat->setFocus();
}

ExportFormat TExport::format() const {
    return static_cast<ExportFormat>(cmbFormat->currentData().toInt());
}

bool TExport::shownGenreOnly() const {
    // Index 1 is the genre item, which exists only when shownGenre was not empty.
    return cmbScope->currentIndex() == 1;
}

void TExport::formatChosen() {
    // Indexed by the field numbers that fieldsLostBy returns, so the captions must stay in the
    // order of those numbers.
    static const char* const names[FieldCount] = {"ﾀｲﾄﾙ",     "ﾛｸﾞｲﾝ名", "ﾊﾟｽﾜｰﾄﾞ", "ｳｪﾌﾞｻｲﾄ",
                                                  "ﾒｰﾙｱﾄﾞﾚｽ", "ｼﾞｬﾝﾙ",   "登録日",  "更新日"};
    QStringList lost;
    for (int field : fieldsLostBy(format()))
        lost << QString::fromUtf8(names[field]);
    // Every format but Firefox CSV is described as carrying the mail address in the notes, so that
    // sentence is added for all of them.
    const bool mailInNotes = format() != ExportFormat::FirefoxCsv;
    QString text = lost.isEmpty()
                       ? QStringLiteral("この形式には、すべての項目が書き出されます。")
                       : QStringLiteral("この形式には置き場所がないため、%1 は書き出されません。")
                             .arg(lost.join(QStringLiteral("・")));
    if (mailInNotes)
        text += QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽはメモ欄に「メールアドレス: 」の行として書き出されます。");
    // Browsers take a saved password only with a full address ("https://...").
    if (format() == ExportFormat::ChromeCsv || format() == ExportFormat::FirefoxCsv)
        text += QStringLiteral("ﾌﾞﾗｳｻﾞｰは、ｳｪﾌﾞｻｲﾄが「https://」などで始まらない項目を"
                               "読み込まないことがあります。");
    lblLost->setText(text);
}
