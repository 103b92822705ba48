/*
 * Routes copy and cut in both secret widgets through their own copySelection and cutSelection,
 * which hand text only to the program's Clipboard. Two templates serve both classes. secretKey
 * catches the copy and cut shortcuts before the base editor sees them, and showSecretMenu replaces
 * the standard menu with one whose actions call those same members. Each constructor also calls
 * keepOutOfPrimarySelection.
 */
#include "gui/widgets/SecretField.h"

#include "gui/platform/Clipboard.h"
#include "gui/platform/PrimarySelection.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace {

// The menu of every secret field: cut, copy, paste, select all.
struct MenuState {
    // Each class works out these flags from its own selection and mode; they decide which menu
    // actions are enabled.
    bool copyable, readOnly, hasText;
};
template <typename Field>
void showSecretMenu(Field* field, Clipboard& clipboard, const MenuState& state,
                    QContextMenuEvent* event) {
    QMenu menu(field);
    menu.setObjectName(QStringLiteral("secretFieldMenu"));
    QAction* cut = menu.addAction(QStringLiteral("切り取り(&T)"), field, &Field::cutSelection);
    // Cut needs both a copyable selection and a writable field. Paste needs a writable field and
    // text on the clipboard.
    cut->setEnabled(state.copyable && !state.readOnly);
    QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), field, &Field::copySelection);
    copy->setEnabled(state.copyable);
    QAction* paste = menu.addAction(QStringLiteral("貼り付け(&P)"), field, &Field::paste);
    paste->setEnabled(!state.readOnly && !clipboard.text().isEmpty());
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("すべて選択(&A)"), field, &Field::selectAll);
    all->setEnabled(state.hasText);
    menu.exec(event->globalPos());
    // The event is accepted, so it goes no further and no other menu opens.
    event->accept();
}

// Copy and cut keys go the field's way; whether the key was one of them.
template <typename Field> bool secretKey(Field* field, QKeyEvent* event) {
    // matches follows the platform's bindings, so each copy or cut shortcut is caught. Any other
    // key returns false and reaches the base editor.
    if (event->matches(QKeySequence::Copy))
        field->copySelection();
    else if (event->matches(QKeySequence::Cut))
        field->cutSelection();
    else
        return false;
    event->accept();
    return true;
}

} // namespace

SecretField::SecretField(Clipboard& clipboard, QWidget* parent)
    : QLineEdit(parent), clipboard_(clipboard) {
    setDragEnabled(false);
    keepOutOfPrimarySelection(this);
}

bool SecretField::copySelection() {
    // Any echo mode other than Normal counts as masked, so nothing is copied from it.
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return false;
    clipboard_.setText(selectedText(), true);
    return true;
}

void SecretField::cutSelection() {
    // del runs only after a copy that succeeded, so cut never removes a masked or read-only text.
    if (!isReadOnly() && copySelection()) del();
}

void SecretField::keyPressEvent(QKeyEvent* event) {
    if (!secretKey(this, event)) QLineEdit::keyPressEvent(event);
}

void SecretField::contextMenuEvent(QContextMenuEvent* event) {
    showSecretMenu(
        this, clipboard_,
        {hasSelectedText() && echoMode() == QLineEdit::Normal, isReadOnly(), !text().isEmpty()},
        event);
}

SecretNote::SecretNote(Clipboard& clipboard, QWidget* parent)
    : QPlainTextEdit(parent), clipboard_(clipboard) {
    keepOutOfPrimarySelection(this);
}

bool SecretNote::copySelection() {
    const QString selected = textCursor().selection().toPlainText();
    if (selected.isEmpty()) return false;
    clipboard_.setText(selected, true);
    return true;
}

void SecretNote::cutSelection() {
    if (!isReadOnly() && copySelection()) textCursor().removeSelectedText();
}

void SecretNote::keyPressEvent(QKeyEvent* event) {
    if (!secretKey(this, event)) QPlainTextEdit::keyPressEvent(event);
}

void SecretNote::contextMenuEvent(QContextMenuEvent* event) {
    showSecretMenu(this, clipboard_,
                   {textCursor().hasSelection(), isReadOnly(), !document()->isEmpty()}, event);
}

// The empty data leaves a drag or the primary selection with no text at all.
QMimeData* SecretNote::createMimeDataFromSelection() const {
    return new QMimeData;
}

// Paste and drop are taken only when the source carries text.
bool SecretNote::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}
