#include "db/IndexRepair.h"

#include "db/ClosingWorkspace.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/Rebuild.h"
#include "db/MaintenanceFiles.h"
#include "db/TableCopy.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/DefinitionBatch.h"
#include "platform/engine/Engine.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"

#include "schema/TableCreation.h"
#include "schema/TableLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <optional>

namespace cc::db {

namespace {

using cc::engine::Database;

// The length of one definition batch. Its turns are stored together, in one
// commit that writes the whole schema table again (about half a second for
// twenty thousand entries), so a batch is long; a signal is noticed between
// turns all the same, and ends the batch with the turns made so far.
constexpr qint64 kBatchMs = 5000;


// Files whose repair ran out of its time in this process: a repair with a
// time limit passes them by (each try would build for the whole time and keep
// nothing); the next repair without one, at the next start, builds them.
QSet<QString> &leftToNextStart()
{
    static QSet<QString> paths;
    return paths;
}

// Makes the indexes of one walk: each as the engine's definition (inside a
// definition batch) or, with a time limit, on its own, stopped when the time
// is up; and one line on standard error for each index built, with its file,
// table and time, as soon as it is built (a batch undone after a refusal
// builds its indexes again, and says so again).
class IndexBuilder {
public:
    IndexBuilder(Database &db, QString shownFile, QDeadlineTimer until)
        : db_(db), shownFile_(std::move(shownFile)), until_(until)
    {
    }

    bool timed() const { return !until_.isForever(); }

    // Raises what the engine raises; err::Stopped when the time was up.
    void build(const QString &table, const cc::engine::IndexDef &index)
    {
        QElapsedTimer clock;
        clock.start();
        if (timed())
            db_.createIndex(table, index, [this] { return until_.hasExpired() || cc::os::programEnding(); });
        else
            db_.createIndex(table, index);
        noteMaintenance(QStringLiteral("%1: index %2 of %3 built in %4 s")
                            .arg(shownFile_, index.name, table)
                            .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    }

private:
    Database &db_;
    QString shownFile_;
    QDeadlineTimer until_;
};

bool wasStopped(const cc::engine::DbError &error)
{
    return error.number() == cc::engine::err::Stopped;
}

// Whether the engine takes the index: the table has no index of that name and
// has each of its columns. Asked before each index, so that a refusal costs
// no definition that is undone (which would break the definition batch).
bool takesIndex(const Database &db, const QString &table, const cc::engine::IndexDef &index)
{
    if (db.indexNames(table).contains(index.name, Qt::CaseInsensitive))
        return false;
    const QStringList fields = index.fields();
    return std::all_of(fields.begin(), fields.end(),
                       [&](const QString &field) { return db.hasField(table, field); });
}

// The catalogue's part of one table's turn: the entries in order until one
// finds its marker. False when an index is refused, which ends the turn.
bool addCatalogueIndexes(Database &db, IndexBuilder &builder, const QString &table,
                         const QList<RepairEntry> &entries, const QString &suffix)
{
    for (const RepairEntry &entry : entries) {
        if (!entryReaches(entry, table, suffix))
            continue;
        if (db.indexNames(table).contains(entry.marker))
            return true;
        for (const RepairIndex &index : entry.indexes) {
            const cc::engine::IndexDef def{index.name, index.column};
            if (!takesIndex(db, table, def))
                return false;
            builder.build(table, def);
        }
    }
    return true;
}

// The server's own indexes of the table that it lacks, each on its own: one
// the engine refuses (its table lacks a column still, which an upgrade adds)
// is left for the next repair. A stop reaches the caller.
void addOwnIndexes(Database &db, IndexBuilder &builder, const QString &table, const QString &suffix)
{
    const cc::schema::TableLayout *layout = layoutWithOwnIndexes(table, suffix);
    if (!layout)
        return;
    const QStringList present = db.indexNames(table);
    for (const cc::schema::IndexLayout &index : layout->ownIndexes) {
        const cc::engine::IndexDef def = cc::schema::indexDefOf(index);
        if (present.contains(QLatin1String(index.name), Qt::CaseInsensitive) || !takesIndex(db, table, def))
            continue;
        try {
            builder.build(table, def);
        } catch (const cc::engine::DbError &error) {
            if (wasStopped(error))
                throw;
        }
    }
}

// The retired own indexes the tables still have, dropped where every own
// index of the table is there to serve their reads (outside any definition
// batch, which makes indexes only). One the engine refuses is left for the
// next repair.
void dropRetiredOwnIndexes(Database &db, const QStringList &tables, const QString &suffix)
{
    for (const QString &table : tables) {
        const cc::schema::TableLayout *layout = layoutWithOwnIndexes(table, suffix);
        if (!layout || layout->retiredOwnIndexes.empty())
            continue;
        try {
            const QStringList present = db.indexNames(table);
            const bool complete =
                std::all_of(layout->ownIndexes.begin(), layout->ownIndexes.end(), [&](const auto &index) {
                    return present.contains(QLatin1String(index.name), Qt::CaseInsensitive);
                });
            if (!complete)
                continue;
            for (const char *retired : layout->retiredOwnIndexes) {
                const QString name = QLatin1String(retired);
                if (present.contains(name, Qt::CaseInsensitive))
                    db.execute(QLatin1String("Drop Index [") + name + QLatin1String("] On [") + table
                               + QLatin1String("]"));
            }
        } catch (const cc::engine::DbError &) {
        }
    }
}

// One table's turn.
void repairTable(Database &db, IndexBuilder &builder, const QString &table, const QList<RepairEntry> &entries,
                 const QString &suffix)
{
    if (addCatalogueIndexes(db, builder, table, entries, suffix))
        addOwnIndexes(db, builder, table, suffix);
}

// One table's turn, as the walk takes it: an engine refusal ends the turn; a
// stop (the time is up) reaches the caller.
void repairTableTurn(Database &db, IndexBuilder &builder, const QString &table, const QList<RepairEntry> &entries,
                     const QString &suffix)
{
    if (isLeftOutOfRebuild(table))
        return;
    try {
        repairTable(db, builder, table, entries, suffix);
    } catch (const cc::engine::DbError &error) {
        if (wasStopped(error))
            throw;
        // The engine refused an index of this table; the others are still due.
    }
}

// The turns of the tables from `first` on, for about kBatchMs, inside one
// definition batch (one commit); returns the position of the next table. A
// batch that breaks (the engine refused an index) is undone and its tables
// take their turns again one by one.
qsizetype repairBatch(Database &db, IndexBuilder &builder, const QStringList &tables, qsizetype first,
                      const QList<RepairEntry> &entries, const QString &suffix)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<cc::engine::DefinitionBatch> batch;
    try {
        batch.emplace(db);
    } catch (const cc::engine::DbError &) {
        repairTableTurn(db, builder, tables[first], entries, suffix);
        return first + 1;
    }
    qsizetype next = first;
    while (next < tables.size() && !batch->broken()) {
        if (next > first && (clock.hasExpired(kBatchMs) || cc::os::programEnding()))
            break;
        repairTableTurn(db, builder, tables[next++], entries, suffix);
    }
    if (!batch->broken()) {
        try {
            batch->commit();
            return next;
        } catch (const cc::engine::DbError &) {
        }
    }
    batch->undo();
    for (qsizetype i = first; i < next; ++i)
        repairTableTurn(db, builder, tables[i], entries, suffix);
    return next;
}

// The walk without a time limit, in definition batches: false when the
// program is asked to end first.
bool walkInBatches(Database &db, IndexBuilder &builder, const QStringList &tables,
                   const QList<RepairEntry> &entries, const QString &suffix)
{
    for (qsizetype next = 0; next < tables.size();) {
        if (cc::os::programEnding())
            return false;
        next = repairBatch(db, builder, tables, next, entries, suffix);
    }
    return true;
}

// The walk within a time limit, table by table and index by index, each
// build stopped when the time is up (or the program is asked to end): false
// then, with the index in hand undone and those built before it kept. A table
// that lacks nothing costs no time, so the walk goes on past the limit until
// a build is stopped.
bool walkWithinTime(Database &db, IndexBuilder &builder, const QStringList &tables,
                    const QList<RepairEntry> &entries, const QString &suffix)
{
    for (const QString &table : tables) {
        if (cc::os::programEnding())
            return false;
        try {
            repairTableTurn(db, builder, table, entries, suffix);
        } catch (const cc::engine::DbError &) {
            return false; // stopped
        }
    }
    return true;
}

} // namespace

bool repairIndexes(const QString &path, qint16 family, RepairCatalogue catalogue, QDeadlineTimer until)
{
    const PasswordFamily passwordFamily = family == kLocalFamilyFlag ? PasswordFamily::Local : PasswordFamily::Main;
    cc::dataguard::setDataGuardMode(dataGuardModeOf(passwordFamily));
    const QString suffix = dataSuffix();
    const QString fullPath = path + QLatin1Char('.') + suffix;
    const QString canonical = QFileInfo(fullPath).absoluteFilePath();
    if (!until.isForever() && leftToNextStart().contains(canonical))
        return false;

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
        return true; // wrong password, damaged or held file: the caller goes on
    }

    const QString shownFile = QDir(cc::settings::Settings::programFolder()).relativeFilePath(fullPath);
    IndexBuilder builder(*db, shownFile, until);
    const QList<RepairEntry> &entries = repairCatalogue(catalogue);
    const bool whole = builder.timed() ? walkWithinTime(*db, builder, tables, entries, suffix)
                                       : walkInBatches(*db, builder, tables, entries, suffix);
    if (!whole) {
        if (cc::os::programEnding()) {
            noteMaintenance(QStringLiteral("%1: the index repair stopped (the program ends)").arg(fullPath));
            return false;
        }
        leftToNextStart().insert(canonical);
        noteMaintenance(QStringLiteral("%1: the index repair stopped (its time was up); the next start builds "
                                       "the indexes it lacks before the services listen")
                            .arg(shownFile));
        return false;
    }
    leftToNextStart().remove(canonical);
    dropRetiredOwnIndexes(*db, tables, suffix);
    return true;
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
