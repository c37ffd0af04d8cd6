#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace cc::os {

namespace {

// Empty when a file can be made (and removed) in the folder now; else the
// system's error that refuses it.
QString folderRefusal(const QString &folder)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("ccserver.lock.XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (::unlink(name.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// The process a lock file names still runs the program that wrote it, as the
// lock file itself judges its holder: a lock from another computer, or one
// that cannot be read, counts as held; a process number that is gone, or that
// the system has given to another program since, does not.
bool holderRuns(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return true;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
        return false;
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (running.isEmpty())
        return true;
    QFileInfo wrote(application);
    if (wrote.isSymLink())
        wrote.setFile(wrote.symLinkTarget());
    return QFileInfo(running).fileName() == wrote.fileName();
}

} // namespace

SingleInstance::SingleInstance(const QString &programFolder)
    : folder_(QDir(programFolder).absolutePath())
    , path_(QDir(programFolder).absoluteFilePath(QStringLiteral("ccserver.lock")))
    , lock_(path_)
{
    // A running server may hold its lock for months: only a lock whose process
    // is gone counts as stale, never one that is merely old.
    lock_.setStaleLockTime(0);
}

SingleInstance::Outcome SingleInstance::acquire()
{
    refusal_.clear();
    if (lock_.isLocked() || lock_.tryLock(0))
        return Outcome::Held;
    // The lock file tells only that it could not be made or taken; the
    // folder, asked afresh, tells why. Where it takes files, a lock that is
    // there has a holder (one whose process was gone would have been taken
    // over); where it takes none, only a lock of a running holder is another
    // instance's.
    QString refusal = folderRefusal(folder_);
    if (lock_.error() == QLockFile::LockFailedError && (refusal.isEmpty() || holderRuns(lock_)))
        return Outcome::AnotherInstance;
    // The folder takes files again (it changed since the lock was tried): once more.
    if (refusal.isEmpty()) {
        if (lock_.tryLock(0))
            return Outcome::Held;
        if (lock_.error() == QLockFile::LockFailedError)
            return Outcome::AnotherInstance;
        refusal = folderRefusal(folder_);
        if (refusal.isEmpty())
            refusal = QStringLiteral("the lock file cannot be made");
    }
    refusal_ = refusal;
    return Outcome::FolderRefuses;
}

} // namespace cc::os
