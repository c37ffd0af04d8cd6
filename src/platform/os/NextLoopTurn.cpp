/*
 * Posts a plain function to the calling thread's event dispatcher, so request() belongs only on a
 * thread where available() holds.
 */
#include "platform/os/NextLoopTurn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace cc::os {

bool NextLoopTurn::available()
{
    return QCoreApplication::instance() && QAbstractEventDispatcher::instance();
}

void NextLoopTurn::request()
{
    if (posted_)
        return;
    posted_ = true;
    QMetaObject::invokeMethod(QAbstractEventDispatcher::instance(), call_, Qt::QueuedConnection);
}

} // namespace cc::os
