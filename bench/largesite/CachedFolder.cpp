/*
 * Ties reuse of a folder to a marker that makeDemoFolder() clears away and only markBuilt()
 * writes, so a build cut short between the two is not taken as kept.
 */
#include "largesite/CachedFolder.h"

#include "largesite/SiteServer.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace cc::bench {

QString CachedFolder::markerPath() const
{
    return QDir(path_).filePath(QStringLiteral("built.txt"));
}

std::optional<QString> CachedFolder::kept() const
{
    QFile marker(markerPath());
    if (!marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = marker.readAll().split('\n');
    if (lines.value(0) != version_)
        return std::nullopt;
    // value() gives an empty summary when there is no second line; a summary with line breaks
    // comes back cut at the first.
    return QString::fromUtf8(lines.value(1));
}

bool CachedFolder::makeDemoFolder(const QString &server) const
{
    QDir(path_).removeRecursively();
    // The removal takes the folder itself too, so it is made again before the server runs in it.
    QDir().mkpath(path_);
    ServerRun first(server, path_);
    // stop() is called only once the server has listened.
    if (!first.listening(120000) || !first.stop()) {
        std::fprintf(stderr, "the first run did not listen or end:\n%s\n", qPrintable(first.logText()));
        return false;
    }
    return true;
}

void CachedFolder::markBuilt(const QString &summary) const
{
    QFile marker(markerPath());
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(version_ + '\n' + summary.toUtf8() + '\n');
}

} // namespace cc::bench
