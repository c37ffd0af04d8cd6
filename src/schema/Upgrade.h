// Structure upgrades declared as data. Files written by earlier versions hold
// tables that lack later columns and indexes; each upgrade names one change of
// one table (or of a list of tables with the same change) and the runner brings
// an existing table up to date from this declaration. A table that does not exist
// is left alone: its creator makes it later with the full current layout, which
// already holds everything an upgrade adds.
//
// How the runner applies an AddColumns upgrade, for each table in order:
//  1. Open the database with the upgrade's opener (its own failure handling
//     applies; the upgrade goes on whatever happens).
//  2. Open the table. When that fails (no table, no database) the upgrade ends
//     silently with nothing changed.
//  3. Look for the marker: a column whose name, in lower case, equals the marker.
//     Found: close the table; done.
//  4. Otherwise add each column in order, one at a time; a column that exists
//     already is skipped and the next one is tried.
//  5. Add each index in order (ascending columns, neither primary nor
//     unique), each on its own: one that cannot be added (the name is taken, the
//     column is missing) is left out and the next one is still tried.
//  6. Write the default values into every row or into the first row only
//     (DefaultRows); a table without rows gets nothing.
// Steps 4 to 6 are one transaction per table: any other failure (the table is
// in use, a row cannot be written) rolls the table back to its older shape,
// without the marker, so the next run tries again; a marker never stands in a
// table whose other columns or defaults are missing. Nothing is reported to the
// operator; running an upgrade twice leaves the table as running it once. The
// other kinds differ as UpgradeKind says. UpgradeRunner.h runs them.
#pragma once

#include "schema/TableLayout.h"
#include "schema/TableNames.h"

#include <optional>
#include <vector>

namespace cc::schema {

// The opener that fills the connection slot an upgrade works on, and so which
// database file and handle it uses.
enum class Opener {
    CustomerOnline,   // current database, database slot of a client-module connection
    GeographyOnline,  // current database, database slot of a client-module connection
    PriceListOnline,  // current database, price-list slot of a client-module connection
    SumCCMonitor,     // current database, slot of a user-account and monitoring connection
    MasterWareHouse,  // current database, performance slot of a transaction connection
    Inventory,        // current database, the program-wide current-database handle
    HistoryTRN,       // history database of the current period code's year (its first
                      // four characters), history slot of a transaction connection
};

// Where the variable part of an upgraded table's name comes from.
enum class NameSource {
    None,               // base + suffix
    WorkingDateYear,    // the four-digit year of the working date; note that the file
                        // is the one of the current period code's year, so when the
                        // two years differ the table is looked for in that file
    CurrentPeriodCode,  // the current period code (YYYYPPWW)
};

struct UpgradeTable {
    const char *baseName = nullptr;
    NameForm nameForm = NameForm::Plain;
    const TableLayout *layout = nullptr;  // nullptr: the table is declared by its own subsystem
    NameSource nameSource = NameSource::None;

    QString name(const QString &dataSuffix, const NameParts &parts = {}) const
    {
        return tableName(QLatin1String(baseName), nameForm, dataSuffix, parts);
    }
};

enum class DefaultRows {
    None,
    EveryRow,
    FirstRow,  // one-row tables: only the row on which the table opens
};

enum class WriteWhen {
    // Only where the column holds null. Used wherever a default goes into a
    // column that the upgrade itself adds: those are null in every row, except
    // when the column existed already (an earlier, partly failed run), whose
    // values must not be overwritten.
    WhereNull,
    // Every targeted row whatever it holds: only where setting the value is the
    // purpose of the upgrade, on a column it does not add.
    Always,
};

struct DefaultValue {
    enum class Kind {
        Number,         // `number`, stored in the column's own type
        Text,           // `text`
        DayNumber,      // the date of day number `number` (0: 30 Dec 1899)
        WorkingDate,    // the program's working date
        TimeOfDay,      // the current time of day (day 0 plus the time as fraction)
        PrincipalCode,  // the row's principal code, looked up with the inventory module
                        // for the row's trimmed Code; "N/A" when it does not know it
    };
    const char *column = nullptr;
    Kind kind = Kind::Number;
    double number = 0;
    const char *text = nullptr;
    WriteWhen when = WriteWhen::WhereNull;
};

enum class UpgradeKind {
    AddColumns,   // the pattern above
    AddIndexes,   // only step 5, on the table's definition: no marker, no table
                  // open, no defaults; an index that exists already is not added,
                  // and every other index is still tried
    VersionGate,  // steps 1 to 3 only: when the table exists but lacks the marker,
                  // show gateMessage in a critical box (OK button, the program's
                  // title) and end the program at once, with none of the main
                  // window's closing steps and no further start-up step. A missing
                  // table or one with the marker lets the start go on.
    FillNulls,    // no marker, no open of the table: at every run write the defaults
                  // into every row of each table where the column is null
};

struct StructureUpgrade {
    const char *name = nullptr;  // the procedure's name, for logs and look-up
    UpgradeKind kind = UpgradeKind::AddColumns;
    Opener opener = Opener::CustomerOnline;
    std::vector<UpgradeTable> tables{};  // handled one after the other
    const char *marker = nullptr;      // lower case
    std::vector<ColumnLayout> columns{};
    std::vector<IndexLayout> indexes{};
    DefaultRows rows = DefaultRows::None;
    std::vector<DefaultValue> defaults{};
    // Close the slot's database when the upgrade ends (also when the marker was
    // found), instead of leaving it open in the slot. The runner works on a
    // handle of its caller's own, which the caller closes.
    bool closeDatabaseAfter = false;
    const char *gateMessage = nullptr;  // VersionGate only
};

// Rebuild of a table whose stored layout is too old for an upgrade by added
// columns (a key that became wider, prices that became Double). The runner:
//  1. Opens the database with the opener and the table; a missing table ends the
//     rebuild silently.
//  2. Tests the probe: the column named probeColumn (or, when that is nullptr,
//     the column at 1-based stored position probePosition) must have
//     requiredSize (when not 0) and requiredType (when given). When it has, the
//     table is current and nothing is done.
//  3. Otherwise: creates the twin with the creator (the current layout) under
//     twinBaseName + suffix, or under the old table's name + twinTail; copies
//     every row into it, column by column of the same name ("Insert into twin
//     Select * from old"); closes the old table; drops it; renames the twin to the
//     old name and refreshes the list of tables.
// Each step runs only when the one before it succeeded, and the whole rebuild is
// one transaction, so the old table is dropped only once its rows are in the new
// one and a failure leaves the old table as it was. A twin left over by an
// earlier failed attempt is dropped before the twin is created.
struct TableRebuild {
    const char *name = nullptr;
    UpgradeTable table{};
    Opener opener = Opener::CustomerOnline;
    const char *probeColumn = nullptr;
    int probePosition = 0;
    int requiredSize = 0;
    std::optional<engine::FieldType> requiredType{};
    const char *twinBaseName = nullptr;
    const char *twinTail = nullptr;
    const char *creator = nullptr;  // the procedure that makes the twin
};

// One step of an upgrade sequence: an upgrade, a rebuild, or a step that belongs
// to another subsystem and runs at this point of the sequence.
struct UpgradeStep {
    const StructureUpgrade *upgrade = nullptr;
    const TableRebuild *rebuild = nullptr;
    const char *otherStep = nullptr;
};

} // namespace cc::schema
