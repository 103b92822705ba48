// Every window and field that can show a password, and every way a user copies from it: what
// reaches the clipboard is marked secret and cleared when the clearing timer fires; the main
// list copies nothing of its own.

#include "gui/editing/DefaultsDialog.h"
#include "gui/editing/EntryDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/QtClipboard.h"
#include "gui/table/TableEditor.h"
#include "gui/table/TableGrid.h"
#include "gui/widgets/SecretField.h"

#include "CellEditor.h"
#include "ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The timer's own signal, to whatever handles it in the program.
void fire(QTimer& timer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout"));
}

// How a user copies or cuts the selected text of the field that has the focus.
struct CopyWay {
    const char* name;
    // Keys go to the widget with the focus, the mouse to the field.
    std::function<void(QWidget& focus, QLineEdit& field)> copy;
    bool cuts;
};

// Picks `caption` from the field's own context menu, as the right mouse button opens it.
void fromMenu(QWidget& field, const QString& caption) {
    bool picked = false;
    QTimer::singleShot(0, &field, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("secretFieldMenu"));
        for (QAction* a : menu->actions())
            if (a->text() == caption && a->isEnabled()) {
                a->trigger();
                picked = true;
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                            field.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&field, &event);
    EXPECT_TRUE(picked) << caption.toStdString();
}

const CopyWay kCopies[] = {
    {"Ctrl+C", [](QWidget& w, QLineEdit&) { QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier); },
     false},
    {"Ctrl+Insert",
     [](QWidget& w, QLineEdit&) { QTest::keyClick(&w, Qt::Key_Insert, Qt::ControlModifier); },
     false},
    {"menu copy", [](QWidget&, QLineEdit& f) { fromMenu(f, QStringLiteral("コピー(&C)")); }, false},
};
const CopyWay kCuts[] = {
    {"Ctrl+X", [](QWidget& w, QLineEdit&) { QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier); },
     true},
    {"Shift+Delete",
     [](QWidget& w, QLineEdit&) { QTest::keyClick(&w, Qt::Key_Delete, Qt::ShiftModifier); }, true},
    {"menu cut", [](QWidget&, QLineEdit& f) { fromMenu(f, QStringLiteral("切り取り(&T)")); }, true},
};

class SecretCopyTest : public ProgramTest {
protected:
    void SetUp() override {
        startWith({"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,"});
        options.clipboardClearSeconds = 30;
        options.viewPassword = true;
        options.showPasswordWhenEditing = true;
        main->selectRow(0);
    }

    // Copies the whole text of `field` each way (cutting too when it can be edited) and
    // checks the clipboard after each: the password, marked, and gone when the clearing
    // timer fires.
    void copiesAreMarkedAndCleared(QLineEdit& field) {
        copiesAreMarkedAndCleared([&] { return &field; });
    }
    // The same, with the field got anew for each way (a cell editor closes when it loses the
    // focus).
    void copiesAreMarkedAndCleared(const std::function<QLineEdit*()>& open) {
        QLineEdit* first = open();
        ASSERT_NE(first, nullptr);
        const QString text = first->text();
        ASSERT_FALSE(text.isEmpty());
        std::vector<CopyWay> ways(std::begin(kCopies), std::end(kCopies));
        if (!first->isReadOnly()) ways.insert(ways.end(), std::begin(kCuts), std::end(kCuts));
        for (const CopyWay& way : ways) {
            SCOPED_TRACE(way.name);
            QLineEdit* field = open();
            ASSERT_NE(field, nullptr);
            field->setText(text);
            QApplication::setActiveWindow(field->window());
            field->setFocus();
            // A combo box holds the focus for its edit and hands it the keys.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == field || focus == field->parentWidget());
            field->selectAll();
            platform.clipboard.setText(QStringLiteral("before"));
            way.copy(*focus, *field);
            EXPECT_EQ(platform.clipboard.text(), text);
            EXPECT_TRUE(platform.clipboard.secret);
            EXPECT_EQ(field->text(), way.cuts ? QString() : text);
            field->setText(text);
            ASSERT_TRUE(main->tmrClipboardClear->isActive());
            fire(*main->tmrClipboardClear);
            EXPECT_EQ(platform.clipboard.text(), QString());
        }
    }
};

} // namespace

TEST_F(SecretCopyTest, TheRevealedPasswordOfTheMainWindow) {
    QLineEdit& field = *main->txtPassword;
    // Masked, nothing leaves it.
    field.setFocus();
    field.selectAll();
    platform.clipboard.setText(QStringLiteral("before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("before"));

    QTest::keyClick(main->lsvData, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(field.echoMode(), QLineEdit::Normal);
    copiesAreMarkedAndCleared(field);
    // The other fields of the panel show entry data too, and go the same way.
    copiesAreMarkedAndCleared(*main->txtLogin);
}

TEST_F(SecretCopyTest, TheMainListCopiesNothing) {
    main->lsvData->setFocus();
    platform.clipboard.setText(QStringLiteral("before"));
    for (int right = 0; right < 3; ++right) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(platform.clipboard.text(), QStringLiteral("before"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // toward hidden columns
    }
    EXPECT_FALSE(main->lsvData->dragEnabled());
}

TEST_F(SecretCopyTest, ThePasswordBoxesOfTheEditingDialogs) {
    struct Case {
        const char* name;
        QAction* command;
    } cases[] = {{"entry dialog", main->mnuChange}, {"defaults dialog", main->mnuDefaultIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.dialogs.expectModal([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            auto* box = d.findChild<QComboBox*>(QStringLiteral("cmbPassword"));
            EXPECT_NE(box, nullptr);
            if (!box) return int(QDialog::Rejected);
            box->setEditText(QStringLiteral("pw-typed"));
            EXPECT_EQ(box->lineEdit()->echoMode(), QLineEdit::Normal);
            EXPECT_EQ(box->completer(), nullptr);
            copiesAreMarkedAndCleared(*box->lineEdit());
            d.hide();
            return int(QDialog::Rejected);
        });
        c.command->trigger();
        EXPECT_TRUE(platform.dialogs.done());
    }
}

// A note of several lines goes the same way: the detail's, read-only, and the entry dialog's,
// which also cuts. Nothing of it goes into a drag or the primary selection.
TEST_F(SecretCopyTest, TheNotesOfTheDetailAndTheEntryDialog) {
    // The notes are shown for a sealed vault.
    main->vault.DataFileSealed = true;
    main->showExtrasParts();
    const QString text = QStringLiteral("line one\nline two");
    const auto check = [&](SecretNote& note) {
        struct Way {
            const char* name;
            std::function<void()> act;
            bool cuts;
        };
        const auto key = [](Qt::Key k, Qt::KeyboardModifier m) {
            return [k, m] { QTest::keyClick(QApplication::focusWidget(), k, m); };
        };
        std::vector<Way> ways = {
            {"Ctrl+C", key(Qt::Key_C, Qt::ControlModifier), false},
            {"Ctrl+Insert", key(Qt::Key_Insert, Qt::ControlModifier), false},
            {"menu copy", [&] { fromMenu(*note.viewport(), QStringLiteral("コピー(&C)")); }, false},
        };
        if (!note.isReadOnly())
            ways.insert(
                ways.end(),
                {{"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier), true},
                 {"Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier), true},
                 {"menu cut", [&] { fromMenu(*note.viewport(), QStringLiteral("切り取り(&T)")); },
                  true}});
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            note.setPlainText(text);
            QApplication::setActiveWindow(note.window());
            note.setFocus();
            ASSERT_EQ(QApplication::focusWidget(), &note);
            note.selectAll();
            platform.clipboard.setText(QStringLiteral("before"));
            way.act();
            EXPECT_EQ(platform.clipboard.text(), text);
            EXPECT_TRUE(platform.clipboard.secret);
            EXPECT_EQ(note.toPlainText(), way.cuts ? QString() : text);
            ASSERT_TRUE(main->tmrClipboardClear->isActive());
            fire(*main->tmrClipboardClear);
            EXPECT_EQ(platform.clipboard.text(), QString());
        }
        note.setPlainText(text);
        note.selectAll();
        struct Peek : SecretNote {
            using SecretNote::createMimeDataFromSelection;
        };
        const std::unique_ptr<QMimeData> dragged(
            static_cast<const Peek&>(note).createMimeDataFromSelection());
        EXPECT_TRUE(dragged->formats().isEmpty());
    };
    check(*main->txtNote);
    platform.dialogs.expectModal([&](QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        check(*dynamic_cast<EntryDialog&>(d).txtNote);
        d.hide();
        return int(QDialog::Rejected);
    });
    main->mnuAdd->trigger();
    EXPECT_TRUE(platform.dialogs.done());
}

TEST_F(SecretCopyTest, ACellOfTheTableEditorBeingEdited) {
    platform.dialogs.expectModal([&](QDialog& d) {
        auto& editor = dynamic_cast<TableEditor&>(d);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.btnEdit->click();
        TableGrid& grid = *editor.tableGrid;
        const auto openCell = [&] {
            if (auto* open = qobject_cast<QLineEdit*>(QApplication::focusWidget())) return open;
            QApplication::setActiveWindow(&editor);
            return openCellEditor(grid, 2, 1);
        };
        copiesAreMarkedAndCleared(openCell);
        editor.hide();
        return int(QDialog::Rejected);
    });
    main->mnuList->trigger();
    EXPECT_TRUE(platform.dialogs.done());
}

namespace {

// The real clipboard of the platform.
class RealClipboardTest : public SecretCopyTest {
protected:
    void SetUp() override {
        startWith({"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,"}, host);
        options.clipboardClearSeconds = 30;
        options.viewPassword = true;
        main->selectRow(0);
    }

    QtClipboard clipboard;
    Host host{platform.dialogs, clipboard,         platform.help,   platform.sound,
              platform.shell,   platform.clock,    platform.memory, platform.spreadsheet,
              platform.options, platform.printers, dir.path(),      dir.path()};
};

} // namespace

TEST_F(RealClipboardTest, EveryCopyIsMarkedAndTheRealTimerClearsIt) {
    QClipboard* system = QGuiApplication::clipboard();
    const std::function<void()> copies[] = {
        [&] { main->mnuCopyLogin->trigger(); },
        [&] { main->mnuCopyPassword->trigger(); },
        [&] { main->mnuCopyURL->trigger(); },
        [&] {
            QTest::keyClick(main->lsvData, Qt::Key_Return, Qt::ShiftModifier);
            main->txtPassword->setFocus();
            main->txtPassword->selectAll();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        },
    };
    for (const auto& copy : copies) {
        system->setText(QStringLiteral("before"));
        copy();
        const QMimeData* data = system->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->text(), QStringLiteral("before"));
        EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        ASSERT_TRUE(main->tmrClipboardClear->isActive());
        fire(*main->tmrClipboardClear);
        EXPECT_EQ(system->text(), QString());
    }
    // The list, moved toward the columns a list of entries could hold, copies nothing past
    // the program's clipboard.
    system->setText(QStringLiteral("before"));
    main->lsvData->setFocus();
    for (int right = 0; right < 3; ++right) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(system->text(), QStringLiteral("before"));
    }

    // Something the user copied since is theirs: the timer leaves it.
    main->mnuCopyPassword->trigger();
    system->setText(QStringLiteral("the user's own"));
    fire(*main->tmrClipboardClear);
    EXPECT_EQ(system->text(), QStringLiteral("the user's own"));
}
