/*
 * Shows the program's message boxes, text prompts, file choosers and print dialogs with Qt's own
 * dialog classes. Each public method builds its dialog on the stack and passes it through
 * blockParentOnly, so that it blocks only a visible parent window. It then runs the dialog with
 * exec and turns the outcome into the Dialogs interface's values: a Button, an optional text, a
 * file name that is empty when cancelled, or a bool. iconOf and roleOf map the interface's kinds
 * to Qt's icons and button roles, and runFileDialog serves both file methods.
 */
#include "gui/platform/QtDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include <map>

namespace {

// Notice, and any kind not listed, gets no icon.
QMessageBox::Icon iconOf(Dialogs::Box kind) {
    switch (kind) {
    case Dialogs::Box::Warning:
        return QMessageBox::Warning;
    case Dialogs::Box::Error:
        return QMessageBox::Critical;
    case Dialogs::Box::Information:
        return QMessageBox::Information;
    case Dialogs::Box::Confirmation:
        return QMessageBox::Question;
    case Dialogs::Box::Notice:
        break;
    }
    return QMessageBox::NoIcon;
}

// Cancel, and any value not listed, takes the reject role.
QMessageBox::ButtonRole roleOf(Dialogs::Button button) {
    switch (button) {
    case Dialogs::Yes:
        return QMessageBox::YesRole;
    case Dialogs::No:
        return QMessageBox::NoRole;
    case Dialogs::Ok:
        return QMessageBox::AcceptRole;
    default:
        return QMessageBox::RejectRole;
    }
}

// A dialog over a shown window blocks that window and its parents only, not the whole
// program: the help window, which has no parent, stays usable beside it. Without a shown
// parent (the start-up dialogs come before the main window shows) it blocks all.
void blockParentOnly(QDialog& dialog) {
    if (dialog.parentWidget() && dialog.parentWidget()->window()->isVisible())
        dialog.setWindowModality(Qt::WindowModal);
}

// Returns the chosen file's path, or an empty text when the dialog is cancelled or nothing is
// selected. Saving accepts a name that does not exist yet and appends defaultSuffix when the name
// has none; opening accepts only an existing file.
QString runFileDialog(QWidget* parent, const Dialogs::FileRequest& request, bool save) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt's own dialog, never the desktop's: a window of the program, which the lock covers
    // like the others and which speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    blockParentOnly(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The requested buttons are always added in the order Yes, No, Ok, Cancel, whatever order the
// flags come in. The first one added is the default, and the last one added other than Yes answers
// Escape. For example, Yes|No|Cancel makes Yes the default and Cancel the escape, while Yes alone
// leaves the escape at NoButton.
Dialogs::Button QtDialogs::message(QWidget* parent, Box kind, const QString& text,
                                   Buttons buttons) {
    QMessageBox box(iconOf(kind), title(kind), text, QMessageBox::NoButton, parent);
    // Maps each Qt button back to the answer it stands for, so that the clicked one can be looked
    // up after exec.
    std::map<QAbstractButton*, Button> answers;
    Button escape = NoButton;
    for (Button b : {Yes, No, Ok, Cancel}) {
        if (!(buttons & b)) continue;
        QPushButton* pushed = box.addButton(caption(b), roleOf(b));
        answers[pushed] = b;
        if (answers.size() == 1) box.setDefaultButton(pushed);
        if (b != Yes) escape = b;
    }
    // With no button requested, a lone Ok is added so the box can still be closed, and it also
    // answers Escape.
    if (answers.empty()) {
        answers[box.addButton(caption(Ok), QMessageBox::AcceptRole)] = Ok;
        escape = Ok;
    }
    // The map is keyed by button pointer, so the escape button is found by searching its values.
    for (const auto& [pushed, b] : answers)
        if (b == escape) box.setEscapeButton(pushed);
    blockParentOnly(box);
    box.exec();
    // A box closed without any of its buttons being clicked gives the escape answer.
    const auto it = answers.find(box.clickedButton());
    return it != answers.end() ? it->second : escape;
}

// Returns nullopt only when cancelled; an accepted empty field gives an empty text. Both buttons
// take the program's own captions.
std::optional<QString> QtDialogs::inputBox(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& value) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(Dialogs::caption(Ok));
    dialog.setCancelButtonText(Dialogs::caption(Cancel));
    blockParentOnly(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

QString QtDialogs::openFileName(QWidget* parent, const FileRequest& request) {
    return runFileDialog(parent, request, false);
}

QString QtDialogs::saveFileName(QWidget* parent, const FileRequest& request) {
    return runFileDialog(parent, request, true);
}

bool QtDialogs::printDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    blockParentOnly(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Returns exec's result code, QDialog::Accepted or Rejected unless the dialog ends with another
// code.
int QtDialogs::showModal(QDialog& dialog) {
    blockParentOnly(dialog);
    return dialog.exec();
}
