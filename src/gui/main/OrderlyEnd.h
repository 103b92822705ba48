#pragma once

#include <QObject>

#include <functional>

class MainWindow;

// How the program ends when it is asked to from outside: a termination signal (EndSignals)
// or the end of the desktop session. First what must not outlive the program goes: a
// clipboard clearing still pending is done now (only when the clipboard still holds what the
// program put there), and this copy's spreadsheet workbooks are removed. Then the main
// window closes by its usual path, which asks about unsaved changes as always.
class OrderlyEnd : public QObject {
    Q_OBJECT
public:
    // `removeWorkbooks` removes this copy's spreadsheet workbooks; `endNow` ends the program
    // at once, without saving, with the signal given (by default it dies of that signal).
    OrderlyEnd(MainWindow& main, std::function<void()> removeWorkbooks,
               std::function<void(int)> endNow = {}, QObject* parent = nullptr);

    // A termination signal: the clean-up, then the main window is closed. A second signal
    // while that close is still asking ends the program at once, without saving.
    void signalled(int signal);
    // The session ends (the user logs out): the clean-up, and where the session manager lets
    // the program ask (`mayAsk`), the main window is closed as by the user, the question
    // about unsaved changes included. False when the user chose to go on (the log-out is to
    // be cancelled). Without leave to ask, nothing is asked and nothing closes here.
    bool sessionEnding(bool mayAsk);

private:
    void cleanUp();
    // Closes the main window by its usual path; whether it closed.
    bool closeMain();

    MainWindow& main_;
    std::function<void()> removeWorkbooks_;
    std::function<void(int)> endNow_;
    bool closing_ = false;
};
