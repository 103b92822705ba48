#include "gui/widgets/SecretField.h"

#include "gui/platform/Clipboard.h"
#include "gui/platform/PrimarySelection.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

SecretField::SecretField(Clipboard& clipboard, QWidget* parent)
    : QLineEdit(parent), clipboard_(clipboard) {
    setDragEnabled(false);
    keepOutOfPrimarySelection(this);
}

bool SecretField::copySelection() {
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return false;
    clipboard_.setText(selectedText(), true);
    return true;
}

void SecretField::cutSelection() {
    if (!isReadOnly() && copySelection()) del();
}

void SecretField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SecretField::contextMenuEvent(QContextMenuEvent* event) {
    const bool copyable = hasSelectedText() && echoMode() == QLineEdit::Normal;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("secretFieldMenu"));
    QAction* cut = menu.addAction(QStringLiteral("切り取り(&T)"), this, &SecretField::cutSelection);
    cut->setEnabled(copyable && !isReadOnly());
    QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), this, &SecretField::copySelection);
    copy->setEnabled(copyable);
    QAction* paste = menu.addAction(QStringLiteral("貼り付け(&P)"), this, &QLineEdit::paste);
    paste->setEnabled(!isReadOnly() && !clipboard_.text().isEmpty());
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("すべて選択(&A)"), this, &QLineEdit::selectAll);
    all->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}
