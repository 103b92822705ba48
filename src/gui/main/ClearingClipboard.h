#pragma once

#include "gui/platform/Clipboard.h"

#include <QTimer>

#include <functional>

// The clipboard as every window of a run uses it: every copy is marked secret and, after it,
// the clearing the options ask for starts (`seconds`, 0: none); when its timer fires, the
// clipboard is emptied if it still holds what the program put there. Something copied since,
// in this program or another, is the user's and is left alone.
class ClearingClipboard : public Clipboard {
public:
    ClearingClipboard(Clipboard& platform, std::function<int()> seconds);

    void setText(const QString& text, bool secret = false) override;
    QString text() const override;

    // Empties the clipboard now if it still holds the program's copy whose clearing is
    // pending (the timer's end); nothing when none is.
    void clearOwnCopy();
    QTimer& timer() { return timer_; }

private:
    Clipboard& platform_;
    QTimer timer_;
    std::function<int()> seconds_;
    QString copied_;
};
