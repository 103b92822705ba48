#include "gui/options/OptionsDialog.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "gui/main/Help.h"
#include "gui/main/PasswordChangeDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"
#include "gui/widgets/FormStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The controls that show an option each, and the option.
struct CheckBinding {
    QCheckBox* Ui::OptionsDialog::*box;
    bool Options::*value;
};
struct SpinBinding {
    QSpinBox* Ui::OptionsDialog::*box;
    int Options::*value;
};
using U = Ui::OptionsDialog;
const CheckBinding kChecks[] = {
    {&U::chkViewPW, &Options::viewPassword},
    {&U::chkViewPWEdit, &Options::showPasswordWhenEditing},
    {&U::chkEncrypt, &Options::encrypt},
    {&U::chkCopyPW, &Options::copyPasswordOnShow},
    {&U::chkCopySound, &Options::copySound},
    {&U::chkClipboardFree, &Options::clearClipboardAtEnd},
    {&U::chkAutoPW, &Options::autoPassword},
    {&U::chkLC, &Options::lowerCase},
    {&U::chkUC, &Options::upperCase},
    {&U::chkNumber, &Options::digits},
    {&U::chkMark, &Options::marks},
    {&U::chkList1, &Options::listLogin},
    {&U::chkList2, &Options::listPassword},
    {&U::chkList3, &Options::listWeb},
    {&U::chkList4, &Options::listMail},
    {&U::chkList5, &Options::listGenre},
    {&U::chkList6, &Options::listRegistered},
    {&U::chkList7, &Options::listUpdated},
};
const SpinBinding kSpins[] = {
    {&U::updViewPW, &Options::viewPasswordMsec},
    {&U::updClipboardClear, &Options::clipboardClearSeconds},
    {&U::updIdleLock, &Options::idleLockMinutes},
    {&U::updPWDigit, &Options::passwordLength},
};

} // namespace

OptionsDialog::OptionsDialog(Host& h, MainData& vault, QWidget* parent)
    : QDialog(parent), host(h), vault_(vault) {
    setupUi(this);
    FormStyle::setUpDialog(this, "Option", windowTitle(), FormStyle::uiFont());
    // The spin boxes' own edit boxes, named as the controls they are.
    for (const auto& [spin, name] : {std::pair{updViewPW, "txtViewPW"},
                                     {updClipboardClear, "txtClipboardClear"},
                                     {updIdleLock, "txtIdleLock"},
                                     {updPWDigit, "txtPWDigit"}})
        spin->findChild<QLineEdit*>()->setObjectName(QLatin1String(name));
    txtUseMark->setValidator(new LineValidator(txtUseMark));
    const auto captions = listColumnCaptions();
    QCheckBox* const columns[] = {chkList1, chkList2, chkList3, chkList4,
                                  chkList5, chkList6, chkList7};
    for (std::size_t i = 0; i < captions.size(); ++i)
        columns[i]->setText(captions[i]);

    // Enter presses the focused button; in any other control it presses OK.
    connect(btnOK, &QPushButton::clicked, this, &OptionsDialog::btnOKClick);
    connect(btnDefault, &QPushButton::clicked, this, &OptionsDialog::btnDefaultClick);
    connect(btnCancel, &QPushButton::clicked, this, &OptionsDialog::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &OptionsDialog::btnHelpClick);
    connect(btnChangePW, &QPushButton::clicked, this, &OptionsDialog::btnChangePWClick);
    connect(chkEncrypt, &QCheckBox::clicked, this, &OptionsDialog::chkEncryptClick);

    Options shown = host.options;
    // The box shows the vault, not the options file (which may be older than the data file,
    // or gone).
    shown.encrypt = vault_.DataFileSealed;
    showOptions(shown);
}

void OptionsDialog::showOptions(const Options& o) {
    for (const CheckBinding& b : kChecks)
        (this->*b.box)->setChecked(o.*b.value);
    for (const SpinBinding& b : kSpins)
        (this->*b.box)->setValue(o.*b.value);
    txtUseMark->setText(toQString(o.markText));
}

Options OptionsDialog::options() const {
    Options o = host.options;
    for (const CheckBinding& b : kChecks)
        o.*b.value = (this->*b.box)->isChecked();
    for (const SpinBinding& b : kSpins)
        o.*b.value = (this->*b.box)->value();
    o.markText = toAnsi(txtUseMark->text()).value_or(std::string());
    return o;
}

std::array<QString, 7> listColumnCaptions() {
    return {QStringLiteral("ﾛｸﾞｲﾝ名"),  QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), QStringLiteral("URL"),
            QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), QStringLiteral("ｼﾞｬﾝﾙ"),   QStringLiteral("登録日"),
            QStringLiteral("更新日")};
}

void loadOptions(Host& host, QWidget* parent) {
    try {
        host.options = readOptionsFile(dataPath(host.AppDir, "option.dat"), host.options);
    } catch (const std::exception& e) {
        // The values stay; the file is not touched.
        host.dialogs.error(parent, QString::fromUtf8(e.what()));
    }
}

bool saveOptions(Host& host, const Options& options, QWidget* parent) {
    try {
        writeOptionsFile(dataPath(host.AppDir, "option.dat"), options);
        return true;
    } catch (const std::exception& e) {
        host.dialogs.error(parent, QString::fromUtf8(e.what()));
        return false;
    }
}

void OptionsDialog::btnOKClick() {
    // A comma would end up in generated passwords, which the entry line cuts at its commas
    // (the generator leaves it out in any case; here the user learns why).
    if (txtUseMark->text().contains(QLatin1Char(','))) {
        host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("使用記号に「,」(ｶﾝﾏ)は使えません。「,」を消して下さい。"), Dialogs::Ok);
        txtUseMark->setFocus();
        return;
    }
    const Options chosen = options();
    if (!saveOptions(host, chosen, this)) return;
    host.options = chosen;
    // Only here does the user's choice change the vault; the next save writes it so.
    if (vault_.DataFileSealed != chosen.encrypt) {
        vault_.DataFileSealed = chosen.encrypt;
        vault_.DataModified = true;
        // Only the sealed file keeps the notes, the codes and the exact values; the user has
        // agreed to lose them (chkEncryptClick).
        if (!chosen.encrypt) {
            vault_.EntryList.dropExtras();
            vault_.StartupList.dropExtras();
        }
    }
    accept();
}

void OptionsDialog::btnCancelClick() {
    reject();
}

void OptionsDialog::btnDefaultClick() {
    showOptions(options().withFactoryValues());
}

void OptionsDialog::btnChangePWClick() {
    PasswordChangeDialog dialog(host, vault_, this, chkEncrypt->isChecked());
    host.dialogs.showModal(dialog);
}

void OptionsDialog::chkEncryptClick() {
    if (!chkEncrypt->isChecked()) {
        // Turned off: what only the sealed file keeps would be lost at OK.
        const ExtrasCount count = countExtras(vault_.EntryList);
        if (count.entries == 0 || !vault_.DataFileSealed) return;
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの暗号化をやめると、%1 件の項目から次のものが失われます。"
                           "\r\n\r\nﾒﾓ: %2 件\r\nﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ: %3 件\r\n"
                           "ｶﾝﾏ・改行・保存できない文字を含む値: %4 件 (それらの文字を除いた値が"
                           "残ります)\r\n\r\n暗号化をやめますか？")
                .arg(count.entries)
                .arg(count.notes)
                .arg(count.codes)
                .arg(count.exactValues),
            Dialogs::Yes | Dialogs::No);
        if (answer != Dialogs::Yes) chkEncrypt->setChecked(true);
        return;
    }
    if (!vault_.MasterPassword.empty()) return;
    chkEncrypt->setChecked(false);
    host.dialogs.notice(this,
                        QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを暗号化するには、先に「起動時のﾊﾟｽﾜｰﾄﾞの変更」"
                                       "でﾊﾟｽﾜｰﾄﾞを設定して下さい。"));
}

void OptionsDialog::btnHelpClick() {
    showHelp(host, this, HelpTopic::Options);
}
