#include "platform/os/FileCopy.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cc::os {

namespace {

// The bytes of one piece: a few milliseconds of a disk's copying, so that a
// turn is offered well within a slice.
constexpr qint64 kPieceBytes = 8 * 1024 * 1024;

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

QString systemError(const char *what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// A descriptor closed with the object.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd;
};

// Copies up to `bytes` from the file positions of `in` to `out`; the bytes
// copied (0 at the end of `in`), -1 on failure (errno tells). The kernel
// copies them itself where it can, else they go through `buffer`.
qint64 copyPiece(int in, int out, qint64 bytes, std::vector<char> &buffer, bool &inKernel)
{
    if (inKernel) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(bytes), 0);
        if (copied >= 0)
            return copied;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return -1;
        inKernel = false;
    }
    buffer.resize(1024 * 1024);
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t got = ::read(in, buffer.data(), size_t(std::min<qint64>(bytes - done, qint64(buffer.size()))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? -1 : done;
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out, buffer.data() + written, size_t(got - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            written += n;
        }
        done += got;
    }
    return done;
}

} // namespace

std::optional<FileStamp> fileStamp(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{qint64(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
                     quint64(info.st_dev), quint64(info.st_ino)};
}

bool quietFor(const FileStamp &stamp, std::chrono::milliseconds quiet)
{
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return nowNs - stamp.modifiedNs >= qint64(quiet.count()) * 1000000;
}

QCoro::Task<QString> copyFileTakingTurns(QString from, QString to, TurnTaking &turns)
{
    const Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        co_return systemError("cannot open", from);
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        co_return systemError("cannot read", from);
    const QByteArray target = QFile::encodeName(to);
    const Descriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777));
    if (out.fd < 0)
        co_return systemError("cannot create", to);
    std::vector<char> buffer;
    bool inKernel = true;
    QString failure;
    // Each piece goes to the disk while the next is copied, and is waited for
    // after it: the copy ends with its bytes stored, and no piece's storing
    // keeps the thread longer than a piece's copy does.
    qint64 offset = 0;
    qint64 lastPiece = 0;
    for (;;) {
        const qint64 copied = copyPiece(in.fd, out.fd, kPieceBytes, buffer, inKernel);
        if (copied < 0) {
            failure = systemError("cannot copy into", to);
            break;
        }
        if (copied == 0)
            break;
        const bool stored = ::sync_file_range(out.fd, offset, copied, SYNC_FILE_RANGE_WRITE) == 0
            && (lastPiece == 0
                || ::sync_file_range(out.fd, offset - lastPiece, lastPiece,
                                     SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
                       == 0);
        if (!stored) {
            failure = systemError("cannot store", to);
            break;
        }
        offset += copied;
        lastPiece = copied;
        co_await turns.offer();
    }
    if (failure.isEmpty() && ::fchmod(out.fd, info.st_mode & 07777) != 0)
        failure = systemError("cannot set the permissions of", to);
    if (failure.isEmpty() && ::fdatasync(out.fd) != 0)
        failure = systemError("cannot store", to);
    if (!failure.isEmpty())
        ::unlink(target.constData());
    co_return failure;
}

} // namespace cc::os
