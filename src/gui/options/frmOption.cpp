#include "gui/options/frmOption.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "gui/main/FormStyle.h"
#include "gui/main/frmMain.h"
#include "gui/main/frmPasswordChange.h"
#include "gui/options/SaveProp.h"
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

TOption* Option = nullptr;

using FormStyle::make;

namespace {

const QString kFactoryMarks = QStringLiteral("!#$%\\@");
constexpr int kFactoryViewPW = 500;

// A check box whose tag holds its factory state, which is also its state as designed.
QCheckBox* check(QWidget* parent, QCheckBox*& member, const char* name, const char* caption,
                 int tag) {
    member = make<QCheckBox>(parent, name, QString::fromUtf8(caption));
    member->setProperty("Tag", tag);
    member->setChecked(tag == 1);
    return member;
}

// An up-down control with its edit box (the spin box's own line edit, named too).
QSpinBox* upDown(QWidget* parent, QSpinBox*& member, QLineEdit*& edit, const char* name,
                 const char* editName, int low, int high, int value) {
    member = make<QSpinBox>(parent, name);
    member->setRange(low, high);
    member->setValue(value);
    edit = member->findChild<QLineEdit*>();
    edit->setObjectName(QLatin1String(editName));
    return member;
}

} // namespace

TOption::TOption(Host& h, QWidget* parent) : QDialog(parent), host(h) {
    Option = this;
    FormStyle::setUpDialog(this, "Option", QStringLiteral("ｵﾌﾟｼｮﾝ"), FormStyle::uiFont());

    grpSecurity = make<QGroupBox>(this, "grpSecurity", QStringLiteral("ｾｷｭﾘﾃｨ"));
    auto* security = new QGridLayout(grpSecurity);
    security->addWidget(
        check(grpSecurity, chkViewPW, "chkViewPW", "Shift+Enterｷｰで一瞬ﾊﾟｽﾜｰﾄﾞ表示", 1), 0, 0, 1,
        2);
    security->addWidget(upDown(grpSecurity, updViewPW, txtViewPW, "updViewPW", "txtViewPW", 1,
                               32767, kFactoryViewPW),
                        1, 0);
    security->addWidget(new QLabel(QStringLiteral("msec"), grpSecurity), 1, 1);
    security->addWidget(
        check(grpSecurity, chkViewPWEdit, "chkViewPWEdit", "編集時にﾊﾟｽﾜｰﾄﾞを表示する", 1), 2, 0, 1,
        2);
    btnChangePW =
        make<QPushButton>(grpSecurity, "btnChangePW", QStringLiteral("起動時のﾊﾟｽﾜｰﾄﾞの変更"));
    btnChangePW->setFlat(true);
    security->addWidget(btnChangePW, 3, 0, 1, 2);
    security->addWidget(
        check(grpSecurity, chkEncrypt, "chkEncrypt", "ﾃﾞｰﾀﾌｧｲﾙをﾊﾟｽﾜｰﾄﾞで暗号化する", 0), 4, 0, 1, 2);
    security->addWidget(new QLabel(QStringLiteral("・ｺﾋﾟｰ後にｸﾘｯﾌﾟﾎﾞｰﾄﾞを消去（0はしない）"),
                                   grpSecurity),
                        5, 0, 1, 2);
    security->addWidget(upDown(grpSecurity, updClipboardClear, txtClipboardClear,
                               "updClipboardClear", "txtClipboardClear", 0, 3600, 0),
                        6, 0);
    security->addWidget(new QLabel(QStringLiteral("秒後"), grpSecurity), 6, 1);
    security->addWidget(
        new QLabel(QStringLiteral("・操作がないときに自動でﾛｯｸ（0はしない）"), grpSecurity), 7, 0,
        1, 2);
    security->addWidget(
        upDown(grpSecurity, updIdleLock, txtIdleLock, "updIdleLock", "txtIdleLock", 0, 1440, 0),
        8, 0);
    security->addWidget(new QLabel(QStringLiteral("分後"), grpSecurity), 8, 1);

    grpGeneral = make<QGroupBox>(this, "grpGeneral", QStringLiteral("一般設定"));
    auto* general = new QVBoxLayout(grpGeneral);
    general->addWidget(
        check(grpGeneral, chkCopyPW, "chkCopyPW", "ﾃﾞｰﾀが表示されると同時にﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ", 0));
    general->addWidget(
        check(grpGeneral, chkCopySound, "chkCopySound", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしたら音を鳴らす", 0));
    general->addWidget(check(grpGeneral, chkClipboardFree, "chkClipboardFree",
                             "ｱﾌﾟﾘｹｰｼｮﾝ終了時にｸﾘｯﾌﾟﾎﾞｰﾄﾞを解放", 1));

    grpAutoPW = make<QGroupBox>(this, "grpAutoPW", QStringLiteral("自動生成"));
    auto* autoPW = new QGridLayout(grpAutoPW);
    autoPW->addWidget(
        check(grpAutoPW, chkAutoPW, "chkAutoPW", "新規作成時に自動的にﾊﾟｽﾜｰﾄﾞを生成", 0), 0, 0, 1,
        4);
    autoPW->addWidget(check(grpAutoPW, chkLC, "chkLC", "a-z", 1), 1, 0);
    autoPW->addWidget(check(grpAutoPW, chkUC, "chkUC", "A-Z", 1), 1, 1);
    autoPW->addWidget(check(grpAutoPW, chkNumber, "chkNumber", "0-9", 1), 1, 2);
    autoPW->addWidget(check(grpAutoPW, chkMark, "chkMark", "Mark", 0), 1, 3);
    autoPW->addWidget(new QLabel(QStringLiteral("・生成するﾊﾟｽﾜｰﾄﾞの桁数（0はﾗﾝﾀﾞﾑ）"), grpAutoPW),
                      2, 0, 1, 4);
    autoPW->addWidget(
        upDown(grpAutoPW, updPWDigit, txtPWDigit, "updPWDigit", "txtPWDigit", 0, 100, 8), 3, 0, 1,
        2);
    autoPW->addWidget(new QLabel(QStringLiteral("・使用記号"), grpAutoPW), 4, 0, 1, 4);
    txtUseMark = make<QLineEdit>(grpAutoPW, "txtUseMark", kFactoryMarks);
    txtUseMark->setValidator(new LineValidator(txtUseMark));
    autoPW->addWidget(txtUseMark, 5, 0, 1, 4);

    grpList = make<QGroupBox>(this, "grpList", QStringLiteral("一括ﾘｽﾄ"));
    auto* list = new QGridLayout(grpList);
    QCheckBox** columns[] = {&chkList1, &chkList2, &chkList3, &chkList4,
                             &chkList5, &chkList6, &chkList7};
    const char* const captions[] = {"ﾛｸﾞｲﾝ名", "ﾊﾟｽﾜｰﾄﾞ", "URL",   "ﾒｰﾙｱﾄﾞﾚｽ",
                                    "ｼﾞｬﾝﾙ",   "登録日",  "更新日"};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "chkList" + QByteArray::number(i + 1);
        list->addWidget(check(grpList, *columns[i], name.constData(), captions[i], 1), i / 2,
                        i % 2);
    }

    // Enter presses the focused button; in any other control it presses OK.
    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnDefault = make<QPushButton>(this, "btnDefault", QStringLiteral("&Default"));
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Cancel"));
    btnHelp = make<QPushButton>(this, "btnHelp", QStringLiteral("&Help"));
    for (QPushButton* b : {btnOK, btnDefault, btnCancel, btnHelp, btnChangePW})
        b->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TOption::btnOKClick);
    connect(btnDefault, &QPushButton::clicked, this, &TOption::btnDefaultClick);
    connect(btnCancel, &QPushButton::clicked, this, &TOption::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TOption::btnHelpClick);
    connect(btnChangePW, &QPushButton::clicked, this, &TOption::btnChangePWClick);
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The store goes first among the bindings' owners' children so that it outlives none of
    // them; loading and saving happen only when asked.
    isp = new TIniSaveProps(this);
    isp->setObjectName(QStringLiteral("isp"));
    isp->AutoLoad = false;
    isp->setAutoSave(false);
    const auto bind = [&](QObject* control, const char* property) {
        isp->Props.add(control, QLatin1String(property));
    };
    bind(chkViewPW, "Checked");
    bind(updViewPW, "Position");
    bind(chkCopyPW, "Checked");
    bind(chkCopySound, "Checked");
    bind(chkAutoPW, "Checked");
    bind(chkLC, "Checked");
    bind(chkUC, "Checked");
    bind(chkNumber, "Checked");
    bind(chkMark, "Checked");
    bind(updPWDigit, "Position");
    bind(txtUseMark, "Text");
    for (QCheckBox* column : {chkList1, chkList2, chkList3, chkList4, chkList5, chkList6, chkList7})
        bind(column, "Checked");
    bind(chkClipboardFree, "Checked");
    // Kept after the others, so files written without it still load as before.
    bind(chkViewPWEdit, "Checked");
    bind(chkEncrypt, "Checked");
    bind(updClipboardClear, "Position");
    bind(updIdleLock, "Position");

    FormCreate();
}

TOption::~TOption() {
    if (Option == this) Option = nullptr;
}

void TOption::FormCreate() {
    isp->FileName = dataPath(host.AppDir, "option.dat");
    try {
        isp->LoadProps();
    } catch (const std::exception& e) {
        // An unreadable options file leaves the designed values; the file is not touched.
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    showVaultSealing();
}

void TOption::showVaultSealing() {
    // Whether the data file is sealed belongs to the vault, not to the options file (which
    // may be older than the data file, or gone): the box shows the vault's state.
    if (Main) chkEncrypt->setChecked(Main->DataFileSealed);
}

bool TOption::saveOptions() {
    try {
        isp->SaveProps();
        return true;
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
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
    if (!saveOptions()) return;
    // Only here does the user's choice change the vault; the next save writes it so.
    if (Main && Main->DataFileSealed != chkEncrypt->isChecked()) {
        Main->DataFileSealed = chkEncrypt->isChecked();
        Main->DataModified = true;
    }
    accept();
}

void TOption::btnCancelClick() {
    reject();
}

void TOption::reject() {
    try {
        isp->LoadProps();
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    showVaultSealing();
    QDialog::reject();
}

void TOption::btnDefaultClick() {
    // The encryption, clipboard clearing and idle lock stay as they are: a reset of the
    // options should not quietly lower the protection the user chose.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (box != chkEncrypt) box->setChecked(box->property("Tag").toInt() == 1);
    updViewPW->setValue(kFactoryViewPW);
    txtUseMark->setText(kFactoryMarks);
}

void TOption::btnChangePWClick() {
    if (!Main) return;
    TPasswordChange dialog(host, *Main, this);
    host.dialogs.showModal(dialog);
}

void TOption::chkEncryptClick() {
    if (!Main || !chkEncrypt->isChecked() || !Main->MasterPassword.empty()) return;
    chkEncrypt->setChecked(false);
    host.dialogs.notice(this, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを暗号化するには、先に「起動時のﾊﾟｽﾜｰﾄﾞの変更」"
                                             "でﾊﾟｽﾜｰﾄﾞを設定して下さい。"));
}

void TOption::btnHelpClick() {
    if (Main) Main->Helper(6);
}
