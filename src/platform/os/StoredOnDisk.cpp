/*
 * Opens a path read-only, flushes it with fsync and closes it again, one helper serving files and
 * folders alike. Before that, each public function announces its event to fileEventBegins(); a
 * non-zero answer is taken as an error number and ends the call before the path is opened.
 */
#include "platform/os/StoredOnDisk.h"

#include "platform/os/FileSteps.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace cc::os {

namespace {

bool storeOnDisk(const QString &path, int flags, QString *error)
{
    const auto failed = [error](int errorNumber) {
        if (error)
            *error = systemErrorText(errorNumber);
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(errno);
    int stored = -1;
    do {
        stored = ::fsync(fd);
    } while (stored != 0 && errno == EINTR);
    // close() may overwrite errno, so the error of fsync is saved before the descriptor is
    // released.
    const int why = errno;
    ::close(fd);
    return stored == 0 || failed(why);
}

} // namespace

bool storeFileOnDisk(const QString &path, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::StoreFile, path)) {
        if (error)
            *error = systemErrorText(injected);
        return false;
    }
    return storeOnDisk(path, O_RDONLY, error);
}

bool storeFolderOnDisk(const QString &path, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::StoreFolder, path)) {
        if (error)
            *error = systemErrorText(injected);
        return false;
    }
    // O_DIRECTORY makes the open fail when the path is not a folder.
    return storeOnDisk(path, O_RDONLY | O_DIRECTORY, error);
}

} // namespace cc::os
