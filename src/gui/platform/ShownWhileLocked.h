#pragma once

#include <QWidget>

// A window that the lock leaves uncovered: the login that unlocks and the help, which show no
// entry data. The windows they open (the login's messages) are left uncovered with them.
inline void markShownWhileLocked(QWidget* window) {
    window->setProperty("shownWhileLocked", true);
}

inline bool shownWhileLocked(const QWidget* window) {
    for (const QWidget* w = window; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->property("shownWhileLocked").toBool()) return true;
    return false;
}
