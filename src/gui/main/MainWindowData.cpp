/*
 * Menu handlers change the vault's entry list as a whole: deleting one entry, clearing all, going
 * back to the startup list, writing and reading CSV, importing with a preview and a one-step undo,
 * and exporting in a chosen format. Each asks before changing anything and sets vault.DataModified
 * after a change, and most rebuild the view through LoadData. Import keeps copies of the list from
 * before and after it is applied, and undo is offered only while the list still matches the after
 * copy. Buffers holding clear passwords during import and export are wiped on both the error and
 * the success paths.
 */
#include "gui/main/MainWindow.h"

#include "core/entries/EntryCsv.h"
#include "core/entries/EntryRows.h"
#include "core/import/Formats.h"
#include "core/import/ImportFile.h"
#include "gui/import/ExportDialog.h"
#include "gui/import/ImportPreviewDialog.h"
#include "gui/main/CsvSaveDialog.h"
#include "gui/main/EntryListModel.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clock.h"
#include "gui/platform/Dialogs.h"

#include <QComboBox>
#include <QFile>

void MainWindow::mnuDeleteClick() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString title = lsvDataModel->index(row, 0).data().toString();
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("『%1』を消してもいいですか？").arg(title),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // This must be read before erasing, because rowCount drops by one afterwards. Example: with 5
    // rows, deleting row 4 sets last and selects nothing; deleting row 2 selects the new row 2,
    // which was row 3.
    const bool last = row == rowCount() - 1;
    // The model row and the line of EntryList are separate indexes, so the line is looked up while
    // the row still exists.
    const std::size_t line = lineOfRow(row);
    // Without a selection the view moves no current row while the row goes, so the detail
    // keeps showing the deleted entry until another is selected.
    selectRow(-1);
    vault.EntryList.erase(line);
    lsvDataModel->removeRowOfErasedLine(row);
    // The next entry takes the place; deleting the first or the last leaves none selected.
    selectRow(row > 0 && !last ? row : -1);
    vault.DataModified = true;
}

void MainWindow::mnuKillClick() {
    if (host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral(
                "データをすべて破棄します。破棄した後に回復するには、終了時に「いいえ」を"
                "選択するか、起動時の状態に戻すかを行って下さい。"),
            Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    // StartupList is left alone, so mnuDataInitializeClick can still bring the data back.
    vault.EntryList.clear();
    vault.clearChoices();
    lsvDataModel->setRows({});
    vault.DataModified = true;
}

void MainWindow::mnuDataInitializeClick() {
    if (host.dialogs.message(this, Dialogs::Box::Warning,
                             QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    // The startup list is copied, not moved, so this restore can be repeated.
    vault.EntryList = vault.StartupList;
    LoadData({});
}

namespace {
// Converts a dialog's file name to a filesystem path through Qt's local file name encoding.
std::filesystem::path pathOf(const QString& name) {
    return QFile::encodeName(name).toStdString();
}
} // namespace

void MainWindow::mnuWriteCSVClick() {
    const QString name = askCsvSaveName(host.dialogs, this);
    if (name.isEmpty()) return;
    if (host.dialogs.message(this, Dialogs::Box::Information,
                             QStringLiteral("CSV形式で書き出しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        // The passwords are in clear: the file is the user's own to read.
        SaveStringToFile(pathOf(name), joinCsvLines(vault.EntryList), FileMode::Secret);
    } catch (const std::exception& e) {
        // On a failed write the error is shown and the completion notice is skipped.
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    host.dialogs.notice(this, QStringLiteral("書き出しが終わりました。"));
}

void MainWindow::mnuReadCSVClick() {
    const QString name =
        host.dialogs.openFileName(this, {QString(), QStringLiteral("CSVファイル（*.csv） (*.csv)"),
                                         QStringLiteral("csv"), QString()});
    if (name.isEmpty()) return;
    if (host.dialogs.message(this, Dialogs::Box::Information,
                             QStringLiteral("『%1』を読み込みますがよろしいですか？").arg(name),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    EntryLines lines;
    try {
        // The file is read into a local list first, so a failing read or parse leaves EntryList
        // untouched.
        lines = splitCsvLines(LoadStringFromFile(pathOf(name)));
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    // carryExtras reads the current list, so it has to run before that list is replaced by the
    // lines just read.
    carryExtras(lines, vault.EntryList);
    vault.EntryList = std::move(lines);
    LoadData({});
    vault.DataModified = true;
}

std::string MainWindow::shownGenre() const {
    // The combo's item data holds the genre as bytes. The all-genres item maps to an empty string,
    // which the export path takes to mean no genre filter.
    const std::string genre = cmbGenre->currentData().toByteArray().toStdString();
    return genre == allGenres() ? std::string() : genre;
}

void MainWindow::mnuImportClick() {
    const QString name = host.dialogs.openFileName(
        this, {QString(), QStringLiteral("書き出されたﾌｧｲﾙ (*.csv *.json *.xml);;すべてのﾌｧｲﾙ (*)"),
               QString(), QString()});
    if (name.isEmpty()) return;
    // bytes is declared outside the try, so both catch branches can wipe whatever was already
    // read.
    std::string bytes;
    imports::ImportedFile file{};
    try {
        bytes = LoadStringFromFile(pathOf(name));
        file = imports::readImportFile(bytes);
    } catch (const imports::ImportError& e) {
        imports::wipe(bytes);
        host.dialogs.error(
            this,
            QStringLiteral("『%1』は読み込めません。\n%2").arg(name, QString::fromUtf8(e.what())));
        return;
    } catch (const std::exception& e) {
        imports::wipe(bytes);
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    // A sealed vault keeps the notes, one-time passwords and exact values of the rows.
    ImportPreviewDialog preview(host, name, std::move(bytes), std::move(file), vault.EntryList,
                                vault.DataFileSealed, host.clock.today(), this);
    // Nothing changes under a lock that closed while the preview was open.
    if (host.dialogs.showModal(preview) != QDialog::Accepted || lockGuard.locked()) return;
    // The counts are copied from the plan for the notice shown at the end.
    const imports::ImportCounts counts = preview.plan().counts;
    // beforeImport_ and afterImport_ bracket applyImport: undo restores the first only while the
    // list still equals the second.
    beforeImport_ = vault.EntryList;
    imports::applyImport(preview.plan(), vault.EntryList);
    afterImport_ = vault.EntryList;
    importUndoable_ = true;
    // The reload keeps the genre that was shown.
    LoadData(shownGenre());
    vault.DataModified = true;
    host.dialogs.notice(this, QStringLiteral("%1 件を追加し、%2 件を置き換えました。"
                                             "読み込まなかった行は %3 行です。")
                                  .arg(counts.added)
                                  .arg(counts.replaced)
                                  .arg(counts.skipped));
}

bool MainWindow::importUndoable() const {
    // Any edit after the import makes the list differ from afterImport_; restoring then would drop
    // that edit, so undo is refused.
    return importUndoable_ && vault.EntryList.sameLinesAs(afterImport_);
}

void MainWindow::mnuUndoImportClick() {
    if (!importUndoable()) return;
    if (host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("最後の読み込みを取り消して、読み込む前の状態に戻しますが、"
                           "よろしいですか？"),
            Dialogs::Yes | Dialogs::Cancel) != Dialogs::Yes)
        return;
    // The list may have changed, or the lock closed, while the question was open.
    if (lockGuard.locked() || !importUndoable()) return;
    // The copies are cleared after restoring, so a second undo is refused and the old lists are
    // not kept.
    vault.EntryList = beforeImport_;
    importUndoable_ = false;
    beforeImport_.clear();
    afterImport_.clear();
    LoadData(shownGenre());
    vault.DataModified = true;
}

void MainWindow::mnuExportClick() {
    // A genre shown: the list's rows are its entries.
    const std::string genre = shownGenre();
    // A sealed vault's notes and one-time passwords: the window names the formats that lose
    // them.
    const ExtrasCount extras = countExtras(vault.EntryList);
    // Example: 2 notes and 0 codes give true, and the dialog then names the formats that lose
    // them.
    const bool notesOrCodes = extras.notes + extras.codes > 0;
    ExportDialog choice(toQString(genre), vault.EntryList.size(),
                        static_cast<std::size_t>(rowCount()), this, notesOrCodes);
    if (host.dialogs.showModal(choice) != QDialog::Accepted) return;
    const imports::FormatInfo& format = imports::formatInfo(choice.format());
    const QString suffix = QString::fromUtf8(format.suffix);
    const QString name = host.dialogs.saveFileName(
        this,
        {QString(), QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(format.exportName), suffix),
         suffix, QString()});
    if (name.isEmpty()) return;
    if (host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("『%1』には、書き出す項目のパスワードがすべて暗号化されずに"
                           "書き込まれます。ﾌｧｲﾙを読めるソフトや人は、パスワードを読めます。"
                           "移行が終わったら、すぐに消してください。\n書き出してよろしいですか？")
                .arg(name),
            Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    std::vector<imports::ExportEntry> entries =
        imports::exportEntriesOf(vault.EntryList, choice.shownGenreOnly() ? genre : std::string());
    // The count is taken before entries are wiped.
    const std::size_t count = entries.size();
    // Taken before writing, for the closing notice: the entries whose registration or update dates
    // are not written.
    const std::size_t undated = imports::datesNotWritten(format.id, entries);
    std::string text;
    // Called on both the error path and after success, so the clear text and the entry copies are
    // wiped whichever way the write ends.
    const auto wipeSecrets = [&] {
        imports::wipe(text);
        imports::wipe(entries);
    };
    try {
        text = imports::exportEntries(format.id, entries);
        SaveStringToFile(pathOf(name), text, FileMode::Secret);
    } catch (const std::exception& e) {
        wipeSecrets();
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    wipeSecrets();
    QString done = QStringLiteral("%1 件を書き出しました。").arg(count);
    if (undated > 0)
        done += QStringLiteral("\n登録日・更新日が yyyy/mm/dd の形でない %1 件は、その日付を"
                               "書き出していません。")
                    .arg(undated);
    host.dialogs.notice(this, done);
}
