// Runs the structure upgrades and table rebuilds declared in Upgrades.h on a
// database handle of the caller's own (never the handle of a connection slot
// that serves a client, so an upgrade cannot disturb a request in progress).
//
// An upgrade of one table is one transaction: when one of its steps fails for
// another reason than "already there" (a column that exists, an index name that
// is taken), everything it did to that table is rolled back, so the table keeps
// its older shape without the marker and the next run tries again. Defaults go
// only into cells that hold null, except where the declaration says Always.
// Nothing is shown to the operator; what happened is returned for the log.
#pragma once

#include "schema/Upgrade.h"

#include "platform/engine/StopCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::schema {

struct UpgradeContext {
    QString dataSuffix;
    QDate workingDate;   // the WorkingDate defaults, and the record card's year
    QString periodCode;  // the current week, YYYYPPWW: the server log's name
    // The time of day for the TimeOfDay defaults; the clock's when empty.
    std::function<QTime()> timeOfDay;
    // The principal code of an item (its trimmed Code) for the PrincipalCode
    // defaults; "N/A" when it is unknown. Without it every row gets "N/A".
    std::function<QString(const QString &itemCode)> principalCodeOf;
    // Asked while an upgrade of the kind AddIndexes builds an index (empty:
    // never): a build it stops is undone and left for a later run, and the
    // table's result is Failed. The calendar arrival sets it while the
    // services listen (db/HistoryIndexRepair.h).
    engine::StopCheck indexBuildStop;

    // The variable part of an upgraded table's name.
    NameParts nameParts(NameSource source) const;
};

enum class TableOutcome {
    Missing,      // no such table (or no usable database): nothing done
    UpToDate,     // the marker was there: nothing done
    Upgraded,     // changed and committed
    Failed,       // a step failed: the table is as it was; the next run tries again
    GateTripped,  // a version gate's table lacks its marker: the start must end
    Skipped,      // a rebuild that has no creator for its new table
};

struct TableResult {
    TableResult() = default;
    TableResult(QString stepName, QString tableName) : step(std::move(stepName)), table(std::move(tableName)) {}

    QString step;    // the upgrade's or rebuild's name
    QString table;
    TableOutcome outcome = TableOutcome::Missing;
    QString detail;  // the failure, for the log
};

// Whether a table has an upgrade's marker: a column whose name, in lower case,
// is the marker.
enum class MarkerState { NoTable, Present, Absent };
MarkerState markerState(engine::Database &db, const QString &table, const char *marker);

// Runs one upgrade on each of its tables in order.
std::vector<TableResult> runUpgrade(engine::Database &db, const StructureUpgrade &upgrade,
                                    const UpgradeContext &context);

// Makes the new table of a rebuild under the name given (the current layout).
using TableMakerByName = std::function<void(engine::Database &, const QString &name)>;

// Rebuilds the table when its probe column is not current: the new table is
// made (by `makeNew`, or from the rebuild's declared layout), every row copied
// into it by column name, the old table dropped and the new one renamed to the
// old name, all in one transaction. A new table left over by an earlier attempt
// is dropped first. An old column that the new table lacks stops the rebuild
// rather than lose its values. On any failure the old table stays as it was
// and no new table is left.
TableResult runRebuild(engine::Database &db, const TableRebuild &rebuild, const UpgradeContext &context,
                       const TableMakerByName &makeNew = {});

} // namespace cc::schema
