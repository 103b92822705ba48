// The primary selection of a real X server: text selected in a field that shows a secret in
// clear (the revealed password, a cell of the table editor, an entry's password) never stays
// there, while an ordinary field offers it as X users know.

#include "gui/platform/PrimarySelection.h"

#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/table/TableEditor.h"
#include "gui/table/TableGrid.h"
#include "gui/widgets/ClickLabel.h"

#include "CellEditor.h"
#include "ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The text X currently offers as the primary selection; an empty QString when there is none.
QString primary() {
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

// The ways a user selects text in a line edit.
const struct Way {
    // Shown by SCOPED_TRACE so a failure names the way.
    const char* name;
    // Acts on a shown, focused field and must leave its whole text selected.
    std::function<void(QLineEdit&)> select;
} kWays[] = {
    {"Shift+End",
     [](QLineEdit& f) {
         // Home first, so Shift+End selects from the start to the end.
         QTest::keyClick(&f, Qt::Key_Home);
         QTest::keyClick(&f, Qt::Key_End, Qt::ShiftModifier);
     }},
    {"Ctrl+A", [](QLineEdit& f) { QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier); }},
    {"drag",
     [](QLineEdit& f) {
         // Pressed 2 px inside the left edge and released 2 px inside the right, at mid-height, so
         // the drag covers the whole text.
         const int y = f.height() / 2;
         QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(2, y));
         QTest::mouseMove(&f, QPoint(f.width() - 2, y));
         QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(f.width() - 2, y));
     }},
};

} // namespace

TEST(PrimarySelection, AKeptFieldLeavesNothingThereAnOrdinaryOneDoes) {
    for (const Way& way : kWays) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (kept ? ", kept" : ", ordinary"));
            // Cleared for each case, so text left by an earlier case can neither pass nor spoil
            // the check.
            QGuiApplication::clipboard()->clear(QClipboard::Selection);
            QLineEdit field;
            field.setText(QStringLiteral("secret9"));
            // Applied before anything is selected.
            if (kept) keepOutOfPrimarySelection(&field);
            field.resize(200, 24);
            // Shown and focused, so key clicks and mouse events reach the field.
            field.show();
            field.setFocus();
            way.select(field);
            // Without a full selection the emptiness check below would prove nothing.
            ASSERT_EQ(field.selectedText(), QStringLiteral("secret9"));
            EXPECT_EQ(primary(), kept ? QString() : QStringLiteral("secret9"));
        }
    }
}

namespace {

class PrimarySelectionProgramTest : public ProgramTest {
protected:
    PrimarySelectionProgramTest() {
        // One entry whose password field is pw-secret.
        startWith({"Bank,alice,pw-secret,https://bank.example,a@example.com,Money,,"});
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }
};

} // namespace

TEST_F(PrimarySelectionProgramTest, TheRevealedPasswordStaysOut) {
    options.viewPassword = true;
    main->selectRow(0);
    // The menu command reveals the password only because viewPassword is set.
    main->mnuViewPWClick();
    ASSERT_EQ(main->txtPassword->echoMode(), QLineEdit::Normal);
    QTest::keyClick(main->txtPassword, Qt::Key_Home);
    QTest::keyClick(main->txtPassword, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(main->txtPassword->selectedText(), QStringLiteral("pw-secret"));
    EXPECT_EQ(primary(), QString());
}

TEST_F(PrimarySelectionProgramTest, ACellBeingEditedStaysOut) {
    platform.dialogs.expectModal([&](QDialog& d) {
        auto& editor = dynamic_cast<TableEditor&>(d);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.btnEdit->click();
        // The cell opened is expected to hold the password, as checked below.
        QLineEdit* cell = openCellEditor(*editor.tableGrid, 2, 1);
        if (cell) {
            QTest::keyClick(cell, Qt::Key_Home);
            QTest::keyClick(cell, Qt::Key_End, Qt::ShiftModifier);
            EXPECT_EQ(cell->selectedText(), QStringLiteral("pw-secret"));
            EXPECT_EQ(primary(), QString());
        }
        editor.hide();
        // Closes the dialog as cancelled, so nothing edited is kept.
        return QDialog::Rejected;
    });
    main->mnuList->trigger();
    // Every modal dialog that was expected has been shown.
    EXPECT_TRUE(platform.dialogs.done());
}

// A password generated with 自動 in the editing dialogs, shown in clear while editing and
// selected with the mouse, never stays in the primary selection.
TEST_F(PrimarySelectionProgramTest, AGeneratedPasswordInTheEditingDialogsStaysOut) {
    options.showPasswordWhenEditing = true;
    main->selectRow(0);
    // Both commands open an editing dialog with the same password box and generator label.
    for (QAction* command : {main->mnuAdd, main->mnuDefaultIN}) {
        SCOPED_TRACE(command->objectName().toStdString());
        platform.dialogs.expectModal([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            auto* box = d.findChild<QComboBox*>(QStringLiteral("cmbPassword"));
            auto* generate = d.findChild<ClickLabel*>(QStringLiteral("lblAutoPW"));
            EXPECT_TRUE(box && generate);
            // Stops here rather than dereferencing a control that was not found.
            if (!box || !generate) return int(QDialog::Rejected);
            // Started, a password at the generator's first tick, stopped.
            emit generate->clicked();
            auto* ticks = d.findChild<QTimer*>(QStringLiteral("tmrAutoPW"));
            // The signal is invoked synchronously, so one generator tick runs before the second
            // click stops it.
            EXPECT_TRUE(ticks && QMetaObject::invokeMethod(ticks, "timeout"));
            emit generate->clicked();
            QLineEdit& field = *box->lineEdit();
            EXPECT_FALSE(field.text().isEmpty());
            EXPECT_EQ(field.echoMode(), QLineEdit::Normal);
            for (const Way& way : kWays) {
                SCOPED_TRACE(way.name);
                QGuiApplication::clipboard()->clear(QClipboard::Selection);
                field.setFocus();
                way.select(field);
                // The way selected all of the generated text.
                EXPECT_EQ(field.selectedText(), field.text());
                EXPECT_EQ(primary(), QString());
            }
            d.hide();
            return int(QDialog::Rejected);
        });
        command->trigger();
        EXPECT_TRUE(platform.dialogs.done());
    }
}
