/*
 * Input rules and helpers shared by the editing dialogs' text fields. EntryFieldValidator strips
 * commas and line breaks, then leaves the rest of the check to AnsiValidator. makeEntryField
 * attaches that validator to a line edit or to an editable combo's line edit. fillChoices refills
 * a combo's drop-down list from a DistinctList and keeps what was typed, and EnterMovesFocus turns
 * Enter in a watched field into a Tab press.
 */
#include "editing/EntryField.h"

#include "core/DistinctList.h"
#include "platform/AnsiText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Walks from the end, so removing a character never shifts an index that is still to be visited.
// Each removal before the cursor moves the cursor back by one: "a,b" with pos 3 becomes "ab" with
// pos 2. Commas are refused because the defaults string is joined and split at commas (btnOKClick,
// ParseDef).
QValidator::State EntryFieldValidator::validate(QString& input, int& pos) const {
    for (qsizetype i = input.size() - 1; i >= 0; --i) {
        const QChar c = input.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            input.remove(i, 1);
            if (pos > i) --pos;
        }
    }
    // AnsiValidator gets a copy of the cursor, so whatever it does to that copy, the cursor set
    // above is kept.
    int unused = pos;
    return AnsiValidator().validate(input, unused);
}

void makeEntryField(QLineEdit* edit) {
    edit->setValidator(new EntryFieldValidator(edit));
}

// NoInsert keeps Enter from adding the typed text to the list, and with no completer, typing is
// never completed from the list items.
void makeEntryField(QComboBox* combo) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    makeEntryField(combo->lineEdit());
    combo->setCompleter(nullptr);
}

void fillChoices(QComboBox* box, const DistinctList& list) {
    // clear() also empties the edit text, so the typed text is saved first and restored at the
    // end.
    const QString typed = box->currentText();
    box->clear();
    // A box in any other echo mode (a hidden password) gets no list, so its choices are never
    // shown in clear.
    if (box->lineEdit()->echoMode() == QLineEdit::Normal) {
        QStringList choices;
        choices.reserve(static_cast<qsizetype>(list.size()));
        for (const std::string& item : list.items())
            choices << toQString(item);
        box->addItems(choices);
    }
    box->setEditText(typed);
}

void EnterMovesFocus::watch(QWidget* field) {
    // An editable combo's key presses reach its line edit, so the filter goes on both.
    field->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // As if Tab was pressed: the usual focus chain decides where the focus goes.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The Tab goes to the field itself, and returning true swallows the Enter.
    QCoreApplication::sendEvent(watched, &tab);
    return true;
}
