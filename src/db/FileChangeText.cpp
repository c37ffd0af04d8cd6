#include "db/FileChangeText.h"

#include "platform/text/Regional.h"

#include <QFileInfo>

namespace cc::db {

std::optional<QDateTime> fileChangeMoment(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const QDateTime changed = file.lastModified();
    // The fraction of a second is dropped, never rounded up into the next second
    // (or the next day).
    const QTime time = changed.time();
    return QDateTime(changed.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

std::optional<QString> fileChangeText(const QString &path)
{
    const std::optional<QDateTime> changed = fileChangeMoment(path);
    if (!changed)
        return std::nullopt;
    return cc::text::regionalDate(*changed);
}

} // namespace cc::db
