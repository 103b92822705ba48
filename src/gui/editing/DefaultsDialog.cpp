/*
 * The dialog that edits the defaults string. Four entry fields sit at fixed positions, with an
 * AutoPassword tab beside the password box. setFields fills the fields from ParseDef items and
 * remembers both the bytes and the shown text. FormShow refills their choice lists when the
 * program shows the dialog, and btnOKClick joins the four values with commas back into the vault's
 * DataHeader. Closing the dialog in any way ends a running generation.
 */
#include "gui/editing/DefaultsDialog.h"

#include "core/entries/EntryData.h"
#include "gui/editing/AutoPassword.h"
#include "gui/editing/EntryField.h"
#include "gui/main/Help.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/widgets/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <tuple>

using FormStyle::make;

namespace {

// A fixed client size; the widgets are placed by absolute geometry, not by a layout.
constexpr int kClientWidth = 329;
constexpr int kClientHeight = 297;
constexpr int kBoxLeft = 16;
constexpr int kBoxWidth = 297;
// A field caption and its box below it take this much height.
constexpr int kFieldStep = 50;

} // namespace

DefaultsDialog::DefaultsDialog(Host& h, MainData& v, QWidget* parent)
    : QDialog(parent), host(h), vault(v) {
    FormStyle::setUpDialog(this, "DefaultsDialog", QStringLiteral("ﾃﾞﾌｫﾙﾄ設定"),
                           FormStyle::dialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    int top = 16;
    // Each call puts a caption at top and the box 20 pixels below it, then moves top down by
    // kFieldStep, so the four captions land at 16, 66, 116 and 166.
    auto field = [&](const char* name, const char* caption, int width) {
        FormStyle::fieldLabel(this, caption, QRect(kBoxLeft, top, 80, 18));
        auto* box = make<QComboBox>(this, name);
        makeEntryField(box);
        box->setGeometry(kBoxLeft, top + 20, width, 22);
        top += kFieldStep;
        return box;
    };
    cmbLogin = field("cmbLogin", "ﾛｸﾞｲﾝ名", kBoxWidth);
    // Read before the password field is made: top is 66 then, so passwordTop is 86, the password
    // box's own top.
    const int passwordTop = top + 20;
    // The box is 60 pixels narrower (237), which leaves room for the tab.
    cmbPassword = field("cmbPassword", "ﾊﾟｽﾜｰﾄﾞ", kBoxWidth - 60);
    cmbMail = field("cmbMail", "ﾒｰﾙｱﾄﾞﾚｽ", kBoxWidth);
    cmbGenre = field("cmbGenre", "ｼﾞｬﾝﾙ", kBoxWidth);

    // The password is shown in clear only when the options say so while editing.
    makePasswordBox(cmbPassword, host.clipboard, host.options.showPasswordWhenEditing);

    // The tab's left edge, 16 + 297 - 56 = 257, sits just right of the password box, which ends at
    // 16 + 237 = 253.
    std::tie(imgAutoPW, lblAutoPW) =
        FormStyle::makeTab(this, "imgAutoPW", "lblAutoPW", "自動",
                           "ﾊﾟｽﾜｰﾄﾞを自動生成します。もう一度ｸﾘｯｸすると止まります。",
                           QRect(kBoxLeft + kBoxWidth - 56, passwordTop + 1, 56, 20));
    tmrAutoPW = new QTimer(this);
    tmrAutoPW->setObjectName(QStringLiteral("tmrAutoPW"));
    autoPassword = new AutoPassword(host, cmbPassword, lblAutoPW, tmrAutoPW, this);
    connect(lblAutoPW, &ClickLabel::clicked, autoPassword, &AutoPassword::lblAutoPWClick);
    connect(imgAutoPW, &ClickLabel::clicked, autoPassword, &AutoPassword::lblAutoPWClick);

    lblNote = make<QLabel>(this, "lblNote",
                           QStringLiteral("※ここで指定しておくと、新規追加時にデフォルトで入力"
                                          "されるようになります。一括リストでも同じです。"));
    lblNote->setWordWrap(true);
    // After four fields top is 216, so the note spans 216 to 248, above the buttons at 256.
    lblNote->setGeometry(kBoxLeft, top, kBoxWidth, 32);

    // No default button: Enter moves from control to control and never closes the dialog.
    new FormKeyPreview(this);
    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setGeometry(55, 256, 80, 25);
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Cancel"));
    btnCancel->setGeometry(144, 256, 80, 25);
    btnHelp = make<QPushButton>(this, "btnHelp", QStringLiteral("&Help"));
    btnHelp->setGeometry(233, 256, 80, 25);
    // Both flags are cleared so that no button becomes a default that Enter would press.
    for (QPushButton* button : {btnOK, btnCancel, btnHelp}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The chain Tab follows: the four fields, then OK, Cancel and Help.
    setTabOrder(cmbLogin, cmbPassword);
    setTabOrder(cmbPassword, cmbMail);
    setTabOrder(cmbMail, cmbGenre);
    setTabOrder(cmbGenre, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    connect(btnOK, &QPushButton::clicked, this, &DefaultsDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &DefaultsDialog::btnHelpClick);
    // However the dialog ends, a running generation ends with it.
    connect(this, &QDialog::finished, this, [this] {
        // lblAutoPWClick is used rather than a plain mode change so that the caption also goes
        // back to kAutomatic; the stop after it covers any other mode.
        if (autoPassword->AutoPWMode == AutoPassword::Continuous) autoPassword->lblAutoPWClick();
        tmrAutoPW->stop();
    });

    // No explicit place: shown with a parent, QDialog centres the dialog on it.
    cmbLogin->setFocus();
}

void DefaultsDialog::setFields(const std::vector<std::string>& items) {
    // items.at throws std::out_of_range when there are fewer than four items; items beyond the
    // fourth are ignored.
    const std::array<QComboBox*, 4> boxes = {cmbLogin, cmbPassword, cmbMail, cmbGenre};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setEditText(toQString(items.at(i)));
        original_[i] = items[i];
        // shown_ keeps the text the box shows right after filling, not the bytes, so btnOKClick
        // can tell an untouched box from an edited one.
        shown_[i] = boxes[i]->currentText();
    }
}

void DefaultsDialog::FormShow() {
    fillChoices(cmbLogin, vault.LoginList());
    fillChoices(cmbPassword, vault.PasswordList());
    fillChoices(cmbMail, vault.MailList());
    fillChoices(cmbGenre, vault.GenreList());
}

void DefaultsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system; the lists are rebuilt only when the
    // program itself shows the dialog.
    if (!event->spontaneous()) FormShow();
}

void DefaultsDialog::btnOKClick() {
    const std::array<QComboBox*, 4> boxes = {cmbLogin, cmbPassword, cmbMail, cmbGenre};
    std::string defaults;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i > 0) defaults += ',';
        // The values are joined with commas. Typed commas are removed by the field validator, so
        // ParseDef splits the result back into four items.
        defaults += keepOrConvert(original_[i], shown_[i], boxes[i]->currentText());
    }
    vault.DataHeader = std::move(defaults);
    vault.DataModified = true;
    // The options are saved here too, as they stand.
    saveOptions(host, host.options, this);
    accept();
}

void DefaultsDialog::btnHelpClick() {
    showHelp(host, this, HelpTopic::Defaults);
}
