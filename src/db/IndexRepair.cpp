#include "db/IndexRepair.h"

#include "db/ClosingWorkspace.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/Rebuild.h"
#include "db/TableCopy.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"

#include "schema/TableCreation.h"
#include "schema/TableLayout.h"

namespace cc::db {

namespace {

using cc::engine::Database;


// The catalogue's part of one table's turn: the entries in order until one
// finds its marker.
void addCatalogueIndexes(Database &db, const QString &table, const QList<RepairEntry> &entries,
                         const QString &suffix)
{
    for (const RepairEntry &entry : entries) {
        if (!entryReaches(entry, table, suffix))
            continue;
        if (db.indexNames(table).contains(entry.marker))
            return;
        for (const RepairIndex &index : entry.indexes)
            db.createIndex(table, cc::engine::IndexDef{index.name, index.column});
    }
}

// The server's own indexes of the table that it lacks, each on its own: one
// the engine refuses (its table lacks a column still, which an upgrade adds)
// is left for the next repair.
void addOwnIndexes(Database &db, const QString &table, const QString &suffix)
{
    const cc::schema::TableLayout *layout = layoutWithOwnIndexes(table, suffix);
    if (!layout)
        return;
    const QStringList present = db.indexNames(table);
    for (const cc::schema::IndexLayout &index : layout->ownIndexes) {
        if (present.contains(QLatin1String(index.name), Qt::CaseInsensitive))
            continue;
        try {
            db.createIndex(table, cc::schema::indexDefOf(index));
        } catch (const cc::engine::DbError &) {
        }
    }
}

// One table's turn.
void repairTable(Database &db, const QString &table, const QList<RepairEntry> &entries, const QString &suffix)
{
    addCatalogueIndexes(db, table, entries, suffix);
    addOwnIndexes(db, table, suffix);
}

} // namespace

void repairIndexes(const QString &path, qint16 family, RepairCatalogue catalogue)
{
    const PasswordFamily passwordFamily = family == kLocalFamilyFlag ? PasswordFamily::Local : PasswordFamily::Main;
    cc::dataguard::setDataGuardMode(dataGuardModeOf(passwordFamily));
    const QString suffix = dataSuffix();
    const QString fullPath = path + QLatin1Char('.') + suffix;

    ClosingWorkspace workspace(cc::engine::Engine::instance().createWorkspace(QStringLiteral("Test")));
    std::shared_ptr<Database> db;
    QStringList tables;
    try {
        CreateDatabaseIfMissing(fullPath, passwordFamily);
        {
            GuardBracket bracket(fullPath);
            db = workspace->openDatabase(fullPath, false, false, openConnectText(openPassword(passwordFamily)));
        }
        tables = db->tableNames();
    } catch (const cc::engine::DbError &) {
        return; // wrong password, damaged or held file: the caller goes on
    }

    const QList<RepairEntry> &entries = repairCatalogue(catalogue);
    for (const QString &table : tables) {
        if (isLeftOutOfRebuild(table))
            continue;
        try {
            repairTable(*db, table, entries, suffix);
        } catch (const cc::engine::DbError &) {
            // The engine refused an index of this table; the others are still due.
        }
    }
}

void RepairIndexesCurrent(const QString &path, qint16 family)
{
    repairIndexes(path, family, RepairCatalogue::Current);
}

void RepairIndexesMain(const QString &path, qint16 family)
{
    repairIndexes(path, family, RepairCatalogue::Main);
}

void RepairIndexesHistory(const QString &path, qint16 family)
{
    repairIndexes(path, family, RepairCatalogue::History);
}

} // namespace cc::db
