/*
 * Attaches a second database file in the constructor and detaches it in the destructor, so the
 * file stays attached for the life of the object.
 */
#include "platform/engine/AttachedFile.h"

#include "platform/engine/DbError.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Statement.h"

#include <sqlite3.h>

namespace cc::engine {

AttachedFile::AttachedFile(sqlite3 *db, const QString &path, const QByteArray &rawKey,
                           const QString &alias)
    : db_(db), alias_(alias)
{
    execSql(db, QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(alias),
            {path, QString::fromLatin1(KeyRing::keyText(rawKey))});
}

AttachedFile::~AttachedFile()
{
    // SQLite refuses to detach a file that a transaction is still using, so the hold ends first.
    GroupCommit::endReadHold(db_);
    const QByteArray detach = "DETACH DATABASE " + alias_.toUtf8();
    sqlite3_exec(db_, detach.constData(), nullptr, nullptr, nullptr);
}

} // namespace cc::engine
