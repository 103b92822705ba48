// Loaded into the real program (LD_PRELOAD) by the program block's tests, as a user who
// leaves at once: every message box is answered with its escape button (its only button, for
// an error), the login is left with Exit, and any other window that shows is closed (but the
// main window, when LEAVING_USER_STAYS is set). Every
// window shown is written to the standard error, one line each:
//   shown: <class> <text of a message box>
// so that a test sees which windows opened. Nothing of the program is linked in: the
// windows are told apart by their class and object names.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::fprintf(stderr, "shown: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// The answer waits until the modal loop runs: answering inside the show itself would end a
// dialog whose loop has not started yet.
template <typename F> void later(QWidget* window, F answer) {
    QMetaObject::invokeMethod(window, answer, Qt::QueuedConnection);
}

class LeavingUser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        const QString kind = QString::fromLatin1(window->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            say(kind + QLatin1Char(' ') + box->text());
            later(box, [box] {
                QAbstractButton* button = box->escapeButton();
                if (!button && !box->buttons().isEmpty()) button = box->buttons().constFirst();
                if (button) button->click();
            });
        } else if (kind == QLatin1String("TLogin")) {
            say(kind);
            later(window, [window] {
                if (auto* exit = window->findChild<QAbstractButton*>(QStringLiteral("btnCancel")))
                    exit->click();
            });
        } else {
            say(kind);
            // Asked to stay, the user leaves the main window open: the program then ends only
            // when it is asked to from outside (a signal).
            if (kind == QLatin1String("TMain") && qEnvironmentVariableIsSet("LEAVING_USER_STAYS"))
                return false;
            later(window, [window] { window->close(); });
        }
        return false;
    }
};

void install() {
    auto* user = new LeavingUser;
    user->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(user);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
