#include "gui/platform/PrimarySelection.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocumentFragment>

#include <vector>

namespace {

std::vector<QPointer<QWidget>>& keptFields() {
    static std::vector<QPointer<QWidget>> fields;
    return fields;
}

// The field's selected text as it goes into the selection; empty when nothing is selected.
QString selectedTextOf(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->selectedText();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(field))
        return text->textCursor().selection().toPlainText();
    return {};
}

// Called as the selection changes hands, within the field's own call that set it: the
// selection is given up before the event loop could serve another program's request. The
// selection is read only while a kept field has text selected (reading another program's
// selection asks that program).
void selectionChanged() {
    std::vector<QString> selecting;
    for (const QPointer<QWidget>& field : keptFields())
        if (field)
            if (QString text = selectedTextOf(field); !text.isEmpty())
                selecting.push_back(std::move(text));
    if (selecting.empty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString selected = clipboard->text(QClipboard::Selection);
    if (selected.isEmpty()) return;
    for (const QString& text : selecting) {
        if (text == selected) {
            clipboard->clear(QClipboard::Selection);
            return;
        }
    }
}

void keep(QWidget* field) {
    static const bool watching = static_cast<bool>(QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::selectionChanged, &selectionChanged));
    (void)watching;
    auto& fields = keptFields();
    std::erase_if(fields, [](const QPointer<QWidget>& f) { return f.isNull(); });
    fields.emplace_back(field);
}

} // namespace

void keepOutOfPrimarySelection(QLineEdit* field) {
    keep(field);
}

void keepOutOfPrimarySelection(QPlainTextEdit* field) {
    keep(field);
}
