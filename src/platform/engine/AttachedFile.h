// A second file attached to a connection for the duration of one operation
// (copying a table into another file, compacting, re-keying), and the key a
// file outside this connection is read with. Internal to the engine layer.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace cc::engine {

class AttachedFile
{
public:
    // Attaches `path` under `alias` with `rawKey` (empty: no encryption).
    AttachedFile(sqlite3 *db, const QString &path, const QByteArray &rawKey, const QString &alias);
    ~AttachedFile();
    AttachedFile(const AttachedFile &) = delete;
    AttachedFile &operator=(const AttachedFile &) = delete;

    const QString &alias() const { return alias_; }

private:
    sqlite3 *db_;
    QString alias_;
};

} // namespace cc::engine
