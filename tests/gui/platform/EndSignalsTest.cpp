// The end signals through the real handlers: raised in this process, received in the loop.

#include "gui/platform/EndSignals.h"

#include <QCoreApplication>

#include <csignal>

#include <gtest/gtest.h>

namespace {

std::vector<int> receivedAfter(EndSignals& endSignals, const std::vector<int>& raised) {
    std::vector<int> received;
    QObject::connect(&endSignals, &EndSignals::received,
                     [&received](int signal) { received.push_back(signal); });
    for (const int signal : raised)
        EXPECT_EQ(::raise(signal), 0);
    EXPECT_TRUE(received.empty()); // not in the handler: in the loop
    for (int i = 0; i < 100 && received.size() < raised.size(); ++i)
        QCoreApplication::processEvents();
    return received;
}

volatile sig_atomic_t before = 0;

} // namespace

// Each signal is received once, in the order sent; nothing is received outside the loop.
// Only one object takes the signals at a time, and the handlers that were there before come
// back when it goes. The signals are those that ask a program to end from outside: SIGTERM,
// SIGHUP, and Ctrl+C (SIGINT) and Ctrl+\ (SIGQUIT) in the terminal that started it.
TEST(EndSignals, ReceivedInTheLoopAndHandedBack) {
    const int ending[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
    struct sigaction mine {};
    mine.sa_handler = [](int signal) { before = signal; };
    sigemptyset(&mine.sa_mask);
    struct sigaction old[std::size(ending)];
    for (std::size_t i = 0; i < std::size(ending); ++i)
        ASSERT_EQ(::sigaction(ending[i], &mine, &old[i]), 0);
    {
        EndSignals endSignals;
        EXPECT_THROW(EndSignals second, std::logic_error);
        EXPECT_EQ(receivedAfter(endSignals, {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTERM}),
                  (std::vector<int>{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTERM}));
        EXPECT_EQ(before, 0);
    }
    for (const int signal : ending) {
        before = 0;
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(before, signal);
    }
    for (std::size_t i = 0; i < std::size(ending); ++i)
        ::sigaction(ending[i], &old[i], nullptr);
    // Taken again afterwards.
    EndSignals again;
    EXPECT_EQ(receivedAfter(again, {SIGHUP}), std::vector<int>{SIGHUP});
}
