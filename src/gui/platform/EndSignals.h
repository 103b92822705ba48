#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT), delivered in the
// event loop: while an object lives, its handlers only write the signal's number into a pipe of its
// own (all that a signal handler may safely do), and `received` is emitted when the loop reads it,
// also in the loop of a modal window. One object at a time; the handlers that were there before
// come back when it goes.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void received(int signal);

private:
    void readSignals();

    int fds_[2] = {-1, -1}; // read end, write end
    QSocketNotifier* notifier_ = nullptr;
};
