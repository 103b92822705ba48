#pragma once

#include "gui/platform/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Dialogs for tests: answers each call from a script of expected calls, in order. A call that
// the script does not expect fails the test and answers as if cancelled. `log` records every
// box and input box shown ("kind: text").
class FakeDialogs : public Dialogs {
public:
    ~FakeDialogs() override;

    // Expects a message box of `kind` whose text equals `text` and whose buttons are
    // `buttons`; answers `answer`.
    FakeDialogs& expectMessage(Box kind, const QString& text, Buttons buttons, Button answer);
    // Expects an input box with this caption and prompt; answers `answer` (nullopt: cancel).
    FakeDialogs& expectInput(const QString& caption, const QString& prompt,
                             std::optional<QString> answer);
    // `meanwhile` runs while the dialog is open, before it answers (the idle lock closing).
    FakeDialogs& expectOpenFile(QString answer, std::function<void()> meanwhile = {});
    FakeDialogs& expectSaveFile(QString answer, std::function<void()> meanwhile = {});
    // Expects a modal window; `drive` receives the real dialog, works its widgets and returns
    // the result code.
    FakeDialogs& expectModal(std::function<int(QDialog&)> drive);
    // Expects the print dialog; `choose` sets up the printer as the user would and returns
    // whether the dialog is confirmed.
    FakeDialogs& expectPrint(std::function<bool(QPrinter&)> choose);

    // Whether every expected call happened; reports the rest as test failures.
    bool done();

    Button message(QWidget* parent, Box kind, const QString& text, Buttons buttons) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    QString saveFileName(QWidget* parent, const FileRequest& request) override;
    int showModal(QDialog& dialog) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;

    // Runs while a message box is open, before it is answered (what arrives in its loop).
    std::function<void()> whileMessage;

    QStringList log;
    // Every call in order: what opened (a box's or input box's caption and text, the file
    // dialog's title, a modal window's class) and the window it was opened over (a modal
    // window's parent), for the tests of which window a step opens in front of.
    struct Opened {
        QString what;
        const QWidget* parent;
    };
    std::vector<Opened> opened;
    // The requests of the file dialogs shown, and the initial value of the last input box.
    std::vector<FileRequest> fileRequests;
    QString lastInputValue;

private:
    enum class Call { Message, Input, OpenFile, SaveFile, Modal, Print };
    struct Expected {
        Call call;
        Box kind = Box::Notice;
        QString text, prompt;
        Buttons buttons = 0;
        Button answer = NoButton;
        std::optional<QString> input;
        std::function<int(QDialog&)> drive;
        std::function<bool(QPrinter&)> choose;
        std::function<void()> meanwhile;
    };
    Expected& add(Call call); // a new step at the end of the script
    std::optional<Expected> next(Call call, const QString& what);
    std::deque<Expected> script_;
};
