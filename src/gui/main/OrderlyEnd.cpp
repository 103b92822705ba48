#include "gui/main/OrderlyEnd.h"

#include "gui/main/MainWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdlib>

namespace {

// Ends the process by the signal itself, so that whoever sent it sees it end that way.
void dieOf(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace

OrderlyEnd::OrderlyEnd(MainWindow& main, std::function<void()> removeWorkbooks,
                       std::function<void(int)> endNow, QObject* parent)
    : QObject(parent), main_(main), removeWorkbooks_(std::move(removeWorkbooks)),
      endNow_(endNow ? std::move(endNow) : std::function<void(int)>(dieOf)) {}

void OrderlyEnd::cleanUp() {
    main_.clipboard.clearOwnCopy(); // a clearing still pending
    if (removeWorkbooks_) removeWorkbooks_();
}

bool OrderlyEnd::closeMain() {
    closing_ = true;
    const bool closed = main_.close();
    closing_ = false;
    if (!closed) return false;
    // A modal window that was open (the signal came in its loop) is left as by its cancel
    // button, so that the program ends with its main window.
    QList<QPointer<QWidget>> others;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &main_ && window->isVisible()) others.append(window);
    for (const QPointer<QWidget>& window : others)
        if (window) window->close();
    return true;
}

void OrderlyEnd::signalled(int signal) {
    cleanUp();
    if (closing_) {
        endNow_(signal);
        return;
    }
    closeMain();
}

bool OrderlyEnd::sessionEnding(bool mayAsk) {
    cleanUp();
    if (!mayAsk) return true;
    return closeMain();
}
