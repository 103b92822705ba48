#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// The lock over the program's other windows: while the main window is locked, every other
// window that is shown (the table editor, an entry dialog, a message box, even one waiting in
// its own modal loop) is covered by a panel that hides its content and takes every key, mouse
// click and shortcut, and the user cannot close it. Its only control unlocks.
//
// A window is covered as it stands and given back the same way: nothing in it is closed or
// changed, the controls it had disabled stay disabled, and its focus returns to where it was.
// An open cell editor loses the focus to the cover and so stores its text in its cell first.
// A window shown while locked is covered as it shows. The login and the help are not covered
// (markShownWhileLocked).
class WindowCovers : public QObject {
public:
    // Covers every shown window but `main`; the covers' button calls `unlock`. Open menus and
    // tool tips close first.
    WindowCovers(QWidget* main, std::function<void()> unlock);
    // Gives every window back as it was.
    ~WindowCovers() override;
    WindowCovers(const WindowCovers&) = delete;
    WindowCovers& operator=(const WindowCovers&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Covers `window`; whether it did (it was not covered yet, nor left uncovered).
    bool cover(QWidget* window);

    struct Covered {
        QPointer<QWidget> window, cover;
        // The window's focus widget and its ancestors, nearest first: the focus goes back to
        // the first of them still there (a cell editor is gone once it stored its text).
        std::vector<QPointer<QWidget>> focus;
        std::vector<QPointer<QWidget>> disabled; // what the cover disabled, and only that
    };
    QWidget* main_;
    std::function<void()> unlock_;
    std::vector<Covered> covered_;
};
