#include "gui/main/ClearingClipboard.h"

ClearingClipboard::ClearingClipboard(Clipboard& platform, std::function<int()> seconds)
    : platform_(platform), seconds_(std::move(seconds)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { clearOwnCopy(); });
}

void ClearingClipboard::setText(const QString& text, bool) {
    // All the program copies is entry data: every copy is marked for clipboard managers not
    // to keep, the login name and the address as much as the password.
    platform_.setText(text, !text.isEmpty());
    const int seconds = text.isEmpty() ? 0 : seconds_();
    if (seconds <= 0) {
        timer_.stop();
        copied_.clear();
        return;
    }
    copied_ = text;
    timer_.start(seconds * 1000);
}

QString ClearingClipboard::text() const {
    return platform_.text();
}

void ClearingClipboard::clearOwnCopy() {
    timer_.stop();
    if (!copied_.isEmpty() && platform_.text() == copied_) platform_.setText(QString());
    copied_.clear();
}
