/*
 * Builds the options dialog in code, fills its controls from the host's options, and on OK writes
 * what they show to option.dat before adopting it. The constructor lays out four groups in two
 * columns and then fills them through showOptions. It starts from a copy of host.options whose
 * encrypt flag is taken from the vault. options() reads the controls back over a copy of
 * host.options, so settings without a control keep their values. btnOKClick refuses a comma in the
 * mark text and saves; only after a successful save does it update host.options and, when the
 * encryption choice differs, the vault. loadOptions and saveOptions wrap the options file and
 * report failures through the host's dialogs.
 */
#include "gui/options/frmOption.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "gui/main/FormStyle.h"
#include "gui/main/Help.h"
#include "gui/main/frmPasswordChange.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using FormStyle::make;

namespace {

// Stores the new check box in the caller's member and also returns it, so one expression both
// fills the field and hands the widget to a layout; the caption is read as UTF-8.
QCheckBox* check(QWidget* parent, QCheckBox*& member, const char* name, const char* caption) {
    member = make<QCheckBox>(parent, name, QString::fromUtf8(caption));
    return member;
}

// An up-down control with its edit box (the spin box's own line edit, named too).
QSpinBox* upDown(QWidget* parent, QSpinBox*& member, QLineEdit*& edit, const char* name,
                 const char* editName, int low, int high) {
    member = make<QSpinBox>(parent, name);
    // The range bounds what value() can later give to options(): QSpinBox clamps any value outside
    // it that setValue receives.
    member->setRange(low, high);
    // The spin box's own line edit is found by type and named, so the edit field can be looked up
    // by object name like the spin box itself.
    edit = member->findChild<QLineEdit*>();
    edit->setObjectName(QLatin1String(editName));
    return member;
}

} // namespace

TOption::TOption(Host& h, MainData& vault, QWidget* parent)
    : QDialog(parent), host(h), vault_(vault) {
    FormStyle::setUpDialog(this, "Option", QStringLiteral("ｵﾌﾟｼｮﾝ"), FormStyle::uiFont());

    grpSecurity = make<QGroupBox>(this, "grpSecurity", QStringLiteral("ｾｷｭﾘﾃｨ"));
    auto* security = new QGridLayout(grpSecurity);
    security->addWidget(
        check(grpSecurity, chkViewPW, "chkViewPW", "Shift+Enterｷｰで一瞬ﾊﾟｽﾜｰﾄﾞ表示"), 0, 0, 1,
        2);
    // The password is shown for 1 to 32767 milliseconds; unlike the clipboard and idle-lock delays
    // below, 0 is not in this range.
    security->addWidget(upDown(grpSecurity, updViewPW, txtViewPW, "updViewPW", "txtViewPW", 1,
                               32767),
                        1, 0);
    security->addWidget(new QLabel(QStringLiteral("msec"), grpSecurity), 1, 1);
    security->addWidget(
        check(grpSecurity, chkViewPWEdit, "chkViewPWEdit", "編集時にﾊﾟｽﾜｰﾄﾞを表示する"), 2, 0, 1,
        2);
    // A flat button inside the security group; it opens the password change dialog through
    // btnChangePWClick.
    btnChangePW =
        make<QPushButton>(grpSecurity, "btnChangePW", QStringLiteral("起動時のﾊﾟｽﾜｰﾄﾞの変更"));
    btnChangePW->setFlat(true);
    security->addWidget(btnChangePW, 3, 0, 1, 2);
    security->addWidget(
        check(grpSecurity, chkEncrypt, "chkEncrypt", "ﾃﾞｰﾀﾌｧｲﾙをﾊﾟｽﾜｰﾄﾞで暗号化する"), 4, 0, 1, 2);
    security->addWidget(new QLabel(QStringLiteral("・ｺﾋﾟｰ後にｸﾘｯﾌﾟﾎﾞｰﾄﾞを消去（0はしない）"),
                                   grpSecurity),
                        5, 0, 1, 2);
    // The clipboard delay allows 0 to 3600 seconds.
    security->addWidget(upDown(grpSecurity, updClipboardClear, txtClipboardClear,
                               "updClipboardClear", "txtClipboardClear", 0, 3600),
                        6, 0);
    security->addWidget(new QLabel(QStringLiteral("秒後"), grpSecurity), 6, 1);
    security->addWidget(
        new QLabel(QStringLiteral("・操作がないときに自動でﾛｯｸ（0はしない）"), grpSecurity), 7, 0,
        1, 2);
    // The idle lock allows 0 to 1440 minutes, which is one day.
    security->addWidget(
        upDown(grpSecurity, updIdleLock, txtIdleLock, "updIdleLock", "txtIdleLock", 0, 1440),
        8, 0);
    security->addWidget(new QLabel(QStringLiteral("分後"), grpSecurity), 8, 1);

    grpGeneral = make<QGroupBox>(this, "grpGeneral", QStringLiteral("一般設定"));
    auto* general = new QVBoxLayout(grpGeneral);
    general->addWidget(
        check(grpGeneral, chkCopyPW, "chkCopyPW", "ﾃﾞｰﾀが表示されると同時にﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ"));
    general->addWidget(
        check(grpGeneral, chkCopySound, "chkCopySound", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしたら音を鳴らす"));
    general->addWidget(check(grpGeneral, chkClipboardFree, "chkClipboardFree",
                             "ｱﾌﾟﾘｹｰｼｮﾝ終了時にｸﾘｯﾌﾟﾎﾞｰﾄﾞを解放"));

    grpAutoPW = make<QGroupBox>(this, "grpAutoPW", QStringLiteral("自動生成"));
    auto* autoPW = new QGridLayout(grpAutoPW);
    autoPW->addWidget(
        check(grpAutoPW, chkAutoPW, "chkAutoPW", "新規作成時に自動的にﾊﾟｽﾜｰﾄﾞを生成"), 0, 0, 1,
        4);
    autoPW->addWidget(check(grpAutoPW, chkLC, "chkLC", "a-z"), 1, 0);
    autoPW->addWidget(check(grpAutoPW, chkUC, "chkUC", "A-Z"), 1, 1);
    autoPW->addWidget(check(grpAutoPW, chkNumber, "chkNumber", "0-9"), 1, 2);
    autoPW->addWidget(check(grpAutoPW, chkMark, "chkMark", "Mark"), 1, 3);
    autoPW->addWidget(new QLabel(QStringLiteral("・生成するﾊﾟｽﾜｰﾄﾞの桁数（0はﾗﾝﾀﾞﾑ）"), grpAutoPW),
                      2, 0, 1, 4);
    // The password length spans two of the four columns and allows 0 to 100.
    autoPW->addWidget(
        upDown(grpAutoPW, updPWDigit, txtPWDigit, "updPWDigit", "txtPWDigit", 0, 100), 3, 0, 1,
        2);
    autoPW->addWidget(new QLabel(QStringLiteral("・使用記号"), grpAutoPW), 4, 0, 1, 4);
    txtUseMark = make<QLineEdit>(grpAutoPW, "txtUseMark");
    // LineValidator drops control characters and refuses characters without a CP932 form, so
    // toAnsi in options() normally succeeds for this field. A comma passes the validator and is
    // caught by btnOKClick instead.
    txtUseMark->setValidator(new LineValidator(txtUseMark));
    autoPW->addWidget(txtUseMark, 5, 0, 1, 4);

    grpList = make<QGroupBox>(this, "grpList", QStringLiteral("一括ﾘｽﾄ"));
    auto* list = new QGridLayout(grpList);
    // Pointers to the members let the loop assign the seven fields by index. Their order must
    // match listColumnCaptions and the listLogin to listUpdated order read back in options().
    QCheckBox** columns[] = {&chkList1, &chkList2, &chkList3, &chkList4,
                             &chkList5, &chkList6, &chkList7};
    const auto captions = listColumnCaptions();
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "chkList" + QByteArray::number(i + 1);
        *columns[i] = make<QCheckBox>(grpList, name.constData(), captions[std::size_t(i)]);
        // Index i goes to row i/2, column i%2, so the seventh box (i = 6) sits alone in row 3,
        // column 0.
        list->addWidget(*columns[i], i / 2,
                        i % 2);
    }

    // Enter presses the focused button; in any other control it presses OK.
    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnDefault = make<QPushButton>(this, "btnDefault", QStringLiteral("&Default"));
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Cancel"));
    btnHelp = make<QPushButton>(this, "btnHelp", QStringLiteral("&Help"));
    // btnChangePW takes autoDefault too, although it sits in the security group rather than the
    // button row.
    for (QPushButton* b : {btnOK, btnDefault, btnCancel, btnHelp, btnChangePW})
        b->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TOption::btnOKClick);
    connect(btnDefault, &QPushButton::clicked, this, &TOption::btnDefaultClick);
    connect(btnCancel, &QPushButton::clicked, this, &TOption::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TOption::btnHelpClick);
    connect(btnChangePW, &QPushButton::clicked, this, &TOption::btnChangePWClick);
    // clicked, unlike toggled, is emitted only for user action, so the setChecked calls in
    // showOptions and chkEncryptClick do not re-enter chkEncryptClick.
    connect(chkEncrypt, &QCheckBox::clicked, this, &TOption::chkEncryptClick);

    auto* columnsLayout = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(grpSecurity);
    left->addWidget(grpGeneral);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(grpAutoPW);
    right->addWidget(grpList);
    right->addStretch();
    columnsLayout->addLayout(left);
    columnsLayout->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnOK, btnDefault, btnCancel, btnHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columnsLayout);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Options shown = host.options;
    // The box shows the vault, not the options file (which may be older than the data file,
    // or gone).
    shown.encrypt = vault_.DataFileSealed;
    showOptions(shown);
}

// Spin boxes clamp out-of-range values. For example, a stored viewPasswordMsec of 0 shows as 1,
// and options() then reads back 1.
void TOption::showOptions(const Options& o) {
    chkViewPW->setChecked(o.viewPassword);
    updViewPW->setValue(o.viewPasswordMsec);
    chkViewPWEdit->setChecked(o.showPasswordWhenEditing);
    chkEncrypt->setChecked(o.encrypt);
    updClipboardClear->setValue(o.clipboardClearSeconds);
    updIdleLock->setValue(o.idleLockMinutes);
    chkCopyPW->setChecked(o.copyPasswordOnShow);
    chkCopySound->setChecked(o.copySound);
    chkClipboardFree->setChecked(o.clearClipboardAtEnd);
    chkAutoPW->setChecked(o.autoPassword);
    chkLC->setChecked(o.lowerCase);
    chkUC->setChecked(o.upperCase);
    chkNumber->setChecked(o.digits);
    chkMark->setChecked(o.marks);
    updPWDigit->setValue(o.passwordLength);
    // markText is held as CP932 bytes and is converted here for display.
    txtUseMark->setText(toQString(o.markText));
    const auto columns = o.listColumns();
    QCheckBox* const boxes[] = {chkList1, chkList2, chkList3, chkList4, chkList5, chkList6, chkList7};
    // The list boxes are filled in the order of listColumns(), chkList1 first.
    for (std::size_t i = 0; i < columns.size(); ++i)
        boxes[i]->setChecked(columns[i]);
}

// Starting from host.options rather than from defaults keeps every setting without a control here
// unchanged.
Options TOption::options() const {
    Options o = host.options;
    o.viewPassword = chkViewPW->isChecked();
    o.viewPasswordMsec = updViewPW->value();
    o.showPasswordWhenEditing = chkViewPWEdit->isChecked();
    o.encrypt = chkEncrypt->isChecked();
    o.clipboardClearSeconds = updClipboardClear->value();
    o.idleLockMinutes = updIdleLock->value();
    o.copyPasswordOnShow = chkCopyPW->isChecked();
    o.copySound = chkCopySound->isChecked();
    o.clearClipboardAtEnd = chkClipboardFree->isChecked();
    o.autoPassword = chkAutoPW->isChecked();
    o.lowerCase = chkLC->isChecked();
    o.upperCase = chkUC->isChecked();
    o.digits = chkNumber->isChecked();
    o.marks = chkMark->isChecked();
    o.passwordLength = updPWDigit->value();
    // A mark text containing a character with no CP932 form becomes an empty string rather than
    // failing.
    o.markText = toAnsi(txtUseMark->text()).value_or(std::string());
    o.listLogin = chkList1->isChecked();
    o.listPassword = chkList2->isChecked();
    o.listWeb = chkList3->isChecked();
    o.listMail = chkList4->isChecked();
    o.listGenre = chkList5->isChecked();
    o.listRegistered = chkList6->isChecked();
    o.listUpdated = chkList7->isChecked();
    return o;
}

// The order matches chkList1 to chkList7 and the listLogin to listUpdated fields.
std::array<QString, 7> listColumnCaptions() {
    return {QStringLiteral("ﾛｸﾞｲﾝ名"), QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"),  QStringLiteral("URL"),
            QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), QStringLiteral("ｼﾞｬﾝﾙ"), QStringLiteral("登録日"),
            QStringLiteral("更新日")};
}

void loadOptions(Host& host, QWidget* parent) {
    try {
        // The current options are passed in with the path. If an exception is thrown, host.options
        // is never assigned, so the earlier values stay.
        host.options = readOptionsFile(dataPath(host.AppDir, "option.dat"), host.options);
    } catch (const std::exception& e) {
        // The values stay; the file is not touched.
        host.dialogs.error(parent, QString::fromUtf8(e.what()));
    }
}

bool saveOptions(Host& host, const Options& options, QWidget* parent) {
    try {
        // The options are written to option.dat under AppDir, the same file loadOptions reads.
        writeOptionsFile(dataPath(host.AppDir, "option.dat"), options);
        return true;
    } catch (const std::exception& e) {
        // Failing callers only need to stop: the error has already been shown over parent.
        host.dialogs.error(parent, QString::fromUtf8(e.what()));
        return false;
    }
}

void TOption::btnOKClick() {
    // A comma would end up in generated passwords, which the entry line cuts at its commas
    // (the generator leaves it out in any case; here the user learns why).
    if (txtUseMark->text().contains(QLatin1Char(','))) {
        host.dialogs.message(this, Dialogs::Box::Warning,
                             QStringLiteral("使用記号に「,」(ｶﾝﾏ)は使えません。「,」を消して下さい。"),
                             Dialogs::Ok);
        txtUseMark->setFocus();
        return;
    }
    // options() is read once, so the values saved and the values adopted are the same.
    const Options chosen = options();
    // A failed save leaves host.options and the vault unchanged and keeps the dialog open.
    if (!saveOptions(host, chosen, this)) return;
    host.options = chosen;
    // Only here does the user's choice change the vault; the next save writes it so.
    if (vault_.DataFileSealed != chosen.encrypt) {
        vault_.DataFileSealed = chosen.encrypt;
        // The vault is marked modified only when the sealing actually changes; choosing the same
        // value again leaves DataModified as it was.
        vault_.DataModified = true;
    }
    accept();
}

void TOption::btnCancelClick() {
    reject();
}

void TOption::btnDefaultClick() {
    // Starts from what the controls show, not the saved options; nothing is written until OK.
    showOptions(options().withFactoryValues());
}

void TOption::btnChangePWClick() {
    // The box's current state is passed, not the saved option, so the password dialog sees an
    // encryption choice that OK has not yet confirmed.
    TPasswordChange dialog(host, vault_, this, chkEncrypt->isChecked());
    host.dialogs.showModal(dialog);
}

void TOption::chkEncryptClick() {
    // Only a box just checked while the vault has no master password is undone. Unchecking it, or
    // checking it with a password set, is left alone.
    if (!chkEncrypt->isChecked() || !vault_.MasterPassword.empty()) return;
    chkEncrypt->setChecked(false);
    host.dialogs.notice(this, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを暗号化するには、先に「起動時のﾊﾟｽﾜｰﾄﾞの変更」"
                                             "でﾊﾟｽﾜｰﾄﾞを設定して下さい。"));
}

void TOption::btnHelpClick() {
    showHelp(host, this, HelpTopic::Options);
}
