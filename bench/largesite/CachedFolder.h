// A benchmark's program folder, built once under a cache folder and kept for
// the runs after: its file built.txt names the build's version (first line)
// and what was built (second line).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cc::bench {

class CachedFolder {
public:
    CachedFolder(QString path, QByteArray version)
        : path_(std::move(path))
        , version_(std::move(version))
    { }

    const QString &path() const { return path_; }
    // What was built, when the folder holds a build of this version.
    std::optional<QString> kept() const;
    // Empties the folder and lets a first run of the server `server` make the
    // demo folder in it; false (the server's log on standard error) when that
    // run did not listen or end.
    bool makeDemoFolder(const QString &server) const;
    // Marks the folder built, with what was built.
    void markBuilt(const QString &summary) const;

private:
    QString markerPath() const;

    QString path_;
    QByteArray version_;
};

} // namespace cc::bench
