/*
 * Brings existing tables up to date from a declared upgrade, on a database handle that the caller
 * has already opened. runUpgrade works out each table's name from the context and hands it to the
 * routine for the upgrade's kind, which returns one result per table. Column upgrades and null
 * filling do their writing inside a single write step, so a refused step leaves nothing behind.
 * Index-only upgrades add each index on its own, and version gates only look. Engine errors met on
 * one table end up in its result and do not keep the next table from its turn.
 */
#include "schema/UpgradeRunner.h"

#include "schema/DefaultPass.h"
#include "schema/TableCreation.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"

#include <optional>

namespace cc::schema {

NameParts UpgradeContext::nameParts(NameSource source) const
{
    NameParts parts;
    switch (source) {
    case NameSource::None:
        break;
    case NameSource::WorkingDateYear:
        // The year is padded to four digits because the name builder accepts nothing else: year
        // 987 becomes "0987". An invalid date leaves the year empty, so a name that needs it comes
        // out empty and the table counts as missing.
        if (workingDate.isValid())
            parts.year = QStringLiteral("%1").arg(workingDate.year(), 4, 10, QLatin1Char('0'));
        break;
    case NameSource::CurrentPeriodCode:
        parts.periodCode = periodCode;
        break;
    }
    return parts;
}

namespace {

bool alreadyThere(const engine::DbError &error)
{
    // Two engine errors can mean that the column exists, and addColumns treats both as a column it
    // may skip.
    return error.number() == engine::err::FieldDefinedTwice || error.number() == engine::err::FieldExists;
}

// The table's definition; nothing when the table (or a usable database) is not there.
std::optional<engine::TableDef> definitionOf(engine::Database &db, const QString &table)
{
    // An empty name, a closed database and any engine error while reading the definition all give
    // the same answer, so callers see one case: no table to work on.
    if (table.isEmpty() || !db.isOpen())
        return std::nullopt;
    try {
        return db.tableDef(table);
    } catch (const engine::DbError &) {
        return std::nullopt;
    }
}

bool hasMarker(const engine::TableDef &def, const char *marker)
{
    const QString wanted = QString::fromLatin1(marker);
    // Only the field name is put in lower case. A marker declared with a capital letter would
    // never match, and the upgrade would run again at every start.
    for (const engine::FieldDef &field : def.fields())
        if (field.name.toLower() == wanted)
            return true;
    return false;
}

} // namespace

MarkerState markerState(engine::Database &db, const QString &table, const char *marker)
{
    const auto def = definitionOf(db, table);
    if (!def)
        return MarkerState::NoTable;
    return hasMarker(*def, marker) ? MarkerState::Present : MarkerState::Absent;
}

namespace {

// Adds each index that the table does not have; one that cannot be added
// (its column is missing, the engine refuses it) is left out and the next one
// is still tried. True when at least one was added. With a stop (outside any
// write step), a build it stops raises err::Stopped.
bool addIndexes(engine::Database &db, const QString &table, const std::vector<IndexLayout> &indexes,
                const engine::StopCheck &stop = {})
{
    bool added = false;
    for (const IndexLayout &index : indexes) {
        try {
            // The definition is read afresh for each index, so one added earlier in this loop is
            // seen and a repeated name is skipped. The read is inside the try, so its failure
            // costs only this index.
            if (db.tableDef(table).hasIndex(QLatin1String(index.name)))
                continue;
            if (stop)
                db.createIndex(table, indexDefOf(index), stop);
            else
                db.createIndex(table, indexDefOf(index));
            added = true;
        } catch (const engine::DbError &error) {
            // A stop has to leave the loop, or the next index would start building at once; every
            // other engine error moves on to the next index.
            if (error.number() == engine::err::Stopped)
                throw;
            // left out; the index repair reports indexes that are still missing
        }
    }
    return added;
}

// Runs the work on one table in one write step: Upgraded when it ends, Failed
// with the engine's description (and nothing kept) when the engine refuses a step.
template <class Work>
TableResult upgradedInOneStep(TableResult result, Work work)
{
    try {
        engine::JoinedStep step(QStringLiteral("structure upgrade"));
        work();
        // The outcome is set only after done() returns, so an engine error while ending the step
        // is still reported as Failed. Leaving the block before done() gives up the work.
        step.done();
        result.outcome = TableOutcome::Upgraded;
    } catch (const engine::DbError &error) {
        result.outcome = TableOutcome::Failed;
        result.detail = error.description();
    }
    return result;
}

// The marker pattern on one table, in one transaction.
TableResult addColumns(engine::Database &db, const StructureUpgrade &upgrade, const QString &table,
                       const UpgradeContext &context)
{
    TableResult result(QLatin1String(upgrade.name), table);
    switch (markerState(db, table, upgrade.marker)) {
    case MarkerState::NoTable:
        return result;
    case MarkerState::Present:
        result.outcome = TableOutcome::UpToDate;
        return result;
    case MarkerState::Absent:
        break;
    }
    // The order matters: indexes and defaults may name columns that the first loop has just added.
    // Null cells in a column skipped as existing still get their default.
    return upgradedInOneStep(std::move(result), [&] {
        for (const ColumnLayout &column : upgrade.columns) {
            try {
                // A size is passed on for text only: a text column of 20 is created with 20, a
                // Double column with 0.
                db.createField(table, engine::FieldDef{QLatin1String(column.name), column.type,
                                                   column.type == engine::FieldType::Text ? column.size : 0});
            } catch (const engine::DbError &error) {
                if (!alreadyThere(error))
                    throw;
            }
        }
        // No stop is passed, because this runs inside the write step, where a build may not be
        // stopped.
        addIndexes(db, table, upgrade.indexes);
        detail::writeDefaults(db, table, upgrade.rows, upgrade.defaults, context);
    });
}

TableResult indexesOnly(engine::Database &db, const StructureUpgrade &upgrade, const QString &table,
                        const UpgradeContext &context)
{
    TableResult result(QLatin1String(upgrade.name), table);
    // Without this test a missing table would be reported as UpToDate, since addIndexes swallows
    // the engine's error for each index and returns false.
    if (!definitionOf(db, table))
        return result;
    try {
        result.outcome = addIndexes(db, table, upgrade.indexes, context.indexBuildStop) ? TableOutcome::Upgraded
                                                                                          : TableOutcome::UpToDate;
    } catch (const engine::DbError &) {
        // Only a stopped build arrives here, because addIndexes handles every other engine error
        // itself; that is why the detail can be a fixed text.
        result.outcome = TableOutcome::Failed;
        result.detail = QStringLiteral("an index build was stopped; the next start builds it");
    }
    return result;
}

TableResult versionGate(engine::Database &db, const StructureUpgrade &upgrade, const QString &table)
{
    TableResult result(QLatin1String(upgrade.name), table);
    switch (markerState(db, table, upgrade.marker)) {
    case MarkerState::NoTable:
        break;
    case MarkerState::Present:
        result.outcome = TableOutcome::UpToDate;
        break;
    case MarkerState::Absent:
        // Nothing is shown or ended here. The caller has to act on GateTripped and finds the
        // message in detail.
        result.outcome = TableOutcome::GateTripped;
        result.detail = QString::fromUtf8(upgrade.gateMessage);
        break;
    }
    return result;
}

TableResult fillNulls(engine::Database &db, const StructureUpgrade &upgrade, const QString &table,
                      const UpgradeContext &context)
{
    TableResult result(QLatin1String(upgrade.name), table);
    if (!definitionOf(db, table))
        return result;
    // With no marker to consult, the pass runs at every call and reports Upgraded even when no
    // cell was null. Which rows it covers comes from the declaration's rows value.
    return upgradedInOneStep(std::move(result), [&] {
        detail::writeDefaults(db, table, upgrade.rows, upgrade.defaults, context);
    });
}

} // namespace

std::vector<TableResult> runUpgrade(engine::Database &db, const StructureUpgrade &upgrade,
                                    const UpgradeContext &context)
{
    std::vector<TableResult> results;
    for (const UpgradeTable &table : upgrade.tables) {
        // The name is worked out per table, since tables of one upgrade may take their variable
        // part from different sources. The declared opener is not consulted, so the caller must
        // pass the database it stands for.
        const QString name = table.name(context.dataSuffix, context.nameParts(table.nameSource));
        switch (upgrade.kind) {
        case UpgradeKind::AddColumns:
            results.push_back(addColumns(db, upgrade, name, context));
            break;
        case UpgradeKind::AddIndexes:
            results.push_back(indexesOnly(db, upgrade, name, context));
            break;
        case UpgradeKind::VersionGate:
            results.push_back(versionGate(db, upgrade, name));
            break;
        case UpgradeKind::FillNulls:
            results.push_back(fillNulls(db, upgrade, name, context));
            break;
        }
    }
    return results;
}

} // namespace cc::schema
