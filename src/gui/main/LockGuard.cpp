/*
 * Wraps the platform dialogs so that each modal step checks the lock before and after it is shown.
 * setLocked counts every move into the locked state in locks_. step compares that count around the
 * call, so a lock that came and went while a dialog was open still voids its answer. While any
 * Passage is alive, everything is passed straight through.
 */
#include "gui/main/LockGuard.h"

#include <QDialog>

LockGuard::LockGuard(Dialogs& platform) : platform_(platform) {}

void LockGuard::setLocked(bool locked) {
    // Only a change from unlocked to locked is counted; setting locked twice in a row counts as
    // one lock.
    if (locked && !locked_) ++locks_;
    locked_ = locked;
}

Dialogs::Button LockGuard::escapeAnswer(Buttons buttons) {
    // Checked in this order. A box with both Cancel and No answers Cancel, and Yes|No answers No.
    // With none of the three, OK is returned anyway.
    for (Button b : {Cancel, No, Ok})
        if (buttons & b) return b;
    return Ok;
}

template <class T>
T LockGuard::step(QWidget* parent, const std::function<T()>& show, const T& refused,
                  const std::function<bool(const T&)>& wentOn) {
    if (passages_ > 0) return show();
    if (locked_) return refused;
    const unsigned before = locks_;
    T answer = show();
    // No lock happened during the step, so the user's own answer stands.
    if (locks_ == before) return answer;
    // The notice is given only after an unlock, and only when the voided answer had chosen to go
    // on. While still locked, or after a cancel, nothing is said.
    if (!locked_ && wentOn(answer))
        platform_.notice(parent, QStringLiteral("ロックされたため、この操作は取りやめました。"
                                                "もう一度操作してください。"));
    return refused;
}

Dialogs::Button LockGuard::message(QWidget* parent, Box kind, const QString& text,
                                   Buttons buttons) {
    const Button escape = escapeAnswer(buttons);
    return step<Button>(
        parent, [&] { return platform_.message(parent, kind, text, buttons); }, escape,
        [&](const Button& answer) { return answer != escape; });
}

std::optional<QString> LockGuard::inputBox(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& value) {
    return step<std::optional<QString>>(
        parent, [&] { return platform_.inputBox(parent, caption, prompt, value); }, std::nullopt,
        [](const std::optional<QString>& answer) { return answer.has_value(); });
}

QString LockGuard::openFileName(QWidget* parent, const FileRequest& request) {
    return step<QString>(
        parent, [&] { return platform_.openFileName(parent, request); }, QString(),
        [](const QString& name) { return !name.isEmpty(); });
}

QString LockGuard::saveFileName(QWidget* parent, const FileRequest& request) {
    return step<QString>(
        parent, [&] { return platform_.saveFileName(parent, request); }, QString(),
        [](const QString& name) { return !name.isEmpty(); });
}

bool LockGuard::printDialog(QWidget* parent, QPrinter& printer) {
    return step<bool>(
        parent, [&] { return platform_.printDialog(parent, printer); }, false,
        [](const bool& confirmed) { return confirmed; });
}

int LockGuard::showModal(QDialog& dialog) {
    // A window is given back at unlocking as it stood: what its own steps do is guarded by
    // these same dialogs. It is only kept from opening under the lock.
    if (locked_ && passages_ == 0) return QDialog::Rejected;
    return platform_.showModal(dialog);
}
