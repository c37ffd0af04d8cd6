#include "platform/os/FileSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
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
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot promise to leave an existing name alone
    // (EINVAL), or a kernel without the call: the name is looked at first.
    if (errno != EINVAL && errno != ENOSYS)
        return failWithErrno(error, errno);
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
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (const int injected = fileEventBegins(FileEvent::Remove, path))
        return failWithErrno(error, injected);
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failWithErrno(error, errno);
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (const int injected = fileEventBegins(FileEvent::WriteWhole, path))
        return failWithErrno(error, injected);
    // QSaveFile stores the temporary file on the disk before it renames it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failFileStep(error, file.errorString());
    file.write(bytes);
    // A write that failed makes the commit fail and remove the temporary file.
    if (!file.commit())
        return failFileStep(error, file.errorString());
    return true;
}

} // namespace cc::os
