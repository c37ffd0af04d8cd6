// Freed memory given back once the clients are quiet: while a client sends
// something every 50 ms the give-back waits; it comes once they stop, never
// within the quiet time of a client's message.
#include "platform/os/FreedMemory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace freed_memory_test {

TEST(FreedMemory, AGiveBackWaitsUntilTheClientsAreQuiet)
{
    QElapsedTimer clock;
    clock.start();
    cc::os::giveBackFreedMemoryWhenQuiet();
    EXPECT_TRUE(cc::os::giveBackAwaitsQuiet());

    std::vector<qint64> activity{clock.elapsed()};
    QTimer client;
    QObject::connect(&client, &QTimer::timeout, [&] {
        if (activity.size() < 12) {
            cc::os::noteClientActivity();
            activity.push_back(clock.elapsed());
        }
    });
    client.start(50);

    qint64 givenBackAt = -1;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!cc::os::giveBackAwaitsQuiet()) {
            givenBackAt = clock.elapsed();
            loop.quit();
        }
    });
    watch.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_GE(givenBackAt, 0) << "the memory was never given back";
    qint64 lastActivityBefore = 0;
    for (const qint64 at : activity)
        if (at <= givenBackAt)
            lastActivityBefore = at;
    // A timer may fire a little early; never by a fifth of its time.
    EXPECT_GE(givenBackAt - lastActivityBefore, cc::os::kQuietMilliseconds * 4 / 5)
        << "given back while a client was sending";
}

} // namespace freed_memory_test
