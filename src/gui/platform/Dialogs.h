#pragma once

#include <QString>

#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// The one path for every modal interaction: message boxes, the input box, file dialogs and
// showing a window modally. The program uses QtDialogs; tests use a scripted fake.
class Dialogs {
public:
    // Notice: a plain message titled with the application title. The other kinds are titled
    // "警告", "エラー", "情報" and "確認".
    enum class Box { Notice, Warning, Error, Information, Confirmation };
    enum Button : int { NoButton = 0, Yes = 1, No = 2, Ok = 4, Cancel = 8 };
    using Buttons = int;

    struct FileRequest {
        QString title;
        QString filter;        // "CSV ﾌｧｲﾙ (*.csv);;すべてのﾌｧｲﾙ (*)"
        QString defaultSuffix; // added when the user types a name without one
        QString directory;
    };

    virtual ~Dialogs() = default;

    // Shows a box with the given buttons (shown in the order Yes, No, OK, Cancel) and returns
    // the one pressed; closing the box by Escape answers Cancel, No or OK, whichever it has.
    virtual Button message(QWidget* parent, Box kind, const QString& text, Buttons buttons) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& value) = 0;
    // Empty when cancelled.
    virtual QString openFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileRequest& request) = 0;
    // Runs the dialog modally and returns its result code.
    virtual int showModal(QDialog& dialog) = 0;
    // The print dialog for `printer`, which takes the user's choice; whether it was confirmed.
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;

    // A plain notice with an OK button.
    void notice(QWidget* parent, const QString& text) { message(parent, Box::Notice, text, Ok); }
    // An error with an OK button, as failed operations report themselves.
    void error(QWidget* parent, const QString& text) { message(parent, Box::Error, text, Ok); }

    static QString title(Box kind);
    static QString caption(Button button);
};
