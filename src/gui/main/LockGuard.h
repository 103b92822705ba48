#pragma once

#include "gui/platform/Dialogs.h"

#include <functional>

// The lock as every command meets it. Every window of a run is handed these dialogs instead
// of the platform's, so no command can show or write entry data past the lock, whatever
// window it runs from:
// - a modal step (a message box, an input box, a file or print dialog, a window) that is to
//   open while locked is not shown: it answers as if cancelled;
// - a message box, input box, file or print dialog during which the program was locked
//   answers as if cancelled too, also when it was unlocked again before it ended: what a
//   passer-by chose in a window the lock could not cover, or the answer to a question asked
//   before the lock, does not go on to write or show anything. When the user had chosen to go
//   on, a notice says why nothing happened;
// - a window shown modally before the lock (the table editor, an entry being typed) is given
//   back at unlocking as it stood, and goes on: its own steps pass through these dialogs.
// Only the login that unlocks and the close of the program pass (`Passage`); the windows
// they open while locked are covered like every other (WindowCovers).
class LockGuard : public Dialogs {
public:
    explicit LockGuard(Dialogs& platform);

    bool locked() const { return locked_; }
    void setLocked(bool locked);

    // While one exists, every step is shown and answered as the user answers it.
    class Passage {
    public:
        explicit Passage(LockGuard& guard) : guard_(guard) { ++guard_.passages_; }
        ~Passage() { --guard_.passages_; }
        Passage(const Passage&) = delete;
        Passage& operator=(const Passage&) = delete;

    private:
        LockGuard& guard_;
    };

    Button message(QWidget* parent, Box kind, const QString& text, Buttons buttons) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    QString saveFileName(QWidget* parent, const FileRequest& request) override;
    int showModal(QDialog& dialog) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;

    // The answer of a box with `buttons` closed without a choice: Cancel, No or OK, whichever
    // it has.
    static Button escapeAnswer(Buttons buttons);

private:
    // Runs `show` as one step and returns its answer, or `refused` as above. `wentOn` tells
    // whether an answer chose to go on.
    template <class T>
    T step(QWidget* parent, const std::function<T()>& show, const T& refused,
           const std::function<bool(const T&)>& wentOn);

    Dialogs& platform_;
    bool locked_ = false;
    unsigned locks_ = 0; // every lock so far, so a step sees one that came and went
    int passages_ = 0;
};
