/*
 * Works out where a file search starts and how a chosen path is put together, and holds the two
 * values that the picker and its callers share. pickerStart matches the caller's name against the
 * roots on a copy with forward slashes, then cuts the folder out of the name itself. The shared
 * values are function-local statics handed out by reference, so a write through one call is seen
 * by the next.
 */
#include "transfer/FilesBrowserPaths.h"

#include <QDir>
#include <QFileInfo>

namespace cc::transfer {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString &FilesBrowserPath()
{
    static QString path;
    return path;
}

int &FilesBrowserCaller()
{
    static int caller = 0;
    return caller;
}

PickerStart pickerStart(const QString &fileName, const QStringList &roots)
{
    const QString first = roots.isEmpty() ? QDir::rootPath() : roots.first();
    const PickerStart fallback{first, first};
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return fallback;
    // The longest root the name lies on ("/tmp" rather than "/" for /tmp/a.csv).
    QString drive = first;
    qsizetype longest = -1;
    const QString slashed = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &root : roots) {
        // A root must end at a path boundary: "/tmp" matches "/tmp" and "/tmp/a.csv" but not
        // "/tmpfile". The size test comes before the index, which would otherwise run past a name
        // equal to the root.
        const bool onRoot = slashed.startsWith(root, Qt::CaseInsensitive) &&
                            (root.endsWith(QLatin1Char('/')) || slashed.size() == root.size() ||
                             slashed[root.size()] == QLatin1Char('/'));
        if (onRoot && root.size() > longest) {
            drive = root;
            longest = root.size();
        }
    }
    qsizetype last = -1;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (isSeparator(name[i])) {
            last = i;
            break;
        }
    }
    QString folder = drive;
    // For "C:\in\a.csv" last is 5 and the folder becomes "C:/in/".
    if (last >= 0)
        folder = name.left(last + 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(folder).isDir())
        return fallback;
    return {drive, folder};
}

QString pickedPath(const QString &folder, const QString &fileName)
{
    if (!folder.isEmpty() && isSeparator(folder.back()))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

} // namespace cc::transfer
