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
    QString drive = first;
    for (const QString &root : roots) {
        if (QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).startsWith(root, Qt::CaseInsensitive)) {
            drive = root;
            break;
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
