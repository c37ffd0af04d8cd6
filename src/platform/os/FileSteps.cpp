#include "platform/os/FileSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cc::os {

namespace {

FileEventWatch &fileEventWatch()
{
    static FileEventWatch watch;
    return watch;
}

bool failFileStep(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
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

bool renameFile(const QString &from, const QString &to, QString *error)
{
    noteFileEvent(FileEvent::Rename, from, to);
    QFile file(from);
    if (!file.rename(to))
        return failFileStep(error, file.errorString());
    return true;
}

bool removeFile(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path))
        return true;
    noteFileEvent(FileEvent::Remove, path);
    QFile file(path);
    if (!file.remove())
        return failFileStep(error, file.errorString());
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    noteFileEvent(FileEvent::WriteWhole, path);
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
