// Loaded into the real program (LD_PRELOAD) by the program block's tests, as a user who
// leaves at once: every message box is answered with its escape button (its only button, for
// an error), the login is left with Exit, and any other window that shows is closed (but the
// main window, when LEAVING_USER_STAYS is set). Every window shown is written to the standard
// error, one line each:
//   shown: <class> <text of a message box>
// so that a test sees which windows opened. Nothing of the program is linked in: the
// windows are told apart by their class and object names.
//
// What else the user does and says, for the tests of the program's end:
//   pid: <n>            first of all, the process to send signals to
//   dumpable: <n>       when the main window shows, what prctl(PR_GET_DUMPABLE) says
//   clipboard: <text>   before each message box's line, what the clipboard holds then
// LEAVING_USER_WORKS: once the main window shows, the user selects the first entry and moves
//   it down (a change to save), opens the table editor and copies the table to the
//   spreadsheet (a workbook in the program's folder of the runtime folder), closes the editor
//   and copies the selected entry's password, then says "ready" (or "cannot: <action>" when a
//   command was not there to use).
// LEAVING_USER_LOGS_OUT: when the program gets SIGUSR1 (from the test, once it has seen what
//   it wanted to see), the desktop session ends: the application's own session manager asks
//   the program to commit its data (commitDataRequest); then "logged out".
// LEAVING_USER_ANSWERS: "yes" answers Yes to a message box that has it; "hold" leaves such a
//   box open (the program then waits in it until something else happens, a signal).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// One line each: line breaks in a box's text or on the clipboard are written as "\n".
void tell(QString line) {
    line.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void say(const QString& line) {
    tell(QStringLiteral("shown: ") + line);
}

// The answer waits until the modal loop runs: answering inside the show itself would end a
// dialog whose loop has not started yet.
template <typename F> void later(QWidget* window, F answer) {
    QMetaObject::invokeMethod(window, answer, Qt::QueuedConnection);
}

// Triggers the window's command `name`, as its menu item would; false when it is not there
// or not enabled.
bool use(QWidget* window, const char* name) {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    if (!action || !action->isEnabled()) {
        tell(QStringLiteral("cannot: ") + QLatin1String(name));
        return false;
    }
    action->trigger();
    return true;
}

// The work in the main window (LEAVING_USER_WORKS), and the end of the session after it.
void work(QWidget* main) {
    auto* list = main->findChild<QAbstractItemView*>(QStringLiteral("lsvData"));
    if (!list || !list->model() || list->model()->rowCount() < 2) {
        tell(QStringLiteral("cannot: lsvData"));
        return;
    }
    list->setCurrentIndex(list->model()->index(0, 0));
    // The table editor opens modally: this returns when the user has closed it.
    if (!use(main, "mnuDown") || !use(main, "mnuList") || !use(main, "mnuCopyPassword")) return;
    tell(QStringLiteral("ready"));
}

// The end of the desktop session (LEAVING_USER_LOGS_OUT), on SIGUSR1: the handler writes into
// a pipe, and the event loop reads it.
int logOutPipe[2] = {-1, -1};

void onLogOutSignal(int) {
    const char one = 1;
    (void)!::write(logOutPipe[1], &one, 1);
}

void logOut() {
    char one;
    (void)!::read(logOutPipe[0], &one, 1);
    auto* manager = qApp->findChild<QSessionManager*>();
    if (!manager) {
        tell(QStringLiteral("cannot: QSessionManager"));
        return;
    }
    emit qGuiApp->commitDataRequest(*manager);
    tell(QStringLiteral("logged out"));
}

class LeavingUser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        const QString kind = QString::fromLatin1(window->metaObject()->className());
        const bool works = qEnvironmentVariableIsSet("LEAVING_USER_WORKS");
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            tell(QStringLiteral("clipboard: ") + QGuiApplication::clipboard()->text());
            say(kind + QLatin1Char(' ') + box->text());
            const QString answers = qEnvironmentVariable("LEAVING_USER_ANSWERS");
            QAbstractButton* yes = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole) yes = button;
            if (yes && answers == QLatin1String("hold")) return false;
            later(box, [box, yes, answers] {
                QAbstractButton* button =
                    yes && answers == QLatin1String("yes") ? yes : box->escapeButton();
                if (!button && !box->buttons().isEmpty()) button = box->buttons().constFirst();
                if (button) button->click();
            });
        } else if (kind == QLatin1String("LoginDialog")) {
            say(kind);
            later(window, [window] {
                if (auto* exit = window->findChild<QAbstractButton*>(QStringLiteral("btnCancel")))
                    exit->click();
            });
        } else if (kind == QLatin1String("TableEditor") && works) {
            say(kind);
            // The copy to the spreadsheet, then the editor is left as it is.
            later(window, [window] {
                if (auto* copy = window->findChild<QAbstractButton*>(QStringLiteral("btnExcel")))
                    copy->click();
                else
                    tell(QStringLiteral("cannot: btnExcel"));
                window->close();
            });
        } else {
            say(kind);
            // Asked to stay, the user leaves the main window open: the program then ends only
            // when it is asked to from outside (a signal).
            if (kind == QLatin1String("MainWindow") &&
                qEnvironmentVariableIsSet("LEAVING_USER_STAYS")) {
                tell(QStringLiteral("dumpable: ") +
                     QString::number(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)));
                if (works && !worked_) {
                    worked_ = true; // once: the window shows again when its flags change
                    later(window, [window] { work(window); });
                }
                return false;
            }
            later(window, [window] { window->close(); });
        }
        return false;
    }

private:
    bool worked_ = false;
};

void install() {
    tell(QStringLiteral("pid: ") + QString::number(::getpid()));
    auto* user = new LeavingUser;
    user->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(user);
    if (qEnvironmentVariableIsSet("LEAVING_USER_LOGS_OUT") && ::pipe(logOutPipe) == 0) {
        auto* notifier = new QSocketNotifier(logOutPipe[0], QSocketNotifier::Read, user);
        QObject::connect(notifier, &QSocketNotifier::activated, user, &logOut);
        struct sigaction action {};
        action.sa_handler = onLogOutSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGUSR1, &action, nullptr);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
