// What the hot paths ask of a file's schema again and again (the stored
// spelling of a table's name, a table's columns), kept between asks while the
// schema stays the same. Internal to the engine layer.
//
// Every change of a file's schema, by this process or another, moves its
// schema version; each ask reads the version first (one cheap statement
// instead of a scan of the schema table) and forgets everything when it
// moved. A rolled-back change moves the version back, and a later change can
// bring it to the same number again, so the owner calls forget() at every
// rollback of its file.
#pragma once

#include "platform/engine/ColumnDecl.h"

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;

namespace cc::engine {

class SchemaMemo
{
public:
    // The stored spelling of table `table` of the main schema, empty when there is none.
    QString storedTableName(sqlite3 *db, const QString &table);
    // The columns of the main schema's table stored as `storedName`.
    QList<ColumnDecl> columns(sqlite3 *db, const QString &storedName);
    // Forgets what was kept (a rollback, the file replaced).
    void forget();

private:
    void checkVersion(sqlite3 *db);

    qint64 version_ = -1; // the version of what is kept
    qint64 seen_ = -1;    // the version last read, kept across forget()
    QHash<QString, QString> names_;
    QHash<QString, QList<ColumnDecl>> columns_;
};

} // namespace cc::engine
