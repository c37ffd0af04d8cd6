/*
 * Shapes a site's database file at the SQLite level: pads it with a table that can be dropped
 * again, measures it, exports it in plain mode and changes its password. The functions that take a
 * Database work on one the caller already has open, most of them through the raw handle found by
 * its name; rewriteInPlainMode opens and closes the file by itself.
 */
#include "largesite/SiteFile.h"

#include "db/ComputerSetupTable.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/FileExport.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Statement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace cc::bench {

namespace {

// The handle stays the connection's own: callers run statements on it and leave it open.
sqlite3 *handleOf(engine::Database &db)
{
    const auto connection = engine::FileConnection::find(db.name());
    if (!connection)
        throw std::runtime_error("the current database is not open");
    return connection->db();
}

} // namespace

// The size is tested only between batches, so the file can end well past `pages`; one that is
// already large enough gets an empty table.
void writeSpareTable(engine::Database &db, qint64 pages)
{
    sqlite3 *handle = handleOf(db);
    engine::execSql(handle, QStringLiteral("CREATE TABLE %1 (Body TEXT)").arg(QLatin1String(kSpareTable)));
    // Rows of 800 characters: about a page each with its overflow, in
    // batches of 10,000.
    while (engine::fileSpaceOf(handle).pages < pages) {
        engine::execSql(handle, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < 10000) INSERT INTO %1 SELECT hex(randomblob(400)) FROM n")
                                    .arg(QLatin1String(kSpareTable)));
    }
}

void dropSpareTable(engine::Database &db)
{
    engine::execSql(handleOf(db), QStringLiteral("DROP TABLE %1").arg(QLatin1String(kSpareTable)));
}

FileFigures fileFiguresOf(engine::Database &db)
{
    FileFigures figures;
    figures.space = engine::fileSpaceOf(handleOf(db));
    figures.bytes = QFileInfo(db.name()).size();
    return figures;
}

void rewriteInPlainMode(const QString &path, const QString &password)
{
    const QString plain = path + QStringLiteral(".plain");
    QFile::remove(plain);
    // One key opens the old file and writes the new one, so the password stays the same.
    const QByteArray key = engine::KeyRing::rawKey(password);
    sqlite3 *db = engine::FileConnection::openRaw(path, key);
    try {
        engine::exportDatabase(db, plain, key, engine::FreePageMode::Plain);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    // QFile::rename does not overwrite, so the old file must go first. If the rename then fails,
    // the contents are left under the .plain name.
    if (!QFile::remove(path) || !QFile::rename(plain, path))
        throw std::runtime_error("the file rewritten in plain mode could not take its place");
}

QString keptLoginPassword(engine::Database &localSetup)
{
    const auto row = localSetup.openRecordset(db::computerSetupTableName());
    const QString login = db::setupText(*row, db::SetupColumn::KeptLoginPassword);
    row->close();
    return login;
}

void keyInOlderFormat(engine::Database &db, const QString &password, const QString &login)
{
    db.changePassword(password, db::mainPasswordWith(login, dataguard::passwordPieces().oldFormatMainPiece));
}

} // namespace cc::bench
