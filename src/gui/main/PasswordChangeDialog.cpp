/*
 * Builds the master-password form: three masked boxes and two buttons, with a fixed size, and
 * checks what was typed when OK is pressed. Each box has an EnterMovesFocus watcher, so Enter
 * steps from box to box. keyPressEvent stops Enter from closing the dialog, so btnOKClick is the
 * only way to accept it. On success the new password goes into the shared MainData and that data
 * is marked modified; saving is left to whoever owns the data.
 */
#include "gui/main/PasswordChangeDialog.h"

#include "core/sealing/SamePassword.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"
#include "gui/widgets/FormStyle.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using FormStyle::make;

namespace {

constexpr int kClientWidth = 329;
constexpr int kClientHeight = 279;

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

PasswordChangeDialog::PasswordChangeDialog(Host& h, MainData& data, QWidget* parent,
                                           bool sealingChosen)
    : QDialog(parent), host(h), data_(data), sealingChosen_(sealingChosen) {
    FormStyle::setUpDialog(this, "PasswordChangeDialog", QStringLiteral("ﾊﾟｽﾜｰﾄﾞの変更"),
                           FormStyle::dialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    enter_ = new EnterMovesFocus(this);
    // Each box sits 20 pixels under its caption, is masked, accepts a single line through
    // LineValidator and is watched for Enter. The three calls with tops 16, 92 and 154 put the
    // boxes at 36, 112 and 174.
    auto passwordBox = [this](const char* name, const char* caption, int top) {
        FormStyle::fieldLabel(this, caption, QRect(16, top, 80, 18));
        auto* box = make<QLineEdit>(this, name);
        box->setGeometry(16, top + 20, 297, 22);
        FormStyle::maskWithAsterisks(box);
        box->setValidator(new LineValidator(box));
        enter_->watch(box);
        return box;
    };
    txtOld = passwordBox("txtOld", "旧ﾊﾟｽﾜｰﾄﾞ", 16);
    auto* note =
        new QLabel(QStringLiteral("・前にﾊﾟｽﾜｰﾄﾞを何も設定していない時は空白にして下さい。"), this);
    QFont noteFont = font();
    noteFont.setPixelSize(11);
    note->setFont(noteFont);
    note->setStyleSheet(QStringLiteral("color: grey;"));
    note->setGeometry(16, 62, 297, 14);
    txtNew1 = passwordBox("txtNew1", "新ﾊﾟｽﾜｰﾄﾞ", 92);
    txtNew2 = passwordBox("txtNew2", "確認用", 154);

    // No default button: Enter only moves between the boxes.
    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setGeometry(144, 236, 80, 25);
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Cancel"));
    btnCancel->setGeometry(233, 236, 80, 25);
    for (QPushButton* button : {btnOK, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    setTabOrder(txtOld, txtNew1);
    setTabOrder(txtNew1, txtNew2);
    setTabOrder(txtNew2, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &PasswordChangeDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    txtOld->setFocus();
}

void PasswordChangeDialog::btnOKClick() {
    // toAnsi gives no value for text it cannot convert, and such an old password is never accepted
    // while one is set. With no master password set, any old text passes, even one that cannot be
    // converted.
    const std::optional<std::string> old = toAnsi(txtOld->text());
    if (!data_.MasterPassword.empty() && (!old || !samePassword(*old, data_.MasterPassword))) {
        host.dialogs.notice(this, QStringLiteral("昔のパスワードが間違っています。"));
        txtOld->clear();
        txtOld->setFocus();
        return;
    }
    const std::optional<std::string> first = toAnsi(txtNew1->text());
    // Comparing the two optionals also rejects a confirmation that cannot be converted, because an
    // empty optional never equals a filled one.
    if (!first || first != toAnsi(txtNew2->text())) {
        host.dialogs.notice(this, QStringLiteral("両者のパスワードが違います。"));
        txtNew1->clear();
        txtNew2->clear();
        txtNew1->setFocus();
        return;
    }
    // This is checked only after the two boxes match, so an empty pair reaches here. The boxes
    // keep their text and only the focus moves back.
    if (first->empty() && (data_.DataFileSealed || sealingChosen_)) {
        host.dialogs.notice(
            this, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを暗号化している間は、ﾊﾟｽﾜｰﾄﾞを空にできません。"));
        txtNew1->setFocus();
        return;
    }
    data_.MasterPassword = *first;
    data_.DataModified = true;
    accept();
}

void PasswordChangeDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would press a default button on Enter; here Enter never closes the dialog.
    if (isEnter(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
