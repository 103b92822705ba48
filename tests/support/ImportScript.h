#pragma once

// The import and the export through the main window's commands: the fake answers the file
// dialogs and the questions, and the real preview and export windows are worked by `drive`.

#include "core/import/Formats.h"
#include "gui/import/ExportDialog.h"
#include "gui/import/ImportPreviewDialog.h"

#include "FakeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <functional>

// The preview, opened by the import of `name`, worked by `drive`.
inline void expectImport(FakeDialogs& dialogs, const QString& name,
                         const std::function<void(ImportPreviewDialog&)>& drive) {
    dialogs.expectOpenFile(name);
    dialogs.expectModal([drive](QDialog& d) {
        auto& preview = dynamic_cast<ImportPreviewDialog&>(d);
        preview.show(); // as the modal loop would
        QApplication::setActiveWindow(&preview);
        drive(preview);
        preview.hide();
        return preview.result();
    });
}

// The export's question about passwords in clear, for the file `name`.
inline QString clearTextQuestion(const QString& name) {
    return QStringLiteral("『%1』には、書き出す項目のパスワードがすべて暗号化されずに"
                          "書き込まれます。ﾌｧｲﾙを読めるソフトや人は、パスワードを読めます。"
                          "移行が終わったら、すぐに消してください。\n書き出してよろしいですか？")
        .arg(name);
}

// An export as `format` into `name`, answered Yes, ending with the notice `done`; `inWindow`
// may look at the window (the format chosen) and choose the scope before 書き出す.
inline void expectExport(
    FakeDialogs& dialogs, imports::Format format, const QString& name, const QString& done,
    const std::function<void(ExportDialog&)>& inWindow = [](ExportDialog&) {}) {
    dialogs.expectModal([format, inWindow](QDialog& d) {
        auto& e = dynamic_cast<ExportDialog&>(d);
        e.cmbFormat->setCurrentIndex(e.cmbFormat->findData(static_cast<int>(format)));
        inWindow(e);
        e.btnExport->click();
        return e.result();
    });
    dialogs.expectSaveFile(name);
    dialogs.expectMessage(Dialogs::Box::Warning, clearTextQuestion(name),
                          Dialogs::Yes | Dialogs::No, Dialogs::Yes);
    dialogs.expectMessage(Dialogs::Box::Notice, done, Dialogs::Ok, Dialogs::Ok);
}
