/*
 * Menu handlers search the listed rows' titles for SearchBuffer. Find asks for the text and starts
 * at the top, FindN goes forward from the row after the selection, and FindB goes backward from
 * the row before it. showFound selects and scrolls to a hit, or says that none was found.
 */
#include "gui/main/MainWindow.h"

#include "core/entries/EntryRows.h"
#include "gui/main/EntryListModel.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"

#include <QTableView>

void MainWindow::showFound(int row) {
    if (row < 0) {
        host.dialogs.notice(this, QStringLiteral("検索結果は見つかりませんでした。"));
        return;
    }
    selectRow(row);
    lsvData->scrollTo(lsvDataModel->index(row, 0));
}

void MainWindow::mnuFindClick() {
    const auto text =
        host.dialogs.inputBox(this, QStringLiteral("ﾘｽﾄ内検索"),
                              QStringLiteral("検索文字列を記入..."), toQString(SearchBuffer));
    if (!text) return;
    // A character without a CP932 form is in no title.
    const auto bytes = toAnsi(*text);
    if (bytes) SearchBuffer = *bytes;
    // When the text cannot be converted, the old buffer stays and the search reports no hit.
    showFound(bytes ? findTitle(vault.EntryList, lsvDataModel->rows(), SearchBuffer, 0, 1) : -1);
}

void MainWindow::mnuFindNClick() {
    const int row = selectedRow();
    if (row < 0 && rowCount() == 0) return;
    showFound(findTitle(vault.EntryList, lsvDataModel->rows(), SearchBuffer, row + 1, 1));
}

void MainWindow::mnuFindBClick() {
    const int row = selectedRow();
    // At row 0, or with nothing selected, there is no row above, so no hit is reported without
    // searching.
    showFound(row <= 0
                  ? -1
                  : findTitle(vault.EntryList, lsvDataModel->rows(), SearchBuffer, row - 1, -1));
}

void MainWindow::mnuBufferClick() {
    if (!SearchBuffer.empty())
        host.dialogs.notice(this, QStringLiteral("現在の検索文字列バッファ : ") +
                                      toQString(SearchBuffer));
}
