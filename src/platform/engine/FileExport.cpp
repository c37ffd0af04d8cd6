#include "platform/engine/FileExport.h"

#include "platform/engine/AttachedFile.h"
#include "platform/engine/DbError.h"
#include "platform/engine/SchemaRowsAside.h"
#include "platform/engine/SqliteError.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace cc::engine {

namespace {

const QString kExportAlias = QStringLiteral("cc_export");

bool isSequenceTable(const SchemaRow &entry)
{
    return entry.name.compare("sqlite_sequence", Qt::CaseInsensitive) == 0;
}

// Entries that the copy makes by their definition: tables and indexes with
// storage and a definition. An index the engine made for a key (no
// definition) comes with its table, the sequence table with the first table
// that needs it.
bool isMadeByDefinition(const SchemaRow &entry)
{
    return entry.rootPage > 0 && entry.hasSql && !isSequenceTable(entry);
}

// The entry's definition made in the attached file. The engine stores every
// definition beginning with one of these texts, whatever its author wrote.
QByteArray definitionInCopy(const SchemaRow &entry, const QByteArray &alias)
{
    for (const QByteArray &start : {QByteArray("CREATE TABLE "), QByteArray("CREATE INDEX "),
                                    QByteArray("CREATE UNIQUE INDEX ")}) {
        if (entry.sql.startsWith(start))
            return start + alias + '.' + entry.sql.mid(start.size());
    }
    raise(err::Generic, QStringLiteral("The definition of '%1' cannot be copied.").arg(QString::fromUtf8(entry.name)));
}

// The copy itself, inside the transaction.
void copyIntoAttached(sqlite3 *db, const QByteArray &alias, StopOnCheck &stop)
{
    const std::vector<SchemaRow> entries = readSchemaRows(db, "main");

    // 1. The definitions, each one's schema rows moved aside once it is made.
    SchemaRowsAside aside(db, alias);
    for (const SchemaRow &entry : entries) {
        if (isMadeByDefinition(entry)) {
            runRaw(db, definitionInCopy(entry, alias));
            aside.takeMade();
            stop.stopNowIfAsked();
        } else if (entry.rootPage <= 0 && entry.hasSql) {
            aside.addRow(entry); // a view or a trigger: a schema row and nothing else
        }
    }

    // 2. The rows, table by table, in the order of the source's pages.
    for (const SchemaRow &entry : entries) {
        if (entry.type != "table" || !isMadeByDefinition(entry))
            continue;
        const QByteArray name = quotedName(entry.name);
        runRaw(db, "INSERT INTO " + alias + '.' + name + " SELECT * FROM main." + name);
        stop.stopNowIfAsked();
    }
    const bool hasSequences = std::any_of(entries.begin(), entries.end(), isSequenceTable);
    if (hasSequences) {
        runRaw(db, "DELETE FROM " + alias + ".sqlite_sequence");
        runRaw(db, "INSERT INTO " + alias + ".sqlite_sequence SELECT * FROM main.sqlite_sequence");
    }

    // 3. The schema rows back, in the order they were made.
    aside.putBack();
    runRaw(db, "PRAGMA " + alias + ".user_version = 1");
}

} // namespace

void shapeNewFile(sqlite3 *db, const QByteArray &alias, bool encrypted, FreePageMode mode)
{
    if (!encrypted)
        runRaw(db, "PRAGMA " + alias + ".page_size = " + QByteArray::number(pragmaValue(db, "main.page_size")));
    runRaw(db, "PRAGMA " + alias + ".auto_vacuum = " + (mode == FreePageMode::Incremental ? "2" : "0"));
    // Room for the pages the copy writes before its commit.
    runRaw(db, "PRAGMA " + alias + ".cache_size = -65536");
}

void removeNewFile(const QString &target)
{
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
}

FileSpace exportDatabase(sqlite3 *db, const QString &target, const QByteArray &rawKey, FreePageMode mode,
                         const StopCheck &stop)
{
    const QByteArray alias = kExportAlias.toUtf8();
    try {
        AttachedFile file(db, target, rawKey, kExportAlias);
        shapeNewFile(db, alias, !rawKey.isEmpty(), mode);
        StopOnCheck stopping(db, stop);
        runRaw(db, "BEGIN");
        try {
            copyIntoAttached(db, alias, stopping);
            runRaw(db, "COMMIT");
            return fileSpaceOf(db, kExportAlias.toLatin1().constData());
        } catch (const DbError &) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            stopping.rethrowAsStopped();
        }
    } catch (const DbError &) {
        removeNewFile(target);
        throw;
    }
}

} // namespace cc::engine
