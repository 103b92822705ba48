/*
 * Deletes one entry or all of them, restores the list taken at startup, and writes or reads the
 * whole list as CSV. Each action asks the user first and stops on any answer but the accepting
 * one. Deleting, discarding and reading set DataModified, so closing the program later asks
 * whether to save. Reading builds the new list before it replaces EntryList. File errors are shown
 * in a dialog and change nothing.
 */
#include "gui/main/frmMain.h"

#include "core/entries/EntryCsv.h"
#include "gui/main/EntryListModel.h"
#include "gui/platform/Dialogs.h"

#include <QFile>

void TMain::mnuDeleteClick() {
    // A negative row means nothing is selected, and then nothing happens.
    const int row = selectedRow();
    if (row < 0) return;
    const QString title = lsvDataModel->index(row, 0).data().toString();
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("『%1』を消してもいいですか？").arg(title),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // This is worked out before erasing because rowCount shrinks afterwards. With five rows,
    // deleting row 4 selects nothing, and deleting row 2 selects the new row 2, which was row 3.
    const bool last = row == rowCount() - 1;
    // The view row is mapped to its line in EntryList while the row still exists.
    const std::size_t line = lineOfRow(row);
    // Without a selection the view moves no current row while the row goes, so the detail
    // keeps showing the deleted entry until another is selected.
    selectRow(-1);
    EntryList.erase(line);
    lsvDataModel->removeRowOfErasedLine(row);
    // The next entry takes the place; deleting the first or the last leaves none selected.
    selectRow(row > 0 && !last ? row : -1);
    DataModified = true;
}

void TMain::mnuKillClick() {
    if (host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral(
                "データをすべて破棄します。破棄した後に回復するには、終了時に「いいえ」を"
                "選択するか、起動時の状態に戻すかを行って下さい。"),
            Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    EntryList.clear();
    clearChoices();
    lsvDataModel->setRows({});
    DataModified = true;
}

void TMain::mnuDataInitializeClick() {
    if (host.dialogs.message(this, Dialogs::Box::Warning,
                             QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    EntryList = StartupList;
    // LoadData refills the view from the restored list.
    LoadData({});
}

namespace {
// The name is encoded the way QFile encodes names for the file system, so non-ASCII paths reach
// the standard library intact.
std::filesystem::path pathOf(const QString& name) {
    return QFile::encodeName(name).toStdString();
}
} // namespace

QString TMain::SaveDialog1(QWidget* parent) {
    return host.dialogs.saveFileName(
        parent, {QString(),
                 QStringLiteral("CSVファイル（*.csv） (*.csv);;テキストファイル（*.txt） (*.txt)"),
                 QStringLiteral("csv"), QString()});
}

void TMain::mnuWriteCSVClick() {
    const QString name = SaveDialog1(this);
    if (name.isEmpty()) return;
    if (host.dialogs.message(this, Dialogs::Box::Information,
                             QStringLiteral("CSV形式で書き出しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // If writing throws, only the error is shown and the completion notice is skipped.
    try {
        // The passwords are in clear: the file is the user's own to read.
        SaveStringToFile(pathOf(name), joinCsvLines(EntryList), FileMode::Secret);
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    host.dialogs.notice(this, QStringLiteral("書き出しが終わりました。"));
}

void TMain::mnuReadCSVClick() {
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
        // The file is parsed into a local list first, so a read or parse failure leaves EntryList
        // and the view as they were.
        lines = splitCsvLines(LoadStringFromFile(pathOf(name)));
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    EntryList = std::move(lines);
    LoadData({});
    DataModified = true;
}
