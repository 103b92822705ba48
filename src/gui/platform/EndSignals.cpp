#include "gui/platform/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Also Ctrl+C and Ctrl+\ in the terminal that started the program: ended by their default
// action, it would leave a password on the clipboard and the workbooks in their folder.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// The write end of the pipe of the living EndSignals, for the handler.
volatile sig_atomic_t writeEnd = -1;
struct sigaction previous[std::size(kSignals)];

void onSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: a full pipe already holds signals enough to end the program.
    if (writeEnd >= 0) (void)!::write(writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    if (writeEnd >= 0) throw std::logic_error("the end signals are taken already");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0)
        throw std::runtime_error("no pipe for the end signals");
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readSignals);
    writeEnd = fds_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

EndSignals::~EndSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    writeEnd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

// One signal at a time: a receiver that opens a modal window (the close question) gets the
// next signal from the window's own loop.
void EndSignals::readSignals() {
    unsigned char number = 0;
    ssize_t n;
    do
        n = ::read(fds_[0], &number, 1);
    while (n < 0 && errno == EINTR);
    if (n == 1) emit received(number);
}
