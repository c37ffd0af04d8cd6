// What the benchmarks of the windows share: the program's own event loop run
// until the work under measure has ended.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace cc::bench {

// Runs the program's own event loop (not the test's waits, which sleep between
// turns) until `done`, checked every few milliseconds; false after `ms`. A
// loop that runs on its own blocks between turns as the server's does, and
// each turn's writes are committed as it is about to block.
inline bool runOwnLoopUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    check.start(5);
    if (!done())
        loop.exec();
    return done();
}

} // namespace cc::bench
