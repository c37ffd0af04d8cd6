/*
 * Attaches a second database file for the life of an object, uses that to copy a whole database
 * into a file under another key, and finds out which known key opens a given file.
 */
#include "platform/db/AttachedFile.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/KeyRing.h"
#include "platform/db/Statement.h"

#include <QFile>

#include <sqlite3.h>

namespace cc::db {

AttachedFile::AttachedFile(sqlite3 *db, const QString &path, const QByteArray &rawKey,
                           const QString &alias)
    : db_(db), alias_(alias)
{
    // Path and key are bound, but a schema name cannot be, so the alias goes into the text and
    // must be a plain identifier. If ATTACH throws, the destructor does not run.
    execSql(db, QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(alias),
            {path, QString::fromLatin1(KeyRing::keyText(rawKey))});
}

AttachedFile::~AttachedFile()
{
    const QByteArray detach = "DETACH DATABASE " + alias_.toUtf8();
    sqlite3_exec(db_, detach.constData(), nullptr, nullptr, nullptr);
}

void exportDatabase(sqlite3 *db, const QString &target, const QByteArray &rawKey)
{
    try {
        AttachedFile file(db, target, rawKey, QStringLiteral("cc_export"));
        execSql(db, QStringLiteral("SELECT sqlcipher_export('cc_export')"));
        // sqlcipher_export leaves the target's user_version alone, so it is set here.
        execSql(db, QStringLiteral("PRAGMA cc_export.user_version = 1"));
    } catch (const DbError &) {
        // The attached file has gone out of scope by now, so the target is detached before it is
        // removed.
        QFile::remove(target);
        throw;
    }
}

QByteArray keyOfFile(const QString &path)
{
    if (const auto open = Connection::find(path))
        return open->key();
    QList<QByteArray> candidates = KeyRing::knownKeys();
    candidates.append(QByteArray());
    for (const QByteArray &key : candidates) {
        try {
            QByteArray used;
            sqlite3 *db = Connection::openRaw(path, key, &used);
            sqlite3_close_v2(db);
            return used;
        } catch (const DbError &error) {
            // Any other error moves on to the next key.
            if (error.number() == err::FileNotFound || error.number() == err::InvalidPath)
                throw;
        }
    }
    raise(err::NotValidPassword);
}

} // namespace cc::db
