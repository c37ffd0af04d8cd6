// The files of a folder that a process holds open, as the system names them in
// /proc/<pid>/fd: a file removed while it was held keeps its descriptor, named
// after its last path with " (deleted)" behind it, and its space on the disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace cc::test {

inline const QString kDeletedEnding = QStringLiteral(" (deleted)");

// The paths of the files in `folder` (or below it) that process `pid` holds
// open, sorted, a removed one with kDeletedEnding; empty for a process that
// is gone.
inline QStringList filesHeldIn(qint64 pid, const QString &folder)
{
    const QString root = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    QStringList held;
    const QDir::Filters every = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString &descriptor : descriptors.entryList(every)) {
        char link[4096];
        const ssize_t size
            = ::readlink(QFile::encodeName(descriptors.filePath(descriptor)).constData(), link, sizeof link);
        if (size <= 0)
            continue; // closed meanwhile
        const QString target = QFile::decodeName(QByteArray(link, int(size)));
        if (target.startsWith(root))
            held.append(target);
    }
    held.sort();
    return held;
}

inline QStringList removedFilesHeldIn(qint64 pid, const QString &folder)
{
    QStringList removed;
    for (const QString &file : filesHeldIn(pid, folder)) {
        if (file.endsWith(kDeletedEnding))
            removed.append(file);
    }
    return removed;
}

} // namespace cc::test
