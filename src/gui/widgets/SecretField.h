#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

class Clipboard;
class QContextMenuEvent;
class QKeyEvent;
class QMimeData;

// A line edit for entry data that may be a password: the main window's detail fields, the
// password boxes of the editing dialogs, the table editor's cell editor. What leaves it goes
// one way only:
// - its copy and cut (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete, its menu) go to `clipboard`,
//   the program's, which marks every copy secret and clears it in time; a masked text is not
//   copied at all;
// - its context menu is its own, whose commands are those same copy, cut and paste;
// - a selection never stays in the X primary selection, which has neither mark nor clearing;
// - nothing is dragged out of it.
class SecretField : public QLineEdit {
    Q_OBJECT
public:
    explicit SecretField(Clipboard& clipboard, QWidget* parent = nullptr);

    // The selected text to the clipboard; false when there is nothing to copy (no selection,
    // or a masked text).
    bool copySelection();
    void cutSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Clipboard& clipboard_;
};

// The same for text of several lines that may hold secrets (an entry's note): copy and cut go
// to `clipboard`, the menu is the same menu, and nothing of it reaches the X primary selection
// or a drag.
class SecretNote : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SecretNote(Clipboard& clipboard, QWidget* parent = nullptr);

    bool copySelection();
    void cutSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // What Qt would put into a drag or the primary selection: nothing.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    Clipboard& clipboard_;
};
