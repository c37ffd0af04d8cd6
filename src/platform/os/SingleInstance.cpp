#include "platform/os/SingleInstance.h"

#include <QDir>

namespace cc::os {

SingleInstance::SingleInstance(const QString &programFolder)
    : path_(QDir(programFolder).absoluteFilePath(QStringLiteral("ccserver.lock")))
    , lock_(path_)
{
    // A running server may hold its lock for months: only a lock whose process
    // is gone counts as stale, never one that is merely old.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return lock_.isLocked() || lock_.tryLock(0);
}

} // namespace cc::os
