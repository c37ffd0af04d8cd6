#include "platform/os/FreedMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cc::os {

namespace {

// The give-back that waits for the clients to be quiet, one per thread.
struct WhenQuiet {
    bool asked = false;
    QPointer<QTimer> quiet; // parented to the application, so it goes with it
};

WhenQuiet &whenQuiet()
{
    thread_local WhenQuiet w;
    return w;
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // Also the free pages between pieces still in use, not only the heap's end.
    malloc_trim(0);
#endif
}

} // namespace

void keepFreesShort()
{
#if defined(__GLIBC__)
    // No fast bins: a freed piece joins its free neighbours at once.
    mallopt(M_MXFAST, 0);
#endif
}

void giveBackFreedMemoryWhenQuiet()
{
    if (!QCoreApplication::instance()) {
        giveBackFreedMemory();
        return;
    }
    WhenQuiet &w = whenQuiet();
    if (!w.quiet) {
        w.quiet = new QTimer(QCoreApplication::instance());
        w.quiet->setSingleShot(true);
        w.quiet->setInterval(kQuietMilliseconds);
        QObject::connect(w.quiet, &QTimer::timeout, w.quiet, [] {
            whenQuiet().asked = false;
            giveBackFreedMemory();
        });
    }
    w.asked = true;
    w.quiet->start();
}

void noteClientActivity()
{
    WhenQuiet &w = whenQuiet();
    if (w.asked && w.quiet)
        w.quiet->start(); // the quiet begins again
}

bool giveBackAwaitsQuiet()
{
    return whenQuiet().asked;
}

} // namespace cc::os
