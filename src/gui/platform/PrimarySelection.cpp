#include "gui/platform/PrimarySelection.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace {

std::vector<QPointer<QLineEdit>>& keptFields() {
    static std::vector<QPointer<QLineEdit>> fields;
    return fields;
}

// Called as the selection changes hands, within the field's own call that set it: the
// selection is given up before the event loop could serve another program's request. The
// selection is read only while a kept field has text selected (reading another program's
// selection asks that program).
void selectionChanged() {
    std::vector<QLineEdit*> selecting;
    for (const QPointer<QLineEdit>& field : keptFields())
        if (field && field->hasSelectedText()) selecting.push_back(field);
    if (selecting.empty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString selected = clipboard->text(QClipboard::Selection);
    if (selected.isEmpty()) return;
    for (const QLineEdit* field : selecting) {
        if (field->selectedText() == selected) {
            clipboard->clear(QClipboard::Selection);
            return;
        }
    }
}

} // namespace

void keepOutOfPrimarySelection(QLineEdit* field) {
    static const bool watching = static_cast<bool>(QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::selectionChanged, &selectionChanged));
    (void)watching;
    auto& fields = keptFields();
    std::erase_if(fields, [](const QPointer<QLineEdit>& f) { return f.isNull(); });
    fields.emplace_back(field);
}
