#pragma once

#include "gui/platform/Dialogs.h"

#include <QString>

// The save dialog of the CSV files (the entry list's and the table editor's): the chosen
// name, or empty when cancelled.
inline QString askCsvSaveName(Dialogs& dialogs, QWidget* parent) {
    return dialogs.saveFileName(
        parent, {QString(),
                 QStringLiteral("CSVファイル（*.csv） (*.csv);;テキストファイル（*.txt） (*.txt)"),
                 QStringLiteral("csv"), QString()});
}
