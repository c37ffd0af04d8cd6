#include "platform/os/FileCopy.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cc::os {

namespace {

// The bytes of one piece: what the worker copies between two looks of the
// awaiting coroutine, and what is in flight when the program ends.
constexpr qint64 kPieceBytes = 8 * 1024 * 1024;

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A descriptor closed with the object.
struct Descriptor {
    Descriptor() = default;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd = -1;
};

// What failed in one step of a copy, told by the awaiting thread.
enum class CopyFailure { None, OpenSource, ReadSource, CreateTarget, CopyInto, Store, SetPermissions, Remove };

// The answer of one step run on the worker.
struct CopyStep {
    CopyFailure failure = CopyFailure::None;
    int error = 0;    // errno of the failure
    qint64 bytes = 0; // a piece's bytes copied; 0 at the end of the source
};

// The blocking part of one copy. The worker's tasks and the coroutine that
// awaits them share it, so its descriptors stay open for a task in flight
// whatever becomes of the coroutine (the program may end while a piece is
// copied). Only plain values and descriptors: no Qt object is touched on the
// worker.
struct CopyJob {
    QByteArray source; // encoded paths, made on the awaiting thread
    QByteArray target;
    Descriptor in;
    Descriptor out;
    mode_t mode = 0;
    std::vector<char> buffer;
    bool inKernel = true;
    qint64 offset = 0;    // where the next piece goes
    qint64 lastPiece = 0; // the bytes of the piece before it, still being stored
};

CopyStep failed(CopyFailure failure)
{
    return {failure, errno, 0};
}

// A system call of the worker, made again when a signal interrupted it before
// it did anything (the program's end may come as it works): an interruption is
// no failure of the copy.
template <typename Call>
auto uninterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

// Copies up to `bytes` from the file positions of `in` to `out`; the bytes
// copied (0 at the end of `in`), -1 on failure (errno tells). The kernel
// copies them itself where it can, else they go through `buffer`.
qint64 copyPiece(int in, int out, qint64 bytes, std::vector<char> &buffer, bool &inKernel)
{
    if (inKernel) {
        const ssize_t copied =
            uninterrupted([&] { return ::copy_file_range(in, nullptr, out, nullptr, size_t(bytes), 0); });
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

// The steps of a copy, each run on the worker.

CopyStep openBoth(CopyJob &job)
{
    job.in.fd = uninterrupted([&] { return ::open(job.source.constData(), O_RDONLY | O_CLOEXEC); });
    if (job.in.fd < 0)
        return failed(CopyFailure::OpenSource);
    struct stat info {};
    if (::fstat(job.in.fd, &info) != 0)
        return failed(CopyFailure::ReadSource);
    job.mode = info.st_mode & 07777;
    job.out.fd = uninterrupted(
        [&] { return ::open(job.target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, job.mode); });
    if (job.out.fd < 0)
        return failed(CopyFailure::CreateTarget);
    return {};
}

// One piece: copied, sent to the disk, and the piece before it waited for,
// so that the pieces are stored as the copy goes.
CopyStep copyNextPiece(CopyJob &job)
{
    const qint64 copied = copyPiece(job.in.fd, job.out.fd, kPieceBytes, job.buffer, job.inKernel);
    if (copied < 0)
        return failed(CopyFailure::CopyInto);
    if (copied == 0)
        return {};
    const bool stored =
        uninterrupted([&] { return ::sync_file_range(job.out.fd, job.offset, copied, SYNC_FILE_RANGE_WRITE); }) == 0
        && (job.lastPiece == 0
            || uninterrupted([&] {
                   return ::sync_file_range(job.out.fd, job.offset - job.lastPiece, job.lastPiece,
                                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                                | SYNC_FILE_RANGE_WAIT_AFTER);
               }) == 0);
    if (!stored)
        return failed(CopyFailure::Store);
    job.offset += copied;
    job.lastPiece = copied;
    return {CopyFailure::None, 0, copied};
}

CopyStep storeWhole(CopyJob &job)
{
    if (uninterrupted([&] { return ::fchmod(job.out.fd, job.mode); }) != 0)
        return failed(CopyFailure::SetPermissions);
    if (uninterrupted([&] { return ::fdatasync(job.out.fd); }) != 0)
        return failed(CopyFailure::Store);
    return {};
}

CopyStep removeTarget(CopyJob &job)
{
    if (uninterrupted([&] { return ::unlink(job.target.constData()); }) != 0 && errno != ENOENT)
        return failed(CopyFailure::Remove);
    return {};
}

// Runs one step of `job` on the worker thread; the future answers it.
//
// The server serves on one thread; this worker (the application's global
// thread pool) is for blocking file work only. It touches the job's plain
// values and descriptors, never a Qt object nor an engine handle, and a copy
// has one step in flight at a time, so the program's end waits for one piece
// at the most.
template <typename Step>
QFuture<CopyStep> onWorker(std::shared_ptr<CopyJob> job, Step step)
{
    auto promise = std::make_shared<QPromise<CopyStep>>();
    QFuture<CopyStep> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = std::move(job), step] {
        promise->addResult(step(*job));
        promise->finish();
    });
    return future;
}

bool isAbandoned(const Abandoned &abandoned)
{
    return abandoned && *abandoned;
}

WorkerStepWatch &stepWatch()
{
    static WorkerStepWatch watch;
    return watch;
}

// Tells the watch, when there is one, of the step about to be handed over.
void noteWorkerStep(WorkerStep step, const QString &path)
{
    if (stepWatch())
        stepWatch()(step, path);
}

QString failureText(const CopyStep &step, const QString &from, const QString &to)
{
    const auto text = [&step](const char *what, const QString &path) {
        return QStringLiteral("%1 %2: %3")
            .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(step.error)));
    };
    switch (step.failure) {
    case CopyFailure::None: return {};
    case CopyFailure::OpenSource: return text("cannot open", from);
    case CopyFailure::ReadSource: return text("cannot read", from);
    case CopyFailure::CreateTarget: return text("cannot create", to);
    case CopyFailure::CopyInto: return text("cannot copy into", to);
    case CopyFailure::Store: return text("cannot store", to);
    case CopyFailure::SetPermissions: return text("cannot set the permissions of", to);
    case CopyFailure::Remove: return text("cannot remove", to);
    }
    return {};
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

QCoro::Task<QString> copyFileOnWorker(QString from, QString to, Abandoned abandoned)
{
    const QString stopped = QStringLiteral("the copy of %1 was abandoned").arg(from);
    if (isAbandoned(abandoned))
        co_return stopped;
    auto job = std::make_shared<CopyJob>();
    job->source = QFile::encodeName(from);
    job->target = QFile::encodeName(to);
    noteWorkerStep(WorkerStep::Open, to);
    const QFuture<CopyStep> opened = onWorker(job, openBoth);
    CopyStep step = co_await opened;
    const bool created = job->out.fd >= 0;
    while (step.failure == CopyFailure::None) {
        if (isAbandoned(abandoned))
            co_return stopped;
        noteWorkerStep(WorkerStep::CopyPiece, to);
        const QFuture<CopyStep> piece = onWorker(job, copyNextPiece);
        step = co_await piece;
        if (step.bytes == 0)
            break;
    }
    if (isAbandoned(abandoned))
        co_return stopped;
    if (step.failure == CopyFailure::None) {
        noteWorkerStep(WorkerStep::Store, to);
        const QFuture<CopyStep> stored = onWorker(job, storeWhole);
        step = co_await stored;
    }
    // Abandoned meanwhile, it hands the worker nothing more: the next start
    // removes what it left.
    if (step.failure != CopyFailure::None && created && !isAbandoned(abandoned)) {
        noteWorkerStep(WorkerStep::Remove, to);
        const QFuture<CopyStep> removed = onWorker(job, removeTarget);
        co_await removed;
    }
    co_return failureText(step, from, to);
}

QCoro::Task<bool> removeFileOnWorker(QString path)
{
    auto job = std::make_shared<CopyJob>();
    job->target = QFile::encodeName(path);
    noteWorkerStep(WorkerStep::Remove, path);
    const QFuture<CopyStep> removed = onWorker(job, removeTarget);
    const CopyStep step = co_await removed;
    co_return step.failure == CopyFailure::None;
}

void waitForFileWorker()
{
    QThreadPool::globalInstance()->waitForDone();
}

void setWorkerStepWatch(WorkerStepWatch watch)
{
    stepWatch() = std::move(watch);
}

} // namespace cc::os
