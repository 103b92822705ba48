/*
 * The dialog that adds or changes one entry of six fields, plus a note and a one-time-password
 * secret when the data file is sealed. A grid places each field under its caption. setEntry fills
 * the fields and records the original bytes and the shown text. store builds the entry, converting
 * only the fields whose text changed, checks the title, stamps the dates and hands the entry to
 * the vault. btnAddNextClick and Insert store, then start the next entry from the stored values
 * with the defaults applied.
 */
#include "gui/editing/EntryDialog.h"

#include "core/entries/EntryRows.h"
#include "core/generator/PasswordGenerator.h"
#include "core/otp/Totp.h"
#include "gui/editing/AutoPassword.h"
#include "gui/editing/EntryField.h"
#include "gui/main/Help.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clock.h"
#include "gui/platform/Dialogs.h"
#include "gui/vault/Vault.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/widgets/FormStyle.h"
#include "gui/widgets/SecretField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sodium.h>

using FormStyle::make;

namespace {
// The dialog's six fields, in the order of the entry line.
constexpr int kFields = 6;
} // namespace

EntryDialog::EntryDialog(Host& h, Vault& v, QWidget* parent) : QDialog(parent), host(h), vault(v) {
    FormStyle::setUpDialog(this, "EntryDialog", QString(), FormStyle::dialogFont());

    // The fields in the order of the entry line, each under its caption, all of one width (a
    // long text scrolls in its box and never widens the dialog); "自動" beside the password.
    txtTitle = make<QLineEdit>(this, "txtTitle");
    cmbLogin = make<QComboBox>(this, "cmbLogin");
    cmbPassword = make<QComboBox>(this, "cmbPassword");
    txtWeb = make<QLineEdit>(this, "txtWeb");
    cmbMail = make<QComboBox>(this, "cmbMail");
    cmbGenre = make<QComboBox>(this, "cmbGenre");
    // Captions and fields alternate in the grid: field i's caption is in row 2i and its box in row
    // 2i+1.
    const std::pair<QWidget*, const char*> rows[] = {
        {txtTitle, "ﾀｲﾄﾙ"},  {cmbLogin, "ﾛｸﾞｲﾝ名"}, {cmbPassword, "ﾊﾟｽﾜｰﾄﾞ"},
        {txtWeb, "ｳｪﾌﾞｻｲﾄ"}, {cmbMail, "ﾒｰﾙｱﾄﾞﾚｽ"}, {cmbGenre, "ｼﾞｬﾝﾙ"},
    };
    auto* fields = new QGridLayout;
    int row = 0;
    for (const auto& [field, caption] : rows) {
        if (auto* box = qobject_cast<QComboBox*>(field))
            makeEntryField(box);
        else
            makeEntryField(static_cast<QLineEdit*>(field));
        field->setFixedWidth(260);
        auto* label = FormStyle::fieldLabel(this, caption, QRect());
        label->setFixedSize(90, 18);
        // The caption spans both columns; the field takes only column 0, which leaves column 1
        // free for the tab.
        fields->addWidget(label, row++, 0, 1, 2);
        fields->addWidget(field, row++, 0);
    }
    tmrAutoPW = new QTimer(this);
    tmrAutoPW->setObjectName(QStringLiteral("tmrAutoPW"));
    std::tie(imgAutoPW, lblAutoPW) = FormStyle::makeTab(this, "imgAutoPW", "lblAutoPW", "自動",
                                                        "ﾊﾟｽﾜｰﾄﾞを自動生成します。", QRect());
    auto* autoTab = new QWidget(this);
    autoTab->setFixedSize(48, 20);
    imgAutoPW->setParent(autoTab);
    lblAutoPW->setParent(autoTab);
    imgAutoPW->setGeometry(0, 0, 48, 20);
    lblAutoPW->setGeometry(0, 2, 48, 18);
    // Row 5 holds the password box: caption rows 0, 2 and 4 and field rows 1, 3 and 5 belong to
    // the title, the login and the password.
    fields->addWidget(autoTab, 5, 1); // the password's row

    makePasswordBox(cmbPassword, host.clipboard, host.options.showPasswordWhenEditing);
    // row is 12 now, the first free row below the six fields.
    createExtras(fields, row);

    btnAdd = make<QPushButton>(this, "btnAdd", QStringLiteral("追加(&A)"));
    btnAddNext = make<QPushButton>(this, "btnAddNext", QStringLiteral("連続追加(&S)"));
    btnDefault = make<QPushButton>(this, "btnDefault", QStringLiteral("初期値(&D)"));
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("ｷｬﾝｾﾙ(&C)"));
    btnHelp = make<QPushButton>(this, "btnHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnAdd, btnAddNext, btnDefault, btnCancel, btnHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize gives the dialog its layout's size hint and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    autoPassword = new AutoPassword(host, cmbPassword, lblAutoPW, tmrAutoPW, this);
    connect(lblAutoPW, &ClickLabel::clicked, autoPassword, &AutoPassword::lblAutoPWClick);
    connect(imgAutoPW, &ClickLabel::clicked, autoPassword, &AutoPassword::lblAutoPWClick);
    connect(btnAdd, &QPushButton::clicked, this, &EntryDialog::btnAddClick);
    connect(btnAddNext, &QPushButton::clicked, this, &EntryDialog::btnAddNextClick);
    connect(btnDefault, &QPushButton::clicked, this, &EntryDialog::btnDefaultClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &EntryDialog::btnHelpClick);

    new FormKeyPreview(this, [this](const QKeyEvent& key) { return FormKeyDown(key); });
    // Every shown_ starts empty, matching the boxes before setEntry.
    for (int i = 0; i < kFields; ++i)
        shown_[static_cast<std::size_t>(i)] = QString();
    txtTitle->setFocus();
}

void EntryDialog::createExtras(QGridLayout* fields, int row) {
    // The extras are laid out in both cases but shown only for a sealed file; otherwise
    // lblNoExtras is shown in their place.
    const bool sealed = vault.DataFileSealed;
    txtNote = new SecretNote(host.clipboard, this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
    txtNote->setFixedSize(260, 64);
    txtOtp = new SecretField(host.clipboard, this);
    txtOtp->setObjectName(QStringLiteral("txtOtp"));
    txtOtp->setFixedWidth(260);
    txtOtp->setPlaceholderText(QStringLiteral("otpauth://totp/... または ｼｰｸﾚｯﾄｷｰ"));
    lblNoExtras = FormStyle::notSealedLine(this, QRect());
    lblNoExtras->setFixedWidth(260);
    for (const auto& [field, caption] :
         {std::pair<QWidget*, const char*>{txtNote, "ﾒﾓ"}, {txtOtp, "ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ"}}) {
        auto* label = FormStyle::fieldLabel(this, caption, QRect());
        label->setFixedSize(120, 18);
        label->setVisible(sealed);
        field->setVisible(sealed);
        fields->addWidget(label, row++, 0, 1, 2);
        fields->addWidget(field, row++, 0);
    }
    lblNoExtras->setVisible(!sealed);
    fields->addWidget(lblNoExtras, row, 0, 1, 2);
    // Only for a sealed file: the validators of all six fields are removed, so commas and line
    // breaks can be typed.
    if (!sealed) return;
    // The sealed file keeps any character: a field the line cannot hold keeps its exact value.
    for (int i = 0; i < kFields; ++i)
        edit(i)->setValidator(nullptr);
}

// index runs from 0 to 5 in entry line order; the array is rebuilt on each call.
QLineEdit* EntryDialog::edit(int index) const {
    QLineEdit* const edits[kFields] = {txtTitle, cmbLogin->lineEdit(), cmbPassword->lineEdit(),
                                       txtWeb,   cmbMail->lineEdit(),  cmbGenre->lineEdit()};
    return edits[index];
}

QString EntryDialog::text(int index) const {
    return edit(index)->text();
}

void EntryDialog::setText(int index, const QString& value) {
    edit(index)->setText(value);
}

// The stored bytes, the text shown when the box was filled and the current text all go to
// keepOrConvert.
std::string EntryDialog::field(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return keepOrConvert(original_[i], shown_[i], text(index));
}

void EntryDialog::setEntry(const Entry& entry, SharedExtras extras) {
    // The entry and its extras are kept whole, so store can reuse the bytes of untouched fields
    // and the extras this dialog does not edit.
    original_ = entry;
    originalExtras_ = std::move(extras);
    const EntryExtras* shown = originalExtras_.get();
    for (int i = 0; i < kFields; ++i) {
        setText(
            i, fieldQString(entry[static_cast<std::size_t>(i)], shown, static_cast<EntryField>(i)));
        // What the box really shows: its filter may have dropped a lone CR or LF.
        shown_[static_cast<std::size_t>(i)] = text(i);
    }
    txtNote->setPlainText(shown ? QString::fromUtf8(shown->note.view()) : QString());
    txtOtp->setText(shown ? QString::fromUtf8(shown->otp.view()) : QString());
    // shownOtp_ lets sealedEntry tell an untouched code field from an edited one.
    shownOtp_ = txtOtp->text();
}

bool EntryDialog::sealedEntry(Entry& entry, EntryExtras& extras) {
    // Starting from a copy of the stored extras keeps everything this dialog does not edit; with
    // no stored extras, the defaults of EntryExtras remain.
    if (originalExtras_) extras = *originalExtras_;
    for (int i = 0; i < kFields; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (text(i) == shown_[k]) {
            entry[k] = original_[k]; // its bytes and its exact value as they were
            continue;
        }
        // A changed field goes through storeField, which sets both the line's bytes and the
        // field's exact value; the temporary UTF-8 copy is then wiped with sodium_memzero.
        std::string typed = text(i).toStdString();
        storeField(typed, entry[k], extras.exact[k]);
        sodium_memzero(typed.data(), typed.size());
    }
    extras.note = txtNote->toPlainText().toStdString();
    const QString otp = txtOtp->text().trimmed();
    // Both sides are trimmed, so a change in surrounding whitespace alone does not rewrite a
    // stored code.
    if (otp == shownOtp_.trimmed()) return true; // as it was stored
    if (otp.isEmpty()) {
        extras.otp.clear();
        return true;
    }
    try {
        // The parsed secret is stored as a URI labelled with the current title text. A parse
        // failure throws totp::Invalid: the message is shown, the field is selected and the store
        // is abandoned.
        extras.otp = totp::uriOf(totp::parse(otp.toStdString()), text(FieldTitle).toStdString());
    } catch (const totp::Invalid& e) {
        host.dialogs.notice(this, QString::fromUtf8(e.what()));
        txtOtp->selectAll();
        txtOtp->setFocus();
        return false;
    }
    return true;
}

void EntryDialog::showEvent(QShowEvent* event) {
    // The choices are refilled before every show, spontaneous or not, and before the base class
    // shows the window.
    FormShow();
    QDialog::showEvent(event);
}

void EntryDialog::FormShow() {
    fillChoices(cmbLogin, vault.LoginList());
    fillChoices(cmbPassword, vault.PasswordList());
    fillChoices(cmbMail, vault.MailList());
    fillChoices(cmbGenre, vault.GenreList());
}

void EntryDialog::done(int result) {
    // Closing ends a running generation at once.
    autoPassword->AutoPWMode = AutoPassword::Stopped;
    tmrAutoPW->stop();
    QDialog::done(result);
}

bool EntryDialog::FormKeyDown(const QKeyEvent& key) {
    // Insert adds and goes on to the next entry, as "連続追加" does (adding only). Insert alone:
    // Ctrl+Insert copies and Shift+Insert pastes in a field.
    if (key.key() != Qt::Key_Insert || (key.modifiers() & ~Qt::KeypadModifier) || ChangeMode)
        return false;
    btnAddNextClick();
    return true;
}

void EntryDialog::btnAddClick() {
    if (store(false)) accept();
}

void EntryDialog::btnAddNextClick() {
    store(true);
}

bool EntryDialog::store(bool next) {
    const bool sealed = vault.DataFileSealed;
    // For a sealed file the raw title text is checked; otherwise the check is on the bytes that
    // field() would store.
    if (sealed ? txtTitle->text().isEmpty() : field(FieldTitle).empty()) {
        host.dialogs.notice(this, QStringLiteral("タイトルは必ず記入して下さい！"));
        return false;
    }
    Entry entry;
    EntryExtras extras;
    if (sealed) {
        if (!sealedEntry(entry, extras)) return false;
    } else {
        for (int i = 0; i < kFields; ++i)
            entry[static_cast<std::size_t>(i)] = field(i);
    }
    // Every entry counts, also those a genre filter hides: the filter is a view.
    if (!ChangeMode && titleExists(vault.EntryList, entry[FieldTitle])) {
        host.dialogs.notice(this,
                            QStringLiteral("タイトル「%1」はすでにリスト内に存在します。")
                                .arg(sealed ? txtTitle->text() : toQString(entry[FieldTitle])));
        txtTitle->selectAll();
        txtTitle->setFocus();
        return false;
    }
    const std::string today = host.clock.today();
    // A change keeps the first registration date. Both dates get new values, so their exact values
    // are reset, the registration one only when adding.
    entry[FieldRegistered] = ChangeMode ? original_[FieldRegistered] : today;
    entry[FieldUpdated] = today;
    if (!ChangeMode) extras.exact[FieldRegistered].reset();
    extras.exact[FieldUpdated].reset();
    const SharedExtras stored = shareExtras(std::move(extras));
    vault.offerGenre(entry[FieldGenre]);
    // changeLine selects the line that a change replaces.
    if (ChangeMode)
        vault.setEntry(changeLine, JoinEntry(entry), stored);
    else
        vault.appendEntry(JoinEntry(entry), stored);

    if (next) {
        // Stopped ends generation for the next entry; the timer and the caption are left as they
        // are.
        autoPassword->AutoPWMode = AutoPassword::Stopped;
        // The fields now hold what was stored: the next entry starts from them, with a note
        // and a code of its own.
        original_ = entry;
        EntryExtras carried;
        // Only the exact values carry over; when stored is null, the extras stay empty.
        if (stored) carried.exact = stored->exact;
        originalExtras_ = shareExtras(std::move(carried));
        // shown_ is read from the boxes, which now hold the stored values, so untouched fields of
        // the next entry keep these bytes.
        for (int i = 0; i < kFields; ++i)
            shown_[static_cast<std::size_t>(i)] = text(i);
        txtNote->clear();
        txtOtp->clear();
        shownOtp_.clear();
        // The defaults overwrite the login, password, mail and genre before the title is cleared;
        // with fewer than four default items, those fields keep the stored entry's values.
        btnDefaultClick();
        txtTitle->clear();
        txtTitle->setFocus();
    }
    return true;
}

void EntryDialog::btnDefaultClick() {
    const std::vector<std::string> defaults = ParseDef(vault.DataHeader);
    // Fewer than four items, meaning a defaults string with under three commas, changes nothing.
    if (defaults.size() >= 4) {
        constexpr int boxes[] = {FieldLogin, FieldPassword, FieldMail, FieldGenre};
        unsigned given = 0; // the defaults are these fields now
        for (std::size_t i = 0; i < 4; ++i) {
            const auto index = static_cast<std::size_t>(boxes[i]);
            original_[index] = defaults[i];
            // Each overwritten field sets the bit of its index. With login 1, password 2, mail 4
            // and genre 5, the mask becomes 0b110110 = 54, which is handed to withoutExactValues.
            given |= 1u << boxes[i];
            setText(boxes[i], toQString(defaults[i]));
            // shown_ is read back from the box after setText, so a default left untouched keeps
            // its bytes on store.
            shown_[index] = text(boxes[i]);
        }
        originalExtras_ = withoutExactValues(originalExtras_.get(), given);
    }
}

void EntryDialog::btnHelpClick() {
    showHelp(host, this, HelpTopic::EntryDialog);
}
