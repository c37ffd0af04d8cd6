#include "platform/os/StoredOnDisk.h"

#include "platform/os/FileSteps.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace cc::os {

namespace {

bool storeOnDisk(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int stored = -1;
    do {
        stored = ::fsync(fd);
    } while (stored != 0 && errno == EINTR);
    ::close(fd);
    return stored == 0;
}

} // namespace

bool storeFileOnDisk(const QString &path)
{
    noteFileEvent(FileEvent::StoreFile, path);
    return storeOnDisk(path, O_RDONLY);
}

bool storeFolderOnDisk(const QString &path)
{
    noteFileEvent(FileEvent::StoreFolder, path);
    return storeOnDisk(path, O_RDONLY | O_DIRECTORY);
}

} // namespace cc::os
