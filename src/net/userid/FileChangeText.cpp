#include "net/userid/FileChangeText.h"

#include "platform/text/Regional.h"

#include <QDateTime>
#include <QFileInfo>

namespace cc::net::userid {

std::optional<QString> fileChangeText(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const QDateTime changed = file.lastModified();
    // The local clock time as it stands, without a zone that could shift it, in
    // whole seconds: the fraction is dropped, never rounded up into the next second.
    const QTime time = changed.time();
    return cc::text::regionalDate(QDateTime(changed.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC));
}

} // namespace cc::net::userid
