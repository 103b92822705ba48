#pragma once

#include "gui/table/TableGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Opens the cell editor on the cell at (col, row) of the grid in edit mode as a user does: the
// cell made current, then F2 sent to whatever has the focus. The editor, with the focus.
inline QLineEdit* openCellEditor(TableGrid& grid, int col, int row) {
    grid.setFocus();
    grid.setCurrentCell(col, row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_NE(editor, nullptr);
    return editor;
}
