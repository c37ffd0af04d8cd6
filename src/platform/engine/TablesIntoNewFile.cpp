#include "platform/engine/TablesIntoNewFile.h"

#include "platform/engine/AttachedFile.h"
#include "platform/engine/ClosedFile.h"
#include "platform/engine/ColumnDecl.h"
#include "platform/engine/DbError.h"
#include "platform/engine/FileExport.h"
#include "platform/engine/KeyRing.h"
#include "platform/engine/Schema.h"
#include "platform/engine/SchemaReads.h"
#include "platform/engine/SchemaRowsAside.h"
#include "platform/engine/Statement.h"
#include "platform/engine/StatementRunner.h"
#include "platform/engine/WriteStep.h"

#include <QHash>

#include <optional>

#include <sqlite3.h>

namespace cc::engine {

namespace {

const QString kNewFileAlias = QStringLiteral("cc_newfile");

QString quotedColumns(const QList<ColumnDecl> &columns)
{
    QStringList quoted;
    for (const ColumnDecl &column : columns)
        quoted.append(quoteName(column.name));
    return quoted.join(QLatin1String(", "));
}

// The source's declared indexes by table (upper case), each under its stored
// name: one pass over its schema table.
QHash<QString, QStringList> indexesByTable(sqlite3 *db)
{
    QHash<QString, QStringList> indexes;
    for (const schema::SchemaEntry &entry : schema::readSchemaEntries(db, QStringLiteral("main"))) {
        if (!entry.isTable)
            indexes[entry.table.toUpper()].append(entry.name);
    }
    return indexes;
}

// The index as the source has it (stored name, columns and their order,
// unique), made on the copied table in the new file.
void makeIndexInNewFile(sqlite3 *db, const QString &table, const schema::StoredIndex &index)
{
    QStringList columns;
    for (qsizetype i = 0; i < index.spec.columns.size(); ++i)
        columns.append(quoteName(index.spec.columns[i])
                       + (index.spec.descending.value(i, false) ? QStringLiteral(" DESC") : QString()));
    execSql(db, QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                    .arg(index.spec.unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(kNewFileAlias),
                         quoteName(index.storedName), quoteName(table), columns.join(QLatin1String(", "))));
}

// The same in a savepoint of its own: an index the engine cannot make again
// (not on plain columns) is left out, and the index repair gives the table
// the indexes it expects; a stop is raised.
void makeIndexUnlessRefused(sqlite3 *db, const QString &table, const schema::StoredIndex &index,
                            const StopOnCheck &stop)
{
    if (index.spec.columns.isEmpty() || index.spec.columns.contains(QString()))
        return; // a key that is no column of the table: an expression
    runRaw(db, "SAVEPOINT cc_index");
    try {
        makeIndexInNewFile(db, table, index);
        runRaw(db, "RELEASE cc_index");
    } catch (const DbError &) {
        if (stop.stopped())
            throw;
        sqlite3_exec(db, "ROLLBACK TO cc_index", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE cc_index", nullptr, nullptr, nullptr);
    }
}

} // namespace

struct TablesIntoNewFile::Work {
    Work(const QString &source, const QByteArray &sourceKey, const QString &target, const QByteArray &targetKey,
         StopCheck check)
        : file{openClosedFile(source, target, sourceKey)}, targetPath(target),
          attached(file.db, target, targetKey, kNewFileAlias), stop(file.db, std::move(check))
    {
    }

    ClosedFileHandle file;
    QString targetPath;
    AttachedFile attached;
    StopOnCheck stop;
    std::optional<SchemaRowsAside> aside;
    QHash<QString, QStringList> sourceIndexes;
    bool finished = false;
};

TablesIntoNewFile::TablesIntoNewFile(const QString &source, const QString &sourcePassword, const QString &target,
                                     const QString &targetPassword, StopCheck stop)
{
    refuseWritesAroundStepsOnceEnding(QStringLiteral("conversion"));
    const QByteArray targetKey = KeyRing::rawKey(targetPassword);
    try {
        work_ = std::make_unique<Work>(source, KeyRing::rawKey(sourcePassword), target, targetKey, std::move(stop));
        sqlite3 *db = work_->file.db;
        work_->sourceIndexes = indexesByTable(db);
        shapeNewFile(db, kNewFileAlias.toUtf8(), !targetKey.isEmpty(), FreePageMode::Incremental);
        runRaw(db, "BEGIN");
        work_->aside.emplace(db, kNewFileAlias.toUtf8());
    } catch (const DbError &error) {
        if (error.number() != err::DatabaseExists) {
            work_.reset();
            removeNewFile(target);
        }
        throw;
    }
}

TablesIntoNewFile::~TablesIntoNewFile()
{
    if (!work_ || work_->finished)
        return;
    sqlite3 *db = work_->file.db;
    work_->aside.reset();
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const QString target = work_->targetPath;
    work_.reset();
    removeNewFile(target);
}

QStringList TablesIntoNewFile::tableNames() const
{
    return schema::tableNames(work_->file.db);
}

void TablesIntoNewFile::copy(const QString &table)
{
    sqlite3 *db = work_->file.db;
    work_->stop.stopNowIfAsked();
    // A failure that ended the whole transaction (a full disk, an I/O error)
    // took the tables copied so far with it: nothing more can be copied.
    if (sqlite3_get_autocommit(db))
        raise(err::NoTransaction);
    runRaw(db, "SAVEPOINT cc_table");
    try {
        const QString from = QStringLiteral("main.") + quoteName(table);
        QList<ColumnDecl> columns;
        {
            Statement query(db, QStringLiteral("SELECT * FROM ") + from);
            columns = declaredColumns(query, query.step());
        }
        schema::createTable(db, table, columns, kNewFileAlias);
        const QString names = quotedColumns(columns);
        execSql(db, QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4")
                        .arg(kNewFileAlias, quoteName(table), names, from));
        const QStringList indexNames = work_->sourceIndexes.value(table.toUpper());
        for (const schema::StoredIndex &index : schema::readIndexes(db, table, indexNames, QStringLiteral("main")))
            makeIndexUnlessRefused(db, table, index, work_->stop);
        work_->aside->takeMade();
        runRaw(db, "RELEASE cc_table");
    } catch (const DbError &) {
        // The engine below may have to read the schemas again after this
        // rollback: the new file's then holds only what was made since the
        // last move aside, which the copies to come do not need.
        sqlite3_exec(db, "ROLLBACK TO cc_table", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE cc_table", nullptr, nullptr, nullptr);
        work_->stop.rethrowAsStopped();
    }
}

void TablesIntoNewFile::finish()
{
    sqlite3 *db = work_->file.db;
    if (sqlite3_get_autocommit(db))
        raise(err::NoTransaction);
    work_->aside->putBack();
    work_->aside.reset();
    runRaw(db, "PRAGMA " + kNewFileAlias.toUtf8() + ".user_version = 1");
    runRaw(db, "COMMIT");
    work_->finished = true;
    work_.reset();
}

} // namespace cc::engine
