/*
 * Renames, removes and writes files through direct system calls, turning a failure into false plus
 * the system's text. Before a step touches the disk it goes through fileEventBegins(), which tells
 * the watch and then asks the fault; a number other than 0 ends the step there with that error.
 * Watch and fault are shared by the whole process and have no lock, so install them while no other
 * thread runs steps.
 */
#include "platform/os/FileSteps.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cc::os {

namespace {

FileEventWatch &fileEventWatch()
{
    static FileEventWatch watch;
    return watch;
}

FileEventFault &fileEventFault()
{
    static FileEventFault fault;
    return fault;
}

// The result is false in every case, so a caller can fill in the reason and return in one
// statement; a null error drops the text.
bool failFileStep(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool failWithErrno(QString *error, int errorNumber)
{
    return failFileStep(error, systemErrorText(errorNumber));
}

} // namespace

void setFileEventWatch(FileEventWatch watch)
{
    fileEventWatch() = std::move(watch);
}

void noteFileEvent(FileEvent event, const QString &path, const QString &to)
{
    if (fileEventWatch())
        fileEventWatch()(event, path, to);
}

void setFileEventFault(FileEventFault fault)
{
    fileEventFault() = std::move(fault);
}

int fileEventBegins(FileEvent event, const QString &path, const QString &to)
{
    noteFileEvent(event, path, to);
    return fileEventFault() ? fileEventFault()(event, path, to) : 0;
}

QString systemErrorText(int errorNumber)
{
    // The name is null for a number the C library does not know; the text then stands alone.
    const char *name = strerrorname_np(errorNumber);
    const QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    return name ? text + QStringLiteral(" (") + QLatin1String(name) + QLatin1Char(')') : text;
}

bool renameFile(const QString &from, const QString &to, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::Rename, from, to))
        return failWithErrno(error, injected);
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel checks the new name and renames in one step, so an existing file gives EEXIST and
    // is not replaced.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot promise to leave an existing name alone
    // (EINVAL), or a kernel without the call: the name is looked at first.
    if (errno != EINVAL && errno != ENOSYS)
        return failWithErrno(error, errno);
    // Answers EEXIST as the kernel would, so callers get the same text on either path.
    if (QFileInfo::exists(to))
        return failWithErrno(error, EEXIST);
    if (::rename(source.constData(), target.constData()) != 0)
        return failWithErrno(error, errno);
    return true;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::Rename, from, to))
        return failWithErrno(error, injected);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failWithErrno(error, errno);
    return true;
}

bool removeFile(const QString &path, QString *error)
{
    // exists() follows links and answers false for a link whose target is gone; isSymLink() keeps
    // such a link from passing as absent. When nothing is there, neither watch nor fault is asked.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (const int injected = fileEventBegins(FileEvent::Remove, path))
        return failWithErrno(error, injected);
    // A file that vanished since the look above counts as removed.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failWithErrno(error, errno);
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::WriteWhole, path))
        return failWithErrno(error, injected);
    // A temporary name beside `path` (what a kill leaves of it is
    // <path>.XXXXXX), written, stored on the disk, then renamed over `path`.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp() overwrites the six X in place, so from here temporary holds the real name that
    // the clean-up and the rename use.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(error, errno);
    // The error number comes in by value, read before close() and unlink() can change errno.
    const auto giveUp = [&](int why) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failWithErrno(error, why);
    };
    // write() may take fewer bytes than asked: if 4 of 10 go out, the next round starts at byte 4.
    // Empty input skips the loop and yields an empty file.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t done = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return giveUp(errno);
        written += done;
    }
    // Stored before the rename, since otherwise a crash could leave the new name on a file whose
    // bytes never reached the disk.
    if (::fsync(fd) != 0)
        return giveUp(errno);
    // giveUp() is not used from here on: Linux frees the descriptor even when close() fails, and a
    // second close could hit a file opened since by another thread.
    if (::close(fd) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        return failWithErrno(error, why);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        return failWithErrno(error, why);
    }
    return true;
}

} // namespace cc::os
