/*
 * Builds the export choices and keeps the chosen format's losses in view. The format list holds
 * only the formats that can be written, each item carrying its format id as data. The scope list
 * has a second item only when a genre is shown. formatChosen runs once from the constructor and
 * again on every format change. Each time it rewrites lblLost with the fields the format drops and
 * its notes on mail addresses and full web addresses.
 */
#include "gui/import/ExportDialog.h"

#include "core/entries/EntryData.h"
#include "core/import/Formats.h"
#include "gui/widgets/FormStyle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

using FormStyle::make;
using namespace imports;

ExportDialog::ExportDialog(const QString& shownGenre, std::size_t all, std::size_t shown,
                           QWidget* parent, bool notesOrCodes)
    : QDialog(parent), notesOrCodes_(notesOrCodes) {
    FormStyle::setUpDialog(this, "ExportDialog", QStringLiteral("他のｿﾌﾄ向けの書き出し"),
                           FormStyle::dialogFont());

    cmbFormat = make<QComboBox>(this, "cmbFormat");
    // The id is stored as item data so that format() reads the format back from the current item,
    // whatever its position in the list.
    for (const FormatInfo& info : allFormats())
        if (info.writable())
            cmbFormat->addItem(QString::fromUtf8(info.exportName), static_cast<int>(info.id));
    cmbScope = make<QComboBox>(this, "cmbScope");
    cmbScope->addItem(QStringLiteral("すべての項目（%1 件）").arg(all));
    if (!shownGenre.isEmpty())
        cmbScope->addItem(
            QStringLiteral("表示中のｼﾞｬﾝﾙ「%1」の項目（%2 件）").arg(shownGenre).arg(shown));
    // With no genre shown there is only one item and nothing to choose, so the box is disabled and
    // shownGenreOnly() stays false.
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

    connect(cmbFormat, &QComboBox::currentIndexChanged, this, &ExportDialog::formatChosen);
    connect(btnExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal fires only on later changes, so the first format's text is set here by hand.
    formatChosen();
    cmbFormat->setFocus();
}

Format ExportDialog::format() const {
    return static_cast<Format>(cmbFormat->currentData().toInt());
}

bool ExportDialog::shownGenreOnly() const {
    // Index 1 is the genre item, which exists only when a non-empty genre name was passed.
    return cmbScope->currentIndex() == 1;
}

void ExportDialog::formatChosen() {
    static const char* const names[] = {"ﾀｲﾄﾙ",  "ﾛｸﾞｲﾝ名", "ﾊﾟｽﾜｰﾄﾞ", "ｳｪﾌﾞｻｲﾄ", "ﾒｰﾙｱﾄﾞﾚｽ",
                                        "ｼﾞｬﾝﾙ", "登録日",  "更新日",  "ﾒﾓ",      "ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ"};
    // Each lost field number indexes names, so the table must reach LostOtp; numbers from
    // FieldCount up are left out below unless notesOrCodes_ is set.
    static_assert(std::size(names) == LostOtp + 1);
    const FormatInfo& info = formatInfo(format());
    QStringList lost;
    for (int field : info.lostFields)
        // The note and the one-time password only where there are any.
        if (field < FieldCount || notesOrCodes_) lost << QString::fromUtf8(names[field]);
    // If lostFields held one entry field and the note, the text names both joined by ・ when
    // notesOrCodes_ is set, and only the field otherwise; an empty list gives the sentence that
    // everything is written.
    QString text = lost.isEmpty()
                       ? QStringLiteral("この形式には、すべての項目が書き出されます。")
                       : QStringLiteral("この形式には置き場所がないため、%1 は書き出されません。")
                             .arg(lost.join(QStringLiteral("・")));
    // These sentences are appended to the lost-field sentence, so one label can carry up to three
    // sentences.
    if (info.mail == MailPlace::Notes)
        text += QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽはメモ欄に「メールアドレス: 」の行として書き出されます。");
    // Browsers take a saved password only with a full address ("https://...").
    if (info.needsFullAddress)
        text += QStringLiteral("ﾌﾞﾗｳｻﾞｰは、ｳｪﾌﾞｻｲﾄが「https://」などで始まらない項目を"
                               "読み込まないことがあります。");
    lblLost->setText(text);
}
